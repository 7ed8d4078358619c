// Push, bit and tool buttons: modal results, Default and Cancel keys, groups,
// kinds and glyphs, actions, drop-down tool buttons on a toolbar.
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/panels/VcToolbar.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcProperties.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture for tests that need a real, active window. Focus, accelerators and the Default and
// Cancel keys depend on the active window, so such a test builds its widgets first, calls Show,
// and then sends its events. Tests that get by with click(), SetDown or layout calls use the
// fixture without calling Show.
class ButtonWindow : public ::testing::Test {
protected:
    // ASSERT_TRUE returns from Show, not from the test that called it: when the window does not
    // become active, the failure is recorded and the rest of the test still runs.
    void Show(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// A click on a button of a modal dialog, as the element dialogs use them.
struct ModalCase {
    const char* name;
    // The result the button itself carries. Anything but mrNone closes the dialog, unless OnClick
    // sets a result of its own.
    TModalResult buttonResult;
    // What OnClick sets as the dialog's result (-1: leaves it alone).
    int setInOnClick;
    bool closes;
    // Compared only in the rows that close the dialog; the 0 in the other rows is a filler.
    int dialogResult;
};

// ButtonWindow already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ModalResultTest : public ButtonWindow, public ::testing::WithParamInterface<ModalCase> { };

// The result set by the handler wins over the button's. In "ok refused" the button carries mrOk,
// OnClick sets mrNone and the dialog stays open; in "ok after check" the button carries mrNone,
// OnClick sets mrOk and the dialog closes with mrOk.
TEST_P(ModalResultTest, ClickGivesTheDialogItsResultAfterOnClick)
{
    const ModalCase& c = GetParam();
    QDialog dialog;
    auto* button = new TVcButton(&dialog);
    button->SetModalResult(c.buttonResult);
    int clicks = 0;
    button->OnClick = [&](QObject*) {
        ++clicks;
        // The handler has to run before the dialog closes, or it could no longer refuse to close
        // it.
        EXPECT_TRUE(dialog.isVisible());
        // mrNone is a value a row may want to set, as "ok refused" does, so "leave it alone" needs
        // the separate marker -1.
        if (c.setInOnClick >= 0)
            dialog.setResult(c.setInOnClick);
    };
    // Qt applies a change of modality when the window is next shown, so this has to come before
    // Show.
    dialog.setModal(true);
    Show(dialog);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dialog.isVisible(), !c.closes) << c.name;
    if (c.closes) {
        EXPECT_EQ(dialog.result(), c.dialogResult) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModalResultTest,
    ::testing::Values(ModalCase { "cancel button", mrCancel, -1, true, mrCancel },
        ModalCase { "plain button", mrNone, -1, false, 0 },
        // The OK buttons set the result themselves once their checks pass.
        ModalCase { "ok after check", mrNone, mrOk, true, mrOk },
        // A failed check keeps the dialog open.
        ModalCase { "ok refused", mrOk, mrNone, false, 0 }));

// Four keys give three clicks: Escape reaches the Cancel button, Return clicks whichever button
// has the focus (first cancel, then other), and Shift+Return adds nothing. The Default button is
// not clicked at all, because a push button has the focus throughout.
TEST_F(ButtonWindow, EscapeClicksTheCancelButtonAndEnterTheDefaultOne)
{
    QDialog dialog;
    auto* ok = new TVcButton(&dialog);
    auto* cancel = new TVcButton(&dialog);
    auto* other = new TVcButton(&dialog);
    ok->SetDefault(true);
    ok->move(0, 0);
    cancel->SetCancel(true);
    cancel->move(0, 30);
    other->move(0, 60);
    std::vector<QString> clicked;
    ok->OnClick = [&](QObject*) { clicked.push_back(QStringLiteral("ok")); };
    cancel->OnClick = [&](QObject*) { clicked.push_back(QStringLiteral("cancel")); };
    other->OnClick = [&](QObject*) { clicked.push_back(QStringLiteral("other")); };
    Show(dialog);
    // Focus sits on the Cancel button for both of the next keys, so the list gets "cancel" twice:
    // once from Escape, once from Return.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Escape);
    // Enter clicks the focused push button, not the default one.
    QTest::keyClick(cancel, Qt::Key_Return);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    // With a modifier held Enter clicks nothing.
    QTest::keyClick(other, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clicked,
        (std::vector<QString> {
            QStringLiteral("cancel"), QStringLiteral("cancel"), QStringLiteral("other") }));
    // Being active moves with the focus: while another push button has it, the Default button
    // gives up the active state, in step with where Return would go.
    EXPECT_FALSE(ok->IsActive());
    EXPECT_TRUE(other->IsActive());
}

// The counterpart of the test above: with the focus on something that is no button, the Default
// button is the active one and Return goes to it.
TEST_F(ButtonWindow, EnterInAnEditClicksTheDefaultButton)
{
    QDialog dialog;
    // A bare QWidget stands in for an edit. It does not handle Return, so the key travels on to
    // the dialog, and it takes no focus until a focus policy is set.
    auto* edit = new QWidget(&dialog);
    edit->setFocusPolicy(Qt::StrongFocus);
    auto* ok = new TVcButton(&dialog);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](QObject*) { ++clicks; };
    Show(dialog);
    edit->setFocus();
    EXPECT_TRUE(ok->IsActive());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

// A press followed by a release inside the button is one click, even if the mouse left it in
// between. The second round releases at (500, 500), outside the button, so the count stays at 1.
TEST_F(ButtonWindow, PressDragOutAndBackClicksOnce)
{
    QWidget window;
    auto* button = new TVcButton(&window);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    Show(window);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The pressed look is there from the press on, before any release has decided whether this is
    // a click.
    EXPECT_TRUE(button->PressedLook());
    QTest::mouseMove(button, QPoint(200, 200));
    QTest::mouseMove(button, QPoint(6, 6));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(clicks, 1);
}

// Alt with the letter marked by "&" clicks the button directly. The key goes to the dialog while
// another button has the focus, so it is the accelerator and not the focus that picks the target.
TEST_F(ButtonWindow, AcceleratorClicksOnceAtOnce)
{
    QDialog dialog;
    auto* button = new TVcButton(&dialog);
    button->SetCaption(QStringLiteral("&Закрыть"));
    auto* other = new TVcButton(&dialog);
    other->SetCaption(QStringLiteral("&Xray"));
    other->move(0, 30);
    int clicks = 0;
    other->OnClick = [&](QObject*) { ++clicks; };
    Show(dialog);
    button->setFocus();
    QTest::keyClick(&dialog, Qt::Key_X, Qt::AltModifier);
    // No pressed interval first: the click has happened when the key returns,
    // and no animated press is left to end in a second one.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(other->isDown());
}

// A mouse press works only on a button that can take the focus: with Qt::NoFocus the same click as
// elsewhere leaves the count at 0.
TEST_F(ButtonWindow, AButtonThatTakesNoFocusDoesNotPress)
{
    QWidget window;
    auto* button = new TVcButton(&window);
    button->setFocusPolicy(Qt::NoFocus);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    Show(window);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 0);
}

// The interface is asked for once and read again after each change, so name, state and action have
// to come from the button's current values. It belongs to Qt's accessibility cache and must not be
// deleted here.
TEST(Button, ScreenReaderFindsItByCaptionAndPressesIt)
{
    TVcButton button;
    button.SetCaption(QStringLiteral("Снять &выделение"));
    int clicks = 0;
    button.OnClick = [&](QObject*) { ++clicks; };
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    // The accelerator mark is not part of the name a reader speaks: "Снять &выделение" becomes
    // "Снять выделение".
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Снять выделение"));
    EXPECT_FALSE(a->state().checkable);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    // A press through accessibility obeys the enabled state as a mouse click would, so the count
    // stays at 1.
    button.setEnabled(false);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    // A grouped button says whether it is down.
    button.setEnabled(true);
    button.SetGroupIndex(1);
    button.SetDown(true);
    EXPECT_TRUE(a->state().checkable);
    EXPECT_TRUE(a->state().checked);
    TVcBitBtn ok;
    ok.SetKind(TBitBtnKind::bkOK);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&ok);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("OK"));
    // The kind bkOK makes the button the Default one, and the accessible state passes that on.
    EXPECT_TRUE(b->state().defaultButton);
}

