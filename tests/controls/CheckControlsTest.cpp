// Check boxes and radio buttons: the state cycle, OnClick, read-only mode,
// radio groups by parent, and the glyph's side.
#include "controls/buttons/VcCheckControls.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using enum TCheckBoxState;

// One row of the cycle table: whether the grayed state is allowed, and the state expected after
// each successive click on a new box, which starts unchecked.
struct CycleCase {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
};

class CheckBoxCycle : public ::testing::TestWithParam<CycleCase> { };

// The box is not reset between clicks, so each listed state is judged from the one before it. The
// final count also shows that OnClick fires once per click: three for the first row, four for the
// second.
TEST_P(CheckBoxCycle, ClicksStepThroughTheStates)
{
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим создания схемы"));
    box.SetAllowGrayed(GetParam().allowGrayed);
    int clicks = 0;
    box.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &box);
        ++clicks;
    };
    for (TCheckBoxState expected : GetParam().states) {
        box.click();
        EXPECT_EQ(box.GetState(), expected);
    }
    EXPECT_EQ(clicks, static_cast<int>(GetParam().states.size()));
}

// The last entry of each row repeats the first, which proves that the cycle closes. With grayed
// allowed, unchecked goes to grayed first, then to checked, then back.
INSTANTIATE_TEST_SUITE_P(Cycles, CheckBoxCycle,
    ::testing::Values(CycleCase { false, { cbChecked, cbUnchecked, cbChecked } },
        CycleCase { true, { cbGrayed, cbChecked, cbUnchecked, cbGrayed } }));

TEST(CheckBox, CheckedReadsAndSetsTheState)
{
    TVcCheckBox box;
    EXPECT_EQ(box.GetState(), cbUnchecked);
    EXPECT_FALSE(box.GetChecked());
    int clicks = 0;
    // The handler counts changes made from code. SetChecked(true) fires once and
    // SetState(cbGrayed) once more. The repeated SetState(cbGrayed) changes nothing and fires
    // nothing, hence 2.
    box.OnClick = [&](QObject*) { ++clicks; };
    box.SetChecked(true);
    EXPECT_EQ(box.GetState(), cbChecked);
    box.SetState(cbGrayed);
    EXPECT_FALSE(box.GetChecked());
    box.SetState(cbGrayed);
    EXPECT_EQ(clicks, 2);
}

TEST(CheckBox, ReadOnlyIgnoresClicksAndSpace)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    box->SetReadOnly(true);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus takes effect only in the active window, so the test stops here if activation
    // fails. Otherwise the key press would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetState(), cbUnchecked);
}

// The counterpart of the read-only test: the same window set-up and the same key do change a
// writable box, so the key press is known to arrive.
TEST(CheckBox, SpaceTogglesAFocusedBox)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->GetChecked());
}

