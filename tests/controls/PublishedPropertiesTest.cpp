// Published properties: every property of the frame controller's, the storage
// component's and the controls' tables is found by name through the
// meta-object with its default; the shared enumerations keep their stored order; stored values
// convert to and from properties, and bad ones are refused with the property's
// name, leaving it as it was.
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/flat/FlatSpeedButton.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "controls/panels/VcToolbar.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the defaults table and also the parameter of one generated test. The three pointers
// refer to string literals, so rows can be copied freely into the test parameters without any
// ownership.
struct PublishedDefault {
    // Must be spelled exactly as one of the names Create compares with. Any other name yields a
    // null object and the row's test stops at its first assertion.
    const char* Class;
    // Exact case is needed, because the lookup goes through indexOfProperty, which is
    // case-sensitive, even though WriteStoredProperty accepts a name in any case.
    const char* Property;
    // Strings keep their quotes, so '' is the empty string; sets are bracketed lists; enumerations
    // and booleans are bare names. A colour may be a name such as clWindow or a decimal number
    // such as 1350640.
    const char* Default; // in stored form
};

// Turns a class name from the tables into a new object made with its default constructor, so the
// property values seen afterwards are the ones construction leaves. The caller owns the object,
// and deleting it through QObject is well defined because that destructor is virtual. A class
// added to the tables needs a branch here and an entry in the list that
// EveryPublishedPropertyIsInTheTable walks.
std::unique_ptr<QObject> Create(const std::string& className)
{
    if (className == "TVcFrameController")
        return std::make_unique<TVcFrameController>();
    if (className == "TVcRegIniFile")
        return std::make_unique<TVcRegIniFile>();
    if (className == "TVcLabel")
        return std::make_unique<TVcLabel>();
    if (className == "TVcButton")
        return std::make_unique<TVcButton>();
    if (className == "TVcBitBtn")
        return std::make_unique<TVcBitBtn>();
    if (className == "TVcCheckBox")
        return std::make_unique<TVcCheckBox>();
    if (className == "TVcRadioButton")
        return std::make_unique<TVcRadioButton>();
    if (className == "TVcPanel")
        return std::make_unique<TVcPanel>();
    if (className == "TVcGroupBox")
        return std::make_unique<TVcGroupBox>();
    if (className == "TVcToolbar")
        return std::make_unique<TVcToolbar>();
    if (className == "TVcSpacer")
        return std::make_unique<TVcSpacer>();
    if (className == "TVcToolButton")
        return std::make_unique<TVcToolButton>();
    if (className == "TVcControlButton")
        return std::make_unique<TVcControlButton>();
    if (className == "TFlatSpeedButton")
        return std::make_unique<TFlatSpeedButton>();
    // An unknown name gives null rather than an exception, which lets the parameterised test
    // report it as an ordinary failed assertion.
    return nullptr;
}

