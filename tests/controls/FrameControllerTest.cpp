// The frame controller pushes its settings to the controls that register with
// it, by name, under each control's FrameControllerNotifications.
#include "controls/drawing/VcFrameController.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A control that publishes some of the settings and records every one it is given.
class TFramedTestControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(TColor FocusColor READ GetFocusColor WRITE SetFocusColor)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(TSides FrameSides READ GetFrameSides WRITE SetFrameSides)
    Q_PROPERTY(Vc::TFrameStyleEx FrameStyle READ GetFrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ GetFrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(QString FrameColor READ GetFrameColor WRITE SetFrameColor)
    Q_PROPERTY(TVcFrameControllerNotifications FrameControllerNotifications READ GetNotifications WRITE
            SetNotifications)
public:
    TColor GetColor() const { return color; }
    // The setters log without looking whether the value changed, so a push that repeats the
    // current value is seen too.
    void SetColor(TColor v) { color = v, Log("Color"); }
    TColor GetFocusColor() const { return focusColor; }
    void SetFocusColor(TColor v) { focusColor = v, Log("FocusColor"); }
    bool GetParentColor() const { return parentColor; }
    void SetParentColor(bool v) { parentColor = v, Log("ParentColor"); }
    TSides GetFrameSides() const { return frameSides; }
    void SetFrameSides(TSides v) { frameSides = v, Log("FrameSides"); }
    TFrameStyleEx GetFrameStyle() const { return frameStyle; }
    void SetFrameStyle(TFrameStyleEx v) { frameStyle = v, Log("FrameStyle"); }
    bool GetFrameVisible() const { return frameVisible; }
    void SetFrameVisible(bool v) { frameVisible = v, Log("FrameVisible"); }
    // A property of the name but of a type no setting fits.
    QString GetFrameColor() const { return QString(); }
    // Stores nothing but still logs, so that a push to this property would show up in the tests
    // that compare the log.
    void SetFrameColor(const QString&) { Log("FrameColor"); }
    TVcFrameControllerNotifications GetNotifications() const { return notifications; }
    // Not logged, since this is the control's own choice of settings and not something the
    // controller pushes.
    void SetNotifications(TVcFrameControllerNotifications v) { notifications = v; }

    void Log(const char* name) { log.emplace_back(name); }

    // These start values differ from the controller's defaults (clWindow, ParentColor off, all
    // sides, fsFlat, frame hidden), so a setting that was not pushed cannot pass for one that was.
    TColor color = clBtnFace;
    TColor focusColor = clBtnFace;
    bool parentColor = true;
    TSides frameSides;
    TFrameStyleEx frameStyle = TFrameStyleEx::fsNone;
    bool frameVisible = true;
    TVcFrameControllerNotifications notifications = AllFrameControllerNotifications;
    // Names in the order of arrival. Tests clear it after registering, when they want to see only
    // what a later call pushes.
    std::vector<std::string> log;
};

// A control that reads the controller itself.
class TFrameClientTestControl : public QWidget, public IFrameControllerClient {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
public:
    TColor GetColor() const { return color; }
    // Color is published so that a push by name would find it; the client test relies on it
    // staying clBtnFace.
    void SetColor(TColor v) { color = v; }
    // Takes the place of the pushes by name; the count shows how often the controller has told the
    // client.
    void FrameControllerChanged() override { ++calls; }
    TColor color = clBtnFace;
    int calls = 0;
};

