// The main window and the start-up: caption, pages, settings, carried files,
// actions with their captions, images and places, help and about, and the
// questions on closing.
#include "app/Localization.h"
#include "app/MessageService.h"
#include "app/Program.h"
#include "app/UFormAbout.h"
#include "app/UFormMain.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/datapage/DataPage.h"
#include "app/datapage/HeaderBand.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcColors.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/panels/VcToolbar.h"
#include "controls/tabs/VcPageControl.h"
#include "platform/TextFile.h"
#include "tests/app/AppTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each test gets a program started for the first time: settings of its own, an empty folder for
// the catalogues, and a ScriptedUi that answers the questions and records messages, dialog titles
// and opened files. A test queues its answers before the action that asks, then reads what was
// recorded.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the windows are built. With no language stored, even an English
        // system gives language 1, so the tests below can expect Russian captions.
        InitLocalization(QLocale(QLocale::English, QLocale::UnitedStates));
        windows_ = std::make_unique<TProgramWindows>(ToPath(folder_));
        main_ = windows_->FormMain.get();
        main_->show();
    }
    // Ends the windows while the folder, the settings and the scripted answers still exist.
    void TearDown() override { windows_.reset(); }
    std::filesystem::path Folder() const { return ToPath(folder_); }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    // Points into windows_ and does not own the window. Once windows_ is reset it dangles, so a
    // test that restarts the program must go through windows_ again.
    TFormMain* main_ = nullptr;
};

TEST_F(MainWindow, FirstStartInAnEmptyFolder)
{
    EXPECT_EQ(main_->windowTitle(),
        QStringLiteral(
            "Ortamir10 - Схемы и расчёты сетей 6, 10 (без и с ВДТ), 20 кВ на потери напряжения и токи "
            "короткого замыкания."));
    EXPECT_EQ(main_->PageControl()->GetActivePageIndex(), 0);
    EXPECT_EQ(main_->PageControl()->GetActivePage()->GetCaption(), QStringLiteral("Данные"));
    EXPECT_TRUE(main_->DataPageActive());
    EXPECT_EQ(main_->size(), QSize(875, 700));
    // Centred on the screen, the page tabs on the left.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The halves are integer divisions, 437 and 350. On an available area of 1920 x 1080 at the
    // origin the centre is (959, 539), which puts the window at (522, 189).
    EXPECT_EQ(main_->pos(), area.center() - QPoint(875 / 2, 700 / 2));
    EXPECT_EQ(main_->PageControl()->GetTabOrientation(), TVcTabOrientation::toLeft);
    EXPECT_EQ(main_->PageControl()->Pages(1)->GetCaption(), QStringLiteral("Схема"));
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QString());
    QSettings stored = settings_.Open();
    EXPECT_EQ(stored.value(QStringLiteral("Param/Language")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("Param/Units")).toInt(), 0);
    // The load graphs do not depend on this file: the list holds its 32 entries without it, and
    // the start does not create it.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "ElDemand.dat"));
    EXPECT_EQ(LoadGraphList.GetCount(), 32);
    // The first-install catalogues are in place and loaded without a message.
    for (const char* name : { "spravp.dat", "spravt.dat", "spravdt.dat" })
        EXPECT_TRUE(std::filesystem::exists(Folder() / name)) << name;
    EXPECT_GT(windows_->FormWiresBase->List.Count(), 0);
    EXPECT_TRUE(ui.Messages.empty());
    // Found by its object name, so a renamed label fails here even when its text still shows.
    const auto* slogan = main_->StatusBar1()->findChild<QLabel*>(QStringLiteral("StatusPanel"));
    ASSERT_NE(slogan, nullptr);
    EXPECT_FALSE(slogan->text().isEmpty());
}

