/*
 * Keeps a list of controls and copies one shared set of colours and frame settings onto them. A
 * setter of such a setting stores the value and calls UpdateFrames, which passes it to
 * UpdateControlFrame for each registered control; BeginUpdate holds these pushes back until the
 * matching EndUpdate. A control that implements IFrameControllerClient is only told that something
 * changed, while another widget has its published properties written by name through PushSetting,
 * as far as it accepts them. The free functions at the end help controls join a controller, decide
 * what a layout stores and read retired entries.
 */
#include "controls/drawing/VcFrameController.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Ties a setting to the published property it is written to. The table of these serves the pushes,
// SettingName and FrameControllerSets alike, so a setting without a row in it is never pushed.
struct PushedSetting {
    TVcFrameControllerProperty Property;
    const char* Name;
};

// The order in which fcpAll pushes the settings (Color only when ParentColor is off).
constexpr std::array<PushedSetting, 16> PushOrder { {
    { TVcFrameControllerProperty::fcpParentColor, "ParentColor" },
    { TVcFrameControllerProperty::fcpColor, "Color" },
    { TVcFrameControllerProperty::fcpDisabledColor, "DisabledColor" },
    { TVcFrameControllerProperty::fcpReadOnlyColor, "ReadOnlyColor" },
    { TVcFrameControllerProperty::fcpReadOnlyColorOnFocus, "ReadOnlyColorOnFocus" },
    { TVcFrameControllerProperty::fcpFocusColor, "FocusColor" },
    { TVcFrameControllerProperty::fcpFlatButtonColor, "FlatButtonColor" },
    { TVcFrameControllerProperty::fcpFlatButtons, "FlatButtons" },
    { TVcFrameControllerProperty::fcpFrameColor, "FrameColor" },
    { TVcFrameControllerProperty::fcpFrameHotColor, "FrameHotColor" },
    { TVcFrameControllerProperty::fcpFrameHotTrack, "FrameHotTrack" },
    { TVcFrameControllerProperty::fcpFrameHotStyle, "FrameHotStyle" },
    { TVcFrameControllerProperty::fcpFrameSides, "FrameSides" },
    { TVcFrameControllerProperty::fcpFrameStyle, "FrameStyle" },
    { TVcFrameControllerProperty::fcpFrameVisible, "FrameVisible" },
    { TVcFrameControllerProperty::fcpFramingPreference, "FramingPreference" },
} };

// Gives null for fcpAll, which has no row; PushSetting then does nothing.
const char* SettingName(TVcFrameControllerProperty property)
{
    for (const PushedSetting& s : PushOrder)
        if (s.Property == property)
            return s.Name;
    return nullptr;
}

// A control that does not publish FrameControllerNotifications takes every setting, and so does
// one whose value cannot be read as a set of them.
TVcFrameControllerNotifications AcceptedSettings(const QObject& control)
{
    if (!IsPublished(control, "FrameControllerNotifications"))
        return AllFrameControllerNotifications;
    try {
        const QMetaEnum e = QMetaEnum::fromType<TVcFrameControllerProperty>();
        return TVcFrameControllerNotifications::FromMask(
            StoredToSet(e, static_cast<int>(TVcFrameControllerProperty::fcpAll),
                ReadStoredProperty(control, "FrameControllerNotifications")));
    } catch (const EStoredValueError&) {
        return AllFrameControllerNotifications; // a property of that name but of another type
    }
}

} // namespace

TVcRegIniFile::TVcRegIniFile(QObject* owner)
    : QObject(owner)
{
}

TVcFrameController::TVcFrameController(QObject* owner)
    : QObject(owner)
{
}

// The controls are not owned and stay as they are. The connections to their destroyed signals have
// this object as context, so Qt drops them with it and a control that dies later does not call
// back.
TVcFrameController::~TVcFrameController() = default;