// Each row becomes its own test, and the completeness test searches the same rows. Class and
// property together must be unique, since they form the test's name and GoogleTest refuses
// duplicates. TVcGroupBox and TVcToolbar need rows only for their own properties and for inherited
// panel ones whose default differs: the completeness test accepts a TVcPanel row for the rest, but
// the inherited value itself is then checked only on TVcPanel.
const PublishedDefault PublishedDefaults[] = {
    { "TVcFrameController", "Color", "clWindow" },
    { "TVcFrameController", "FocusColor", "clWindow" },
    { "TVcFrameController", "DisabledColor", "clBtnFace" },
    { "TVcFrameController", "ReadOnlyColor", "clInfoBk" },
    { "TVcFrameController", "ReadOnlyColorOnFocus", "False" },
    { "TVcFrameController", "ParentColor", "False" },
    { "TVcFrameController", "FlatButtonColor", "clBtnFace" },
    { "TVcFrameController", "FlatButtons", "True" },
    { "TVcFrameController", "FrameColor", "clBtnShadow" },
    { "TVcFrameController", "FrameHotColor", "clBtnShadow" },
    { "TVcFrameController", "FrameHotTrack", "False" },
    { "TVcFrameController", "FrameHotStyle", "fsFlatBold" },
    { "TVcFrameController", "FrameSides", "[sdLeft, sdTop, sdRight, sdBottom]" },
    { "TVcFrameController", "FrameStyle", "fsFlat" },
    { "TVcFrameController", "FrameVisible", "False" },
    { "TVcFrameController", "FramingPreference", "fpXPThemes" },
    { "TVcRegIniFile", "Path", "''" },
    { "TVcRegIniFile", "PathType", "ptIniFile" },
    { "TVcRegIniFile", "RegKey", "hkeyCurrentUser" },
    { "TVcRegIniFile", "RegAccess", "[keyAllAccess]" },
    { "TVcRegIniFile", "SpecialFolder", "sfNone" },
    { "TVcRegIniFile", "FileEncoding", "feDefault" },
    { "TVcLabel", "Caption", "''" },
    { "TVcLabel", "Alignment", "taLeftJustify" },
    { "TVcLabel", "AutoSize", "True" },
    { "TVcLabel", "ShowAccelChar", "True" },
    { "TVcLabel", "Transparent", "False" },
    { "TVcLabel", "WordWrap", "False" },
    { "TVcLabel", "ParentColor", "True" },
    { "TVcLabel", "Tag", "0" },
    { "TVcLabel", "TextStyle", "tsNormal" },
    { "TVcLabel", "LightTextStyle", "False" },
    { "TVcLabel", "HighlightColor", "clBtnHighlight" },
    { "TVcLabel", "ShadowColor", "clBtnShadow" },
    { "TVcLabel", "ShadowDepth", "2" },
    { "TVcLabel", "TextMargin", "0" },
    { "TVcLabel", "BorderOuter", "fsNone" },
    { "TVcLabel", "BorderInner", "fsNone" },
    { "TVcLabel", "BorderSides", "[sdLeft, sdTop, sdRight, sdBottom]" },
    { "TVcLabel", "BorderWidth", "0" },
    { "TVcLabel", "BevelWidth", "1" },
    { "TVcLabel", "BorderColor", "clBtnFace" },
    { "TVcLabel", "BorderHighlight", "clBtnHighlight" },
    { "TVcLabel", "BorderShadow", "clBtnShadow" },
    { "TVcLabel", "FlatColor", "clBtnShadow" },
    { "TVcLabel", "FlatColorAdjustment", "30" },
    { "TVcLabel", "Angle", "0" },
    { "TVcLabel", "Rotation", "roNone" },
    { "TVcLabel", "CenterPoint", "cpCenter" },
    { "TVcLabel", "CondenseCaption", "ccNone" },
    { "TVcLabel", "Blinking", "False" },
    { "TVcLabel", "BlinkColor", "clHighlight" },
    { "TVcLabel", "BlinkIntervalOn", "500" },
    { "TVcLabel", "BlinkIntervalOff", "500" },
    { "TVcLabel", "FlyByEnabled", "False" },
    { "TVcLabel", "FlyByColor", "clHighlight" },
    { "TVcLabel", "FrameControllerNotifications",
        "[fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, "
        "fcpParentColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, "
        "fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible, "
        "fcpFramingPreference]" },
    { "TVcLabel", "Layout", "tlTop" },
    { "TVcButton", "Caption", "''" },
    { "TVcButton", "AlignmentVertical", "avCenter" },
    { "TVcButton", "HighlightColor", "clHighlight" },
    { "TVcButton", "HotTrack", "False" },
    { "TVcButton", "HotTrackColor", "1350640" },
    { "TVcButton", "HotTrackColorType", "htctActual" },
    { "TVcButton", "LightTextStyle", "False" },
    { "TVcButton", "TextStyle", "tsNormal" },
    { "TVcButton", "TextHighlightColor", "clBtnHighlight" },
    { "TVcButton", "TextShadowColor", "clBtnShadow" },
    { "TVcButton", "TextShadowDepth", "2" },
    { "TVcButton", "ThemeAware", "True" },
    { "TVcButton", "Transparent", "False" },
    { "TVcButton", "Color", "clBtnFace" },
    { "TVcButton", "Tag", "0" },
    { "TVcButton", "Alignment", "taCenter" },
    { "TVcButton", "AllowAllUp", "False" },
    { "TVcButton", "Cancel", "False" },
    { "TVcButton", "Default", "False" },
    { "TVcButton", "Down", "False" },
    { "TVcButton", "DropDownOnEnter", "True" },
    { "TVcButton", "FrameColor", "cl3DDkShadow" },
    { "TVcButton", "GroupIndex", "0" },
    { "TVcButton", "ModalResult", "0" },
    { "TVcButton", "ShowDownPattern", "True" },
    { "TVcButton", "ShowFocusRect", "True" },
    { "TVcBitBtn", "Caption", "''" },
    { "TVcBitBtn", "AlignmentVertical", "avCenter" },
    { "TVcBitBtn", "HighlightColor", "clHighlight" },
    { "TVcBitBtn", "HotTrack", "False" },
    { "TVcBitBtn", "HotTrackColor", "1350640" },
    { "TVcBitBtn", "HotTrackColorType", "htctActual" },
    { "TVcBitBtn", "LightTextStyle", "False" },
    { "TVcBitBtn", "TextStyle", "tsNormal" },
    { "TVcBitBtn", "TextHighlightColor", "clBtnHighlight" },
    { "TVcBitBtn", "TextShadowColor", "clBtnShadow" },
    { "TVcBitBtn", "TextShadowDepth", "2" },
    { "TVcBitBtn", "ThemeAware", "True" },
    { "TVcBitBtn", "Transparent", "False" },
    { "TVcBitBtn", "Color", "clBtnFace" },
    { "TVcBitBtn", "Tag", "0" },
    { "TVcBitBtn", "Alignment", "taCenter" },
    { "TVcBitBtn", "AllowAllUp", "False" },
    { "TVcBitBtn", "Cancel", "False" },
    { "TVcBitBtn", "Default", "False" },
    { "TVcBitBtn", "Down", "False" },
    { "TVcBitBtn", "DropDownOnEnter", "True" },
    { "TVcBitBtn", "FrameColor", "cl3DDkShadow" },
    { "TVcBitBtn", "GroupIndex", "0" },
    { "TVcBitBtn", "ModalResult", "0" },
    { "TVcBitBtn", "ShowDownPattern", "True" },
    { "TVcBitBtn", "ShowFocusRect", "True" },
    { "TVcBitBtn", "Kind", "bkCustom" },
    { "TVcBitBtn", "Layout", "blGlyphLeft" },
    { "TVcBitBtn", "Margin", "2" },
    { "TVcBitBtn", "NumGlyphs", "1" },
    { "TVcBitBtn", "Spacing", "4" },
    { "TVcBitBtn", "ImageIndex", "-1" },
    { "TVcBitBtn", "DisabledIndex", "-1" },
    { "TVcCheckBox", "Caption", "''" },
    { "TVcCheckBox", "HighlightColor", "clHighlight" },
    { "TVcCheckBox", "HotTrack", "False" },
    { "TVcCheckBox", "HotTrackColor", "1350640" },
    { "TVcCheckBox", "HotTrackColorType", "htctActual" },
    { "TVcCheckBox", "LightTextStyle", "False" },
    { "TVcCheckBox", "TextStyle", "tsNormal" },
    { "TVcCheckBox", "TextHighlightColor", "clBtnHighlight" },
    { "TVcCheckBox", "TextShadowColor", "clBtnShadow" },
    { "TVcCheckBox", "TextShadowDepth", "2" },
    { "TVcCheckBox", "ThemeAware", "True" },
    { "TVcCheckBox", "Transparent", "False" },
    { "TVcCheckBox", "Tag", "0" },
    { "TVcCheckBox", "AlignmentVertical", "avTop" },
    { "TVcCheckBox", "Color", "clWindow" },
    { "TVcCheckBox", "Alignment", "taRightJustify" },
    { "TVcCheckBox", "AutoSize", "True" },
    { "TVcCheckBox", "DisabledColor", "clBtnFace" },
    { "TVcCheckBox", "FillColor", "clWindow" },
    { "TVcCheckBox", "FocusColor", "clWindow" },
    { "TVcCheckBox", "FrameColor", "clBtnShadow" },
    { "TVcCheckBox", "FrameControllerNotifications",
        "[fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, "
        "fcpParentColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, "
        "fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible, "
        "fcpFramingPreference]" },
    { "TVcCheckBox", "HotTrackStyle", "htsInterior" },
    { "TVcCheckBox", "ParentColor", "True" },
    { "TVcCheckBox", "ReadOnly", "False" },
    { "TVcCheckBox", "ReadOnlyColor", "clInfoBk" },
    { "TVcCheckBox", "ReadOnlyColorOnFocus", "False" },
    { "TVcCheckBox", "TabOnEnter", "False" },
    { "TVcCheckBox", "TransparentColor", "32896" },
    { "TVcCheckBox", "UseCustomGlyphs", "False" },
    { "TVcCheckBox", "WinMaskColor", "65280" },
    { "TVcCheckBox", "Checked", "False" },
    { "TVcCheckBox", "AllowGrayed", "False" },
    { "TVcCheckBox", "State", "cbUnchecked" },
    { "TVcRadioButton", "Caption", "''" },
    { "TVcRadioButton", "HighlightColor", "clHighlight" },
    { "TVcRadioButton", "HotTrack", "False" },
    { "TVcRadioButton", "HotTrackColor", "1350640" },
    { "TVcRadioButton", "HotTrackColorType", "htctActual" },
    { "TVcRadioButton", "LightTextStyle", "False" },
    { "TVcRadioButton", "TextStyle", "tsNormal" },
    { "TVcRadioButton", "TextHighlightColor", "clBtnHighlight" },
    { "TVcRadioButton", "TextShadowColor", "clBtnShadow" },
    { "TVcRadioButton", "TextShadowDepth", "2" },
    { "TVcRadioButton", "ThemeAware", "True" },
    { "TVcRadioButton", "Transparent", "False" },
    { "TVcRadioButton", "Tag", "0" },
    { "TVcRadioButton", "AlignmentVertical", "avTop" },
    { "TVcRadioButton", "Color", "clWindow" },
    { "TVcRadioButton", "Alignment", "taRightJustify" },
    { "TVcRadioButton", "AutoSize", "True" },
    { "TVcRadioButton", "DisabledColor", "clBtnFace" },
    { "TVcRadioButton", "FillColor", "clWindow" },
    { "TVcRadioButton", "FocusColor", "clWindow" },
    { "TVcRadioButton", "FrameColor", "clBtnShadow" },
    { "TVcRadioButton", "FrameControllerNotifications",
        "[fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, "
        "fcpParentColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, "
        "fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible, "
        "fcpFramingPreference]" },
    { "TVcRadioButton", "HotTrackStyle", "htsInterior" },
    { "TVcRadioButton", "ParentColor", "True" },
    { "TVcRadioButton", "ReadOnly", "False" },
    { "TVcRadioButton", "ReadOnlyColor", "clInfoBk" },
    { "TVcRadioButton", "ReadOnlyColorOnFocus", "False" },
    { "TVcRadioButton", "TabOnEnter", "False" },
    { "TVcRadioButton", "TransparentColor", "32896" },
    { "TVcRadioButton", "UseCustomGlyphs", "False" },
    { "TVcRadioButton", "WinMaskColor", "65280" },
    { "TVcRadioButton", "Checked", "False" },
    { "TVcPanel", "Caption", "''" },
    { "TVcPanel", "Alignment", "taCenter" },
    { "TVcPanel", "Align", "alNone" },
    { "TVcPanel", "BevelWidth", "1" },
    { "TVcPanel", "BorderWidth", "0" },
    { "TVcPanel", "Color", "clBtnFace" },
    { "TVcPanel", "Tag", "0" },
    { "TVcPanel", "AlignmentVertical", "avCenter" },
    { "TVcPanel", "BorderInner", "fsNone" },
    { "TVcPanel", "BorderOuter", "fsRaised" },
    { "TVcPanel", "BorderSides", "[sdLeft, sdTop, sdRight, sdBottom]" },
    { "TVcPanel", "BorderColor", "clBtnFace" },
    { "TVcPanel", "BorderHighlight", "clBtnHighlight" },
    { "TVcPanel", "BorderShadow", "clBtnShadow" },
    { "TVcPanel", "FlatColor", "clBtnShadow" },
    { "TVcPanel", "FlatColorAdjustment", "30" },
    { "TVcPanel", "PaintClientArea", "True" },
    { "TVcPanel", "VisualStyle", "vsWinXP" },
    { "TVcPanel", "GradientColorStyle", "gcsSystem" },
    { "TVcPanel", "GradientColorStart", "clWhite" },
    { "TVcPanel", "GradientColorStop", "clBtnFace" },
    { "TVcPanel", "GradientDirection", "gdHorizontalEnd" },
    { "TVcPanel", "GridColor", "clBtnShadow" },
    { "TVcPanel", "GridStyle", "gsDots" },
    { "TVcPanel", "GridXSize", "8" },
    { "TVcPanel", "GridYSize", "8" },
    { "TVcPanel", "ShowGrid", "False" },
    { "TVcPanel", "Transparent", "False" },
    { "TVcPanel", "TextMargin", "0" },
    { "TVcPanel", "TextMarginVertical", "0" },
    { "TVcPanel", "WordWrap", "True" },
    { "TVcPanel", "ShowDockClientCaptions", "True" },
    { "TVcPanel", "FrameControllerNotifications",
        "[fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, "
        "fcpParentColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, "
        "fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible, "
        "fcpFramingPreference]" },
    { "TVcGroupBox", "GroupStyle", "gsFlat" },
    { "TVcGroupBox", "BannerHeight", "0" },
    { "TVcGroupBox", "BorderOuter", "fsNone" },
    { "TVcGroupBox", "BorderInner", "fsNone" },
    { "TVcGroupBox", "Alignment", "taLeftJustify" },
    { "TVcGroupBox", "AlignmentVertical", "avTop" },
    { "TVcToolbar", "AutoResize", "True" },
    { "TVcToolbar", "AutoStyle", "True" },
    { "TVcToolbar", "Orientation", "orHorizontal" },
    { "TVcToolbar", "RowHeight", "25" },
    { "TVcToolbar", "Margin", "4" },
    { "TVcToolbar", "TopMargin", "2" },
    { "TVcToolbar", "ShowDivider", "True" },
    { "TVcToolbar", "ShowButtonCaptions", "False" },
    { "TVcToolbar", "ButtonLayout", "blGlyphLeft" },
    { "TVcToolbar", "ButtonWidth", "25" },
    { "TVcToolbar", "ButtonHeight", "25" },
    { "TVcToolbar", "TextOptions", "ttoNoTextLabels" },
    { "TVcToolbar", "WrapControls", "True" },
    { "TVcToolbar", "Align", "alTop" },
    { "TVcToolbar", "BorderInner", "fsNone" },
    { "TVcToolbar", "BorderOuter", "fsGroove" },
    { "TVcToolbar", "BorderSides", "[sdTop]" },
    { "TVcToolbar", "BorderWidth", "0" },
    { "TVcToolbar", "ShowDockClientCaptions", "False" },
    { "TVcSpacer", "Grooved", "False" },
    { "TVcSpacer", "Orientation", "orHorizontal" },
    { "TVcToolButton", "Caption", "''" },
    { "TVcToolButton", "Hint", "''" },
    { "TVcToolButton", "Color", "clBtnFace" },
    { "TVcToolButton", "AllowAllUp", "False" },
    { "TVcToolButton", "Down", "False" },
    { "TVcToolButton", "Flat", "True" },
    { "TVcToolButton", "GroupIndex", "0" },
    { "TVcToolButton", "ImageIndex", "-1" },
    { "TVcToolButton", "DownIndex", "-1" },
    { "TVcToolButton", "DisabledIndex", "-1" },
    { "TVcToolButton", "HotIndex", "-1" },
    { "TVcToolButton", "Layout", "blGlyphLeft" },
    { "TVcToolButton", "ToolStyle", "tsButton" },
    { "TVcToolButton", "ShowCaption", "False" },
    { "TVcToolButton", "Transparent", "True" },
    { "TVcToolButton", "Alignment", "taCenter" },
    { "TVcToolButton", "VisualStyle", "vsWinXP" },
    { "TVcToolButton", "GradientColorStyle", "gcsSystem" },
    { "TVcToolButton", "SelectionColorStart", "clBtnFace" },
    { "TVcToolButton", "SelectionColorStop", "clBtnShadow" },
    { "TVcToolButton", "SelectionFrameColor", "cl3DDkShadow" },
    { "TVcToolButton", "UseToolbarButtonLayout", "True" },
    { "TVcToolButton", "UseToolbarButtonSize", "True" },
    { "TVcToolButton", "UseToolbarShowCaption", "True" },
    { "TVcToolButton", "UseToolbarVisualStyle", "True" },
    { "TVcToolButton", "Tag", "0" },
    { "TVcControlButton", "Style", "cbsNone" },
    { "TVcControlButton", "NumGlyphs", "1" },
    { "TVcControlButton", "Flat", "False" },
    { "TVcControlButton", "Color", "clBtnFace" },
    { "TVcControlButton", "RepeatClicks", "False" },
    { "TVcControlButton", "InitialDelay", "400" },
    { "TVcControlButton", "Delay", "100" },
    { "TFlatSpeedButton", "Caption", "''" },
    { "TFlatSpeedButton", "ColorFocused", "14805739" },
    { "TFlatSpeedButton", "ColorDown", "12965593" },
    { "TFlatSpeedButton", "ColorBorder", "8623776" },
    { "TFlatSpeedButton", "ColorHighLight", "clWhite" },
    { "TFlatSpeedButton", "ColorShadow", "clBlack" },
    { "TFlatSpeedButton", "UseAdvColors", "False" },
    { "TFlatSpeedButton", "AdvColorFocused", "10" },
    { "TFlatSpeedButton", "AdvColorDown", "10" },
    { "TFlatSpeedButton", "AdvColorBorder", "50" },
    { "TFlatSpeedButton", "TransparentMode", "tmNone" },
    { "TFlatSpeedButton", "GroupIndex", "0" },
    { "TFlatSpeedButton", "Down", "False" },
    { "TFlatSpeedButton", "AllowAllUp", "False" },
    { "TFlatSpeedButton", "NumGlyphs", "1" },
    { "TFlatSpeedButton", "Layout", "blGlyphTop" },
    { "TFlatSpeedButton", "Margin", "-1" },
    { "TFlatSpeedButton", "Spacing", "4" },
    { "TFlatSpeedButton", "ModalResult", "0" },
    { "TFlatSpeedButton", "ParentColor", "True" },
};

