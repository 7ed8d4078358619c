// Editing the scheme with the mouse on the scheme view: hover, Ctrl-drag,
// pop-up deletes with their question, double clicks opening the element
// dialogs, and the creation mode with its element chooser.
#include "app/Localization.h"
#include "app/MessageService.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "app/dialogs/FormLine.h"
#include "app/dialogs/FormModeWork.h"
#include "app/dialogs/SectionDialogs.h"
#include "app/dialogs/SelItemDlg.h"
#include "app/scheme/SchemeView.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/edits/VcEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/tabs/VcPageControl.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/model/ProjectFixtures.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using model::TPixelPoint;

class SchemeEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(ToPath(folder_));
        main_ = windows_->FormMain.get();
        main_->show();
        fixtures::RoundTripProject(main_->CurrentProject);
        main_->RefreshDataPage();
        main_->DrawScheme(); // links each section to the element it leaves
        main_->OnPopup = [this](QMenu& menu, QPoint) { popups_.push_back(&menu); };
        viewport_ = main_->SchemeView()->viewport();
    }
    void TearDown() override { windows_.reset(); }

    // The middle of an element drawn at its cell, in view coordinates (the view is not scrolled).
    static QPoint Centre(const model::TDrawItem& item)
    {
        const model::TPixelRect r = model::ItemRect(item, model::GridToPixel(item.X, item.Y));
        return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
    }
    model::TLine& Line(int source, int line)
    {
        return main_->CurrentProject.Sources.Items(source).Lines.Items(line);
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), viewport_->mapToGlobal(QPointF(at)), button, buttons, modifiers);
        QApplication::sendEvent(viewport_, &event);
    }
    void Hover(QPoint at) { Send(QEvent::MouseMove, at); }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Hover(at);
        Send(QEvent::MouseButtonPress, at, button);
        Send(QEvent::MouseButtonRelease, at, button);
    }
    void DoubleClick(QPoint at)
    {
        Click(at);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    QString Lab() const { return main_->findChild<TVcLabel*>(QStringLiteral("lab"))->GetCaption(); }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
    QWidget* viewport_ = nullptr;
    std::vector<QMenu*> popups_;
};

TEST_F(SchemeEditing, HoverShowsTheCellAndFindsTheElement)
{
    Hover({ 310, 150 });
    EXPECT_EQ(Lab(), QStringLiteral("X=3 Y=2"));
    Hover(Centre(Line(0, 0).Parcels.Items(1).DrawItem));
    EXPECT_EQ(main_->Hit.Kind, model::dkLoadTrans);
    EXPECT_EQ(main_->Hit.LineIndex, 0);
    EXPECT_EQ(main_->Hit.ParcelIndex, 1);
    // Empty space names no element: a right click there opens nothing.
    Hover({ 750, 1050 });
    Click({ 750, 1050 }, Qt::RightButton);
    EXPECT_TRUE(popups_.empty());
}

TEST_F(SchemeEditing, CtrlDragPutsTheElementInTheCellNearestTheRelease)
{
    const QPoint from = Centre(Line(0, 0).Parcels.Items(3).DrawItem);
    Hover(from);
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(main_->MoveMode);
    Send(QEvent::MouseMove, { 300, 400 }, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseButtonRelease, { 249, 351 }, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(main_->MoveMode);
    const model::TDrawItem& moved = Line(0, 0).Parcels.Items(3).DrawItem;
    EXPECT_EQ(moved.X, 2);
    EXPECT_EQ(moved.Y, 4);
    EXPECT_TRUE(ui.Messages.empty());
}

// The highlight once stayed at the element's old place after the release,
// until the mouse passed over another element.
TEST_F(SchemeEditing, AfterACtrlDragTheHighlightIsOverTheMovedElement)
{
    const QPoint from = Centre(Line(0, 0).Parcels.Items(3).DrawItem);
    Hover(from);
    const scheme::TDragLayer& layer = main_->SchemeView()->Painter().DragLayer();
    ASSERT_TRUE(layer.Visible);
    const QPoint before = layer.Location;
    const QPoint to { 200, 400 }; // cell (2, 4)
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseMove, { 260, 390 }, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseMove, to, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::ControlModifier);
    const model::TDrawItem& moved = Line(0, 0).Parcels.Items(3).DrawItem;
    ASSERT_EQ(moved.X, 2);
    ASSERT_EQ(moved.Y, 4);
    const model::TPixelRect r = model::ItemRect(moved, model::GridToPixel(moved.X, moved.Y));
    EXPECT_TRUE(layer.Visible);
    EXPECT_EQ(layer.Location, QPoint(r.Left, r.Top));
    EXPECT_NE(layer.Location, before);
    EXPECT_EQ(main_->Hit.LineIndex, 0);
    EXPECT_EQ(main_->Hit.ParcelIndex, 3);
}