namespace {

using Log = std::vector<std::string>;

TEST(FrameController, RegisteringPushesEverySettingOnceInItsOrder)
{
    // Declared before the control, so the control is destroyed first, while still registered. The
    // controller has to cope with that order, which most tests here share.
    TVcFrameController controller;
    TFramedTestControl control;
    controller.AddControl(&control);
    controller.AddControl(&control); // a second registration changes nothing
    // ParentColor comes before Color; a FrameColor of the wrong type is left alone.
    EXPECT_EQ(control.log,
        (Log { "ParentColor", "Color", "FocusColor", "FrameSides", "FrameStyle", "FrameVisible" }));
    EXPECT_FALSE(control.parentColor);
    EXPECT_EQ(control.color, clWindow);
    EXPECT_EQ(control.frameSides, AllSides);
    EXPECT_EQ(control.frameStyle, TFrameStyleEx::fsFlat); // by ordinal into the control's own enumeration
    EXPECT_FALSE(control.frameVisible);
}

// The control's ParentColor is on from the start, so its value alone would prove nothing; the log
// shows that it was pushed and that Color was left out. FocusColor does not depend on ParentColor
// and still goes through.
TEST(FrameController, ColourIsNotPushedWhileParentColourIsOn)
{
    TVcFrameController controller;
    controller.SetParentColor(true);
    TFramedTestControl control;
    controller.AddControl(&control);
    EXPECT_EQ(control.log, (Log { "ParentColor", "FocusColor", "FrameSides", "FrameStyle", "FrameVisible" }));
    EXPECT_TRUE(control.parentColor);
    EXPECT_EQ(control.color, clBtnFace);
}

TEST(FrameController, ControlWithoutTheColourBitKeepsItsColour)
{
    TVcFrameController controller;
    TFramedTestControl control;
    // Excluded before registering, so that the test covers both the first push by AddControl and
    // the later one by SetColor.
    control.notifications.Exclude(TVcFrameControllerProperty::fcpColor);
    controller.AddControl(&control);
    controller.SetColor(clRed);
    EXPECT_EQ(control.color, clBtnFace);
}

TEST(FrameController, ColourSetWhileParentColourIsOnPushesBoth)
{
    TVcFrameController controller;
    controller.SetParentColor(true);
    TFramedTestControl control;
    controller.AddControl(&control);
    control.log.clear();
    // Makes the focus colour differ from the colour. Were they still equal, SetColor would take
    // the focus colour along and FocusColor would appear in the log below.
    controller.SetFocusColor(clYellow);
    control.log.clear();
    controller.SetColor(clRed);
    // Setting a colour turns the controller's ParentColor off, and the controls hear of that
    // before they get the colour.
    EXPECT_FALSE(controller.GetParentColor());
    EXPECT_EQ(control.log, (Log { "ParentColor", "Color" }));
    EXPECT_FALSE(control.parentColor);
    EXPECT_EQ(control.color, clRed);
}

TEST(FrameController, FocusColourFollowingTheColourReachesTheControls)
{
    TVcFrameController controller;
    TFramedTestControl control;
    controller.AddControl(&control);
    controller.SetColor(clAqua); // the focus colour was the colour (clWindow): it follows
    EXPECT_EQ(controller.GetFocusColor(), clAqua);
    EXPECT_EQ(control.focusColor, clAqua);
}

// The test control publishes no FlatButtons property at all, while its FrameColor has the wrong
// type; neither case throws or reaches a setter.
TEST(FrameController, ControlWithoutASettingIsSkippedSilently)
{
    TVcFrameController controller;
    TFramedTestControl control;
    controller.AddControl(&control);
    control.log.clear();
    EXPECT_NO_THROW(controller.SetFlatButtons(false));
    EXPECT_NO_THROW(controller.SetFrameColor(clRed));
    EXPECT_TRUE(control.log.empty()); // FrameColor is a text property here: it takes no colour
}

// One call comes from registering and one from the changed style. The colour stays clBtnFace
// although the controller's is clWindow, so nothing was set by name.
TEST(FrameController, ClientIsToldInsteadOfBeingSetByName)
{
    TVcFrameController controller;
    TFrameClientTestControl client;
    controller.AddControl(&client);
    EXPECT_EQ(client.calls, 1);
    controller.SetFrameStyle(TFrameStyle::fsLowered);
    EXPECT_EQ(client.calls, 2);
    EXPECT_EQ(client.color, clBtnFace);
}

// The calls nest: two BeginUpdate need two EndUpdate, and the first of these pushes nothing. The
// last one pushes the full set, so the log holds six entries although only two settings were
// changed.
TEST(FrameController, UpdatesAreSuspendedUntilTheLastEndUpdate)
{
    TVcFrameController controller;
    TFramedTestControl control;
    controller.AddControl(&control);
    control.log.clear();
    controller.BeginUpdate();
    controller.BeginUpdate();
    controller.SetColor(clRed);
    controller.SetFrameStyle(TFrameStyle::fsLowered);
    controller.EndUpdate();
    EXPECT_TRUE(control.log.empty());
    controller.EndUpdate();
    EXPECT_EQ(control.log.size(), 6u);
    EXPECT_EQ(control.frameStyle, TFrameStyleEx::fsLowered);
    controller.EndUpdate(); // one too many: the counter stays at 0
    EXPECT_FALSE(controller.Updating());
}

// Six entries are one full push; a push for each copied setting would have made more.
// FramingPreference is copied as well, though the control has no property for it.
TEST(FrameController, AssignCopiesAllSettingsWithOnePush)
{
    TVcFrameController source;
    source.SetColor(clRed);
    source.SetFrameSides(TSides { TSide::sdTop });
    source.SetFramingPreference(TFramingPreference::fpCustomFraming);
    TVcFrameController controller;
    TFramedTestControl control;
    controller.AddControl(&control);
    control.log.clear();
    controller.Assign(source);
    EXPECT_EQ(control.log.size(), 6u);
    EXPECT_EQ(controller.GetColor(), clRed);
    EXPECT_EQ(controller.GetFrameSides(), TSides { TSide::sdTop });
    EXPECT_EQ(controller.GetFramingPreference(), TFramingPreference::fpCustomFraming);
}

// Turning hot tracking on makes the frame visible and replaces the chosen sides with AllSides.
// Between BeginLoading and Loaded the sides are left alone, since otherwise the order of the
// stored properties would decide whether a saved FrameSides survives.
TEST(FrameController, HotTrackingShowsTheFrameAllRound)
{
    TVcFrameController controller;
    controller.SetFrameSides(TSides { TSide::sdLeft });
    controller.SetFrameHotTrack(true);
    EXPECT_TRUE(controller.GetFrameVisible());
    EXPECT_EQ(controller.GetFrameSides(), AllSides);

    TVcFrameController loading;
    loading.BeginLoading();
    loading.SetFrameSides(TSides { TSide::sdLeft });
    loading.SetFrameHotTrack(true);
    loading.Loaded();
    EXPECT_EQ(loading.GetFrameSides(), TSides { TSide::sdLeft }); // a stored layout keeps its sides
}

// The inner block ends the control's life while it is registered, so the next SetColor would reach
// a dead object if the controller still held it. The storage is not owned either: the caller
// deletes it, and the controller's pointer then becomes null.
TEST(FrameController, DestroyedControlsAndStorageLeaveByThemselves)
{
    TVcFrameController controller;
    {
        TFramedTestControl control;
        controller.AddControl(&control);
        EXPECT_TRUE(controller.HasControl(&control));
    }
    EXPECT_NO_THROW(controller.SetColor(clRed));
    auto* storage = new TVcRegIniFile;
    controller.SetRegIniFile(storage);
    EXPECT_EQ(controller.GetRegIniFile(), storage);
    delete storage;
    EXPECT_EQ(controller.GetRegIniFile(), nullptr);
}

// A plain QObject is no widget. Passing one to AddControl must do no harm, then or at the next
// push.
TEST(FrameController, OnlyControlsAreReached)
{
    TVcFrameController controller;
    QObject notAControl;
    controller.AddControl(&notAControl);
    EXPECT_NO_THROW(controller.SetColor(clRed));
}

// One old name can set several current properties: FrameFlat turns hot tracking on and sets both
// the normal and the hot style. FrameFocusStyle then overwrites only the hot style. The order of
// the calls matters, because each check builds on the state left by the one before.
TEST(FrameController, RetiredStoredNamesAreReadIntoCurrentOnes)
{
    TVcFrameController controller;
    ApplyStoredValue(controller, "FrameFlat", ParseStoredValue("True"));
    EXPECT_TRUE(controller.GetFrameHotTrack());
    EXPECT_EQ(controller.GetFrameStyle(), TFrameStyle::fsStatus);
    EXPECT_EQ(controller.GetFrameHotStyle(), TFrameStyle::fsLowered);
    ApplyStoredValue(controller, "FrameFocusStyle", ParseStoredValue("fsButtonDown"));
    EXPECT_EQ(controller.GetFrameHotStyle(), TFrameStyle::fsButtonDown);
    EXPECT_NO_THROW(ApplyStoredValue(controller, "FrameFlatStyle", ParseStoredValue("fsGroove")));
    // An old name still checks its value: "3" is not a Boolean, so it throws and is not silently
    // dropped.
    EXPECT_THROW(ApplyStoredValue(controller, "FrameFlat", ParseStoredValue("3")), EStoredValueError);
    ApplyStoredValue(controller, "FrameColor", ParseStoredValue("clRed")); // a published one
    EXPECT_EQ(controller.GetFrameColor(), clRed);
}

// Color counts as stored even while it has its default value; only ParentColor decides. FocusColor
// is stored either way.
TEST(FrameController, ColourIsStoredOnlyWithoutParentColour)
{
    TVcFrameController controller;
    EXPECT_TRUE(IsPropertyStored(controller, "Color"));
    controller.SetParentColor(true);
    EXPECT_FALSE(IsPropertyStored(controller, "Color"));
    EXPECT_TRUE(IsPropertyStored(controller, "FocusColor"));
}

} // namespace

#include "FrameControllerTest.moc"