// Published references (set to a component, empty by default), pictures, and
// a label's Color, which follows its parent's while ParentColor is on.
const std::pair<const char*, const char*> WithoutStoredDefault[] = {
    { "TVcFrameController", "RegIniFile" },
    { "TVcLabel", "FocusControl" },
    { "TVcLabel", "FrameController" },
    { "TVcLabel", "Color" },
    { "TVcBitBtn", "Glyph" },
    { "TVcBitBtn", "Images" },
    { "TVcCheckBox", "CustomGlyphs" },
    { "TVcCheckBox", "CustomGlyphImages" },
    { "TVcCheckBox", "FrameController" },
    { "TVcRadioButton", "CustomGlyphs" },
    { "TVcRadioButton", "CustomGlyphImages" },
    { "TVcRadioButton", "FrameController" },
    { "TVcPanel", "FrameController" },
    { "TVcGroupBox", "FrameController" },
    { "TVcGroupBox", "Color" },
    { "TVcToolbar", "Background" },
    { "TVcToolbar", "Images" },
    { "TVcToolbar", "CustomizeCaptions" },
    { "TVcToolbar", "RegIniFile" },
    { "TVcToolbar", "FrameController" },
    { "TVcToolButton", "Images" },
    { "TVcToolButton", "DropDownMenu" },
    { "TVcControlButton", "Glyph" },
    { "TFlatSpeedButton", "Glyph" },
    { "TFlatSpeedButton", "Color" },
};