TEST_F(SchemeEditing, ShiftClickMarksAndTheShiftButtonMovesTheMarked)
{
    const model::TDrawItem& item = Line(0, 1).Parcels.Items(0).DrawItem;
    const QPoint at = Centre(item);
    Hover(at);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(item.Selected);
    main_->BitBtnShift(3);
    EXPECT_EQ(item.X, 2);
    EXPECT_EQ(item.Y, 6);
    EXPECT_EQ(Line(0, 1).Parcels.Items(1).DrawItem.Y, 5); // not marked
}

// The highlight once stayed at the element's old place after a shift made
// from the keyboard: it shows what is under the mouse now.
TEST_F(SchemeEditing, AfterAShiftFromTheKeyboardTheHighlightShowsWhatIsUnderTheMouse)
{
    QAccessibleInterface* tab
        = apptest::FindAccessible(*main_, QAccessible::PageTab, QStringLiteral("Схема"));
    ASSERT_NE(tab, nullptr);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main_; }));
    const model::TDrawItem& item = Line(0, 1).Parcels.Items(0).DrawItem;
    const QPoint at = Centre(item);
    Hover(at);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::ShiftModifier);
    const scheme::TDragLayer& layer = main_->SchemeView()->Painter().DragLayer();
    ASSERT_TRUE(layer.Visible);
    const QPoint before = layer.Location;

    ASSERT_TRUE(apptest::TabTo(
        QAccessible::Button, QStringLiteral("Сдвинуть элементы вниз"), QStringLiteral("Сдвиг элементов")));
    apptest::Key(Qt::Key_Space);
    ASSERT_EQ(item.Y, 6);
    EXPECT_FALSE(layer.Visible && layer.Location == before);
    const bool shownAfterShift = layer.Visible;
    const QPoint placeAfterShift = layer.Location;
    Hover(at);
    EXPECT_EQ(layer.Visible, shownAfterShift);
    if (layer.Visible) {
        EXPECT_EQ(layer.Location, placeAfterShift);
    }
}

TEST_F(SchemeEditing, PopupDeleteAsksAndNoChangesNothing)
{
    model::TProject before;
    before.Assign(main_->CurrentProject);
    const QPoint load = Centre(Line(0, 0).Parcels.Items(1).DrawItem);
    Click(load, Qt::RightButton);
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0]->objectName(), QStringLiteral("PopupMenuTP"));
    ui.Answers = { mrNo };
    main_->ActTPDel->trigger();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_TRUE(ui.Messages[0].Text.contains(QStringLiteral("нагрузку")))
        << ui.Messages[0].Text.toStdString();
    EXPECT_TRUE(main_->CurrentProject.IsEqual(before));

    ui.Answers = { mrYes };
    main_->ActTPDel->trigger();
    EXPECT_FALSE(main_->CurrentProject.IsEqual(before));
    EXPECT_EQ(Line(0, 0).Parcels.IndexOfEnd("2"), -1);
}

TEST_F(SchemeEditing, RightClickOpensTheMenuOfTheKind)
{
    struct Case {
        QPoint at;
        const char* menu; // nullptr: no menu
    };
    const Case cases[] = {
        { Centre(Line(0, 0).DrawItem), "PopupMenuLine" },
        { Centre(Line(0, 0).Parcels.Items(0).DrawItem), "PopupMenuKnot" },
        { Centre(Line(0, 0).Parcels.Items(3).DrawItem), nullptr }, // a load without transformer
        { Centre(*main_->CurrentProject.Sources.Items(0).ModeWorks.Items(1).DrawItem), "PopupMenuModeWork" },
    };
    for (const Case& c : cases) {
        popups_.clear();
        Click(c.at, Qt::RightButton);
        if (!c.menu) {
            EXPECT_TRUE(popups_.empty());
            continue;
        }
        ASSERT_EQ(popups_.size(), 1u) << c.menu;
        EXPECT_EQ(popups_[0]->objectName(), QString::fromLatin1(c.menu));
    }
}