// The hot-track look on a face of clBtnFace: outer ring, outline, the face's
// gradient, and under the mouse the two-pixel ring in the hot-track colours;
// a 256-colour screen gets neither gradient.
TEST(Button, HotTrackLookShadesTheFaceAndRingsItUnderTheMouse)
{
    // The expected colour is a function because it is called inside the loop, after the row's
    // display mode has been set, and not while the table is being built.
    struct Case {
        const char* name;
        bool hover;
        bool highColour;
        QPoint at;
        std::function<TColor()> expected;
    };
    const TColor face = clBtnFace;
    const TColor hot = 0x00149BF0;
    // The shaded face is 71 x 19 in a 75 x 25 button: two pixels off at the left, right and top,
    // four at the bottom. Button point (37, 10) is therefore gradient pixel (35, 8), and row 21,
    // just below the face, is the shadow line.
    auto shade = [=](int x, int y) {
        return QColorToColor(GradientImage(
            71, 19, TGradientDirection::gdHorizontalEnd, LighterColor(face, 30), DarkerColor(face, 10))
                                 .pixelColor(x - 2, y - 2));
    };
    // The ring's gradient is 71 x 21, two pixels in from every side. Its last row is button row
    // 22, which "hot ring, bottom" reads as gradient pixel (35, 20).
    auto ring = [=](int x, int y) {
        return QColorToColor(
            GradientImage(71, 21, TGradientDirection::gdHorizontalEnd, BlendColors(clWhite, hot, 190), hot)
                .pixelColor(x - 2, y - 2));
    };
    const Case cases[] = {
        { "outer ring", false, true, { 0, 12 }, [=] { return DarkerColor(face, 20); } },
        { "outline", false, true, { 1, 12 }, [] { return cl3DDkShadow; } },
        { "shaded face", false, true, { 37, 10 }, [=] { return shade(37, 10); } },
        { "shadow line", false, true, { 37, 21 }, [=] { return DarkerColor(face, 20); } },
        { "hot ring", true, true, { 37, 2 }, [=] { return ring(37, 2); } },
        { "hot ring, bottom", true, true, { 37, 22 }, [=] { return ring(37, 22); } },
        { "inside the hot ring", true, true, { 37, 10 }, [=] { return shade(37, 10); } },
        { "low colour face", false, false, { 37, 10 }, [=] { return face; } },
        { "low colour, no ring", true, false, { 37, 2 }, [=] { return face; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHighColorDisplay(c.highColour);
        QWidget window;
        window.resize(100, 40);
        auto* button = new TVcButton(&window);
        button->setGeometry(0, 0, 75, 25);
        button->SetHotTrack(true);
        if (c.hover) {
            // The enter event is sent by hand, so the result does not depend on where the real
            // mouse pointer is.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(button, &enter);
        }
        // grab() paints the window without showing it. The button sits at (0, 0), so a row's point
        // serves both as button coordinate and as image pixel, which holds at a device pixel ratio
        // of 1.
        const QImage img = window.grab().toImage();
        // Rows may name system colours such as cl3DDkShadow; ColorToRGB turns them into the plain
        // values that a pixel holds.
        EXPECT_EQ(QColorToColor(img.pixelColor(c.at)), ColorToRGB(c.expected()));
    }
    // The display mode outlives this test, so it is put back for the ones that follow. The checks
    // in the loop are EXPECTs, which do not return early, so this line is reached after a failed
    // row too.
    SetHighColorDisplay(true);
}

// One stored FrameFlat sets two present properties, HotTrack and Transparent. The value must be a
// boolean: the integer 1 is refused with an exception and not converted.
TEST(Button, RetiredFrameFlatIsReadIntoHotTrack)
{
    TVcButton button;
    ApplyStoredValue(button, "FrameFlat", TStoredValue::MakeBoolean(true));
    EXPECT_TRUE(button.GetHotTrack());
    EXPECT_TRUE(button.GetTransparent());
    EXPECT_THROW(ApplyStoredValue(button, "FrameFlat", TStoredValue::MakeInteger(1)), EStoredValueError);
}

// Buttons with the same parent and group index act as radio buttons: putting one down releases the
// one that was down. The steps go from 0 to 2 by SetDown, then from 2 to 1 by a click.
TEST_F(ButtonWindow, GroupedButtonsKeepOneDown)
{
    QWidget window;
    std::vector<TVcButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(new TVcButton(&window));
        buttons.back()->SetGroupIndex(1);
    }
    // Has no group index, so SetDown(true) at the end of the test has no effect on it.
    auto* ungrouped = new TVcButton(&window);
    buttons[0]->SetDown(true);
    buttons[2]->SetDown(true);
    EXPECT_FALSE(buttons[0]->GetDown());
    EXPECT_TRUE(buttons[2]->GetDown());
    // Without AllowAllUp a down button cannot be released.
    buttons[2]->SetDown(false);
    EXPECT_TRUE(buttons[2]->GetDown());
    // A click on the button that is already down does not toggle it, just as SetDown(false) did
    // not.
    buttons[2]->click();
    EXPECT_TRUE(buttons[2]->GetDown());
    buttons[1]->click();
    EXPECT_TRUE(buttons[1]->GetDown());
    EXPECT_FALSE(buttons[2]->GetDown());
    // AllowAllUp reaches the whole group.
    buttons[0]->SetAllowAllUp(true);
    EXPECT_TRUE(buttons[1]->GetAllowAllUp());
    // The option was set through button 0, yet button 1 can now be released, which leaves the
    // group with none down.
    buttons[1]->SetDown(false);
    EXPECT_FALSE(buttons[1]->GetDown());
    ungrouped->SetDown(true);
    EXPECT_FALSE(ungrouped->GetDown());
}

// The button mirrors the action's text, tool tip and enabled state. A click triggers the action as
// long as OnClick is empty; once a handler is set it replaces the action, so executed stays at 1
// while own rises.
TEST_F(ButtonWindow, ClickRunsTheActionUnlessThereIsAnOnClick)
{
    QWidget window;
    // Declared after the window, so it is destroyed first, while the button is still bound to it.
    QAction action(QStringLiteral("Создать линию"));
    action.setToolTip(QStringLiteral("Новая линия"));
    int executed = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++executed; });
    auto* button = new TVcButton(&window);
    button->SetAction(&action);
    EXPECT_EQ(button->GetCaption(), QStringLiteral("Создать линию"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Новая линия"));
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action.setEnabled(true);
    button->click();
    EXPECT_EQ(executed, 1);
    int own = 0;
    button->OnClick = [&](QObject*) { ++own; };
    button->click();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(own, 1);
}

// A caption of the button's own once gave way to the action's at the action's
// next change (enabled, hint); one that agrees with the action follows it.
TEST_F(ButtonWindow, ACaptionOfItsOwnStaysWhenTheActionChanges)
{
    QWidget window;
    QAction action(QStringLiteral("Снять выделения"));
    auto* own = new TVcButton(&window);
    own->SetAction(&action);
    own->SetCaption(QStringLiteral("Снять выделение"));
    auto* linked = new TVcButton(&window);
    linked->SetAction(&action);
    // A change that has nothing to do with the text comes first, since any change of the action
    // makes the button take over its values again. The own caption has to survive both this one
    // and the new text below.
    action.setEnabled(false);
    action.setText(QStringLiteral("Снять всё"));
    EXPECT_EQ(own->GetCaption(), QStringLiteral("Снять выделение"));
    EXPECT_FALSE(own->isEnabled());
    EXPECT_EQ(linked->GetCaption(), QStringLiteral("Снять всё"));
    // Bound to another action, the button takes that one's caption.
    QAction other(QStringLiteral("Выделить все"));
    // A new binding counts as a fresh start: the caption set by hand protects against changes of
    // the same action, not against SetAction.
    own->SetAction(&other);
    EXPECT_EQ(own->GetCaption(), QStringLiteral("Выделить все"));
}

// One handler serves several buttons and tells them apart by the sender's tag, so OnClick must
// pass the clicked button itself as sender.
TEST_F(ButtonWindow, BitButtonTagReachesTheSharedHandler)
{
    QWidget window;
    std::vector<int> tags;
    for (int tag = 0; tag < 4; ++tag) {
        auto* b = new TVcBitBtn(&window);
        b->SetTag(tag);
        b->SetLayout(TButtonLayout::blGlyphBottom);
        b->OnClick = [&](QObject* sender) { tags.push_back(qobject_cast<TVcBitBtn*>(sender)->GetTag()); };
    }
    // children() lists the buttons in the order they were created, which is why the tags arrive as
    // 0, 1, 2, 3.
    for (QObject* o : window.children())
        if (auto* b = qobject_cast<TVcBitBtn*>(o))
            b->click();
    EXPECT_EQ(tags, (std::vector<int> { 0, 1, 2, 3 }));
}

struct KindCase {
    TBitBtnKind kind;
    const char* caption;
    TModalResult modalResult;
    bool isDefault;
    bool isCancel;
};

class BitBtnKind : public ::testing::TestWithParam<KindCase> { };

// Setting a kind fills in caption, result, keys and glyph together. The glyph is one 32 x 16
// picture holding two 16-pixel frames side by side. Reading the kind back shows that these values
// count as a match and do not turn it into bkCustom.
TEST_P(BitBtnKind, SetsCaptionResultKeysAndGlyph)
{
    const KindCase& c = GetParam();
    TVcBitBtn button;
    button.SetKind(c.kind);
    EXPECT_EQ(button.GetCaption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(button.GetModalResult(), c.modalResult);
    EXPECT_EQ(button.GetDefault(), c.isDefault);
    EXPECT_EQ(button.GetCancel(), c.isCancel);
    EXPECT_EQ(button.GetNumGlyphs(), 2);
    EXPECT_EQ(button.GetGlyph().size(), QSize(32, 16));
    EXPECT_EQ(button.GetKind(), c.kind);
}

using enum TBitBtnKind;
INSTANTIATE_TEST_SUITE_P(Kinds, BitBtnKind,
    ::testing::Values(KindCase { bkOK, "OK", mrOk, true, false },
        KindCase { bkCancel, "Cancel", mrCancel, false, true },
        KindCase { bkYes, "&Yes", mrYes, true, false }, KindCase { bkNo, "&No", mrNo, false, true },
        KindCase { bkHelp, "&Help", mrNone, false, false }, KindCase { bkAll, "&All", mrAll, false, false }));

// The caption is not among the values that tie a button to its kind, so a translated caption
// leaves the kind, the Cancel key and the result in place.
TEST(BitBtn, OwnCaptionAfterKindKeepsTheKind)
{
    TVcBitBtn button;
    button.SetKind(bkCancel);
    button.SetCaption(QStringLiteral("Отмена"));
    EXPECT_EQ(button.GetKind(), bkCancel);
    EXPECT_TRUE(button.GetCancel());
    EXPECT_EQ(button.GetModalResult(), mrCancel);
}

// The program's layouts store the Caption before the Kind: a caption read
// first stays; an empty one, or a Kind set outside reading, gives the kind's.
TEST(BitBtn, ALayoutWithTheCaptionBeforeTheKindKeepsItsCaption)
{
    struct Case {
        const char* storedCaption;
        const char* shown;
    };
    for (const Case& c : { Case { "'Отмена'", "Отмена" }, Case { "''", "Cancel" } }) {
        TVcBitBtn button;
        // BeginLoading has to come before the values: it is what makes Kind respect a caption
        // already read. Without it, in the last part of this test, the same caption followed by
        // the same kind ends up as "Cancel".
        button.BeginLoading();
        ApplyStoredValue(button, "Caption", ParseStoredValue(c.storedCaption));
        ApplyStoredValue(button, "Kind", ParseStoredValue("bkCancel"));
        button.Loaded();
        EXPECT_EQ(button.GetCaption(), QString::fromUtf8(c.shown)) << c.storedCaption;
        EXPECT_EQ(button.GetKind(), bkCancel);
        EXPECT_TRUE(button.GetCancel());
        EXPECT_EQ(button.GetModalResult(), mrCancel);
    }
    TVcBitBtn button;
    button.SetCaption(QStringLiteral("Отмена"));
    button.SetKind(bkCancel);
    EXPECT_EQ(button.GetCaption(), "Cancel");
}

// What the kind supplies is left out of storage, and what differs from it is stored. For the
// Cancel button that means the kind and the translated caption.
TEST(BitBtn, StoresOnlyWhatTheKindDoesNotGive)
{
    struct Case {
        const char* property;
        bool stored;
    };
    TVcBitBtn cancel;
    cancel.SetKind(bkCancel);
    cancel.SetCaption(QStringLiteral("Отмена"));
    for (const Case& c : { Case { "Kind", true }, Case { "Caption", true }, Case { "Cancel", false },
             Case { "ModalResult", false }, Case { "Glyph", false }, Case { "NumGlyphs", false } })
        EXPECT_EQ(IsPropertyStored(cancel, c.property), c.stored) << c.property;
    TVcBitBtn ok;
    ok.SetKind(bkOK);
    EXPECT_FALSE(IsPropertyStored(ok, "Caption")); // "OK" is the kind's own caption
    // This turns the kind into bkCustom, which is not stored. Default and ModalResult can then no
    // longer be derived from a kind, so they have to be stored themselves.
    ok.SetDefault(false);
    for (const Case& c : { Case { "Kind", false }, Case { "Default", true }, Case { "ModalResult", true } })
        EXPECT_EQ(IsPropertyStored(ok, c.property), c.stored) << c.property;
}

// Changing a value that the kind supplied, here Default or the glyph, breaks the match, and
// GetKind reports bkCustom from then on.
TEST(BitBtn, KindTurnsCustomWhenTheButtonNoLongerMatches)
{
    TVcBitBtn button;
    button.SetKind(bkOK);
    button.SetDefault(false);
    EXPECT_EQ(button.GetKind(), bkCustom);
    TVcBitBtn other;
    other.SetKind(bkOK);
    other.SetGlyph(QPixmap(16, 16));
    EXPECT_EQ(other.GetKind(), bkCustom);
}

// The frame count is width divided by height when that comes out even: 32 / 16 = 2, 48 / 16 = 3.
// 80 / 16 would be 5, which is not accepted as a count and gives 1.
TEST(BitBtn, GlyphWidthSetsTheNumberOfFrames)
{
    struct Case {
        int width;
        int numGlyphs;
    };
    for (const Case& c : { Case { 32, 2 }, Case { 48, 3 }, Case { 16, 1 }, Case { 40, 3 }, Case { 80, 1 } }) {
        TVcBitBtn button;
        // Starting from 3 tells "left as it was" (3, for the width of 40) apart from "reset to one
        // frame" (1, for 80).
        button.SetNumGlyphs(3);
        QPixmap glyph(c.width, 16);
        glyph.fill(Qt::red);
        button.SetGlyph(glyph);
        // 40 x 16 is no multiple: NumGlyphs stays as it was.
        EXPECT_EQ(button.GetNumGlyphs(), c.numGlyphs) << c.width;
    }
}

// -1 is the lowest margin accepted. A lower value is ignored without an error, and the previous
// margin stays.
TEST(BitBtn, MarginBelowMinusOneIsRefused)
{
    TVcBitBtn button;
    button.SetMargin(-1);
    EXPECT_EQ(button.GetMargin(), -1);
    button.SetMargin(-2);
    EXPECT_EQ(button.GetMargin(), -1);
}

// The glyph counts as one 16-pixel frame, not as the 32-pixel picture. On the left it starts at 5
// + 2 = 7 and the caption at 7 + 16 + 4 = 27; at the bottom of the 40-pixel button it ends at 33
// and the caption at 13.
TEST(BitBtn, GlyphLeftOfTheCaptionOrBelowIt)
{
    TVcBitBtn button;
    button.resize(75, 40);
    button.SetKind(bkOK);
    const QRect text = button.GetTextRect();
    QRect glyph = button.GetGlyphRect();
    // Left layout: the glyph 2 pixels in from the text inset, the caption after it.
    EXPECT_EQ(glyph.left(), 5 + 2);
    EXPECT_EQ(text.left(), 5 + 2 + 16 + 4);
    button.SetLayout(TButtonLayout::blGlyphBottom);
    glyph = button.GetGlyphRect();
    EXPECT_EQ(glyph.top() + glyph.height(), 40 - 5 - 2);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge.
    EXPECT_EQ(button.GetTextRect().bottom() + 1, 40 - 5 - (2 + 16 + 4));
}

TEST_F(ButtonWindow, ToolbarSizesItsButtonsAndRows)
{
    QWidget window;
    window.resize(400, 100);
    auto* bar = new TVcToolbar(&window);
    bar->resize(400, 32);
    auto* plain = new TVcToolButton(bar);
    auto* dropDown = new TVcToolButton(bar);
    dropDown->SetToolStyle(TVcToolStyle::tsDropDown);
    auto* spacer = new TVcSpacer(bar);
    spacer->resize(20, 25);
    // Sizes and positions are read after an explicit layout call, since the window is never shown.
    bar->PositionControls();
    EXPECT_EQ(plain->size(), QSize(25, 25));
    EXPECT_EQ(dropDown->size(), QSize(25 + 14, 25));
    // One row: 25 + 2 x 2.
    EXPECT_EQ(bar->height(), 29);
    EXPECT_EQ(plain->pos(), QPoint(4, 2));
    EXPECT_EQ(dropDown->pos(), QPoint(4 + 25, 2));
    // The controls follow one another without gaps: 4, then 4 + 25 = 29, then 29 + 39 = 68, where
    // 39 is the button plus the 14-pixel arrow part.
    EXPECT_EQ(spacer->pos().x(), 4 + 25 + 39);
    // A new button width reaches the existing buttons without another PositionControls, the arrow
    // part staying at 14 (30 + 14 = 44), and it switches the text options to ttoCustom.
    bar->SetButtonWidth(30);
    EXPECT_EQ(plain->width(), 30);
    EXPECT_EQ(dropDown->width(), 44);
    EXPECT_EQ(bar->GetTextOptions(), TVcToolbarTextOptions::ttoCustom);
}

// Three buttons end at 4 + 3 x 25 = 79; a fourth would end at 104, beyond the 100 pixels of the
// bar, so it starts a second row at y = 2 + 25. With one hidden, the rest fit in one row and the
// bar shrinks back to 29.
TEST_F(ButtonWindow, ToolbarWrapsAndSkipsHiddenControls)
{
    QWidget window;
    auto* bar = new TVcToolbar(&window);
    bar->resize(100, 32);
    std::vector<TVcToolButton*> buttons;
    for (int i = 0; i < 4; ++i)
        buttons.push_back(new TVcToolButton(bar));
    bar->PositionControls();
    EXPECT_EQ(buttons[3]->pos(), QPoint(4, 25 + 2));
    EXPECT_EQ(bar->height(), 2 * 25 + 2 * 2);
    // An explicit hide() is what counts: the window is never shown, so none of the buttons is
    // visible, and yet the others keep their places.
    buttons[1]->hide();
    bar->PositionControls();
    EXPECT_EQ(buttons[2]->pos(), QPoint(4 + 25, 2));
    EXPECT_EQ(buttons[3]->pos(), QPoint(4 + 50, 2));
    EXPECT_EQ(bar->height(), 29);
}

TEST_F(ButtonWindow, ToolButtonTakesItsActionAndDropsItsMenu)
{
    QWidget window;
    auto* bar = new TVcToolbar(&window);
    bar->resize(300, 32);
    QAction action(QStringLiteral("Расчёт"));
    // The image index travels as a dynamic property of the QAction, from which SetAction picks it
    // up.
    action.setProperty("ImageIndex", 3);
    int executed = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++executed; });
    QMenu menu;
    menu.addAction(QStringLiteral("С ВДТ"));
    auto* button = new TVcToolButton(bar);
    button->SetAction(&action);
    button->SetToolStyle(TVcToolStyle::tsDropDown);
    button->SetDropDownMenu(&menu);
    int dropped = 0;
    // The zero timer fires from the event loop after this handler has returned, so the menu closes
    // by itself and is not left waiting for a user.
    button->OnDropDown = [&](QObject*) {
        ++dropped;
        QTimer::singleShot(0, &menu, &QMenu::close);
    };
    EXPECT_EQ(button->GetImageIndex(), 3);
    EXPECT_EQ(button->GetCaption(), QStringLiteral("Расчёт"));
    Show(window);
    // A press within 100 ms of any menu closing only ends that press (it is
    // taken for the one that closed the menu): the menu of the test before
    // may have closed just now. Waiting out the guard is a lower bound on the
    // clock, which a busy machine only lengthens.
    QTest::qWait(110);
    // The button part runs the action; the arrow zone drops the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(dropped, 0);
    // Three pixels from the right edge lies in the 14-pixel arrow part. This click drops the menu
    // and must not run the action as well, so executed stays at 1.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, 5));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(executed, 1);
}

} // namespace