TEST_F(MainWindow, ActionsHaveTheirCaptionsImagesAndHints)
{
    struct Case {
        QAction* action;
        const char* name;
        const char* category;
        const char* caption;
        int image;
    };
    // An image of -1 stands for an action without one; such an action is also expected to have an
    // empty hint, while the others repeat their caption as the hint.
    const Case cases[] = {
        { main_->ActProjectCreate, "ActProjectCreate", "Project", "Новый проект", 7 },
        { main_->ActProjectOpen, "ActProjectOpen", "Project", "Открыть проект", 1 },
        { main_->ActProjectSave, "ActProjectSave", "Project", "Сохранить проект", 0 },
        { main_->ActProjectSaveAs, "ActProjectSaveAs", "Project", "Сохранить проект как ...", 0 },
        { main_->ActExit, "ActExit", "Project", "Выход", 6 },
        { main_->ActWiresGuide, "ActWiresGuide", "Guides", "Провода и кабели", 4 },
        { main_->ActTransGuide, "ActTransGuide", "Guides", "Трансформаторы", 2 },
        { main_->ActTransVdtGuide, "ActTransVdtGuide", "Guides", "Вольтодобавочные трансформаторы", 2 },
        { main_->ActCalcSingle, "ActCalcSingle", "Calc", "Расчёт режима без ВДТ", 3 },
        { main_->ActCalcSingleVdt, "ActCalcSingleVdt", "Calc", "Расчёт режима c ВДТ", 3 },
        { main_->ActCalcAll, "ActCalcAll", "Calc", "Расчёт режимов без ВДТ", 3 },
        { main_->ActCalcAllVdt, "ActCalcAllVdt", "Calc", "Расчёт режимов с ВДТ", 3 },
        { main_->ActCad, "ActCad", "Cad", "Электрическая схема", 9 },
        { main_->ActAbout, "ActAbout", "Help", "О программе", 8 },
        { main_->ActHelp, "ActHelp", "Help", "Помощь", 5 },
        { main_->ActParcelInsertKnot, "ActParcelInsertKnot", "Parcel", "Вставить узел", -1 },
        { main_->ActParcelInsertVdt, "ActParcelInsertVdt", "Parcel", "Вставить ВДТ", -1 },
        { main_->ActParcelDel, "ActParcelDel", "Parcel", "Удалить участок", -1 },
        { main_->ActKnotDel, "ActKnotDel", "Knot", "Удалить узел", -1 },
        { main_->ActTPDel, "ActTPDel", "TP", "Удалить нагрузку", -1 },
        { main_->ActSourceDel, "ActSourceDel", "Source", "Удалить источник", -1 },
        { main_->ActLineDel, "ActLineDel", "Lines", "Удалить линию", -1 },
        { main_->ActLineSel, "ActLineSel", "Lines", "Выделить линию", -1 },
        { main_->ActModeWorkDel, "ActModeWorkDel", "ModeWork", "Удалить участок резервирования", -1 },
        { main_->ActEditClearSelected, "ActEditClearSelected", "Edit", "Снять выделения", -1 },
        { main_->ActEditSelectAll, "ActEditSelectAll", "Edit", "Выделить все", -1 },
    };
    // Keeps the table complete: an action added to ActionList without a row here fails the test,
    // as does a row too many.
    EXPECT_EQ(main_->ActionList().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.action->property("Category").toString(), QString::fromLatin1(c.category));
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->property("ImageIndex").toInt(), c.image);
        EXPECT_EQ(
            c.action->property("Hint").toString(), c.image >= 0 ? QString::fromUtf8(c.caption) : QString());
    }
    EXPECT_TRUE(main_->ActEditSelectAll->isEnabled());
    EXPECT_TRUE(main_->ActCad->isEnabled());
    // The calculations: the single-mode pair on the data page, the VDT ones
    // from the window's showing on.
    for (QAction* a :
        { main_->ActCalcSingle, main_->ActCalcSingleVdt, main_->ActCalcAll, main_->ActCalcAllVdt })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(main_->ActTransVdtGuide->isEnabled());
}