TEST_F(SchemeEditing, InsertingABranchPointSplitsTheSectionUnderTheMouse)
{
    const QPoint link { 250, 800 }; // the connection of line 201's load, from cell (2, 8) to (3, 8)
    Click(link, Qt::RightButton);
    EXPECT_EQ(main_->Hit.Kind, model::hkParcelLink);
    EXPECT_EQ(main_->Hit.ParcelIndex, 1);
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0]->objectName(), QStringLiteral("PopupMenuParcel"));

    ui.Dialogs.push_back([](QDialog& d) {
        auto& knot = dynamic_cast<app::TFormKnot&>(d);
        knot.Buttons.Ok->click();
        return knot.result();
    });
    main_->ActParcelInsertKnot->trigger();
    EXPECT_TRUE(ui.Messages.empty());
    const model::TParcelList& parcels = Line(1, 0).Parcels;
    ASSERT_EQ(parcels.GetCount(), 3);
    EXPECT_EQ(parcels.Items(1).StartName.str(), "1");
    EXPECT_EQ(parcels.Items(1).EndName.str(), "(1-2)");
    EXPECT_DOUBLE_EQ(parcels.Items(1).Length, 0.5);
    EXPECT_EQ(parcels.Items(2).StartName.str(), "(1-2)");
    EXPECT_DOUBLE_EQ(parcels.Items(2).Length, 0.5);
}

TEST_F(SchemeEditing, DoubleClickOpensTheDialogOfTheElement)
{
    struct Case {
        QPoint at;
        std::function<bool(QDialog&)> isRight;
    };
    const Case cases[] = {
        { Centre(Line(0, 0).DrawItem),
            [](QDialog& d) { return dynamic_cast<app::TFormLine*>(&d) != nullptr; } },
        { Centre(Line(0, 0).Parcels.Items(0).DrawItem),
            [](QDialog& d) { return dynamic_cast<app::TFormKnot*>(&d) != nullptr; } },
        { Centre(Line(0, 0).Parcels.Items(3).DrawItem),
            [](QDialog& d) { return dynamic_cast<app::TFormLoad*>(&d) != nullptr; } },
        { Centre(*main_->CurrentProject.Sources.Items(0).ModeWorks.Items(1).DrawItem),
            [](QDialog& d) { return dynamic_cast<app::TFormModeWork*>(&d) != nullptr; } },
    };
    model::TProject before;
    before.Assign(main_->CurrentProject);
    for (const Case& c : cases) {
        bool right = false;
        ui.Dialogs.push_back([&](QDialog& d) {
            right = c.isRight(d);
            return static_cast<int>(mrCancel);
        });
        DoubleClick(c.at);
        EXPECT_TRUE(right);
        EXPECT_TRUE(ui.Dialogs.empty());
    }
    EXPECT_TRUE(main_->CurrentProject.IsEqual(before)); // all cancelled
}

TEST_F(SchemeEditing, CreationModeMakesASectionFromABranchPoint)
{
    main_->CbEdit()->SetChecked(true);
    main_->CbEditClick();
    EXPECT_TRUE(main_->CreationMode);
    EXPECT_FALSE(main_->ActLineSel->isEnabled());

    // A first press on a load starts nothing.
    Click(Centre(Line(0, 0).Parcels.Items(3).DrawItem));
    EXPECT_FALSE(main_->ConnectionStarted);

    const int before = Line(0, 1).Parcels.GetCount();
    Line(0, 1).Parcels.Items(0).Wire = "АС-50"; // the new section takes it over
    Click(Centre(Line(0, 1).Parcels.Items(0).DrawItem)); // branch point "1" of line 102
    EXPECT_TRUE(main_->ConnectionStarted);
    Hover({ 430, 610 });
    ui.Dialogs.push_back([](QDialog& d) {
        auto& chooser = dynamic_cast<TSelItemDlg&>(d);
        EXPECT_FALSE(chooser.rbPLineNew->isEnabled());
        EXPECT_FALSE(chooser.rbPLineCur->isEnabled());
        EXPECT_TRUE(chooser.rbKnot->GetChecked());
        chooser.OkClick();
        return chooser.result();
    });
    ui.Dialogs.push_back([](QDialog& d) {
        auto& knot = dynamic_cast<app::TFormKnot&>(d);
        knot.L_End->SetText(QStringLiteral("7"));
        knot.Buttons.Ok->click();
        return knot.result();
    });
    Send(QEvent::MouseButtonPress, { 430, 610 }, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, { 430, 610 }, Qt::LeftButton);
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_FALSE(main_->ConnectionStarted);
    EXPECT_TRUE(ui.Messages.empty());
    ASSERT_EQ(Line(0, 1).Parcels.GetCount(), before + 1);
    const model::TParcel& made = Line(0, 1).Parcels.Items(before);
    EXPECT_EQ(made.StartName.str(), "1");
    EXPECT_EQ(made.EndName.str(), "7");
    EXPECT_EQ(made.Wire, "АС-50");
    EXPECT_EQ(made.DrawItem.X, 4);
    EXPECT_EQ(made.DrawItem.Y, 6);
}