// Registering null or a control already in the list does nothing. A new control gets all settings
// at once, even between BeginUpdate and EndUpdate, because this path does not go through
// UpdateFrames.
void TVcFrameController::AddControl(QObject* control)
{
    if (!control || HasControl(control))
        return;
    controls_.emplace_back(control);
    // A control destroyed while registered leaves the list by itself.
    connect(control, &QObject::destroyed, this, [this](QObject* gone) { RemoveControl(gone); });
    UpdateControlFrame(control, TVcFrameControllerProperty::fcpAll);
}

void TVcFrameController::RemoveControl(QObject* control)
{
    // Qt clears the QPointers to an object before it emits destroyed, so a dying control can no
    // longer be found by its address; its entry is recognised by being null.
    const auto it = std::find_if(controls_.begin(), controls_.end(),
        [control](const QPointer<QObject>& c) { return c.data() == control || c.isNull(); });
    if (it == controls_.end())
        return;
    // Without the disconnect, a control that leaves and joins again would hold two connections to
    // this controller.
    if (!it->isNull())
        disconnect(control, &QObject::destroyed, this, nullptr);
    controls_.erase(it);
    std::erase_if(controls_, [](const QPointer<QObject>& c) { return c.isNull(); });
}

// A null argument would match the entry of a control that is gone, so AddControl and UpdateFrames
// test for null before they ask.
bool TVcFrameController::HasControl(const QObject* control) const
{
    return std::any_of(controls_.begin(), controls_.end(),
        [control](const QPointer<QObject>& c) { return c.data() == control; });
}

void TVcFrameController::BeginUpdate()
{
    ++updateCount_;
}

// Calls nest: after two BeginUpdate calls the first EndUpdate leaves the count at 1 and pushes
// nothing, the second reaches 0 and pushes every setting, whether or not it changed. A surplus
// EndUpdate also pushes, and the count is put back to 0 so that the next BeginUpdate still holds
// pushes back.
void TVcFrameController::EndUpdate()
{
    --updateCount_;
    if (updateCount_ < 1) {
        updateCount_ = 0;
        UpdateFrames(TVcFrameControllerProperty::fcpAll);
    }
}

void TVcFrameController::UpdateFrames(TVcFrameControllerProperty property)
{
    if (updateCount_ > 0)
        return;
    // A control's reaction may register or unregister controls: walk a copy.
    const std::vector<QPointer<QObject>> controls = controls_;
    // The list is asked again before each push, since an earlier control's reaction may have
    // unregistered or destroyed this one. A control added meanwhile is not in the copy, but
    // AddControl has already given it everything.
    for (const QPointer<QObject>& c : controls)
        if (c && HasControl(c))
            UpdateControlFrame(c, property);
}

// Objects that are not widgets may be registered but receive nothing.
void TVcFrameController::UpdateControlFrame(QObject* control, TVcFrameControllerProperty property)
{
    if (!qobject_cast<QWidget*>(control))
        return;
    const TVcFrameControllerNotifications accepted = AcceptedSettings(*control);
    // A client is not told which setting changed, so it has to read what it needs from the
    // controller. A full push reaches it as a single call.
    if (auto* client = dynamic_cast<IFrameControllerClient*>(control)) {
        client->FrameControllerChanged();
        return;
    }
    if (property != TVcFrameControllerProperty::fcpAll) {
        PushSetting(control, accepted, property);
        return;
    }
    // The order matters, because a control's setter may change other settings. TVcControlFrame,
    // for example, shows the frame and by default selects all sides when FrameHotTrack turns on;
    // FrameSides and FrameVisible come later in the table and put the controller's own values
    // back. A push of fcpColor alone does not pass this test, so SetColor and SetParentColor send
    // it only once ParentColor is off.
    for (const PushedSetting& s : PushOrder)
        if (s.Property != TVcFrameControllerProperty::fcpColor || !parentColor_)
            PushSetting(control, accepted, s.Property);
}

