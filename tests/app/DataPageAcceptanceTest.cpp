// A new user's path through the real main window: a source, a line, sections
// whose wire, transformer and load graph come from the catalogue windows and
// the load-graph chooser, a duplicate end refused, a back-up mode; saved,
// reopened, and the same grids shown again. Then the whole path: two lines with
// sections, a VDT and a back-up mode, saved and reopened, calculated (the
// report read back with python3-xlrd), exported to DXF, and a catalogue
// edited, with nothing lost on the way.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/datapage/DataPage.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/combos/VcComboBox.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "model/StrUtils.h"
#include "platform/TextFile.h"
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ReportReadBack.h"
#include "tests/app/ScriptedUser.h"

#include <QLineSeries>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class DataPageAcceptance : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(ToPath(folder_));
        main_ = windows_->FormMain.get();
        main_->show();
        page_ = main_->DataPage();
    }
    void TearDown() override
    {
        TVcShellDialog::SetModalHook(nullptr);
        SetFileHook(nullptr);
        windows_.reset();
    }
    QString Path(const char* name) const { return QString::fromStdString((ToPath(folder_) / name).string()); }
    void ChooseFile(const QString& name)
    {
        TVcShellDialog::SetModalHook([name](TVcShellOpenSaveForm& form) {
            EXPECT_TRUE(form.AcceptFileName(name)) << name.toStdString();
            return form.result();
        });
    }
    // The next dialog shown modally runs the script (which presses its buttons).
    template<class D> void Next(std::function<void(D&)> script)
    {
        ui.Dialogs.push_back([script](QDialog& dialog) {
            return apptest::RunScript(dialog, [&](QDialog& d) {
                auto* typed = dynamic_cast<D*>(&d);
                ASSERT_NE(typed, nullptr) << d.windowTitle().toStdString();
                script(*typed);
            });
        });
    }
    // A catalogue window chooses the row whose name starts with `name`.
    template<class F> void ChooseFromCatalogue(F* form, const QString& name)
    {
        ui.Dialogs.push_back([form, name](QDialog&) {
            for (int r = form->Grid()->GetFixedRows(); r < form->Grid()->GetRowCount(); ++r)
                if (form->Grid()->GetCells(0, r).trimmed() == name) {
                    form->Grid()->SetRow(r);
                    break;
                }
            form->ButSelect()->Click();
            return form->result();
        });
    }
    // The source dialog filled (10 kV, its two pairs of R and X) and OK.
    void NextSource(const char* name)
    {
        Next<app::TFormSource>([name](app::TFormSource& d) {
            d.Name->SetText(QString::fromUtf8(name));
            d.Napr->SetText("10");
            d.R_Max->SetValue(0.5);
            d.X_Max->SetValue(1.2);
            d.R_Min->SetValue(0.7);
            d.X_Min->SetValue(1.5);
            apptest::Click(d.Buttons.Ok);
        });
    }
    // Presses the frame's button bound to the action.
    void Press(QAction* action)
    {
        for (auto* button : page_->findChildren<TVcButton*>())
            if (button->GetAction() == action && button->isVisible()) {
                apptest::Click(button);
                return;
            }
        ADD_FAILURE() << "no button for " << action->text().toStdString();
    }
    static std::vector<QStringList> Rows(TAlignedStringGrid* grid)
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < grid->GetRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->GetColCount(); ++c)
                cells << grid->GetCells(c, r);
            rows.push_back(cells);
        }
        return rows;
    }
    struct Grids {
        std::vector<QStringList> sources, lines, parcels, modes;
        bool operator==(const Grids&) const = default;
    };
    Grids Shown() const
    {
        return { Rows(page_->FrameSourse->Grid), Rows(page_->FrameParcel->LinesGrid),
            Rows(page_->FrameParcel->ParcelGrid), Rows(page_->FrameModeWork->ModeWorkGrid) };
    }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
    app::TDataPage* page_ = nullptr;
};