// A press on a connection once opened the element chooser as if on empty space.
TEST_F(SchemeEditing, CreationModePressOnAConnectionDoesNothing)
{
    main_->CbEdit()->SetChecked(true);
    main_->CbEditClick();
    const QPoint link { 250, 800 }; // the connection of line 201's load
    model::TSchemeHit hit;
    ASSERT_FALSE(main_->CurrentProject.HitTest({ link.x(), link.y() }, hit));
    ASSERT_TRUE(main_->CurrentProject.HitTestParcels({ link.x(), link.y() }, hit));
    model::TProject before;
    before.Assign(main_->CurrentProject);
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrCancel); });
    Click(link);
    EXPECT_TRUE(ui.DialogTitles.empty());
    EXPECT_FALSE(main_->ConnectionStarted);
    EXPECT_TRUE(main_->CurrentProject.IsEqual(before));
}

TEST_F(SchemeEditing, CreationModeOnAnEmptyProjectOffersOnlyANewSource)
{
    main_->CurrentProject.Clear();
    QTest::mouseClick(main_->CbEdit(), Qt::LeftButton); // the check box runs the mode's switch
    ASSERT_TRUE(main_->CreationMode);
    EXPECT_FALSE(main_->findChild<QWidget*>(QStringLiteral("GroupBoxShift"))->isEnabled());
    bool onlyNew = false;
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& chooser = dynamic_cast<TSelItemDlg&>(d);
        onlyNew = chooser.rbPLineNew->isEnabled() && chooser.rbPLineNew->GetChecked()
            && !chooser.rbPLineCur->isEnabled() && !chooser.rbKnot->isEnabled();
        return static_cast<int>(mrCancel);
    });
    Click({ 250, 250 });
    EXPECT_TRUE(onlyNew);
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 0);
}

// What a screen reader finds: the mode's switch is a check box that follows a
// click, and the chooser offers its five kinds as radio buttons.
TEST_F(SchemeEditing, ScreenReaderReadsTheModeSwitchAndTheChoosersKinds)
{
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(main_->CbEdit());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Режим создания схемы"));
    EXPECT_FALSE(box->state().checked);
    QTest::mouseClick(main_->CbEdit(), Qt::LeftButton);
    EXPECT_TRUE(box->state().checked);
    EXPECT_TRUE(main_->CreationMode);
    QTest::mouseClick(main_->CbEdit(), Qt::LeftButton);
    EXPECT_FALSE(box->state().checked);
    EXPECT_FALSE(main_->CreationMode);

    QAccessibleInterface* chooser = QAccessible::queryAccessibleInterface(&main_->SelItemDlg());
    ASSERT_NE(chooser, nullptr);
    QStringList radios;
    for (int i = 0; i < chooser->childCount(); ++i)
        if (chooser->child(i)->role() == QAccessible::RadioButton)
            radios << chooser->child(i)->text(QAccessible::Name);
    EXPECT_EQ(radios,
        (QStringList { QStringLiteral("Новый источник питания"), QStringLiteral("Выбрать источник питания"),
            QStringLiteral("Узел"), QStringLiteral("Нагрузка"), QStringLiteral("Участок резервирования") }));
}