// Writes one setting if the control both accepts it and publishes a property of that name;
// otherwise the control is left untouched without an error.
void TVcFrameController::PushSetting(
    QObject* control, TVcFrameControllerNotifications accepted, TVcFrameControllerProperty property)
{
    const char* name = SettingName(property);
    if (!name || !accepted.Contains(property) || !IsPublished(*control, name))
        return;
    try {
        // Colours, Booleans and enumerations go by their ordinal value, the sides by their stored text.
        if (property == TVcFrameControllerProperty::fcpFrameSides)
            WriteStoredProperty(*control, name, ReadStoredProperty(*this, name));
        else
            WriteOrdinalProperty(*control, name, Ordinal(property));
    } catch (const EStoredValueError&) {
        // A published property of that name but of a type the setting does not fit: left alone.
    }
}

// The value as WriteOrdinalProperty takes it: Booleans become 0 or 1, enumerations their number.
// PushSetting sends the sides as stored text and does not ask for them here. With no default case,
// a compiler that checks switches can point out a setting added to the enumeration but not
// handled.
int TVcFrameController::Ordinal(TVcFrameControllerProperty property) const
{
    using enum TVcFrameControllerProperty;
    switch (property) {
    case fcpColor:
        return color_;
    case fcpFocusColor:
        return focusColor_;
    case fcpDisabledColor:
        return disabledColor_;
    case fcpReadOnlyColor:
        return readOnlyColor_;
    case fcpReadOnlyColorOnFocus:
        return readOnlyColorOnFocus_;
    case fcpParentColor:
        return parentColor_;
    case fcpFlatButtonColor:
        return flatButtonColor_;
    case fcpFlatButtons:
        return flatButtons_;
    case fcpFrameColor:
        return frameColor_;
    case fcpFrameHotColor:
        return frameHotColor_;
    case fcpFrameHotTrack:
        return frameHotTrack_;
    case fcpFrameHotStyle:
        return static_cast<int>(frameHotStyle_);
    case fcpFrameSides:
        return static_cast<int>(frameSides_.Mask());
    case fcpFrameStyle:
        return static_cast<int>(frameStyle_);
    case fcpFrameVisible:
        return frameVisible_;
    case fcpFramingPreference:
        return static_cast<int>(framingPreference_);
    case fcpAll:
        break;
    }
    return 0;
}

void TVcFrameController::Assign(const TVcFrameController& source)
{
    if (&source == this)
        return;
    // The fields are copied directly because the setters have side effects: SetColor would turn
    // ParentColor off, and SetFrameHotTrack(true) would show the frame. The registered controls,
    // the loading state and the TVcRegIniFile reference are not copied. EndUpdate then pushes
    // everything once, or leaves that to an enclosing update.
    BeginUpdate();
    color_ = source.color_;
    focusColor_ = source.focusColor_;
    disabledColor_ = source.disabledColor_;
    readOnlyColor_ = source.readOnlyColor_;
    readOnlyColorOnFocus_ = source.readOnlyColorOnFocus_;
    parentColor_ = source.parentColor_;
    flatButtonColor_ = source.flatButtonColor_;
    flatButtons_ = source.flatButtons_;
    frameColor_ = source.frameColor_;
    frameHotColor_ = source.frameHotColor_;
    frameHotTrack_ = source.frameHotTrack_;
    frameHotStyle_ = source.frameHotStyle_;
    frameSides_ = source.frameSides_;
    frameStyle_ = source.frameStyle_;
    frameVisible_ = source.frameVisible_;
    framingPreference_ = source.framingPreference_;
    EndUpdate();
}

// Ends the phase in which SetFrameHotTrack leaves the sides alone. The full push then brings the
// controls in line with the final values, whatever order the entries were read in.
void TVcFrameController::Loaded()
{
    loading_ = false;
    UpdateFrames(TVcFrameControllerProperty::fcpAll);
}

// True means the entry was a retired one and has been dealt with here.
bool TVcFrameController::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    return ReadRetiredFrameEntry(*this, name, value);
}