TEST_F(MainWindow, MenusAndToolbarHoldTheirActionsInOrder)
{
    // A separator becomes "-", an entry with a submenu its visible text, and a plain action its
    // object name. That is why the top level is compared with captions and the submenus with
    // names.
    auto names = [](const QList<QAction*>& actions) {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->text() : a->objectName());
        return out;
    };
    const QList<QAction*> top = main_->menuBar()->actions();
    EXPECT_EQ(names(top), (QStringList { "Проект", "Справочники", "Расчёты", "CAD", "Помощь" }));
    EXPECT_EQ(names(top[0]->menu()->actions()),
        (QStringList {
            "ActProjectCreate", "ActProjectOpen", "ActProjectSave", "ActProjectSaveAs", "-", "ActExit" }));
    EXPECT_EQ(names(top[1]->menu()->actions()),
        (QStringList { "ActWiresGuide", "ActTransGuide", "ActTransVdtGuide" }));
    // Only the single-mode pair is offered here; ActCalcAll and ActCalcAllVdt exist as actions but
    // belong to neither this menu nor the button's drop-down below.
    EXPECT_EQ(names(top[2]->menu()->actions()), (QStringList { "ActCalcSingle", "ActCalcSingleVdt" }));
    EXPECT_EQ(names(top[3]->menu()->actions()), (QStringList { "ActCad" }));
    EXPECT_EQ(names(top[4]->menu()->actions()), (QStringList { "ActAbout", "ActHelp" }));

    QStringList bar;
    for (QWidget* w : main_->VcToolbar1()->ToolbarControls()) {
        // Whatever is not a tool button counts as a spacer, written "|".
        if (auto* b = qobject_cast<TVcToolButton*>(w))
            bar << b->GetAction()->objectName();
        else
            bar << QStringLiteral("|");
    }
    EXPECT_EQ(bar,
        (QStringList { "ActProjectCreate", "ActProjectOpen", "ActProjectSave", "|", "ActWiresGuide",
            "ActTransGuide", "|", "ActCalcSingle", "|", "ActHelp", "|", "ActExit" }));
    // The button itself stands for ActCalcSingle, whose hint it shows; the VDT calculation is
    // reached through its drop-down menu.
    EXPECT_EQ(main_->CalcButton()->GetToolStyle(), TVcToolStyle::tsDropDown);
    EXPECT_EQ(main_->CalcButton()->GetHint(), QStringLiteral("Расчёт режима без ВДТ"));
    EXPECT_EQ(
        names(main_->PopupMenuCalc()->actions()), (QStringList { "ActCalcSingle", "ActCalcSingleVdt" }));
}