// Whether the class that declares the property is one of the library's (not
// a Qt base class).
bool DeclaredByTheLibrary(const QMetaObject* mo, int index)
{
    // Property indexes are absolute over the whole inheritance chain, and propertyOffset is the
    // first index a class declares itself. An index below the offset therefore belongs to some
    // base. If a class starts at 60 and its base at 1, index 12 moves the walk up to the base and
    // stops there. QObject's offset is 0, so a valid index stops at QObject at the latest; a
    // negative one runs off the chain and ends with null.
    while (mo && index < mo->propertyOffset())
        mo = mo->superClass();
    // The decision rests on the first letter of the declaring class's name: T counts as the
    // library, while Qt's own classes begin with Q. A library class whose name starts differently
    // would have its properties skipped by the completeness test. A null pointer gives false.
    return mo && mo->className()[0] == 'T';
}

// The fixture holds no state. It exists to carry one table row per test, so each property passes
// or fails by itself.
class PublishedProperty : public ::testing::TestWithParam<PublishedDefault> { };

// Checks one row in order: the object can be made, the property exists, the library declares it,
// it can be written, it reads as the listed default, and writing that default changes nothing. The
// first two are assertions because the later steps depend on them; the others let the test go on,
// so one run shows every mismatch of the row.
TEST_P(PublishedProperty, IsFoundByNameWithItsDefault)
{
    const PublishedDefault& d = GetParam();
    const std::unique_ptr<QObject> object = Create(d.Class);
    // Ends the test here on an unknown class name, before the object is dereferenced for its
    // meta-object.
    ASSERT_TRUE(object);
    const QMetaObject* mo = object->metaObject();
    // The search covers base classes too and returns -1 when nothing matches, so a hit alone does
    // not show which class declares the property.
    const int index = mo->indexOfProperty(d.Property);
    ASSERT_GE(index, 0) << d.Class << "." << d.Property;
    // Guards against a row being satisfied by a property inherited from Qt that happens to have
    // the same name.
    EXPECT_TRUE(DeclaredByTheLibrary(mo, index)) << d.Class << "." << d.Property;
    // Without a setter the property could be read but no stored value could ever be loaded into
    // it.
    EXPECT_TRUE(mo->property(index).isWritable());
    // The default read back in stored form, and the stored default read in gives the same value.
    const std::string text = ReadStoredPropertyText(*object, d.Property);
    TColor color = 0;
    // Colours read back as decimal numbers even when the table names them, so a row such as
    // clBtnFace is first turned into its TColor value and compared as digits. Text that is not a
    // colour name, such as taCenter or False, takes the other branch and must match literally.
    if (IdentToColor(d.Default, color))
        EXPECT_EQ(text, std::to_string(color)) << d.Property;
    else
        EXPECT_EQ(text, d.Default) << d.Property;
    // Taken before the write, so the comparison below is between the constructed value and the one
    // parsed from the table, not between two parsed values.
    const QVariant before = object->property(d.Property);
    WriteStoredProperty(*object, d.Property, std::string(d.Default));
    // Compares the values themselves rather than their text, so the reading direction is tested
    // separately from the printing direction above.
    EXPECT_EQ(object->property(d.Property), before) << d.Property;
}