TEST(CheckBox, SizesToItsCaptionWithTheGlyphLeft)
{
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим"));
    // Measures in the box's own font, so the expected width follows whatever font the platform
    // supplies. The rectangle is 1000 wide, which keeps the single word from wrapping.
    const int textWidth = box.fontMetrics()
                              .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap | Qt::TextShowMnemonic,
                                  QStringLiteral("Режим"))
                              .width();
    // The caption's width plus one pixel on either side, the 13-pixel glyph and a 4-pixel gap. The
    // caption therefore starts at 1 + 13 + 4 = 18 and one pixel is left after it.
    EXPECT_EQ(box.width(), textWidth + 2 + 13 + 4);
    EXPECT_GE(box.height(), 15);
    EXPECT_EQ(box.GlyphRect().left(), 0);
    EXPECT_EQ(box.CaptionRect().left(), 1 + 13 + 4);
    // The alignment names the caption's side, so a left-justified caption sends the glyph to the
    // right edge. QRect::right() is the last column inside the rectangle, hence width - 1.
    box.SetAlignment(TAlignment::taLeftJustify);
    EXPECT_EQ(box.GlyphRect().right(), box.width() - 1);
}

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly)
{
    QWidget window;
    // Two parents make two groups. Both live on the stack and are declared after the window, so
    // they are destroyed first and detach themselves before the window deletes its remaining
    // children. The buttons belong to their group widget.
    QWidget groupA(&window), groupB(&window);
    auto* a1 = new TVcRadioButton(&groupA);
    auto* a2 = new TVcRadioButton(&groupA);
    auto* b1 = new TVcRadioButton(&groupB);
    a1->SetCaption(QStringLiteral("10"));
    a2->SetCaption(QStringLiteral("15"));
    int a2Clicks = 0;
    a2->OnClick = [&](QObject*) { ++a2Clicks; };
    a1->SetChecked(true);
    // Checked after a1 and in the other group, so a1 and b1 are both checked when a2 is clicked.
    // Only a1 may give way.
    b1->SetChecked(true);
    a2->click();
    EXPECT_TRUE(a2->GetChecked());
    EXPECT_FALSE(a1->GetChecked());
    EXPECT_TRUE(b1->GetChecked());
    EXPECT_EQ(a2Clicks, 1);
    // Clicking the checked one changes nothing and fires nothing.
    a2->click();
    EXPECT_EQ(a2Clicks, 1);
    // Only the checked button is a tab stop.
    EXPECT_TRUE(a2->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(a1->focusPolicy() & Qt::TabFocus);
}

TEST(RadioButton, ReadOnlyHoldsForTheWholeGroup)
{
    QWidget group;
    auto* r1 = new TVcRadioButton(&group);
    auto* r2 = new TVcRadioButton(&group);
    r1->SetChecked(true);
    // Read-only is set on one button and read back from its sibling. It is set after r1 is
    // checked, so that the refused click has an existing choice to leave intact.
    r2->SetReadOnly(true);
    EXPECT_TRUE(r1->GetReadOnly());
    r2->click();
    EXPECT_FALSE(r2->GetChecked());
    EXPECT_TRUE(r1->GetChecked());
}

// The path over buttons 0, 1 and 3 is Down to 1, Right to 3 past the disabled 2, Down round to 0,
// Up back round to 3, and Left to 1 past 2 again. Down and Right are thus the same direction, as
// are Up and Left.
TEST(RadioButton, ArrowKeysGoRoundTheGroupCheckingTheButtonTheyReach)
{
    QWidget window;
    TVcRadioButton* r[4];
    int clicks[4] = {};
    for (int i = 0; i < 4; ++i) {
        r[i] = new TVcRadioButton(&window);
        // The index is captured by value because the loop variable changes and ends before the
        // handlers run. The counter array is captured by reference and outlives the key presses.
        r[i]->OnClick = [&clicks, i](QObject*) { ++clicks[i]; };
    }
    r[2]->setEnabled(false); // skipped
    auto* elsewhere = new TVcRadioButton(new QWidget(&window)); // another group
    r[0]->SetChecked(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    r[0]->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        int reached;
    };
    for (const Step& step : { Step { Qt::Key_Down, 1 }, Step { Qt::Key_Right, 3 }, Step { Qt::Key_Down, 0 },
             Step { Qt::Key_Up, 3 }, Step { Qt::Key_Left, 1 } }) {
        SCOPED_TRACE(step.key);
        // Buttons 1 and 3 are each reached twice, so the test compares the increase over this step
        // and not a fixed total.
        const int before = clicks[step.reached];
        // The key goes to whichever widget holds the focus, so a step works only if the previous
        // one really moved it. The steps cannot be reordered without new expected targets.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(r[step.reached]->hasFocus());
        EXPECT_TRUE(r[step.reached]->GetChecked());
        EXPECT_EQ(clicks[step.reached], before + 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i]->GetChecked(), i == step.reached) << i;
    }
    EXPECT_FALSE(elsewhere->GetChecked());

    // A read-only group cannot be changed.
    r[1]->SetReadOnly(true);
    // The last step left button 1 focused and checked. In a read-only group the arrow key must
    // move neither the check nor the focus.
    QTest::keyClick(r[1], Qt::Key_Down);
    EXPECT_TRUE(r[1]->hasFocus());
    EXPECT_TRUE(r[1]->GetChecked());
}

