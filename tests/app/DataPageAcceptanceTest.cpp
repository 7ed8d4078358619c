// A new user's path through the real main window: a source, a line, sections
// whose wire, transformer and load graph come from the catalogue windows and
// the load-graph chooser, a duplicate end refused, a back-up mode; saved,
// reopened, and the same grids shown again.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/datapage/DataPage.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/combos/VcComboBox.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScriptedUser.h"

#include <QLineSeries>

#include <gtest/gtest.h>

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

    Next<app::TFormSource>([](app::TFormSource& d) {
        d.Name->SetText("ПС-1");
        d.Napr->SetText("10");
        d.R_Max->SetValue(0.5);
        d.X_Max->SetValue(1.2);
        d.R_Min->SetValue(0.7);
        d.X_Min->SetValue(1.5);
        apptest::Click(d.Buttons.Ok);
    });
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

} // namespace