// The toolbar as it is drawn: one row of 29 pixels with the groove on top,
// 25-pixel buttons from x = 4 with 20-pixel spacers that draw nothing between
// the groups, a hot button's box round its gradient, and the calculate
// button's separator 14 pixels from its right edge.
TEST_F(MainWindow, ToolbarIsOneRowOfButtonsBelowItsGroove)
{
    QApplication::setActiveWindow(main_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    TVcToolbar* bar = main_->VcToolbar1();
    // Lets pending layout and paint events finish, so that the positions read next are final.
    QApplication::processEvents();
    EXPECT_EQ(bar->height(), 29);
    std::vector<int> xs, widths;
    for (QWidget* w : bar->ToolbarControls()) {
        xs.push_back(w->x());
        widths.push_back(w->width());
        EXPECT_EQ(w->y(), 2) << w->objectName().toStdString();
        EXPECT_EQ(w->height(), 25) << w->objectName().toStdString();
    }
    // Each position is the one before plus its width, without gaps: 4 + 25 = 29, the first spacer
    // at 79 + 20 = 99, the calculate button at 169 + 39 = 208. A changed width therefore shifts
    // every later number.
    EXPECT_EQ(xs, (std::vector<int> { 4, 29, 54, 79, 99, 124, 149, 169, 208, 228, 253, 273 }));
    EXPECT_EQ(widths, (std::vector<int> { 25, 25, 25, 20, 25, 25, 20, 39, 20, 25, 20, 25 }));

    // Taken before the mouse is moved onto a button. The controls end at 273 + 25 = 298, and the
    // column two pixels from the right edge serves as the bare gradient that the middle of the
    // first spacer, x = 89, is compared with.
    const QImage image = bar->grab().toImage();
    // The left edge, a column above a button (x = 100 lies within 99 to 123) and the right edge:
    // the groove must run over the full width in rows 0 and 1, above the buttons that begin at y =
    // 2.
    for (int x : { 0, 100, bar->width() - 1 }) {
        EXPECT_EQ(image.pixel(x, 0), ColorToQColor(clBtnShadow).rgb()) << x;
        EXPECT_EQ(image.pixel(x, 1), ColorToQColor(clBtnHighlight).rgb()) << x;
    }
    // A spacer shows the toolbar's gradient row for row.
    for (int y = 2; y < 27; ++y)
        EXPECT_EQ(image.pixel(79 + 10, y), image.pixel(bar->width() - 2, y)) << y;

    // Index 1 is the button for opening a project. The cast is unchecked and relies on the order
    // that the test above verifies, where this place is no spacer.
    TVcToolButton* open = static_cast<TVcToolButton*>(bar->ToolbarControls()[1]);
    QTest::mouseMove(open, QPoint(12, 12));
    TColor frame, start, stop;
    // Asks for the expected colours instead of fixing them, so the comparison holds under whatever
    // system colours are in use.
    GetHotTrackColors(TVcGradientColorStyle::gcsSystem, frame, start, stop);
    QImage hot = open->grab().toImage();
    EXPECT_EQ(hot.pixel(0, 12), ColorToQColor(frame).rgb());
    EXPECT_EQ(hot.pixel(24, 12), ColorToQColor(frame).rgb());
    // The button's 25 pixels less the one-pixel frame on both sides leave 23. A point of the
    // button is therefore one less in each direction in the gradient: (12, 23) is compared with
    // (11, 22), its last row.
    const QImage gradient = GradientImage(23, 23, TGradientDirection::gdHorizontalEnd, start, stop);
    EXPECT_EQ(hot.pixel(1, 1), gradient.pixel(0, 0));
    EXPECT_EQ(hot.pixel(12, 23), gradient.pixel(11, 22));

    TVcToolButton* calc = main_->CalcButton();
    QTest::mouseMove(calc, QPoint(5, 12));
    hot = calc->grab().toImage();
    // With a width of 39 the line stands at x = 25, just after the part as wide as a plain button.
    // The check at x = 24 makes sure that the line begins there and not earlier.
    EXPECT_EQ(hot.pixel(calc->width() - 14, 12), ColorToQColor(frame).rgb());
    EXPECT_NE(hot.pixel(calc->width() - 15, 12), ColorToQColor(frame).rgb());
}

TEST_F(MainWindow, PageChangeFollowsTheActivePage)
{
    // Index 1 is the scheme page. Leaving the data page disables the single-mode calculation.
    main_->PageControl()->SetActivePageIndex(1);
    EXPECT_FALSE(main_->DataPageActive());
    EXPECT_FALSE(main_->ActCalcSingle->isEnabled());
    main_->PageControl()->SetActivePageIndex(0);
    EXPECT_TRUE(main_->DataPageActive());
    // The project has no source yet, so one can be created but there is none to edit.
    EXPECT_TRUE(main_->DataActions.ActSourceCreate->isEnabled());
    EXPECT_FALSE(main_->DataActions.ActSourceEdit->isEnabled());
}

// The button once took its action's caption "Снять выделения" back as soon
// as the action changed (when the scheme editing enabled it).
TEST_F(MainWindow, TheClearSelectionButtonShowsItsOwnCaption)
{
    auto* button = main_->findChild<TVcButton*>(QStringLiteral("ButClearSelect"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(main_->ActEditClearSelected->text(), QStringLiteral("Снять выделения"));
    EXPECT_EQ(button->GetCaption(), QStringLiteral("Снять выделение"));
    // QAction reports a change only when the state really differs. Switching off and then on gives
    // at least one report whatever the state was before.
    main_->ActEditClearSelected->setEnabled(false);
    main_->ActEditClearSelected->setEnabled(true);
    EXPECT_EQ(button->GetCaption(), QStringLiteral("Снять выделение"));
    // The button must keep its caption while still tied to the action; cutting the tie would also
    // keep the caption, but the button would no longer follow the action.
    EXPECT_EQ(button->GetAction(), main_->ActEditClearSelected);
}

// To a screen reader the page tabs did not exist.
TEST_F(MainWindow, AScreenReaderSeesTheDataAndSchemeTabsAndSwitchesByName)
{
    TVcPageControl* pages = main_->PageControl();
    // The sheet numbers run against the page order: TabSheet2 is the data page at index 0,
    // TabSheet1 the scheme at index 1.
    EXPECT_EQ(pages->GetActivePageDefault(), main_->TabSheet2());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    QAccessibleInterface* data = nullptr;
    QAccessibleInterface* scheme = nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
        // The list may have children that are not tabs, so the role is checked before the name.
        QAccessibleInterface* child = list->child(i);
        if (child->role() != QAccessible::PageTab)
            continue;
        if (child->text(QAccessible::Name) == QStringLiteral("Данные"))
            data = child;
        else if (child->text(QAccessible::Name) == QStringLiteral("Схема"))
            scheme = child;
    }
    ASSERT_NE(data, nullptr);
    ASSERT_NE(scheme, nullptr);
    EXPECT_TRUE(data->state().selected);
    EXPECT_FALSE(scheme->state().selected);
    // Presses the tab the way a screen reader does, without mouse or keys. The page itself must
    // change, not just the reported state, which is why both are checked afterwards.
    scheme->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pages->GetActivePage(), main_->TabSheet1());
    EXPECT_FALSE(main_->DataPageActive());
    EXPECT_TRUE(scheme->state().selected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(main_->TabSheet1())->text(QAccessible::Name),
        QStringLiteral("Схема"));
}

// Qt's own size grip and splitter handles reached the bus unnamed, with the
// role of a grip, which the Linux bridge carries as "unknown".
TEST_F(MainWindow, GripsAndSplitterHandlesAreNamedWithARoleTheBusKnows)
{
    int grips = 0;
    for (QWidget* w : main_->findChildren<QWidget*>()) {
        if (!w->inherits("QSizeGrip") && !w->inherits("QSplitterHandle"))
            continue;
        // Counted so that the test cannot pass by finding nothing to check.
        ++grips;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a->role(), QAccessible::Grip) << w->metaObject()->className();
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
    }
    EXPECT_GE(grips, 3); // the status bar's grip and the data page's two handles
}