// A line made on the scheme was always named "1", even beside a line "1", and
// its dialog took a name the source's other lines had.
TEST_F(SchemeEditing, ALineMadeOnTheSchemeGetsTheNextFreeNumber)
{
    main_->CbEdit()->SetChecked(true);
    main_->CbEditClick();
    const QPoint at { 1450, 150 };
    model::TSchemeHit none;
    ASSERT_FALSE(main_->CurrentProject.HitTest({ at.x(), at.y() }, none));
    ASSERT_FALSE(main_->CurrentProject.HitTestParcels({ at.x(), at.y() }, none));
    ui.Dialogs.push_back([](QDialog& d) {
        auto& chooser = dynamic_cast<TSelItemDlg&>(d);
        EXPECT_TRUE(chooser.rbPLineCur->GetChecked());
        chooser.OkClick();
        return chooser.result();
    });
    QString offered;
    int refusedResult = -1;
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& line = dynamic_cast<app::TFormLine&>(d);
        offered = line.LineName->GetText();
        line.LineName->SetText(QStringLiteral("102"));
        line.Buttons.Ok->click();
        refusedResult = line.result();
        line.LineName->SetText(offered);
        line.Buttons.Ok->click();
        return line.result();
    });
    Click(at);
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_EQ(offered, QStringLiteral("4")); // lines 101, 102 and 103
    EXPECT_EQ(refusedResult, 0);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("Линия с номером 102 уже есть у этого источника питания."));
    ASSERT_EQ(main_->CurrentProject.Sources.Items(0).Lines.GetCount(), 4);
    EXPECT_EQ(Line(0, 3).Name, "4");
}

// On the scheme too, a line's number is told apart from the others as the
// project file reads it back: "0102" beside line "102" was accepted, and after
// a save and an open the two were one line.
TEST_F(SchemeEditing, TheLineHeadsDialogRefusesANumberAnotherLineReadsBackAs)
{
    int refusedResult = -1;
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& line = dynamic_cast<app::TFormLine&>(d);
        line.LineName->SetText(QStringLiteral("0102"));
        line.Buttons.Ok->click();
        refusedResult = line.result();
        line.LineName->SetText(QStringLiteral("0104"));
        line.Buttons.Ok->click();
        return line.result();
    });
    DoubleClick(Centre(Line(0, 0).DrawItem));
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_EQ(refusedResult, 0);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text,
        QStringLiteral(
            "Линия с номером 102 уже есть у этого источника питания (номера 0102 и 102 в проекте не "
            "различаются: нули в начале номера не сохраняются)."));
    EXPECT_EQ(Line(0, 0).Name, "0104");
    EXPECT_EQ(Line(0, 1).Name, "102");
}

// The element chooser opens on its marked choice with OK the default, every
// time: it once opened with the keyboard on the button used last, so after
// one "Отмена" Enter cancelled the next creation without a word.
TEST_F(SchemeEditing, TheChooserOpensOnItsChoiceWithOkTheDefaultEveryTime)
{
    main_->CbEdit()->SetChecked(true);
    main_->CbEditClick();
    const QPoint at { 1450, 150 }; // an empty cell: the chooser of a line's source
    struct Showing {
        bool cancel; // Tab to "Отмена" and Enter there; else Enter at once
        int result;
    };
    const Showing showings[] = { { true, mrCancel }, { false, 1 }, { true, mrCancel }, { false, 1 } };
    for (const Showing& s : showings) {
        SCOPED_TRACE(s.cancel ? "Отмена" : "Enter");
        QWidget* focus = nullptr;
        int result = -1;
        ui.Dialogs.push_back([&](QDialog& d) {
            auto& chooser = dynamic_cast<TSelItemDlg&>(d);
            d.setResult(0);
            d.show();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            focus = QApplication::focusWidget();
            if (s.cancel) {
                for (int i = 0; i < 10 && QApplication::focusWidget() != chooser.BitBtnCancel; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), chooser.BitBtnCancel);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 5000));
            result = d.result();
            return result;
        });
        // Taken: the line's dialog follows, and is cancelled.
        if (!s.cancel)
            ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrCancel); });
        const std::size_t titles = ui.DialogTitles.size();
        Click(at);
        EXPECT_EQ(focus, main_->SelItemDlg().rbPLineCur) << "the keyboard starts on the choice marked";
        EXPECT_EQ(result, s.result);
        const bool lineDialog = ui.DialogTitles.size() == titles + 2 && ui.DialogTitles.back() == "Линия";
        EXPECT_EQ(lineDialog, !s.cancel);
        EXPECT_TRUE(ui.Dialogs.empty());
        ui.Dialogs.clear();
    }
}