// Names each test after its row, for example TVcLabel_Caption, so that a failure points to the
// property and not to a position in the table. The result must stay within letters, digits and
// underscores, which GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Tables, PublishedProperty, ::testing::ValuesIn(PublishedDefaults),
    [](const auto& info) { return std::string(info.param.Class) + "_" + info.param.Property; });

// A reference to another component has no default in stored text, so it cannot have a row in the
// defaults table. It is looked up and read through the meta-object here instead.
TEST(PublishedProperties, RegIniFileReferenceIsFoundAndEmpty)
{
    TVcFrameController controller;
    const int index = controller.metaObject()->indexOfProperty("RegIniFile");
    // Stops before property(index) would be asked for an invalid index.
    ASSERT_GE(index, 0);
    // The value is taken out as a typed component pointer; null means that a newly constructed
    // controller refers to no storage component.
    EXPECT_EQ(controller.metaObject()->property(index).read(&controller).value<TVcRegIniFile*>(), nullptr);
}

// Works in the opposite direction from the table-driven test: it starts at the meta-objects and
// looks for a row, so a newly declared property fails here until it is added to PublishedDefaults
// or, if it has no stored default, to WithoutStoredDefault.
TEST(PublishedProperties, EveryPublishedPropertyIsInTheTable)
{
    // Each name must be one that Create knows, because the returned object is used directly. A
    // class left out of this list gets no completeness check, even if it has rows in the table.
    for (const char* className : { "TVcFrameController", "TVcRegIniFile", "TVcLabel", "TVcButton",
             "TVcBitBtn", "TVcCheckBox", "TVcRadioButton", "TVcPanel", "TVcGroupBox", "TVcToolbar",
             "TVcSpacer", "TVcToolButton", "TVcControlButton", "TFlatSpeedButton" }) {
        const std::unique_ptr<QObject> object = Create(className);
        const QMetaObject* mo = object->metaObject();
        // The count includes inherited properties, which is why those declared by Qt's own classes
        // have to be filtered out first.
        for (int i = 0; i < mo->propertyCount(); ++i) {
            if (!DeclaredByTheLibrary(mo, i))
                continue;
            const std::string name = mo->property(i).name();
            // The panel's properties of a group box or toolbar are the panel's
            // rows, unless the class lists a default of its own.
            const bool fromPanel = i < TVcCustomPanel::staticMetaObject.propertyCount()
                && mo->inherits(&TVcCustomPanel::staticMetaObject);
            // Inherited properties keep their index in derived classes, so an index below
            // TVcCustomPanel's count means that class or one of its bases declares the property.
            // The inherits check is still needed, since unrelated classes have equally low
            // indexes. Only in that case does a TVcPanel row count for another class. The
            // std::string conversions make these comparisons go by text; two plain char pointers
            // would be compared by address.
            bool listed = false;
            for (const auto& [c, p] : WithoutStoredDefault)
                listed = listed
                    || ((className == std::string(c) || (fromPanel && c == std::string("TVcPanel")))
                        && name == p);
            // Either table is enough, so the search of the defaults adds to the result of the
            // first loop and never clears it.
            for (const PublishedDefault& d : PublishedDefaults)
                listed = listed
                    || ((className == std::string(d.Class)
                            || (fromPanel && d.Class == std::string("TVcPanel")))
                        && name == d.Property);
            // An expectation rather than an assertion, so a single run reports every unlisted
            // property of every class.
            EXPECT_TRUE(listed) << className << "." << name;
        }
    }
}

