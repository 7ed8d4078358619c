// The main window's scheme page: the scheme view in the page "Схема", and the
// DXF export command with its file name rule.
#include "app/Localization.h"
#include "app/MessageService.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "app/dialogs/SectionDialogs.h"
#include "app/scheme/SchemeView.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/tabs/VcPageControl.h"
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/model/ProjectFixtures.h"

#include <QAction>
#include <QDialog>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Each test starts with the program's windows built over a temporary folder and net0.o10, a saved
// copy of the fixture project, already opened through the open command. A test that replaces the
// file hook keeps the former one in oldFileHook_, and TearDown puts it back.
class SchemePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(ToPath(folder_));
        main_ = windows_->FormMain.get();
        main_->show();
        // The project has to be on disk before the open command runs, because the hook below
        // answers the dialog with the name of that file.
        fixtures::RoundTripProject(expected_);
        expected_.SaveToFile(Folder() / "net0.o10");
        // The hook takes the place of the dialog's modal loop: it enters the name and hands back
        // the form's own result, so the command goes on as after a user's choice. It is removed
        // right after the trigger, so that no later shell dialog is answered with this name.
        TVcShellDialog::SetModalHook([this](TVcShellOpenSaveForm& form) {
            EXPECT_TRUE(form.AcceptFileName(Path("net0.o10")));
            return form.result();
        });
        main_->ActProjectOpen->trigger();
        TVcShellDialog::SetModalHook(nullptr);
    }
    void TearDown() override
    {
        // The file hooks of the tests capture the fixture or locals of the test body, so the hook
        // goes first. The windows follow while the folder, the settings and the scripted interface
        // still exist. In a test that set no hook, oldFileHook_ is empty.
        SetFileHook(oldFileHook_);
        windows_.reset();
    }
    std::filesystem::path Folder() const { return ToPath(folder_); }
    void Open(const char* name)
    {
        TVcShellDialog::SetModalHook([this, name](TVcShellOpenSaveForm& form) {
            EXPECT_TRUE(form.AcceptFileName(Path(name)));
            return form.result();
        });
        main_->ActProjectOpen->trigger();
        TVcShellDialog::SetModalHook(nullptr);
    }
    // Moves both scroll bars to the end of their range. A field that fits the view has a range of
    // 0 and does not move, so the callers assert a value above 0 before they rely on the
    // scrolling.
    void ScrollToTheFarCorner()
    {
        TSchemeView& view = *main_->SchemeView();
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    }
    QString Path(const char* name) const { return QString::fromStdString((Folder() / name).string()); }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
    model::TProject expected_;
    TFileHook oldFileHook_;
};

TEST_F(SchemePage, TheSchemeViewFollowsTheFieldAndIsShownOnItsPage)
{
    auto* view = qobject_cast<TSchemeView*>(main_->SchemeViewWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("ImgView"));
    // The addresses are compared, not the contents: the view has to work on the main window's own
    // project, since a copy would miss later changes.
    EXPECT_EQ(&view->Project(), &main_->CurrentProject);

    TVcPageControl* pages = main_->PageControl();
    ASSERT_EQ(pages->PageCount(), 2);
    pages->SetActivePage(pages->Pages(1));
    // The scheme page is active now, and the calculation command is disabled with it.
    EXPECT_FALSE(main_->ActCalcSingle->isEnabled());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(ui.Messages.empty());
}

// The name is written as typed: cutting it at its first dot ("plan.rev.dxf"
// went to "plan.dxf") once replaced another drawing without a word.
TEST_F(SchemePage, DxfExportWritesTheNameAsTypedAndOpensTheFile)
{
    std::vector<TFileRequest> requests;
    // The answer already ends in .dxf, so nothing may be cut from it or added to it. The request
    // is kept to check what the save dialog would have shown.
    oldFileHook_ = SetFileHook([&](const TFileRequest& request) {
        requests.push_back(request);
        return Path("plan.rev.dxf");
    });
    main_->ActCad->trigger();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Save);
    EXPECT_EQ(requests[0].Title, QStringLiteral("Вывод в CAD - Ortamir10"));
    EXPECT_EQ(requests[0].Filter, QStringLiteral("CAD file(*.dxf)|*.dxf"));
    // The suggested name is that of the open project, net0.o10, without its extension.
    EXPECT_EQ(requests[0].FileName, QStringLiteral("net0"));
    EXPECT_TRUE(ui.Messages.empty());

    const std::filesystem::path written = Folder() / "plan.rev.dxf";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "plan.dxf"));
    std::ifstream in(written, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("ENTITIES"), std::string::npos);
    EXPECT_NE(bytes.find("LINE"), std::string::npos);
    EXPECT_EQ(ui.Opened, std::vector<QString> { QString::fromStdString(written.string()) });
}