TEST_F(DataPageAcceptance, ANewUsersPath)
{
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(main_->DataPageWidget(), page_);
    auto& s = *page_->FrameSourse;
    auto& p = *page_->FrameParcel;
    auto& m = *page_->FrameModeWork;

    NextSource("ПС-1");
    Press(s.ActSourceCreate);
    EXPECT_EQ(Rows(s.Grid), (std::vector<QStringList> { { "ПС-1", "10", "0.5", "1.2", "0.7", "1.5" } }));
    EXPECT_TRUE(main_->ProjectChanged());

    Next<app::TFormLine>([](app::TFormLine& d) {
        EXPECT_EQ(d.LineName->GetText(), "1");
        EXPECT_FALSE(d.ComboBoxSrc->isEnabled());
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActLineCreate);
    EXPECT_EQ(Rows(p.LinesGrid), (std::vector<QStringList> { { "1" } }));

    // The first section: wire, transformer and load graph from their choosers.
    int chartPoints = 0;
    Next<app::TFormParcel>([](app::TFormParcel& d) {
        EXPECT_FALSE(d.L_Begin->isEnabled());
        d.L_End->SetText("1-1");
        d.Dlina->SetValue(2.5);
        d.ProvodButEdit->ButtonClick();
        d.TransButEdit->ButtonClick();
        d.Gr_Nagr->ButtonClick();
        d.Max_Nagr->SetValue(250);
        apptest::Click(d.Buttons.Ok);
    });
    ChooseFromCatalogue(FormWiresBase, "АС-50");
    ChooseFromCatalogue(FormTransBase, "ТМ-250");
    Next<app::TFormElDemand>([&](app::TFormElDemand& d) {
        d.Grid->SetRow(8);
        chartPoints = d.Series->count();
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActParcelCreate);
    EXPECT_EQ(chartPoints, 12);
    EXPECT_EQ(Rows(p.ParcelGrid),
        (std::vector<QStringList> { { "1", "1-1", "2.5", "АС-50", "8", "250", "ТМ-250", "" } }));

    // A second section ending where the first ends is refused; then it ends at 1-2.
    Next<app::TFormParcel>([&](app::TFormParcel& d) {
        EXPECT_TRUE(d.L_Begin->isEnabled());
        d.L_End->SetText("1-1");
        apptest::Click(d.Buttons.Ok);
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(ui.Texts().back(), "С таким наименованием конца уже есть участки на данной линии.");
        d.L_Begin->SetText("1");
        d.L_End->SetText("1-2");
        d.Dlina->SetValue(1);
        d.ProvodButEdit->SetText("АС-35");
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActParcelCreate);
    ASSERT_EQ(p.ParcelGrid->GetRowCount(), 2);
    EXPECT_EQ(p.ParcelGrid->GetRow(), 1);

    // A second line for the back-up link.
    Next<app::TFormLine>([](app::TFormLine& d) {
        EXPECT_EQ(d.LineName->GetText(), "2");
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActLineCreate);
    Next<app::TFormParcel>([](app::TFormParcel& d) {
        d.L_End->SetText("2-1");
        d.ProvodButEdit->SetText("АС-35");
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActParcelCreate);

    // The back-up mode from line 1 to line 2.
    p.LinesGrid->SetRow(0);
    Next<app::TFormModeWork>([](app::TFormModeWork& d) {
        EXPECT_EQ(d.L_begin->GetText(), "1");
        d.L_End->SetText("2");
        d.Uzel_Begin->SetText("1-2");
        d.Uzel_End->SetText("2-1");
        d.Dlina->SetValue(0.5);
        d.ProvodButEdit->ButtonClick();
        d.Uzel_Off->SetText("1-2");
        apptest::Click(d.Buttons.Ok);
    });
    ChooseFromCatalogue(FormWiresBase, "АС-70");
    Press(m.ActModeWorkCreate);
    EXPECT_EQ(Rows(m.ModeWorkGrid),
        (std::vector<QStringList> { { "1", "2", "1-2", "2-1", "0.5", "АС-70", "1-2", "0" } }));
    EXPECT_TRUE(ui.Dialogs.empty());

    // Saved, a new project, opened again: the same grids.
    const Grids before = Shown();
    ChooseFile(Path("net.o10"));
    main_->ActProjectSaveAs->trigger();
    EXPECT_FALSE(main_->ProjectChanged());
    main_->ActProjectCreate->trigger();
    EXPECT_EQ(Rows(s.Grid), (std::vector<QStringList> { QStringList(6, QString()) }));
    EXPECT_EQ(Rows(p.ParcelGrid), (std::vector<QStringList> { QStringList(8, QString()) }));
    ChooseFile(Path("net.o10"));
    main_->ActProjectOpen->trigger();
    EXPECT_FALSE(main_->ProjectChanged());
    EXPECT_EQ(Shown(), before);
}

// A section's start is taken without the blanks around it, as its end is: a
// typed start "5 " found no end "5" (the section hung from nowhere) until the
// project was saved and read back, which trims it. Typed in a new section or
// in one edited, the start is stored as the end it names, and a save read back
// changes nothing.
TEST_F(DataPageAcceptance, ATypedStartIsTakenWithoutTheBlanksAroundIt)
{
    auto& p = *page_->FrameParcel;
    NextSource("ПС-1");
    Press(page_->FrameSourse->ActSourceCreate);
    Next<app::TFormLine>([](app::TFormLine& d) { apptest::Click(d.Buttons.Ok); });
    Press(p.ActLineCreate);
    Next<app::TFormParcel>([](app::TFormParcel& d) {
        d.L_End->SetText("5");
        d.ProvodButEdit->SetText("АС-35");
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActParcelCreate);
    const model::TParcelList& parcels = main_->CurrentProject.Sources.Items(0).Lines.Items(0).Parcels;
    ASSERT_EQ(parcels.GetCount(), 1);

    struct Case {
        const char* start;
        const char* end;
    };
    const Case created[] = { { "5 ", "6" }, { " 5", "7" }, { "\t5  ", "8" } };
    for (const Case& c : created) {
        SCOPED_TRACE(std::string("new, '") + c.start + "'");
        Next<app::TFormParcel>([&c](app::TFormParcel& d) {
            d.L_Begin->SetText(QString::fromUtf8(c.start));
            d.L_End->SetText(QString::fromUtf8(c.end));
            d.ProvodButEdit->SetText("АС-35");
            apptest::Click(d.Buttons.Ok);
        });
        Press(p.ActParcelCreate);
        const int index = parcels.IndexOfEnd(c.end);
        ASSERT_GE(index, 0);
        EXPECT_EQ(parcels.Items(index).StartName, "5");
        EXPECT_EQ(parcels.IndexOfEnd(parcels.Items(index).StartName.str()), 0);
    }

    // An edited section: its start typed again with blanks.
    p.ParcelGrid->SetRow(p.ParcelGrid->GetFixedRows() + 1);
    Next<app::TFormParcel>([](app::TFormParcel& d) {
        EXPECT_EQ(d.L_End->GetText(), "6");
        d.L_Begin->SetText(" 5 ");
        apptest::Click(d.Buttons.Ok);
    });
    Press(p.ActParcelEdit);
    EXPECT_EQ(parcels.Items(parcels.IndexOfEnd("6")).StartName, "5");
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_TRUE(ui.Messages.empty()) << (ui.Messages.empty() ? "" : ui.Messages[0].Text.toStdString());

    // Saved and read back: the same sections.
    ChooseFile(Path("starts.o10"));
    main_->ActProjectSaveAs->trigger();
    model::TProject read;
    read.LoadFromFile(ToPath(folder_) / "starts.o10");
    EXPECT_TRUE(read.IsEqual(main_->CurrentProject));
}

TEST_F(DataPageAcceptance, NoInTheConfirmationsChangesNothing)
{
    Next<app::TFormSource>([](app::TFormSource& d) { apptest::Click(d.Buttons.Ok); });
    Press(page_->FrameSourse->ActSourceCreate);
    ASSERT_EQ(main_->CurrentProject.Sources.GetCount(), 1);
    ui.Answers.push_back(mrNo);
    Press(page_->FrameSourse->ActSourceDelete);
    EXPECT_EQ(ui.Messages.back().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 1);
    ui.Answers.push_back(mrYes);
    Press(page_->FrameSourse->ActSourceDelete);
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 0);
    EXPECT_FALSE(main_->DataActions.ActSourceEdit->isEnabled());
}

// The names a report row may carry: every section's start and end, the VDT's
// caption, and the lines' names.
std::set<std::string> ModelNames(const model::TProject& project)
{
    std::set<std::string> names;
    for (int s = 0; s < project.Sources.GetCount(); ++s)
        for (int l = 0; l < project.Sources.Items(s).Lines.GetCount(); ++l) {
            const model::TLine& line = project.Sources.Items(s).Lines.Items(l);
            names.insert(line.Name.str());
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                const model::TParcel& parcel = line.Parcels.Items(p);
                names.insert(parcel.StartName.str());
                names.insert(parcel.EndName.str());
                if (parcel.Vdt)
                    names.insert(parcel.Vdt->Caption.str());
            }
        }
    return names;
}

TEST_F(DataPageAcceptance, ANewUsersWholePathLosesNothing)
{
    auto& s = *page_->FrameSourse;
    auto& p = *page_->FrameParcel;
    auto& m = *page_->FrameModeWork;
    main_->CurrentProject.Engine.WorkFolderParent = ToPath(folder_);

    // A source.
    NextSource("ПС Новая");
    Press(s.ActSourceCreate);

    // Two lines of two sections each: a branch point, then a load.
    struct Section {
        const char* end;
        double length;
        const char* wire;
        double power;
    };
    const Section lines[2][2] = { { { "1-1", 2.5, "АС-50", 0 }, { "1-2", 1.5, "АС-35", 160 } },
        { { "2-1", 2, "АС-50", 0 }, { "2-2", 1, "АС-35", 100 } } };
    for (int l = 0; l < 2; ++l) {
        Next<app::TFormLine>([](app::TFormLine& d) { apptest::Click(d.Buttons.Ok); });
        Press(p.ActLineCreate);
        for (const Section& section : lines[l]) {
            Next<app::TFormParcel>([&](app::TFormParcel& d) {
                d.L_End->SetText(QString::fromUtf8(section.end));
                d.Dlina->SetValue(section.length);
                d.ProvodButEdit->SetText(QString::fromUtf8(section.wire));
                if (section.power > 0) {
                    d.Max_Nagr->SetValue(section.power);
                    d.Gr_Nagr->SetText("8");
                    d.TransButEdit->ButtonClick();
                }
                apptest::Click(d.Buttons.Ok);
            });
            if (section.power > 0)
                ChooseFromCatalogue(FormTransBase, "ТМ-250");
            Press(p.ActParcelCreate);
        }
    }
    EXPECT_EQ(Rows(p.LinesGrid), (std::vector<QStringList> { { "1" }, { "2" } }));

    // A VDT on line 1's load section, its type from the VDT catalogue.
    p.LinesGrid->SetRow(0);
    p.ParcelGrid->SetRow(1);
    Next<app::TFormParcel>([](app::TFormParcel& d) {
        EXPECT_TRUE(d.VdtPanelShown());
        d.VdtDlina->SetValue(0.5);
        d.TransVdtButEdit->ButtonClick();
        apptest::Click(d.Buttons.Ok);
    });
    ChooseFromCatalogue(FormTransVdtBase, "ВДТ-630");
    Press(p.ActParcelInsertVdt);
    EXPECT_EQ(
        Rows(p.ParcelGrid)[1], (QStringList { "1-1", "1-2", "1.5", "АС-35", "8", "160", "ТМ-250", "10" }));

    // The back-up mode from line 1 to line 2.
    Next<app::TFormModeWork>([](app::TFormModeWork& d) {
        d.L_End->SetText("2");
        d.Uzel_Begin->SetText("1-2");
        d.Uzel_End->SetText("2-2");
        d.Dlina->SetValue(0.5);
        d.ProvodButEdit->SetText("АС-70");
        apptest::Click(d.Buttons.Ok);
    });
    Press(m.ActModeWorkCreate);

    // The source's OK gives its lines their full numbers; the mode follows them.
    Next<app::TFormSource>([](app::TFormSource& d) { apptest::Click(d.Buttons.Ok); });
    Press(s.ActSourceEdit);
    EXPECT_EQ(Rows(p.LinesGrid), (std::vector<QStringList> { { "0101" }, { "0102" } }));
    EXPECT_EQ(Rows(m.ModeWorkGrid),
        (std::vector<QStringList> { { "0101", "0102", "1-2", "2-2", "0.5", "АС-70", "", "0" } }));
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text.toStdString();
    ASSERT_TRUE(ui.Dialogs.empty());

    // Saved, a new project, reopened: the same project. The kinds of the drawn
    // elements follow the sections once the scheme is drawn, and the file
    // reads line names as numbers ("0101" comes back as "101", the modes with
    // them).
    main_->DrawScheme();
    model::TProject entered;
    entered.Assign(main_->CurrentProject);
    for (int l = 0; l < entered.Sources.Items(0).Lines.GetCount(); ++l) {
        auto& name = entered.Sources.Items(0).Lines.Items(l).Name;
        name = model::NormalizeIntText(name.str());
    }
    auto& mode = entered.Sources.Items(0).ModeWorks.Items(0);
    mode.From = model::NormalizeIntText(mode.From.str());
    mode.To = model::NormalizeIntText(mode.To.str());
    ChooseFile(Path("whole.o10"));
    main_->ActProjectSaveAs->trigger();
    main_->ActProjectCreate->trigger();
    ChooseFile(Path("whole.o10"));
    main_->ActProjectOpen->trigger();
    EXPECT_TRUE(main_->CurrentProject.IsEqual(entered));
    EXPECT_FALSE(main_->ProjectChanged());

    // Calculated with the VDT: every row of the report is named from the model.
    SetFileHook([this](const TFileRequest&) { return Path("report"); });
    main_->SetSelectedIndices(0, 0, 0);
    ui.Messages.clear();
    main_->ActCalcSingleVdt->trigger();
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text.toStdString();
    const std::filesystem::path report = ToPath(folder_) / "report.xls";
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(ui.Opened, std::vector<QString> { QString::fromStdString(report.string()) });
    const apptest::TReadBack book = apptest::ReadWithXlrd(report);
    EXPECT_EQ(book.Sheet, "101 - 102");
    const std::set<std::string> names = ModelNames(main_->CurrentProject);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 15; !book.At("A" + std::to_string(row)).empty(); ++row) {
        const std::string a = book.At("A" + std::to_string(row));
        const std::string b = book.At("B" + std::to_string(row));
        EXPECT_TRUE(names.count(a)) << row << ": " << a;
        EXPECT_TRUE(names.count(b)) << row << ": " << b;
        EXPECT_NE(a, b) << row;
        rows.emplace_back(a, b);
    }
    // The from-line's sections in their direction (its VDT section in halves),
    // the link, and the to-line fed backwards from the link to its head.
    EXPECT_EQ(rows,
        (std::vector<std::pair<std::string, std::string>> { { "101", "1-1" }, { "1-1", "ВДТ" },
            { "ВДТ", "1-2" }, { "1-2", "2-2" }, { "2-2", "2-1" }, { "2-1", "102" } }));
    EXPECT_TRUE(main_->CurrentProject.IsEqual(entered));

    // Exported to DXF: the header names the code page, the texts are there.
    SetFileHook([this](const TFileRequest&) { return Path("whole.dxf"); });
    ui.Opened.clear();
    main_->ActCad->trigger();
    const std::string dxf = platform::ReadFileBytes(ToPath(folder_) / "whole.dxf");
    EXPECT_NE(dxf.find("$DWGCODEPAGE\r\n3\r\nANSI_1251"), std::string::npos);
    for (const char* text : { "ПС Новая", "1-2", "2-2", "ВДТ", "АС-70" })
        EXPECT_NE(dxf.find(platform::FromUtf8(text, platform::CodePage::Cp1251)), std::string::npos) << text;
    EXPECT_EQ(ui.Opened.size(), 1u);

    // A catalogue edited: a new wire typed with a decimal comma, kept on closing.
    main_->ActWiresGuide->trigger();
    Next<TFormWireEdit>([](TFormWireEdit& d) {
        d.Name->SetText("АС-185");
        for (TFlatSpinEditFloat* edit : { d.R, d.X, d.Tok }) {
            edit->setFocus();
            edit->clear();
        }
        QTest::keyClicks(d.R, "0,16");
        QTest::keyClicks(d.X, "0,38");
        QTest::keyClicks(d.Tok, "0,51");
        d.ButOK()->Click();
    });
    FormWiresBase->ButCreate()->Click();
    ASSERT_TRUE(ui.Dialogs.empty());
    ui.Answers = { mrYes };
    EXPECT_TRUE(main_->close());
    platform::TextReader wires
        = platform::TextReader::FromFile(ToPath(folder_) / "spravp.dat", platform::CodePage::Cp866);
    std::string last;
    while (!wires.Eof())
        last = wires.ReadLine();
    EXPECT_EQ(last, "АС-185   : 0.16   : 0.38   : 0.51  :");
}

} // namespace