// Pairs an enumeration's meta-data with the key names it must have. The position of a name in Keys
// is also its required numeric value, because the helper below checks value against index.
struct EnumOrder {
    QMetaEnum Enum;
    std::vector<std::string> Keys;
};

// Collects the key names in declaration order and, along the way, checks that the values run 0, 1,
// 2 and so on without gaps. The caller can then compare names alone and still know that the
// ordinals are right.
std::vector<std::string> Keys(const QMetaEnum& e)
{
    std::vector<std::string> keys;
    for (int i = 0; i < e.keyCount(); ++i) {
        // A key given an explicit value fails here even if the names are in the right order: with
        // fsFlat set to 2, the key at index 1 would report 2.
        EXPECT_EQ(e.value(i), i) << e.name() << " " << e.key(i);
        keys.emplace_back(e.key(i));
    }
    return keys;
}

// Ordinals and set bits both come from these positions, so inserting, removing or reordering a key
// would change what existing numbers mean.
TEST(PublishedProperties, SharedEnumerationsKeepTheirStoredOrder)
{
    // TFrameStyle has the first eleven names of TFrameStyleEx and lacks fsFlatRounded, so that
    // name is valid for one type and refused for the other. In TVcFrameControllerProperty, fcpAll
    // comes after sixteen settings and so has ordinal 16, just outside the sets that hold those
    // settings.
    const std::vector<EnumOrder> orders = {
        { QMetaEnum::fromType<TFrameStyleEx>(),
            { "fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised", "fsButtonUp",
                "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded" } },
        { QMetaEnum::fromType<TFrameStyle>(),
            { "fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised", "fsButtonUp",
                "fsStatus", "fsPopup", "fsFlatBold" } },
        { QMetaEnum::fromType<TSide>(), { "sdLeft", "sdTop", "sdRight", "sdBottom" } },
        { QMetaEnum::fromType<TTextStyle>(), { "tsNormal", "tsRaised", "tsRecessed", "tsShadow" } },
        { QMetaEnum::fromType<TAlignmentVertical>(), { "avTop", "avCenter", "avBottom" } },
        { QMetaEnum::fromType<TOrientation>(), { "orHorizontal", "orVertical" } },
        { QMetaEnum::fromType<TFramingPreference>(), { "fpCustomFraming", "fpXPThemes" } },
        { QMetaEnum::fromType<TGradientDirection>(),
            { "gdDiagonalUp", "gdDiagonalDown", "gdHorizontalEnd", "gdHorizontalCenter", "gdHorizontalBox",
                "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox", "gdSquareBox", "gdBigSquareBox" } },
        { QMetaEnum::fromType<TVcGroupBarGradientPath>(), { "gpTopToBottom", "gpBottomToTop" } },
        { QMetaEnum::fromType<TVcHotTrackColorType>(), { "htctComplement", "htctActual" } },
        { QMetaEnum::fromType<TVcGradientColorStyle>(), { "gcsSystem", "gcsMSOffice", "gcsCustom" } },
        { QMetaEnum::fromType<TVcVisualStyle>(), { "vsClassic", "vsWinXP", "vsGradient" } },
        { QMetaEnum::fromType<TVcButtonHotTrackStyle>(), { "htsInterior", "htsFrame" } },
        { QMetaEnum::fromType<TVcFrameControllerProperty>(),
            { "fcpColor", "fcpFocusColor", "fcpDisabledColor", "fcpReadOnlyColor", "fcpReadOnlyColorOnFocus",
                "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons", "fcpFrameColor", "fcpFrameHotColor",
                "fcpFrameHotTrack", "fcpFrameHotStyle", "fcpFrameSides", "fcpFrameStyle", "fcpFrameVisible",
                "fcpFramingPreference", "fcpAll" } },
        { QMetaEnum::fromType<TVcPathType>(), { "ptIniFile", "ptRegistry" } },
        { QMetaEnum::fromType<TVcRegKey>(),
            { "hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers", "hkeyPerformanceData",
                "hkeyCurrentConfig", "hkeyDynData" } },
        { QMetaEnum::fromType<TVcRegAccessKey>(),
            { "keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys", "keyNotify",
                "keyCreateLink", "keyRead", "keyWrite", "keyExecute", "keyAllAccess" } },
        { QMetaEnum::fromType<TVcSpecialFolder>(),
            { "sfNone", "sfUserAppDataRoaming", "sfUserAppDataLocal", "sfUserDocuments", "sfProgramData" } },
        { QMetaEnum::fromType<TVcIniFileEncoding>(), { "feDefault", "feUTF8", "feUnicode" } },
    };
    // Comparing whole vectors checks length as well as order, so a key appended at the end also
    // fails until it is listed above.
    for (const EnumOrder& o : orders)
        EXPECT_EQ(Keys(o.Enum), o.Keys) << o.Enum.name();
}

