#pragma once
// The vocabulary every control of the library shares: colours as the window
// layouts store them, the published enumerations, small sets of them, modal
// results and the event types.
//
// Colours keep the original 32-bit form (0x00BBGGRR, or 0xFF0000nn for a
// system colour whose low byte is the system colour index) so that values
// taken from the window layouts (FrameColor = 8409372, clInfoBk, ...) can be
// set as they are; VcColors.h resolves them to Qt colours at drawing time.

#include <QObject>

#include <cstdint>
#include <functional>
#include <initializer_list>

using TColor = std::int32_t;

constexpr TColor SystemColor(int index)
{
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr bool IsSystemColor(TColor c)
{
    return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u;
}

// A set of enumeration values, bit n standing for the value of ordinal n (the
// layouts store sets as such masks).
template<class E> class TVcSet {
public:
    constexpr TVcSet() = default;
    constexpr TVcSet(std::initializer_list<E> values)
    {
        for (E v : values)
            bits_ |= Bit(v);
    }
    static constexpr TVcSet FromMask(std::uint32_t mask)
    {
        TVcSet s;
        s.bits_ = mask;
        return s;
    }
    constexpr std::uint32_t Mask() const { return bits_; }
    constexpr bool Contains(E v) const { return (bits_ & Bit(v)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr void Include(E v) { bits_ |= Bit(v); }
    constexpr void Exclude(E v) { bits_ &= ~Bit(v); }
    constexpr TVcSet operator+(TVcSet o) const { return FromMask(bits_ | o.bits_); }
    constexpr TVcSet operator-(TVcSet o) const { return FromMask(bits_ & ~o.bits_); }
    constexpr TVcSet operator*(TVcSet o) const { return FromMask(bits_ & o.bits_); }
    constexpr bool operator==(const TVcSet&) const = default;

private:
    static constexpr std::uint32_t Bit(E v) { return std::uint32_t { 1 } << static_cast<unsigned>(v); }
    std::uint32_t bits_ = 0;
};

// The enumerations the controls publish, in their stored order (the layouts
// store the value names, so names and order belong to the stored format).
// They live in a namespace of their own so that Qt's meta-object system knows
// them: a property is declared with the qualified name,
//   Q_PROPERTY(Vc::TFrameStyleEx BorderOuter READ GetBorderOuter WRITE SetBorderOuter)
// and the code uses them unqualified.
namespace Vc {
Q_NAMESPACE

enum class TFrameStyleEx {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup,
    fsFlatBold,
    fsFlatRounded
};
Q_ENUM_NS(TFrameStyleEx)
// The range fsNone..fsFlatBold of TFrameStyleEx: fsFlatRounded is not a TFrameStyle.
enum class TFrameStyle {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup,
    fsFlatBold
};
Q_ENUM_NS(TFrameStyle)
enum class TSide { sdLeft, sdTop, sdRight, sdBottom };
Q_ENUM_NS(TSide)
enum class TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
Q_ENUM_NS(TTextStyle)
enum class TAlignmentVertical { avTop, avCenter, avBottom };
Q_ENUM_NS(TAlignmentVertical)
enum class TOrientation { orHorizontal, orVertical };
Q_ENUM_NS(TOrientation)
enum class TFramingPreference { fpCustomFraming, fpXPThemes };
Q_ENUM_NS(TFramingPreference)
enum class TGradientDirection {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox
};
Q_ENUM_NS(TGradientDirection)
enum class TVcGroupBarGradientPath { gpTopToBottom, gpBottomToTop };
Q_ENUM_NS(TVcGroupBarGradientPath)
enum class TVcHotTrackColorType { htctComplement, htctActual };
Q_ENUM_NS(TVcHotTrackColorType)
enum class TVcGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };
Q_ENUM_NS(TVcGradientColorStyle)
enum class TVcVisualStyle { vsClassic, vsWinXP, vsGradient };
Q_ENUM_NS(TVcVisualStyle)
enum class TVcButtonHotTrackStyle { htsInterior, htsFrame };
Q_ENUM_NS(TVcButtonHotTrackStyle)

// The frame controller's settings; fcpColor..fcpFramingPreference are the
// ones a control can choose in its FrameControllerNotifications set.
enum class TVcFrameControllerProperty {
    fcpColor,
    fcpFocusColor,
    fcpDisabledColor,
    fcpReadOnlyColor,
    fcpReadOnlyColorOnFocus,
    fcpParentColor,
    fcpFlatButtonColor,
    fcpFlatButtons,
    fcpFrameColor,
    fcpFrameHotColor,
    fcpFrameHotTrack,
    fcpFrameHotStyle,
    fcpFrameSides,
    fcpFrameStyle,
    fcpFrameVisible,
    fcpFramingPreference,
    fcpAll
};
Q_ENUM_NS(TVcFrameControllerProperty)

// The storage place a TVcRegIniFile names.
enum class TVcPathType { ptIniFile, ptRegistry };
Q_ENUM_NS(TVcPathType)
enum class TVcRegKey {
    hkeyClassesRoot,
    hkeyCurrentUser,
    hkeyLocalMachine,
    hkeyUsers,
    hkeyPerformanceData,
    hkeyCurrentConfig,
    hkeyDynData
};
Q_ENUM_NS(TVcRegKey)
enum class TVcRegAccessKey {
    keyQueryValue,
    keySetValue,
    keyCreateSubKey,
    keyEnumerateSubKeys,
    keyNotify,
    keyCreateLink,
    keyRead,
    keyWrite,
    keyExecute,
    keyAllAccess
};
Q_ENUM_NS(TVcRegAccessKey)
enum class TVcSpecialFolder {
    sfNone,
    sfUserAppDataRoaming,
    sfUserAppDataLocal,
    sfUserDocuments,
    sfProgramData
};
Q_ENUM_NS(TVcSpecialFolder)
enum class TVcIniFileEncoding { feDefault, feUTF8, feUnicode };
Q_ENUM_NS(TVcIniFileEncoding)

// The framework's enumerations that the controls publish.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum class TTextLayout { tlTop, tlCenter, tlBottom };
Q_ENUM_NS(TTextLayout)
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
Q_ENUM_NS(TCheckBoxState)
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
Q_ENUM_NS(TFloatFormat)

} // namespace Vc

using Vc::TAlignment;
using Vc::TAlignmentVertical;
using Vc::TButtonLayout;
using Vc::TCheckBoxState;
using Vc::TFloatFormat;
using Vc::TFrameStyle;
using Vc::TFrameStyleEx;
using Vc::TFramingPreference;
using Vc::TGradientDirection;
using Vc::TOrientation;
using Vc::TSide;
using Vc::TTextLayout;
using Vc::TTextStyle;
using Vc::TVcButtonHotTrackStyle;
using Vc::TVcFrameControllerProperty;
using Vc::TVcGradientColorStyle;
using Vc::TVcGroupBarGradientPath;
using Vc::TVcHotTrackColorType;
using Vc::TVcIniFileEncoding;
using Vc::TVcPathType;
using Vc::TVcRegAccessKey;
using Vc::TVcRegKey;
using Vc::TVcSpecialFolder;
using Vc::TVcVisualStyle;

using TSides = TVcSet<TSide>;
constexpr TSides AllSides { TSide::sdLeft, TSide::sdTop, TSide::sdRight, TSide::sdBottom };
// A set of fcpColor..fcpFramingPreference (16 bits); all of them by default.
using TVcFrameControllerNotifications = TVcSet<TVcFrameControllerProperty>;
constexpr TVcFrameControllerNotifications AllFrameControllerNotifications
    = TVcFrameControllerNotifications::FromMask(0xFFFF);
using TVcRegAccess = TVcSet<TVcRegAccessKey>;

// Modal results a button gives its window.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

// Events are plain callables named after the control's On... property; Sender
// is the control that fires them.
using TNotifyEvent = std::function<void(QObject* Sender)>;