// Color is left out while ParentColor is on. Reading it back would go through SetColor, which
// turns ParentColor off when the colour differs.
bool TVcFrameController::StoresProperty(std::string_view name) const
{
    return !SameIdentifier(name, "Color") || !parentColor_;
}

// Each setter compares, stores and pushes its own setting.

void TVcFrameController::SetDisabledColor(TColor value)
{
    if (ChangeField(disabledColor_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpDisabledColor);
}

void TVcFrameController::SetReadOnlyColor(TColor value)
{
    if (ChangeField(readOnlyColor_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpReadOnlyColor);
}

void TVcFrameController::SetReadOnlyColorOnFocus(bool value)
{
    if (ChangeField(readOnlyColorOnFocus_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpReadOnlyColorOnFocus);
}

void TVcFrameController::SetFocusColor(TColor value)
{
    if (ChangeField(focusColor_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFocusColor);
}

void TVcFrameController::SetFlatButtonColor(TColor value)
{
    if (ChangeField(flatButtonColor_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFlatButtonColor);
}

void TVcFrameController::SetFlatButtons(bool value)
{
    if (ChangeField(flatButtons_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFlatButtons);
}

void TVcFrameController::SetFrameColor(TColor value)
{
    if (ChangeField(frameColor_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFrameColor);
}

void TVcFrameController::SetFrameHotColor(TColor value)
{
    if (ChangeField(frameHotColor_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFrameHotColor);
}

void TVcFrameController::SetFrameHotStyle(TFrameStyle value)
{
    if (ChangeField(frameHotStyle_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFrameHotStyle);
}

void TVcFrameController::SetFrameSides(TSides value)
{
    if (ChangeField(frameSides_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFrameSides);
}

void TVcFrameController::SetFrameStyle(TFrameStyle value)
{
    if (ChangeField(frameStyle_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFrameStyle);
}

void TVcFrameController::SetFrameVisible(bool value)
{
    if (ChangeField(frameVisible_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFrameVisible);
}

void TVcFrameController::SetFramingPreference(TFramingPreference value)
{
    if (ChangeField(framingPreference_, value))
        UpdateFrames(TVcFrameControllerProperty::fcpFramingPreference);
}

// Giving the controller the colour it already has changes nothing, not even ParentColor. All three
// fields are stored before the first push, so a client that reads the controller during any of the
// pushes finds the final state. ParentColor goes out before Color, as in a full push.
void TVcFrameController::SetColor(TColor value)
{
    if (color_ == value)
        return;
    // A focus colour equal to the colour follows it. It is pushed too: the
    // controls would otherwise keep the old focus colour until the next full push.
    const bool focusFollows = focusColor_ == color_;
    if (focusFollows)
        focusColor_ = value;
    color_ = value;
    const bool wasParentColor = parentColor_;
    parentColor_ = false;
    if (wasParentColor)
        UpdateFrames(TVcFrameControllerProperty::fcpParentColor);
    if (focusFollows)
        UpdateFrames(TVcFrameControllerProperty::fcpFocusColor);
    UpdateFrames(TVcFrameControllerProperty::fcpColor);
}

void TVcFrameController::SetParentColor(bool value)
{
    if (parentColor_ == value)
        return;
    parentColor_ = value;
    UpdateFrames(TVcFrameControllerProperty::fcpParentColor);
    // Turning ParentColor on keeps color_ but does not push it; turning it off sends the kept
    // colour to the controls.
    if (!value)
        UpdateFrames(TVcFrameControllerProperty::fcpColor);
}

void TVcFrameController::SetFrameHotTrack(bool value)
{
    if (frameHotTrack_ == value)
        return;
    frameHotTrack_ = value;
    if (value) {
        // Shows the frame through the setter, so FrameVisible is pushed before FrameHotTrack.
        // Turning hot tracking off does not hide the frame again.
        SetFrameVisible(true);
        // Hot tracking draws the frame all round; a stored layout keeps its own sides.
        if (!loading_)
            frameSides_ = AllSides;
    }
    UpdateFrames(TVcFrameControllerProperty::fcpFrameHotTrack);
}

void TVcFrameController::SetRegIniFile(TVcRegIniFile* value)
{
    regIniFile_ = value; // a QPointer: cleared when that component goes away
}

// Tells whether a control's property is under its controller's command. With fcpFrameColor among
// the notifications, "FrameColor" gives true; a name outside the table, such as "Caption", gives
// false, as does having no controller. The controller's current values play no part.
bool FrameControllerSets(const TVcFrameController* controller, TVcFrameControllerNotifications notifications,
    std::string_view name)
{
    if (!controller)
        return false;
    for (const PushedSetting& s : PushOrder)
        if (SameIdentifier(s.Name, name))
            return notifications.Contains(s.Property);
    return false;
}

// Translates entries of older names into today's properties and returns true when the name was one
// of them. FrameFlat True becomes FrameHotTrack True, FrameStyle fsStatus and FrameHotStyle
// fsLowered; FrameFlat False only sets FrameHotTrack to False.
bool ReadRetiredFrameEntry(QObject& control, std::string_view name, const TStoredValue& value)
{
    if (SameIdentifier(name, "FrameFlat")) {
        bool flat = false;
        // The value is checked before anything is written, so a wrong one leaves the control
        // unchanged.
        if (!value.IsIdentifier() || !StoredBoolean(value.Text, flat))
            throw EStoredValueError(
                std::string(control.metaObject()->className()) + ".FrameFlat: True or False is expected", 0);
        WriteStoredProperty(control, "FrameHotTrack", value);
        if (flat) {
            WriteStoredProperty(control, "FrameStyle", TStoredValue::MakeIdentifier("fsStatus"));
            WriteStoredProperty(control, "FrameHotStyle", TStoredValue::MakeIdentifier("fsLowered"));
        }
        return true;
    }
    if (SameIdentifier(name, "FrameFocusStyle")) {
        WriteStoredProperty(control, "FrameHotStyle", value);
        return true;
    }
    if (SameIdentifier(name, "FrameFlatStyle"))
        return true; // read and dropped
    return false;
}

// Moves a control from one controller to another; null only detaches it, and the settings pushed
// so far remain.
void ChangeFrameController(QObject& control, QPointer<TVcFrameController>& field, TVcFrameController* value)
{
    if (field == value)
        return;
    if (field)
        field->RemoveControl(&control);
    // The field is set before AddControl because that pushes at once, and a control reacting to
    // the push may look up its controller through this field.
    field = value;
    if (value)
        value->AddControl(&control);
}

// False for a property that an accepted setting supplies. With fcpColor accepted, Color,
// BorderHighlight and BorderShadow are not stored; names outside the table, such as BorderInner,
// always are. Only the accepted set is looked at, so whether a controller is assigned is for the
// caller to know.
bool PanelLikeStoresProperty(std::string_view name, TVcFrameControllerNotifications accepted)
{
    using enum TVcFrameControllerProperty;
    static const std::pair<const char*, TVcFrameControllerProperty> controlled[] = {
        { "BorderOuter", fcpFrameStyle },
        { "BorderSides", fcpFrameSides },
        { "FlatColor", fcpFrameColor },
        { "FlatColorAdjustment", fcpFrameColor },
        { "Color", fcpColor },
        { "ParentColor", fcpParentColor },
        { "BorderHighlight", fcpColor },
        { "BorderShadow", fcpColor },
    };
    for (const auto& [property, setting] : controlled)
        if (SameIdentifier(name, property))
            return !accepted.Contains(setting);
    return true;
}

// Accepts a FrameSides entry and drops it: the value must be a set, but nothing is written to the
// control.
bool ReadRetiredFrameSides(const QObject& control, std::string_view name, const TStoredValue& value)
{
    if (!SameIdentifier(name, "FrameSides"))
        return false;
    if (value.Kind != TStoredKind::Set)
        throw EStoredValueError(
            std::string(control.metaObject()->className()) + ".FrameSides: a set is expected", 0);
    return true;
}