// A side's bit is 1 shifted left by its ordinal: sdLeft 1, sdTop 2, sdRight 4, sdBottom 8.
TEST(PublishedProperties, SidesAreOneBitASide)
{
    // 1 + 2 + 4 + 8 = 15, so all four sides are present and no other bit is set.
    EXPECT_EQ(AllSides.Mask(), 15u);
    // 1 + 2 = 3.
    EXPECT_EQ((TSides { TSide::sdLeft, TSide::sdTop }).Mask(), 3u);
}

// Writes one value of each kind by property name and checks it through the typed getter where
// there is one to compare with, so a wrong conversion cannot be hidden by a matching error in the
// printing code.
TEST(PublishedProperties, StoredValuesSetPropertiesByName)
{
    TVcFrameController c;
    // The default contains all four sides, so this also shows that a stored set replaces the old
    // one instead of being added to it.
    WriteStoredProperty(c, "FrameSides", std::string("[sdLeft, sdTop]"));
    EXPECT_EQ(c.GetFrameSides(), (TSides { TSide::sdLeft, TSide::sdTop }));
    EXPECT_EQ(ReadStoredPropertyText(c, "FrameSides"), "[sdLeft, sdTop]");
    WriteStoredProperty(c, "framestyle", std::string("FSRAISED")); // names ignore case, as the layouts do
    EXPECT_EQ(c.GetFrameStyle(), TFrameStyle::fsRaised);
    // A colour is accepted as a plain decimal number as well as by name, which the FocusColor
    // write below covers.
    WriteStoredProperty(c, "Color", std::string("8409372"));
    EXPECT_EQ(c.GetColor(), 8409372);
    WriteStoredProperty(c, "FocusColor", std::string("clInfoBk"));
    EXPECT_EQ(c.GetFocusColor(), clInfoBk);
    WriteStoredProperty(c, "FrameVisible", std::string("True"));
    EXPECT_TRUE(c.GetFrameVisible());
    // Sets an enumeration by number. Counting TFrameStyle from zero gives fsNone 0, fsFlat 1,
    // fsGroove 2, fsBump 3, fsLowered 4. A number is taken only by this route: WriteStoredProperty
    // refuses the text 3 for FrameStyle.
    WriteOrdinalProperty(c, "FrameHotStyle", 4);
    EXPECT_EQ(c.GetFrameHotStyle(), TFrameStyle::fsLowered);
    TVcRegIniFile storage;
    // The quotes belong to the stored form and are dropped from the value. The Cyrillic name
    // checks that text outside ASCII survives the conversion to QString.
    WriteStoredProperty(storage, "Path", std::string("'Настройки.ini'"));
    EXPECT_EQ(storage.GetPath(), QStringLiteral("Настройки.ini"));
    WriteStoredProperty(storage, "RegAccess", std::string("[keyRead, keyWrite]"));
    // The two combined rights come back as the same two names; they are not expanded into the
    // separate rights that the enumeration also lists.
    EXPECT_EQ(ReadStoredPropertyText(storage, "RegAccess"), "[keyRead, keyWrite]");
}