// A desktop without a program for drawings once left the user with nothing.
TEST_F(SchemePage, ADxfNoProgramOpensIsSaidWithItsFullPath)
{
    // The name has no extension here, so the export has to add one: "plan" becomes plan.dxf, and
    // both the opening and the message use that full path.
    oldFileHook_ = SetFileHook([this](const TFileRequest&) { return Path("plan"); });
    ui.ShellOpenSucceeds = false;
    main_->ActCad->trigger();
    const QString written = QString::fromStdString((Folder() / "plan.dxf").string());
    // The attempt to open is recorded even though it fails; the drawing itself stays saved, as the
    // message says.
    EXPECT_EQ(ui.Opened, std::vector<QString> { written });
    EXPECT_EQ(ui.Texts(),
        std::vector<QString> { QStringLiteral("Схема сохранена в файл ") + written
            + QStringLiteral(", но открыть её не удалось: не найдена программа для файлов этого типа.") });
}

TEST_F(SchemePage, CancellingTheDxfDialogWritesNothing)
{
    // An empty name is how the hook reports a cancelled dialog.
    oldFileHook_ = SetFileHook([](const TFileRequest&) { return QString(); });
    main_->ActCad->trigger();
    EXPECT_TRUE(ui.Opened.empty());
    // The whole folder is searched and not one expected name, so a drawing written under some
    // other name is found too.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        EXPECT_NE(entry.path().extension(), ".dxf") << entry.path();
}

// Opening a project, or "Новый проект", once kept the last project's scroll
// position: the view showed an empty part of the new field.
TEST_F(SchemePage, EachProjectShowsItsOwnFieldFromTheTopLeft)
{
    model::TProject wide;
    fixtures::RoundTripProject(wide);
    // The field reaches three cells beyond the farthest item: a line head at (60, 40) gives an
    // extent of 63 by 43, and one at (12, 12) in the second project gives 15 by 15.
    wide.Sources.Items(0).Lines.Items(0).DrawItem.X = 60;
    wide.Sources.Items(0).Lines.Items(0).DrawItem.Y = 40;
    wide.SaveToFile(Folder() / "wide.o10");
    model::TProject mid;
    fixtures::RoundTripProject(mid);
    mid.Sources.Items(1).Lines.Items(0).DrawItem.X = 12;
    mid.Sources.Items(1).Lines.Items(0).DrawItem.Y = 12;
    mid.SaveToFile(Folder() / "mid.o10");
    main_->PageControl()->SetActivePageIndex(1);
    TSchemeView& view = *main_->SchemeView();
    QScrollBar* h = view.horizontalScrollBar();
    QScrollBar* v = view.verticalScrollBar();

    Open("wide.o10");
    EXPECT_EQ(main_->FieldExtent, (model::TGridPoint { 63, 43 }));
    ScrollToTheFarCorner();
    // Without a real scroll away from the start, the zeros expected after the next opening would
    // prove nothing.
    ASSERT_GT(h->value(), 0);
    ASSERT_GT(v->value(), 0);

    // A smaller field alone would only clamp the scroll bars to their new maximum, which is still
    // above 0. Zeros therefore show that the position was reset.
    Open("mid.o10");
    EXPECT_EQ(main_->FieldExtent, (model::TGridPoint { 15, 15 }));
    EXPECT_EQ(view.Painter().FieldSize(), QSize(1500, 1500));
    ASSERT_GT(h->maximum(), 0); // the field is larger than the view
    ASSERT_GT(v->maximum(), 0);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(view.Painter().ScrollOffset, (model::TPixelPoint { 0, 0 }));
    // A click lands where it is: line 101's head at cell (1, 2).
    main_->ImgViewMouseMove(Qt::NoModifier, QPoint(120, 200));
    // At 100 pixels a cell, 15 cells make the 1500 above, and the point (120, 200) falls in column
    // 1, row 2. The same point would mean another cell if an old scroll offset were still added.
    EXPECT_EQ(main_->Hit.Kind, model::dkLineHead);
    EXPECT_EQ(main_->MouseCell, (model::TPixelPoint { 1, 2 }));

    // The far corner is reached again so that the new, empty project has a scroll position to
    // reset as well.
    Open("wide.o10");
    ScrollToTheFarCorner();
    ASSERT_GT(h->value(), 0);
    main_->ActProjectCreate->trigger();
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 0);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(view.Painter().ScrollOffset, (model::TPixelPoint { 0, 0 }));
    EXPECT_EQ(main_->Hit.Kind, 0);
    EXPECT_FALSE(view.Painter().DragLayer().Visible);
    EXPECT_TRUE(ui.Messages.empty());
}