// The tab row once followed its captions' font; plain messages were titled
// "Ortamir10" whatever the program's title.
TEST_F(MainWindow, TabRowIs23WideAndMessagesCarryTheProgramsTitle)
{
    EXPECT_EQ(main_->PageControl()->GetTabWidth(), 23);
    EXPECT_EQ(main_->PageControl()->GetFixedDimension(), 23);
    // A plain message takes the program's title, whereas a warning has a caption of its own.
    EXPECT_EQ(MessageCaption(TMsgDlgType::mtCustom), QStringLiteral("DemoOrtamir10"));
    EXPECT_EQ(MessageCaption(TMsgDlgType::mtWarning), QStringLiteral("Предупреждение"));
}

// The window had no minimum size: at 640 x 480 the headers ran over the grids
// and the buttons were cut off. At its smallest every one shows whole.
TEST_F(MainWindow, AtItsSmallestTheDataPageShowsEveryHeaderAndButtonWhole)
{
    // Smaller than allowed on purpose: Qt holds a resize to the window's minimum size, so the
    // window ends up at exactly its smallest.
    main_->resize(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(main_->size(), QSize(TFormMain::MinimumWidth, TFormMain::MinimumHeight));
    const app::TDataPage* page = main_->DataPage();
    const std::pair<const app::THeaderBand*, const QWidget*> bands[] = {
        { page->FrameSourse->Header, page->FrameSourse->Grid },
        { page->FrameParcel->Header, page->FrameParcel->ParcelGrid },
        { page->FrameModeWork->Header, page->FrameModeWork->ModeWorkGrid },
    };
    // Header and grid are both mapped to the page, since positions relative to different parents
    // cannot be compared. The header's lower edge may touch the grid's top but not pass it: a
    // header from 0 to 30 needs a grid that starts at 30 or below.
    for (const auto& [header, grid] : bands)
        EXPECT_LE(header->mapTo(page, QPoint(0, header->height())).y(), grid->mapTo(page, QPoint(0, 0)).y());
    for (const TVcButton* button : page->findChildren<TVcButton*>()) {
        if (!button->isVisibleTo(page))
            continue;
        // Inside its button panel, and the panel inside its frame.
        const QWidget* panel = button->parentWidget()->parentWidget();
        // Two steps, because a child widget is clipped by every parent: a button whole within its
        // panel is still cut off if the panel reaches beyond the page. The panel is taken two
        // parents up, so another container between them would change what is measured.
        const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel->rect().contains(inPanel)) << button->GetCaption().toStdString();
        const QRect inPage(panel->mapTo(page, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(page->rect().contains(inPage)) << button->GetCaption().toStdString();
    }
}

TEST_F(MainWindow, DataPageHoldsOneReplaceableWidget)
{
    // Made without a parent and not deleted here: the data page becomes its parent, as the last
    // check shows, and Qt deletes children with their parent.
    auto* grids = new QWidget;
    main_->SetDataPageWidget(grids);
    EXPECT_EQ(main_->DataPageWidget(), grids);
    EXPECT_EQ(grids->parentWidget(), main_->TabSheet2());
}

TEST_F(MainWindow, CatalogueCommandsOpenTheWindowsForEditing)
{
    // Set as if the window had last served to choose a wire. The menu command must switch that
    // off, and must open the window without blocking the main one.
    windows_->FormWiresBase->SelectMode = true;
    main_->ActWiresGuide->trigger();
    EXPECT_TRUE(windows_->FormWiresBase->isVisible());
    EXPECT_FALSE(windows_->FormWiresBase->SelectMode);
    EXPECT_FALSE(windows_->FormWiresBase->isModal());
    main_->ActTransVdtGuide->trigger();
    EXPECT_TRUE(windows_->FormTransVdtBase->isVisible());
}

TEST_F(MainWindow, ANewWireIsSavedOnClosingAndListedAfterARestart)
{
    main_->ActWiresGuide->trigger();
    TFormWiresBase& wires = *windows_->FormWiresBase;
    // The new wire is appended, so this count is also its index after the restart.
    const int before = wires.List.Count();
    // Queued before the click on the create button, because the dialog runs inside that click. The
    // cast to a reference throws if some other dialog appears, so the wrong form cannot be filled
    // in unnoticed.
    ui.Dialogs.push_back([](QDialog& dialog) {
        auto& form = dynamic_cast<TFormWireEdit&>(dialog);
        form.Name->SetText(QStringLiteral("АС-50"));
        form.R->SetValue(0.6);
        form.X->SetValue(0.4);
        form.Tok->SetValue(0.21);
        form.ButOK()->Click();
        return form.result();
    });
    auto* create = wires.findChild<TVcButton*>(QStringLiteral("ButCreate"));
    ASSERT_NE(create, nullptr);
    create->Click();
    // Counts the changes not saved yet; the file is written only on closing.
    EXPECT_EQ(wires.ChangeCount, 1);

    // Agrees to the question whether to close the program, which comes before the catalogue is
    // saved.
    ui.Answers = { mrYes };
    EXPECT_TRUE(main_->close());
    platform::TextReader reader
        = platform::TextReader::FromFile(Folder() / "spravp.dat", platform::CodePage::Cp866);
    // Runs to the end of the file and keeps the last line, where the new wire is expected.
    std::string last;
    while (!reader.Eof())
        last = reader.ReadLine();
    // Colons separate the fields, and the name is filled up with blanks to nine characters: five
    // for the wire and four blanks.
    EXPECT_EQ(last, "АС-50    : 0.6    : 0.4    : 0.21  :");

    // Reset first, in a step of its own: a plain assignment would build the new windows while the
    // old ones still existed. From here on main_ must not be used.
    windows_.reset();
    windows_ = std::make_unique<TProgramWindows>(Folder());
    const auto& list = windows_->FormWiresBase->List;
    // One more than before also shows that the second start reads the saved catalogue and does not
    // put the first-install one back over it.
    ASSERT_EQ(list.Count(), before + 1);
    // The blanks that fill up the name in the file are kept on loading, not trimmed.
    EXPECT_EQ(list.Items(before).Name, "АС-50    ");
    EXPECT_DOUBLE_EQ(list.Items(before).R, 0.6);
    EXPECT_DOUBLE_EQ(list.Items(before).CurrentLimit, 0.21);
}

// A missing manual, or one no program opens, once did nothing at all.
TEST_F(MainWindow, HelpOpensTheManualOrSaysWhyNotAndAboutShowsTheBox)
{
    const QString folder = QString::fromStdString(Folder().string());
    main_->ActHelp->trigger();
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_EQ(ui.Texts(),
        std::vector<QString> { QStringLiteral("Руководство пользователя не установлено: в папке программы ")
            + folder + QStringLiteral(" нет файла ORTAMIR10.pdf.") });

    // Found whatever the letter case of its name.
    const std::filesystem::path manual = Folder() / "Ortamir10.PDF";
    // The unnamed stream closes at the end of the statement, so the file is complete when the help
    // command looks for it.
    std::ofstream(manual) << "%PDF-1.4\n";
    const QString path = QString::fromStdString(manual.string());
    // Drops the message about the missing manual, so that the check for no messages speaks of the
    // second try alone.
    ui.Messages.clear();
    main_->ActHelp->trigger();
    // The path handed on carries the file's name as it is on the disk, not as the message above
    // spells it.
    EXPECT_EQ(ui.Opened, std::vector<QString> { path });
    EXPECT_TRUE(ui.Messages.empty());

    // The manual is still there, but opening it now fails, which must give a different message
    // from the one for a missing file.
    ui.ShellOpenSucceeds = false;
    main_->ActHelp->trigger();
    EXPECT_EQ(ui.Texts(),
        std::vector<QString> { QStringLiteral("Не удалось открыть руководство пользователя ") + path
            + QStringLiteral(": не найдена программа для файлов этого типа.") });

    main_->ActAbout->trigger();
    EXPECT_EQ(ui.DialogTitles, std::vector<QString> { QStringLiteral("О программе") });
}

TEST_F(MainWindow, ClosingAsksAndNoKeepsTheWindowAndSavesNothing)
{
    // A shorter list makes a smaller file, so the file's size tells whether a save took place. The
    // list is changed directly, past the window's own commands, so the test sets ChangeCount
    // itself.
    windows_->FormWiresBase->List.Delete(0);
    windows_->FormWiresBase->ChangeCount = 1;
    const auto before = std::filesystem::file_size(Folder() / "spravp.dat");
    ui.Answers = { mrNo };
    // close() returns false when the window refuses to close.
    EXPECT_FALSE(main_->close());
    EXPECT_EQ(
        ui.Texts(), std::vector<QString> { QStringLiteral("Вы уверены, что хотите закрыть программу?") });
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(std::filesystem::file_size(Folder() / "spravp.dat"), before);

    ui.Answers = { mrYes };
    EXPECT_TRUE(main_->close());
    EXPECT_LT(std::filesystem::file_size(Folder() / "spravp.dat"), before);
    // A successful save clears the count, so nothing is left marked as unsaved.
    EXPECT_EQ(windows_->FormWiresBase->ChangeCount, 0);
}

TEST_F(MainWindow, CatalogueThatCannotBeSavedLetsTheUserStay)
{
    // The colon separates the fields of the catalogue file, so a name that contains one cannot be
    // saved.
    windows_->FormWiresBase->List.Items(0).Name = "АС:1";
    windows_->FormWiresBase->ChangeCount = 1;
    // Yes to closing the program, then No to the second question, which comes because the save
    // failed.
    ui.Answers = { mrYes, mrNo };
    EXPECT_FALSE(main_->close());
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_TRUE(ui.Messages[1].Text.contains(QStringLiteral("Закрыть программу?")));
    // The change stays marked as unsaved, so the user can correct the name and have it saved on a
    // later closing.
    EXPECT_EQ(windows_->FormWiresBase->ChangeCount, 1);
}

TEST(TopLevelError, NamesTheFaultAndTheContacts)
{
    // This test builds no windows, so it needs its own settings and language.
    ScopedSettings settings;
    InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
    // Called with no exception being handled, so the text has to be made without one. Only its
    // beginning is compared, up to the blank line before the rest.
    EXPECT_TRUE(TopLevelErrorText().startsWith(
        QStringLiteral("Ошибка в работе программы, обратитесь к разработчикам\r\n\r\n")));
}

} // namespace
