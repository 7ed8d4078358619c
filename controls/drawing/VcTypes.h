#pragma once
// The vocabulary every control of the library shares: colours as the window
// layouts store them, the published enumerations, small sets of them, modal
// results and the event types.
//
// Colours keep the original 32-bit form (0x00BBGGRR, or 0xFF0000nn for a
// system colour whose low byte is the system colour index) so that values
// taken from the window layouts (FrameColor = 8409372, clInfoBk, ...) can be
// set as they are; VcColors.h resolves them to Qt colours at drawing time.

#include <cstdint>
#include <functional>
#include <initializer_list>

class QObject;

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

// Frame styles in their stored order; TFrameStyle is the range fsNone..fsFlatBold.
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
using TFrameStyle = TFrameStyleEx;

enum class TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TVcSet<TSide>;
constexpr TSides AllSides { TSide::sdLeft, TSide::sdTop, TSide::sdRight, TSide::sdBottom };

enum class TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
enum class TAlignmentVertical { avTop, avCenter, avBottom };
enum class TOrientation { orHorizontal, orVertical };
enum class TFramingPreference { fpCustomFraming, fpXPThemes };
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
enum class TVcHotTrackColorType { htctComplement, htctActual };
enum class TVcGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };
enum class TVcVisualStyle { vsClassic, vsWinXP, vsGradient };
enum class TVcButtonHotTrackStyle { htsInterior, htsFrame };

// The framework's enumerations that the controls publish.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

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