TEST_F(SchemeEditing, TheSecondPressOfADoubleClickNeverOpensTheChooser)
{
    main_->CbEdit()->SetChecked(true);
    main_->CbEditClick();
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrCancel); }); // the first press's chooser
    DoubleClick({ 750, 1050 });
    EXPECT_EQ(ui.DialogTitles.size(), 1u);
}

TEST_F(SchemeEditing, ExtendingTheFieldToTheLeftMovesEveryElementRight)
{
    const model::TGridPoint extent = main_->FieldExtent;
    main_->ExtendField(0);
    EXPECT_EQ(main_->FieldExtent.X, extent.X + 1);
    EXPECT_EQ(Line(0, 0).DrawItem.X, 2);
    EXPECT_EQ(Line(0, 0).Parcels.Items(0).DrawItem.X, 3);
    main_->ExtendField(3);
    EXPECT_EQ(main_->FieldExtent.Y, extent.Y + 1);
    EXPECT_EQ(Line(0, 0).DrawItem.Y, 2);
}

// A drop above or left of the field once put the element at a negative cell,
// out of sight; beyond the far edges it went past the field.
TEST_F(SchemeEditing, ADropOutsideTheFieldLandsOnTheNearestCellInside)
{
    const model::TGridPoint extent = main_->FieldExtent;
    ASSERT_GT(extent.X, 3);
    ASSERT_GT(extent.Y, 3);
    struct Case {
        QPoint release;
        model::TGridPoint cell;
    };
    const Case cases[] = {
        { { -180, -250 }, { 0, 0 } },
        { { 240, -400 }, { 2, 0 } },
        { { -300, 240 }, { 0, 2 } },
        { { extent.X * 100 + 250, extent.Y * 100 + 250 }, { extent.X - 1, extent.Y - 1 } },
    };
    const model::TDrawItem& moved = Line(0, 0).Parcels.Items(3).DrawItem;
    for (const Case& c : cases) {
        const QPoint from = Centre(moved);
        Hover(from);
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_TRUE(main_->MoveMode);
        Send(QEvent::MouseMove, c.release, Qt::LeftButton, Qt::ControlModifier);
        Send(QEvent::MouseButtonRelease, c.release, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(moved.X, c.cell.X) << c.release.x() << "," << c.release.y();
        EXPECT_EQ(moved.Y, c.cell.Y) << c.release.x() << "," << c.release.y();
    }
    EXPECT_EQ(main_->FieldExtent, extent);
}

// "Сдвиг" once pushed elements past the field's edges, where they were cut off
// with no scroll bar: the field grows as "Расширение поля" grows it.
TEST_F(SchemeEditing, AShiftPastAnEdgeGrowsTheField)
{
    main_->PageControl()->SetActivePageIndex(1);
    TSchemeView& view = *main_->SchemeView();
    // A field that holds every element (line 201 lies on row 8).
    while (main_->FieldExtent.Y < 10)
        main_->ExtendField(3);
    const model::TGridPoint extent = main_->FieldExtent;
    model::TDrawItem& load = Line(0, 1).Parcels.Items(1).DrawItem;
    load.X = extent.X - 1;
    load.Y = extent.Y - 1;
    load.Selected = true;
    main_->BitBtnShift(2);
    EXPECT_EQ(load.X, extent.X);
    EXPECT_EQ(main_->FieldExtent, (model::TGridPoint { extent.X + 1, extent.Y }));
    EXPECT_EQ(view.Painter().FieldSize(), QSize((extent.X + 1) * 100, extent.Y * 100));
    EXPECT_EQ(view.horizontalScrollBar()->value(), view.horizontalScrollBar()->maximum());
    main_->BitBtnShift(3);
    EXPECT_EQ(load.Y, extent.Y);
    EXPECT_EQ(main_->FieldExtent, (model::TGridPoint { extent.X + 1, extent.Y + 1 }));
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    load.Selected = false;

    // Past the left edge the new cells come first: everything else moves
    // one cell away, the shifted head stays at the edge.
    model::TDrawItem& head = Line(0, 0).DrawItem;
    ASSERT_EQ(head.X, 1);
    head.Selected = true;
    main_->BitBtnShift(0);
    EXPECT_EQ(head.X, 0);
    EXPECT_EQ(main_->FieldExtent.X, extent.X + 1);
    main_->BitBtnShift(0);
    EXPECT_EQ(head.X, 0);
    EXPECT_EQ(Line(0, 1).DrawItem.X, 2);
    EXPECT_EQ(load.X, extent.X + 1);
    EXPECT_EQ(main_->FieldExtent.X, extent.X + 2);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    head.Y = 0;
    main_->BitBtnShift(1);
    EXPECT_EQ(head.Y, 0);
    EXPECT_EQ(Line(0, 1).DrawItem.Y, 6);
    EXPECT_EQ(main_->FieldExtent.Y, extent.Y + 2);
}

// "Удалить участок" on a line's head section: the next section, whose start
// is gone, is fed from the line head by the calculation, so it is drawn
// joined to the head and found there. It was drawn cut off (and the mouse
// found nothing) while the report calculated it whole. A later section from
// the point that is gone stays undrawn, as the check before a calculation
// refuses it.
TEST_F(SchemeEditing, AfterTheHeadSectionIsDeletedTheNextOneIsJoinedToTheHead)
{
    main_->PageControl()->SetActivePageIndex(1);
    const QPoint headLink { 180, 200 }; // line 101's head (1, 2) to node 1 (2, 2)
    Click(headLink, Qt::RightButton);
    ASSERT_EQ(main_->Hit.Kind, model::hkParcelLink);
    ASSERT_EQ(main_->Hit.ParcelIndex, 0);
    ASSERT_EQ(popups_.size(), 1u);
    ui.Answers = { mrYes };
    main_->ActParcelDel->trigger();
    const model::TLine& line = Line(0, 0);
    const model::TParcel& first = line.Parcels.Items(0);
    ASSERT_EQ(first.StartName.str(), "1");
    ASSERT_EQ(first.DrawItem.X, 3);
    ASSERT_EQ(first.DrawItem.Y, 2);
    EXPECT_EQ(first.DrawItem.Parent, &line.DrawItem);
    // The head's connection to load 2 at (3, 2): blue.
    const QImage& bitmap = main_->SchemeView()->Painter().Bitmap();
    ASSERT_GT(bitmap.width(), 300);
    for (int x : { 170, 230, 280 })
        EXPECT_EQ(bitmap.pixelColor(x, 200).rgb(), scheme::colors::Line.rgb()) << x;
    Hover({ 230, 200 });
    EXPECT_EQ(main_->Hit.Kind, model::hkParcelLink);
    EXPECT_EQ(main_->Hit.ParcelIndex, 0);
    // Section 1 - 3 at (2, 3) also started at the point that is gone.
    const model::TParcel& branch = line.Parcels.Items(1);
    ASSERT_EQ(branch.StartName.str(), "1");
    EXPECT_EQ(branch.DrawItem.Parent, nullptr);
    for (int y : { 230, 260 })
        EXPECT_NE(bitmap.pixelColor(200, y).rgb(), scheme::colors::Line.rgb()) << y;
}

// A back-up link whose start point was deleted is no longer drawn; hovering
// its label's old place once still showed the hover box. The same for a
// mode of a line alone, which never has a link to draw.
TEST_F(SchemeEditing, HoverFindsOnlyWhatIsDrawn)
{
    main_->PageControl()->SetActivePageIndex(1);
    const scheme::TDragLayer& layer = main_->SchemeView()->Painter().DragLayer();
    const model::TSource& north = main_->CurrentProject.Sources.Items(0);
    const QPoint label = Centre(*north.ModeWorks.Items(1).DrawItem);
    Hover(label);
    ASSERT_EQ(main_->Hit.Kind, model::dkModeWork);
    ASSERT_TRUE(layer.Visible);
    Hover(Centre(*north.ModeWorks.Items(0).DrawItem)); // the line alone
    EXPECT_EQ(main_->Hit.Kind, 0);
    EXPECT_FALSE(layer.Visible);

    const QPoint link { 215, 300 }; // section 3 - 4, whose end starts the link
    Click(link, Qt::RightButton);
    ASSERT_EQ(main_->Hit.Kind, model::hkParcelLink);
    ASSERT_EQ(main_->Hit.ParcelIndex, 3);
    ui.Answers = { mrYes };
    main_->ActParcelDel->trigger();
    ASSERT_EQ(Line(0, 0).Parcels.IndexOfEnd("4"), -1);
    Hover(label);
    EXPECT_EQ(main_->Hit.Kind, 0);
    EXPECT_FALSE(layer.Visible);
    popups_.clear();
    Click(label, Qt::RightButton);
    EXPECT_TRUE(popups_.empty());
}

// "Удалить ВДТ" once took effect at once: "Отмена" afterwards lost the VDT.
TEST_F(SchemeEditing, RemovingAVdtInTheSectionDialogWaitsForOk)
{
    const model::TParcel& section = Line(0, 0).Parcels.Items(3);
    ASSERT_TRUE(section.HasVdt());
    const QPoint link { 215, 300 };
    for (bool ok : { false, true }) {
        ui.Dialogs.push_back([ok](QDialog& d) {
            auto& parcel = dynamic_cast<app::TFormParcel&>(d);
            EXPECT_TRUE(parcel.VdtPanelShown());
            parcel.BtnDeleteVdt->click();
            EXPECT_FALSE(parcel.VdtPanelShown());
            if (!ok)
                return static_cast<int>(mrCancel);
            parcel.Buttons.Ok->click();
            return parcel.result();
        });
        Hover(link);
        ASSERT_EQ(main_->Hit.Kind, model::hkParcelLink);
        DoubleClick(link);
        EXPECT_TRUE(ui.Dialogs.empty());
        EXPECT_EQ(section.HasVdt(), !ok);
    }
    EXPECT_TRUE(ui.Messages.empty());
}

// The chooser's direction buttons once set nothing: a load made with "Вниз"
// pointed right.
TEST_F(SchemeEditing, TheChoosersDirectionButtonIsTheNewElementsDirection)
{
    main_->CbEdit()->SetChecked(true);
    main_->CbEditClick();
    Line(0, 1).Parcels.Items(0).Wire = "АС-50";
    Click(Centre(Line(0, 1).Parcels.Items(0).DrawItem)); // branch point "1" of line 102
    ASSERT_TRUE(main_->ConnectionStarted);
    int shown = -1;
    ui.Dialogs.push_back([](QDialog& d) {
        auto& chooser = dynamic_cast<TSelItemDlg&>(d);
        EXPECT_EQ(chooser.BtnDirection[1]->accessibleName(), QStringLiteral("Вниз"));
        chooser.rbTP->SetChecked(true);
        chooser.BtnDirection[1]->click();
        return chooser.result();
    });
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& load = dynamic_cast<app::TFormLoad&>(d);
        shown = load.dd->GetItemIndex();
        load.L_End->SetText(QStringLiteral("7"));
        load.Buttons.Ok->click();
        return load.result();
    });
    Click({ 430, 610 });
    EXPECT_TRUE(ui.Dialogs.empty());
    const model::TParcelList& parcels = Line(0, 1).Parcels;
    ASSERT_EQ(parcels.GetCount(), 3);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(parcels.Items(2).DrawItem.Direction, 1);

    // A line on empty space, "Влево".
    ui.Dialogs.push_back([](QDialog& d) {
        auto& chooser = dynamic_cast<TSelItemDlg&>(d);
        EXPECT_TRUE(chooser.rbPLineCur->GetChecked());
        chooser.BtnDirection[2]->click();
        return chooser.result();
    });
    ui.Dialogs.push_back([](QDialog& d) {
        auto& line = dynamic_cast<app::TFormLine&>(d);
        line.Buttons.Ok->click();
        return line.result();
    });
    Click({ 1450, 150 });
    EXPECT_TRUE(ui.Dialogs.empty());
    ASSERT_EQ(main_->CurrentProject.Sources.Items(0).Lines.GetCount(), 4);
    EXPECT_EQ(Line(0, 3).DrawItem.Direction, 2);
    EXPECT_TRUE(ui.Messages.empty());
}

} // namespace