// One property name and a stored text that the frame controller must not accept for it.
struct Refused {
    const char* Property;
    const char* Text;
};

class RefusedStoredValue : public ::testing::TestWithParam<Refused> { };

// A refusal must satisfy two conditions: the exception's message contains the property name, and
// the property still reads as it did before the attempt.
TEST_P(RefusedStoredValue, NamesThePropertyAndLeavesItAsItWas)
{
    TVcFrameController c;
    // An unknown property has no value to read, so the text stays empty and serves below as the
    // sign that there is nothing to compare.
    const std::string before
        = IsPublished(c, GetParam().Property) ? ReadStoredPropertyText(c, GetParam().Property) : "";
    // A plain try block is used instead of EXPECT_THROW because the message has to be examined
    // too. An exception of another type is not caught here and makes GoogleTest fail the test.
    try {
        WriteStoredProperty(c, GetParam().Property, std::string(GetParam().Text));
        // Reached only if the write was accepted. FAIL records the failure and returns from the
        // test, so the comparison below is not run.
        FAIL() << GetParam().Property << " = " << GetParam().Text;
    } catch (const EStoredValueError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Property), std::string::npos) << e.what();
    }
    // The existing properties tried here all print as non-empty text, so only NoSuchProperty skips
    // this check.
    if (!before.empty()) {
        EXPECT_EQ(ReadStoredPropertyText(c, GetParam().Property), before);
    }
}

// Each case breaks a different rule: an unknown property; a style that only TFrameStyleEx has; an
// ordinal given as text; a set with one good and one unknown member; a set without brackets; an
// unknown colour; a quoted string for a colour; 4294967296, which is 2 to the power 32 and one
// more than 32 bits can hold; two texts that are not True or False; and a fraction. With no name
// generator, the tests are numbered by position.
INSTANTIATE_TEST_SUITE_P(Values, RefusedStoredValue,
    ::testing::Values(Refused { "NoSuchProperty", "1" }, Refused { "FrameStyle", "fsFlatRounded" },
        Refused { "FrameStyle", "3" }, Refused { "FrameSides", "[sdLeft, sdMiddle]" },
        Refused { "FrameSides", "sdLeft" }, Refused { "Color", "clNoSuchColour" },
        Refused { "Color", "'red'" }, Refused { "Color", "4294967296" }, Refused { "FrameVisible", "Yes" },
        Refused { "FrameVisible", "1" }, Refused { "Color", "1.5" }));

// The count of 16 passed to StoredToSet limits the ordinals to 0 through 15, although the
// enumeration has a seventeenth key.
TEST(PublishedProperties, NotificationSetsHoldOnlyTheSixteenSettings)
{
    const QMetaEnum e = QMetaEnum::fromType<TVcFrameControllerProperty>();
    // fcpColor has ordinal 0 and gives 0x0001; fcpFramingPreference has ordinal 15 and gives
    // 0x8000. Together they make 0x8001.
    EXPECT_EQ(StoredToSet(e, 16, ParseStoredValue("[fcpColor, fcpFramingPreference]")), 0x8001u);
    // fcpAll has ordinal 16, the first one past the limit, so it is refused rather than taken as
    // shorthand for every setting.
    EXPECT_THROW(StoredToSet(e, 16, ParseStoredValue("[fcpAll]")), EStoredValueError);
    // The way back from bits to text lists the names in order of ordinal.
    EXPECT_EQ(PrintStoredValue(SetToStored(e, 0x8001)), "[fcpColor, fcpFramingPreference]");
}

// Several names may share one colour value, so going from name to value and back need not return
// the name that went in.
TEST(PublishedProperties, ColourNamesReadBothWays)
{
    std::string name;
    EXPECT_TRUE(ColorToIdent(clBtnFace, name));
    EXPECT_EQ(name, "clBtnFace");
    // clSilver and clLtGray have the same value, as the lookup below shows. Turning that value
    // into a name must give clSilver.
    EXPECT_TRUE(ColorToIdent(clSilver, name));
    EXPECT_EQ(name, "clSilver");
    TColor c = 0;
    EXPECT_TRUE(IdentToColor("clLtGray", c));
    EXPECT_EQ(c, clSilver);
    // Colour names are matched without regard to case, like property and enumeration names in
    // stored values.
    EXPECT_TRUE(IdentToColor("cl3ddkshadow", c));
    EXPECT_EQ(c, cl3DDkShadow);
    // A colour without a name is reported by returning false, so callers need to check the result
    // before using the name.
    EXPECT_FALSE(ColorToIdent(0x123456, name));
}

} // namespace