// A section entered on the data page kept the kind the dialog gave it, the
// scheme then drew it by its load: merely looking at the scheme (or
// exporting it) made a saved project "changed", and leaving it asked
// "В проекте были сделаны изменения".
TEST_F(SchemePage, LookingAtTheSchemeLeavesASavedProjectUnchanged)
{
    // Enters one section as a user would. The script is queued before the command is triggered,
    // because the dialog opens and closes inside the trigger; an empty queue afterwards shows that
    // the dialog did appear and took its script.
    const auto enter = [this](const char* end, double power, const char* trans) {
        ui.Dialogs.push_back([=](QDialog& d) {
            auto& parcel = dynamic_cast<app::TFormParcel&>(d);
            parcel.L_End->SetText(QString::fromUtf8(end));
            parcel.Dlina->SetValue(1);
            parcel.ProvodButEdit->SetText(QStringLiteral("АС-50"));
            parcel.Max_Nagr->SetValue(power);
            parcel.TransButEdit->SetText(QString::fromUtf8(trans));
            parcel.Buttons.Ok->click();
            return parcel.result();
        });
        main_->DataActions.ActParcelCreate->trigger();
        EXPECT_TRUE(ui.Dialogs.empty());
    };
    main_->PageControl()->SetActivePageIndex(0);
    main_->SetSelectedIndices(0, 2, 0); // line 103, without sections
    enter("1", 0, "");
    enter("2", 160, "ТМ-160");
    enter("3", 25, "");
    const auto& parcels = main_->CurrentProject.Sources.Items(0).Lines.Items(2).Parcels;
    ASSERT_EQ(parcels.GetCount(), 3);
    // The project is saved before the scheme page is first shown. From here on, any change the
    // drawing makes to the data would show as a changed project.
    ASSERT_TRUE(main_->SaveProjectFile(Path("entered.o10")));
    ASSERT_FALSE(main_->ProjectChanged());

    main_->PageControl()->SetActivePageIndex(1);
    EXPECT_FALSE(main_->ProjectChanged());
    // The kind follows from the load and the transformer: 160 with a transformer is a transformer
    // load, and 25 without one is a plain load.
    EXPECT_EQ(parcels.Items(1).DrawItem.Kind, model::dkLoadTrans);
    EXPECT_EQ(parcels.Items(2).DrawItem.Kind, model::dkLoad);
    // Exporting draws the scheme as well, so it is checked apart from showing the page.
    oldFileHook_ = SetFileHook([this](const TFileRequest&) { return Path("entered"); });
    main_->ActCad->trigger();
    EXPECT_FALSE(main_->ProjectChanged());
    main_->PageControl()->SetActivePageIndex(0);
    EXPECT_FALSE(main_->ProjectChanged());

    // The file reads back equal, and the project is left without a question.
    model::TProject reread;
    reread.LoadFromFile(Folder() / "entered.o10");
    EXPECT_TRUE(reread.IsEqual(main_->CurrentProject));
    // The titles of the section dialogs are dropped, so that a question asked on leaving the
    // project would be the only entry.
    ui.DialogTitles.clear();
    main_->ActProjectCreate->trigger();
    EXPECT_TRUE(ui.DialogTitles.empty());
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 0);
}

} // namespace