// The checked button is the group's one tab stop; with none checked, the first
// button that can take the focus is, and Tab does not check it.
TEST(RadioButton, TabReachesTheGroupByItsCheckedButtonElseItsFirst)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    auto* group = new QWidget(&window);
    auto* groupLayout = new QVBoxLayout(group);
    TVcRadioButton* r[3];
    // The loop variable is a reference to the array slot, so the assignment fills r itself and not
    // a copy of the pointer.
    for (auto*& radio : r) {
        radio = new TVcRadioButton(group);
        groupLayout->addWidget(radio);
    }
    layout->addWidget(group);
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    // With the first button disabled, the fallback tab stop has to be button 1. This tells "first
    // that can take the focus" apart from plain "first".
    r[0]->setEnabled(false);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Puts the focus back on the edit before the group and presses Tab once, so each call starts
    // from the same place whatever the previous one left focused.
    auto tabFromBefore = [&] {
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tabFromBefore(), r[1]) << "none checked: the first enabled button";
    EXPECT_FALSE(r[1]->GetChecked());
    // Button 2 is enabled and follows in the group, yet Tab has to pass over it and land on the
    // edit after the group.
    QTest::keyClick(r[1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "one stop for the group";

    r[2]->SetChecked(true);
    EXPECT_EQ(tabFromBefore(), r[2]);
    // Unchecking leaves the group with no checked button, so the tab stop has to move back from
    // button 2 to button 1.
    r[2]->SetChecked(false);
    EXPECT_EQ(tabFromBefore(), r[1]);
    // Tab merely focused the button; Space is what checks it.
    QTest::keyClick(r[1], Qt::Key_Space);
    EXPECT_TRUE(r[1]->GetChecked());
}

class ShownWindow : public ::testing::Test {
protected:
    // Shows the widget and waits until it is active, which focus and shortcuts depend on. It must
    // return void, because the ASSERT macros leave the function with a bare return.
    void Show(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// Renders the widget with its children into an image without alpha, so that pixels can be compared
// exactly. The widget need not be on screen.
QImage Grab(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Reads a pixel as a TColor. Expected values go through ColorToRGB before the comparison, because
// constants such as clWindow name a system colour and not an RGB value.
TColor At(const QImage& img, int x, int y)
{
    return QColorToColor(img.pixelColor(x, y));
}

// Probes of the classic glyph in the 13 x 13 cell at the control's left.
struct GlyphProbe {
    const char* name;
    TCheckBoxState state;
    bool enabled;
    // Counted from the glyph's top left corner, not the control's, so a probe holds wherever the
    // glyph is placed.
    QPoint at;
    TColor expected;
};

class CheckBoxGlyph : public ::testing::TestWithParam<GlyphProbe> { };

TEST_P(CheckBoxGlyph, ClassicLook)
{
    const GlyphProbe& c = GetParam();
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим"));
    box.SetState(c.state);
    box.setEnabled(c.enabled);
    const QImage img = Grab(box);
    // Read after the caption is set, because the control sizes itself to the caption.
    const QPoint cell = box.GlyphRect().topLeft();
    EXPECT_EQ(At(img, cell.x() + c.at.x(), cell.y() + c.at.y()), ColorToRGB(c.expected)) << c.name;
}

using enum TCheckBoxState;
// The mark is three rows high in each column and shifts one row per column, so column 5 covers
// rows 7 to 9 and (5, 8) lies in its middle. Its upper end covers rows 3 to 5 of column 9, so (9,
// 2) is just clear of it. The disabled interior is probed at (9, 8) because the mark crosses (6,
// 6).
INSTANTIATE_TEST_SUITE_P(Probes, CheckBoxGlyph,
    ::testing::Values(
        // The sunken frame: shadow over dark shadow, highlight under light.
        GlyphProbe { "outer top", cbUnchecked, true, { 6, 0 }, clBtnShadow },
        GlyphProbe { "inner top", cbUnchecked, true, { 6, 1 }, cl3DDkShadow },
        GlyphProbe { "outer bottom", cbUnchecked, true, { 6, 12 }, clBtnHighlight },
        GlyphProbe { "interior", cbUnchecked, true, { 6, 6 }, clWindow },
        // The mark: column 3 rows 5..7 up to column 9 rows 3..5.
        GlyphProbe { "mark foot", cbChecked, true, { 5, 8 }, clWindowText },
        GlyphProbe { "mark tip", cbChecked, true, { 9, 3 }, clWindowText },
        GlyphProbe { "above the mark", cbChecked, true, { 9, 2 }, clWindow },
        GlyphProbe { "disabled mark", cbChecked, false, { 5, 8 }, clBtnShadow },
        GlyphProbe { "disabled interior", cbChecked, false, { 9, 8 }, clBtnFace },
        GlyphProbe { "grayed mark", cbGrayed, true, { 5, 8 }, clBtnShadow }));

TEST(RadioButton, ClassicDotOnlyWhenChecked)
{
    QWidget window;
    auto* radio = new TVcRadioButton(&window);
    radio->SetCaption(QStringLiteral("Узел"));
    const QPoint cell = radio->GlyphRect().topLeft();
    QImage img = Grab(*radio);
    EXPECT_EQ(At(img, cell.x() + 5, cell.y() + 5), ColorToRGB(clWindow)); // interior
    EXPECT_EQ(At(img, cell.x() + 5, cell.y() + 0), ColorToRGB(clBtnShadow)); // ring, top
    EXPECT_EQ(At(img, cell.x() + 0, cell.y() + 0), ColorToRGB(radio->BackgroundColor())); // outside the ring
    // Checking must not move the glyph: the cell found before is used again, and the same pixel
    // (5, 5) turns from interior to dot.
    radio->SetChecked(true);
    img = Grab(*radio);
    EXPECT_EQ(At(img, cell.x() + 5, cell.y() + 5), ColorToRGB(clWindowText)); // the dot
    EXPECT_EQ(At(img, cell.x() + 4, cell.y() + 4), ColorToRGB(clWindow)); // its cut corner
}

// The hot-track look, with every colour of its own set, probed in the 13 x 13
// glyph cell; the controls stand on a parent of a colour of its own.
class HotTrackGlyph : public ShownWindow {
protected:
    // The values all differ, so a matching pixel shows which property painted it. Red is the low
    // byte: Highlight, 0x000000C0, is red 192 with no green or blue, and Fill is red 0xE0, green
    // 0xF0, blue 0xA0.
    static constexpr TColor Fill = 0x00A0F0E0;
    static constexpr TColor Focus = 0x00E0F0A0;
    static constexpr TColor Disabled = 0x00C0C0FF;
    static constexpr TColor ReadOnlyC = 0x00B0E0FF;
    static constexpr TColor Frame = 0x00804020;
    static constexpr TColor Highlight = 0x000000C0;
    static constexpr TColor Hot = 0x00209040;
    static constexpr TColor Parent = 0x0040A0A0;

    struct Probe {
        const char* name;
        // Puts the control into the state under test. It takes the common base class so that one
        // Probe type serves check boxes and radio buttons.
        std::function<void(TVcCustomGlyphButton&)> setup;
        QPoint at;
        TColor expected;
    };

    void SetUp() override
    {
        window_.resize(200, 60);
        SetBackgroundColor(window_, Parent);
        window_.setAutoFillBackground(true);
    }
    // Each probe on a fresh control with the colours set.
    template<class Control> void Check(const std::vector<Probe>& probes)
    {
        // The window is shown once for the whole list, and the controls are then created and
        // destroyed inside it while it is visible.
        Show(window_);
        for (const Probe& c : probes) {
            SCOPED_TRACE(c.name);
            auto* control = new Control(&window_);
            control->move(10, 10);
            control->SetCaption(QStringLiteral("Узел"));
            control->SetHotTrack(true);
            control->SetFillColor(Fill);
            control->SetFocusColor(Focus);
            control->SetDisabledColor(Disabled);
            control->SetReadOnlyColor(ReadOnlyC);
            control->SetFrameColor(Frame);
            control->SetHighlightColor(Highlight);
            control->SetHotTrackColor(Hot);
            // A child added to a window that is already visible stays hidden until it is shown
            // itself, and a hidden widget cannot take the focus that some setups give it.
            control->show();
            // Runs after the common settings so that a probe can override them, as the classic
            // probes do when they turn hot tracking off again.
            c.setup(*control);
            // Grabs the window and not the control, so that a transparent control is seen over its
            // real parent. The control's position therefore has to be added to the probe point.
            const QImage img = Grab(window_);
            const QPoint cell = control->pos() + control->GlyphRect().topLeft();
            EXPECT_EQ(At(img, cell.x() + c.at.x(), cell.y() + c.at.y()), ColorToRGB(c.expected));
            // The next control goes to the same place on the same parent. Left alive, this one
            // would share the picture with it, and a radio button would also join its group.
            delete control;
        }
    }
    // The mouse over the control.
    static void Hover(TVcCustomGlyphButton& control)
    {
        // The event is sent straight to the control, so the result does not depend on where the
        // real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&control, &enter);
    }
    // The expected hot ring colour, taken from a diagonal gradient of the ring's full size. The
    // point is counted within the ring: the check box's ring is 11 wide and starts one pixel in,
    // so cell (11, 11) is ring (10, 10). The radio button's ring is 13 wide and uses cell
    // coordinates unchanged.
    static TColor Ring(TColor light, TColor dark, int size, QPoint at)
    {
        return QColorToColor(
            GradientImage(size, size, TGradientDirection::gdDiagonalDown, light, dark).pixelColor(at));
    }

    QWidget window_;
};

TEST_F(HotTrackGlyph, CheckBoxTakesItsColoursByState)
{
    using B = TVcCustomGlyphButton;
    // Builds a setup that selects a state. The state is captured by value because the setup runs
    // after this call has returned. The cast holds because the list is run with TVcCheckBox
    // controls.
    auto as = [](TCheckBoxState state) {
        return [state](B& b) { static_cast<TVcCheckBox&>(b).SetState(state); };
    };
    // The weight, out of 255, belongs to the first colour, so this is about three quarters white.
    // Hot is red 64, green 144, blue 32, which gives roughly 206, 227 and 198.
    const TColor light = BlendColors(clWhite, Hot, 190);
    // The interior probes fix an order of precedence: the focus colour wins over the read-only
    // colour unless SetReadOnlyColorOnFocus(true) reverses that. A pressed box takes a darker
    // focus colour, even though it was not given the focus.
    Check<TVcCheckBox>({
        { "frame", [](B&) {}, { 0, 6 }, Frame },
        { "interior", [](B&) {}, { 6, 6 }, Fill },
        { "focused interior", [](B& b) { b.setFocus(); }, { 6, 6 }, Focus },
        { "read-only interior", [](B& b) { b.SetReadOnly(true); }, { 6, 6 }, ReadOnlyC },
        { "read-only focused", [](B& b) { b.SetReadOnly(true), b.setFocus(); }, { 6, 6 }, Focus },
        { "read-only colour on focus",
            [](B& b) { b.SetReadOnly(true), b.SetReadOnlyColorOnFocus(true), b.setFocus(); }, { 6, 6 },
            ReadOnlyC },
        { "disabled interior", [](B& b) { b.setEnabled(false); }, { 6, 6 }, Disabled },
        { "pressed interior", [](B& b) { b.setDown(true); }, { 6, 6 }, DarkerColor(Focus, 20) },
        // The mark: column 5 runs over rows 7 to 9.
        { "mark", as(cbChecked), { 5, 8 }, Highlight },
        { "disabled mark", [&](B& b) { as(cbChecked)(b), b.setEnabled(false); }, { 5, 8 }, clBtnShadow },
        { "grayed square", as(cbGrayed), { 6, 6 }, Highlight },
        // Hot, interior style: a gradient ring just inside the frame, light at the upper left.
        { "hot ring", [](B& b) { Hover(b); }, { 1, 1 }, Ring(light, Hot, 11, { 0, 0 }) },
        { "hot ring's far corner", [](B& b) { Hover(b); }, { 11, 11 }, Ring(light, Hot, 11, { 10, 10 }) },
        { "inside the hot ring", [](B& b) { Hover(b); }, { 6, 6 }, Fill },
        // Hot, frame style: a two-pixel frame in the dark colour.
        { "hot frame", [](B& b) { b.SetHotTrackStyle(TVcButtonHotTrackStyle::htsFrame), Hover(b); }, { 0, 6 },
            Hot },
        { "hot frame's second line",
            [](B& b) { b.SetHotTrackStyle(TVcButtonHotTrackStyle::htsFrame), Hover(b); }, { 1, 6 }, Hot },
        { "complementary hot colour",
            [](B& b) {
                // The complement is worked out from Hot, so no second colour is set. A turn of 180
                // on the 240-step hue scale is three quarters of the circle, not half, and the
                // luminance then drops by 30.
                b.SetHotTrackColorType(TVcHotTrackColorType::htctComplement);
                b.SetHotTrackStyle(TVcButtonHotTrackStyle::htsFrame);
                Hover(b);
            },
            { 0, 6 }, DarkerColor(ComplementColor(Hot, 180), 30) },
    });
}

TEST_F(HotTrackGlyph, RadioButtonTakesItsColoursByState)
{
    using B = TVcCustomGlyphButton;
    const TColor light = BlendColors(clWhite, Hot, 190);
    auto transparent = [](B& b) { b.SetTransparent(true); };
    // The circle's edge is softened by mixing the frame colour into what lies behind it, with
    // weights 128 and 40 of 255. Over Parent, weight 128 gives about red 96, green 112, blue 96,
    // and weight 40 about 140, 145 and 74. In the classic look (4, 0) falls on the ring, so it
    // mixes with clBtnShadow, while (3, 0) is outside it and still mixes with Parent.
    Check<TVcRadioButton>({
        { "outline", [](B&) {}, { 6, 0 }, Frame },
        { "lighter outline", [](B&) {}, { 5, 0 }, LighterColor(Frame, 10) },
        { "outside the circle", [](B&) {}, { 0, 0 }, Parent },
        { "edge, half", [](B&) {}, { 4, 0 }, BlendColors(Frame, Parent, 128) },
        { "edge, a little", [](B&) {}, { 3, 0 }, BlendColors(Frame, Parent, 40) },
        { "interior", [](B&) {}, { 6, 6 }, Fill },
        // Taking the focus checks it: probed above the dot.
        { "focused interior", [](B& b) { b.setFocus(); }, { 6, 3 }, Focus },
        { "read-only interior", [](B& b) { b.SetReadOnly(true); }, { 6, 6 }, ReadOnlyC },
        { "disabled interior", [](B& b) { b.setEnabled(false); }, { 6, 6 }, Disabled },
        { "pressed interior", [](B& b) { b.setDown(true); }, { 6, 6 }, DarkerColor(Focus, 20) },
        { "dot", [](B& b) { b.SetChecked(true); }, { 6, 6 }, Highlight },
        { "disabled dot", [](B& b) { b.SetChecked(true), b.setEnabled(false); }, { 6, 6 }, clBtnShadow },
        { "hot ring", [](B& b) { Hover(b); }, { 2, 4 }, Ring(light, Hot, 13, { 2, 4 }) },
        { "hot outline", [](B& b) { b.SetHotTrackStyle(TVcButtonHotTrackStyle::htsFrame), Hover(b); },
            { 6, 0 }, Hot },
        // On a transparent control the key colour shows what lies beneath, and
        // the edge is blended with FrameColor over it.
        { "transparent, outside", transparent, { 0, 0 }, Parent },
        { "transparent, edge half", transparent, { 4, 0 }, BlendColors(Frame, Parent, 128) },
        { "transparent, edge a little", transparent, { 3, 0 }, BlendColors(Frame, Parent, 40) },
        { "transparent classic, edge on the ring", [](B& b) { b.SetHotTrack(false), b.SetTransparent(true); },
            { 4, 0 }, BlendColors(Frame, clBtnShadow, 128) },
        { "transparent classic, edge outside", [](B& b) { b.SetHotTrack(false), b.SetTransparent(true); },
            { 3, 0 }, BlendColors(Frame, Parent, 40) },
    });
}

// A frame controller's push turns the hot-track look on in its colours.
TEST_F(HotTrackGlyph, AFrameControllersPushShows)
{
    // Declared before the box so that it is destroyed after it and is still there for as long as
    // the box is attached.
    TVcFrameController controller;
    controller.SetColor(0x0080FFFF);
    controller.SetFrameColor(0x00004080);
    controller.SetFrameVisible(true);
    TVcCheckBox box(&window_);
    box.SetCaption(QStringLiteral("Узел"));
    // The controller already holds its colours when it is attached, and the test itself never
    // calls SetHotTrack or sets a colour on the box. What the probes find can only have come from
    // the controller.
    box.SetFrameController(&controller);
    Show(window_);
    const QImage img = Grab(window_);
    const QPoint cell = box.pos() + box.GlyphRect().topLeft();
    EXPECT_EQ(At(img, cell.x() + 6, cell.y() + 6), ColorToRGB(0x0080FFFF)); // interior
    EXPECT_EQ(At(img, cell.x() + 0, cell.y() + 6), ColorToRGB(0x00004080)); // frame
}

// A strip of nine frames, each one colour, the mask colour in one corner.
QPixmap NineFrameStrip(std::vector<QColor>& colours)
{
    // Frame f covers columns f * 10 to f * 10 + 9. Its colour is appended to the caller's list, so
    // index f there matches frame f here.
    QImage strip(9 * 10, 10, QImage::Format_RGB32);
    for (int f = 0; f < 9; ++f) {
        // Hues 0 to 320 in steps of 40 give nine distinct colours. Frame 3 is a pure green of 200,
        // which still differs from the mask's 255.
        colours.push_back(QColor::fromHsv(f * 40, 255, 200).toRgb());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                strip.setPixelColor(f * 10 + x, y, colours.back());
        // Written after the frame is filled, which would otherwise paint over it.
        strip.setPixelColor(f * 10, 0, QColor(0, 255, 0)); // WinMaskColor
    }
    return QPixmap::fromImage(strip);
}

TEST(CheckBox, CustomGlyphStripFrameByState)
{
    std::vector<QColor> colours;
    struct Case {
        TCheckBoxState state;
        bool enabled;
        int frame;
    };
    // Frames follow the order unchecked, checked, grayed, and a disabled box adds 6: grayed is
    // frame 2 when enabled and 8 when disabled.
    for (const Case& c :
        { Case { cbUnchecked, true, 0 }, Case { cbChecked, true, 1 }, Case { cbGrayed, true, 2 },
            Case { cbUnchecked, false, 6 }, Case { cbChecked, false, 7 }, Case { cbGrayed, false, 8 } }) {
        QWidget window;
        // A background unlike any strip colour, so that the masked corner can be told from a
        // painted one.
        window.setPalette(QPalette(QColor(10, 20, 30)));
        auto* box = new TVcCheckBox(&window);
        colours.clear();
        box->SetCustomGlyphs(NineFrameStrip(colours));
        // Assigning the strip switches custom glyphs on by itself. The glyph size follows from the
        // strip: 90 pixels over nine frames gives 10.
        EXPECT_TRUE(box->GetUseCustomGlyphs());
        EXPECT_EQ(box->GlyphSize(), QSize(10, 10));
        box->SetState(c.state);
        box->setEnabled(c.enabled);
        const QImage img = Grab(*box);
        const QPoint g = box->GlyphRect().topLeft();
        EXPECT_EQ(img.pixel(g.x() + 5, g.y() + 5), colours[static_cast<std::size_t>(c.frame)].rgb())
            << c.frame;
        // The mask colour lets the background through.
        EXPECT_EQ(At(img, g.x(), g.y()), ColorToRGB(box->BackgroundColor())) << c.frame;
    }
}

TEST(CheckBox, AnActionSetsCheckedWithoutAClickAndAClickRunsIt)
{
    QAction action(QStringLiteral("Режим создания схемы"));
    // Has to come before setChecked, since an action that is not checkable has no checked state to
    // pass on.
    action.setCheckable(true);
    int triggered = 0;
    // QAction emits triggered when it is activated and not when setChecked is called, so this
    // counts only what the click causes.
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    TVcCheckBox box;
    box.SetAction(&action);
    int clicks = 0;
    // A linked action that changes Checked fires no OnClick.
    box.OnClick = [&](QObject*) { ++clicks; };
    action.setChecked(true);
    EXPECT_TRUE(box.GetChecked());
    EXPECT_EQ(clicks, 0);
    // The value comes from the linked action, so the box does not report it as its own to be
    // stored.
    EXPECT_FALSE(IsPropertyStored(box, "Checked"));
    // Without OnClick a click runs the action once, and both agree.
    box.OnClick = nullptr;
    // Both start checked, so one toggle leaves both unchecked. If the box and the action each
    // toggled the pair, they would end up checked again.
    box.click();
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(box.GetChecked());
    EXPECT_FALSE(action.isChecked());
}

TEST(CheckBox, ScreenReaderSeesACheckBoxWhoseStateFollowsAClick)
{
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим создания схемы"));
    // The interface belongs to Qt's accessibility cache and must not be deleted here. It reads the
    // live control, so the same pointer serves after every change.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Режим создания схемы"));
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    box.click();
    EXPECT_TRUE(a->state().checked);
    // The reader's own toggle works as a click.
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(a->state().checked);
    // The reader's toggle left the box unchecked, and from there the three-state cycle goes to
    // grayed first, which is reported as mixed.
    box.SetAllowGrayed(true);
    box.click();
    EXPECT_TRUE(a->state().checkStateMixed);
}

TEST(RadioButton, ScreenReaderSeesARadioButtonByItsCaption)
{
    QWidget group;
    auto* r1 = new TVcRadioButton(&group);
    // The ampersand marks the accelerator and must not appear in the name given to the reader.
    r1->SetCaption(QStringLiteral("&Узел"));
    auto* r2 = new TVcRadioButton(&group);
    r2->SetCaption(QStringLiteral("Нагрузка"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::RadioButton);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Узел"));
    r1->SetChecked(true);
    EXPECT_TRUE(a->state().checked);
    // Pressing the second button through its own interface must also uncheck the first, whose
    // interface, obtained earlier, has to report the change.
    QAccessible::queryAccessibleInterface(r2)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_FALSE(a->state().checked);
}

TEST_F(ShownWindow, TabOnEnterMovesToTheNextControl)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    // Created after the box, which makes it the next control in the tab order.
    auto* edit = new QLineEdit(&window);
    box->SetTabOnEnter(true);
    Show(window);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(box->GetChecked());
}

TEST_F(ShownWindow, AcceleratorTogglesTheBoxAtOnce)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    box->SetCaption(QStringLiteral("&Mode"));
    auto* edit = new QLineEdit(&window);
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    Show(window);
    // The focus starts elsewhere, so finding it on the box afterwards proves that the accelerator
    // moved it.
    edit->setFocus();
    // No wait follows the key press: the state, the focus and the single OnClick all have to be in
    // place when this call returns.
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(clicks, 1);
}

TEST(CheckBox, TwoLineCaptionSizesToTheTextPlusTwo)
{
    TVcCheckBox box;
    // The narrow width is set before the caption, so the text has to wrap. Heights are compared
    // with "at least" because a wide platform font may need more than two lines.
    box.resize(80, 17);
    box.SetCaption(QStringLiteral("Расширение поля схемы"));
    const int line = box.fontMetrics().height();
    EXPECT_GE(box.height(), 2 * line + 2);
    EXPECT_GE(box.height(), 15);
    TVcCheckBox shortBox;
    QFont tiny = shortBox.font();
    // At 6 pixels the text plus 2 stays below 15, so the minimum height decides the result.
    tiny.setPixelSize(6);
    shortBox.setFont(tiny);
    shortBox.SetCaption(QStringLiteral("X"));
    EXPECT_EQ(shortBox.height(), 15); // never lower than the glyph and its margin
}

TEST(CheckBox, RetiredFlatIsReadIntoHotTrack)
{
    TVcCheckBox box;
    // The stored value passes through under the old name without being inverted: true for Flat
    // means hot tracking on.
    ApplyStoredValue(box, "Flat", TStoredValue::MakeBoolean(true));
    EXPECT_TRUE(box.GetHotTrack());
}

} // namespace
