/*
 * Implements a check box and a radio button on top of a shared base that lays out a glyph beside a
 * caption. The base picks the glyph's source (image list, strip of frames or built-in drawing),
 * and painting runs from paintEvent through DrawGlyph to the derived class's DrawGlyphState. User
 * input reaches ChangeState, which ends in SetState or SetChecked; these store the value, repaint,
 * notify accessibility and raise Click last, unless an action is being followed. Radio buttons
 * under the same parent widget form a group whose members uncheck one another and share one tab
 * stop.
 */
#include "controls/buttons/VcCheckControls.h"

#include "controls/drawing/VcActionLink.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QBitmap>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Side of the built-in glyph cell. The pixel tables below and the coordinates in SmoothGlyphEdge
// are laid out for 13 and must change with it.
constexpr int BuiltInGlyph = 13;

// The platform's classic check box in a 13 x 13 cell: a sunken two-pixel
// frame, the interior, and the check mark (grey on a dithered interior for
// the third state).
void DrawClassicCheckBox(QPainter& p, const QRect& r, TCheckBoxState state, bool pushed, bool inactive)
{
    // Only the top left corner of r counts; the drawing does not scale.
    const QRect cell(r.topLeft(), QSize(BuiltInGlyph, BuiltInGlyph));
    const QRect inside = DrawBevel(p, cell, true);
    const bool grayed = state == TCheckBoxState::cbGrayed;
    // Pushed and disabled take precedence over the dither, so a grayed box that is held down gets
    // the plain face colour.
    if (grayed && !pushed && !inactive) {
        p.save();
        // Anchors the dither pattern to the painter's origin; the surrounding save and restore
        // keep that setting from reaching later drawing.
        p.setBrushOrigin(0, 0);
        p.fillRect(inside, DitherPatternBrush(clBtnHighlight, clBtnFace));
        p.restore();
    } else {
        p.fillRect(inside, ColorToQColor(pushed || inactive ? clBtnFace : clWindow));
    }
    if (state == TCheckBoxState::cbUnchecked)
        return;
    const TColor mark = inactive || grayed ? clBtnShadow : clWindowText;
    // Top row of each of the mark's seven columns, which start three pixels into the cell and are
    // three pixels tall. Column 0 covers rows 5 to 7, column 2 reaches lowest with rows 7 to 9,
    // and column 6 ends at rows 3 to 5.
    static constexpr int firstRow[7] = { 5, 6, 7, 6, 5, 4, 3 };
    for (int i = 0; i < 7; ++i)
        p.fillRect(QRect(cell.left() + 3 + i, cell.top() + firstRow[i], 1, 3), ColorToQColor(mark));
}

// The platform's classic radio button in a 13 x 13 cell: two arcs of a
// sunken ring (shadow and dark shadow above left, highlight and light below
// right), the interior and the dot.
void DrawClassicRadio(QPainter& p, const QRect& r, bool checked, bool pushed, bool inactive, TColor outside)
{
    const int x0 = r.left(), y0 = r.top();
    // The glyph covers only 12 x 12, so this fill also supplies the cell's last row and column.
    p.fillRect(QRect(x0, y0, BuiltInGlyph, BuiltInGlyph), ColorToQColor(outside));
    // Rows of the 12 x 12 glyph: S shadow, D dark shadow, H highlight,
    // L light, W interior; '.' is outside the circle.
    static const char* const rows[12] = {
        "....SSSS....",
        "..SSDDDDSS..",
        ".SDDWWWWDDH.",
        ".SDWWWWWWLH.",
        "SDWWWWWWWWLH",
        "SDWWWWWWWWLH",
        "SDWWWWWWWWLH",
        "SDWWWWWWWWLH",
        ".SDWWWWWWLH.",
        ".SLLWWWWLLH.",
        "..HHLLLLHH..",
        "....HHHH....",
    };
    const TColor interior = pushed || inactive ? clBtnFace : clWindow;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            TColor c = outside;
            switch (rows[y][x]) {
            case 'S':
                c = clBtnShadow;
                break;
            case 'D':
                c = cl3DDkShadow;
                break;
            case 'H':
                c = clBtnHighlight;
                break;
            case 'L':
                c = cl3DLight;
                break;
            case 'W':
                c = interior;
                break;
            // Pixels outside the circle keep the colour of the fill above.
            default:
                continue;
            }
            DrawPixel(p, x0 + x, y0 + y, c);
        }
    if (!checked)
        return;
    const TColor dot = inactive ? clBtnShadow : clWindowText;
    // An upright 2 x 4 and a flat 4 x 2 rectangle overlap into a 4 x 4 dot without its corners,
    // covering columns and rows 4 to 7.
    p.fillRect(QRect(x0 + 5, y0 + 4, 2, 4), ColorToQColor(dot));
    p.fillRect(QRect(x0 + 4, y0 + 5, 4, 2), ColorToQColor(dot));
}

} // namespace

// ---- TVcCustomGlyphButton ---------------------------------------------------------

TVcCustomGlyphButton::TVcCustomGlyphButton(QWidget* parent, int frameCount)
    : TVcCustomButton(parent)
    , frameCount_(frameCount)
{
    SetAlignmentVertical(TAlignmentVertical::avTop);
    // Calls the base version on purpose: this class's own SetColor would also clear parentColor_.
    TVcCustomButton::SetColor(clWindow);
}

TVcCustomGlyphButton::~TVcCustomGlyphButton()
{
    // Undoes the AddControl made in SetFrameController.
    if (frameController_)
        frameController_->RemoveControl(this);
}

void TVcCustomGlyphButton::SetCaption(const QString& value)
{
    TVcCustomButton::SetCaption(value);
    AdjustSize();
}

// Swaps the sides of glyph and caption. The space they need is the same either way, so a repaint
// is enough.
void TVcCustomGlyphButton::SetAlignment(TAlignment value)
{
    if (ChangeField(alignment_, value))
        update();
}

void TVcCustomGlyphButton::SetFrameColor(TColor value)
{
    if (ChangeField(frameColor_, value))
        update();
}

void TVcCustomGlyphButton::SetFillColor(TColor value)
{
    if (ChangeField(fillColor_, value))
        update();
}

void TVcCustomGlyphButton::SetFocusColor(TColor value)
{
    if (ChangeField(focusColor_, value))
        update();
}

void TVcCustomGlyphButton::SetDisabledColor(TColor value)
{
    if (ChangeField(disabledColor_, value))
        update();
}

void TVcCustomGlyphButton::SetReadOnlyColor(TColor value)
{
    if (ChangeField(readOnlyColor_, value))
        update();
}

void TVcCustomGlyphButton::SetReadOnlyColorOnFocus(bool value)
{
    if (ChangeField(readOnlyColorOnFocus_, value))
        update();
}

// This is the key colour of DrawGlyph: built-in glyph pixels of this colour give way to the
// background, so it must differ from the colours the glyph itself uses.
void TVcCustomGlyphButton::SetTransparentColor(TColor value)
{
    if (ChangeField(transparentColor_, value))
        update();
}

// Marks the see-through pixels of a glyph strip that has no alpha channel; DrawCustomGlyph turns
// them into a mask.
void TVcCustomGlyphButton::SetWinMaskColor(TColor value)
{
    if (ChangeField(winMaskColor_, value))
        update();
}

void TVcCustomGlyphButton::SetHotTrackStyle(TVcButtonHotTrackStyle value)
{
    if (ChangeField(hotTrackStyle_, value))
        update();
}

// Switching it on resizes the control at once; switching it off leaves the present geometry, as
// AdjustSize then returns early.
void TVcCustomGlyphButton::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustSize();
}

void TVcCustomGlyphButton::SetReadOnly(bool value)
{
    readOnly_ = value;
    update();
}

void TVcCustomGlyphButton::SetParentColor(bool value)
{
    parentColor_ = value;
    update();
}

// A colour set explicitly ends the following of the parent's colour.
void TVcCustomGlyphButton::SetColor(TColor value)
{
    parentColor_ = false;
    TVcCustomButton::SetColor(value);
}

TColor TVcCustomGlyphButton::BackgroundColor() const
{
    return parentColor_ ? GetInheritedColor(*this) : GetColor();
}

// An image list with at least one image takes precedence over this strip, which is then kept but
// not drawn.
void TVcCustomGlyphButton::SetCustomGlyphs(const QPixmap& value)
{
    customGlyphs_ = value;
    CustomGlyphsChanged();
}

void TVcCustomGlyphButton::SetCustomGlyphImages(TImageList* value)
{
    // Drops the old list's signals first, or its changes would go on refreshing this control after
    // it was replaced. Null is accepted and leaves the control with the strip or the built-in
    // glyph.
    if (customGlyphImages_)
        disconnect(customGlyphImages_, nullptr, this, nullptr);
    customGlyphImages_ = value;
    if (customGlyphImages_)
        connect(customGlyphImages_, &TImageList::Changed, this, [this] { CustomGlyphsChanged(); });
    CustomGlyphsChanged();
}

// Runs on each change of either glyph source and decides anew whether custom glyphs are used, so
// it overrides an earlier direct call of SetUseCustomGlyphs.
void TVcCustomGlyphButton::CustomGlyphsChanged()
{
    const bool list = customGlyphImages_ && customGlyphImages_->GetWidth() >= 1
        && customGlyphImages_->GetHeight() >= 1 && customGlyphImages_->Count() >= 1;
    SetUseCustomGlyphs(list || !customGlyphs_.isNull());
    update();
}

bool TVcCustomGlyphButton::UsesImageList() const
{
    return useCustomGlyphs_ && customGlyphImages_ && customGlyphImages_->Count() >= 1;
}

// Settles the glyph size that the layout methods rely on, so it has to come before AdjustSize. A
// strip is divided evenly by the frame count: a check box strip 144 pixels wide has 9 frames of
// 16, and a remainder in the division is dropped.
void TVcCustomGlyphButton::SetUseCustomGlyphs(bool value)
{
    useCustomGlyphs_ = value;
    if (value && customGlyphImages_ && customGlyphImages_->Count() >= 1)
        glyphSize_ = QSize(customGlyphImages_->GetWidth(), customGlyphImages_->GetHeight());
    else if (value && !customGlyphs_.isNull())
        glyphSize_ = QSize(customGlyphs_.width() / frameCount_, customGlyphs_.height());
    else
        glyphSize_ = QSize(BuiltInGlyph, BuiltInGlyph);
    AdjustSize();
    update();
}

void TVcCustomGlyphButton::SetFrameController(TVcFrameController* value)
{
    // Setting the same controller again must not register the control twice.
    if (frameController_ == value)
        return;
    if (frameController_)
        frameController_->RemoveControl(this);
    frameController_ = value;
    if (frameController_)
        frameController_->AddControl(this);
}

// Copies the controller's settings, but only those listed in notifications_, so the control can
// keep its own values for the rest. Nothing is taken over while the controller's frame is hidden.
void TVcCustomGlyphButton::FrameControllerChanged()
{
    if (!frameController_ || !frameController_->GetFrameVisible())
        return;
    using enum TVcFrameControllerProperty;
    // The frame and fill colours are used only by the hot-track drawing; the classic glyphs ignore
    // them.
    SetHotTrack(true);
    if (notifications_.Contains(fcpColor))
        SetFillColor(frameController_->GetColor());
    if (notifications_.Contains(fcpFrameColor))
        SetFrameColor(frameController_->GetFrameColor());
    if (notifications_.Contains(fcpFocusColor))
        SetFocusColor(frameController_->GetFocusColor());
    if (notifications_.Contains(fcpDisabledColor))
        SetDisabledColor(frameController_->GetDisabledColor());
    if (notifications_.Contains(fcpReadOnlyColor))
        SetReadOnlyColor(frameController_->GetReadOnlyColor());
    if (notifications_.Contains(fcpReadOnlyColorOnFocus))
        SetReadOnlyColorOnFocus(frameController_->GetReadOnlyColorOnFocus());
    // Must come before the hot colour below, which is taken over only if the style is now
    // htsFrame.
    if (notifications_.Contains(fcpFrameHotTrack))
        SetHotTrackStyle(frameController_->GetFrameHotTrack() ? TVcButtonHotTrackStyle::htsFrame
                                                              : TVcButtonHotTrackStyle::htsInterior);
    if (notifications_.Contains(fcpFrameHotColor) && hotTrackStyle_ == TVcButtonHotTrackStyle::htsFrame)
        SetHotTrackColor(frameController_->GetFrameHotColor());
    update();
}

// Accepts the stored name Flat as another way to set HotTrack. Other names return false, and a
// value that is not a boolean identifier throws.
bool TVcCustomGlyphButton::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    if (!SameIdentifier(name, "Flat"))
        return false;
    bool flat = false;
    if (!value.IsIdentifier() || !StoredBoolean(value.Text, flat))
        throw EStoredValueError(
            std::string(metaObject()->className()) + ".Flat: True or False is expected", 0);
    SetHotTrack(flat);
    return true;
}

// With an action attached, Checked is taken from the action in ActionChanged, so storing it as
// well would keep a second copy.
bool TVcCustomGlyphButton::StoresProperty(std::string_view name) const
{
    if (SameIdentifier(name, "Checked"))
        return GetAction() == nullptr;
    return true;
}

void TVcCustomGlyphButton::ActionChanged(QAction& action)
{
    TVcCustomButton::ActionChanged(action);
    // Checked follows the action without a click.
    actionUpdate_ = true;
    SetChecked(action.isChecked());
    actionUpdate_ = false;
}

// The inequality works as an exclusive or. Left to right, taRightJustify puts the caption on the
// right and so the glyph on the left; a right-to-left layout swaps the result.
bool TVcCustomGlyphButton::GlyphOnLeft() const
{
    return (layoutDirection() == Qt::RightToLeft) != (alignment_ == TAlignment::taRightJustify);
}

// For a control 21 pixels high and a glyph of 13, the top is 2 at avTop, (21 - 13) / 2 = 4 at
// avCenter and 21 - 13 - 2 = 6 at avBottom.
QRect TVcCustomGlyphButton::GlyphRect() const
{
    int top = 2;
    if (GetAlignmentVertical() == TAlignmentVertical::avCenter)
        top = (height() - glyphSize_.height()) / 2;
    else if (GetAlignmentVertical() == TAlignmentVertical::avBottom)
        top = height() - glyphSize_.height() - 2;
    return QRect(QPoint(GlyphOnLeft() ? 0 : width() - glyphSize_.width(), top), glyphSize_);
}

// Leaves a one-pixel margin all round and a gap of 4 beside the glyph. At width 100 with a glyph
// of 13 on the left, the caption runs from 18 to 98, which is the 81 pixels AdjustSize measures
// with.
QRect TVcCustomGlyphButton::CaptionRect() const
{
    QRect r = rect().adjusted(1, 1, -1, -1);
    if (GlyphOnLeft())
        r.setLeft(r.left() + glyphSize_.width() + 4);
    else
        r.setRight(r.right() - (glyphSize_.width() + 4));
    return r;
}

QSize TVcCustomGlyphButton::sizeHint() const
{
    // The huge rectangle keeps word wrap from taking effect in practice, so the hint is the
    // caption's unwrapped size with its own line breaks.
    const QRect measured = fontMetrics().boundingRect(
        QRect(0, 0, 10000, 10000), Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextShowMnemonic, text());
    return QSize(measured.width() + 2 + glyphSize_.width() + 4,
        std::max(glyphSize_.height() + 2, measured.height() + 2));
}

void TVcCustomGlyphButton::AdjustSize()
{
    if (!autoSize_)
        return;
    // The caption wraps within the width the control has now.
    const int room = std::max(2, width() - 2 - (glyphSize_.width() + 4));
    const QRect measured = fontMetrics().boundingRect(
        QRect(0, 0, room, 100000), Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextShowMnemonic, text());
    const int w = measured.width() + 2 + glyphSize_.width() + 4;
    const int h = std::max(glyphSize_.height() + 2, measured.height() + 2);
    // The edge on the glyph's side stays put. With the glyph on the right, a control at x 50
    // shrinking from 100 to 80 moves to x 70, so its right edge remains at 150.
    if (GlyphOnLeft())
        setGeometry(x(), y(), w, h);
    else
        setGeometry(x() + width() - w, y(), w, h);
    updateGeometry();
}

void TVcCustomGlyphButton::AccessibleState(QAccessible::State& state) const
{
    TVcCustomButton::AccessibleState(state);
    state.checkable = true;
    state.checked = GetChecked();
    state.readOnly = readOnly_;
}

void TVcCustomGlyphButton::NotifyCheckedChanged()
{
    QAccessible::State changed;
    // The bit names the flag that changed, not its new value, so it is set when unchecking too.
    changed.checked = true;
    NotifyAccessibleState(changed);
}

// Returns 3 for disabled, 1 for pressed, 2 for under the mouse and 0 for normal. The order of the
// tests is the priority: a disabled control never shows as pressed, and a pressed one never as
// hot.
int TVcCustomGlyphButton::GlyphState() const
{
    if (!isEnabled())
        return 3;
    if (PressedLook())
        return 1;
    if (MouseOver())
        return 2;
    return 0;
}

TGlyphColors TVcCustomGlyphButton::GlyphColors() const
{
    TGlyphColors c;
    c.FrameColor = frameColor_;
    c.HighlightColor = GetHighlightColor();
    c.FillColor = fillColor_;
    c.FocusColor = focusColor_;
    c.DisabledColor = disabledColor_;
    c.ReadOnlyColor = readOnlyColor_;
    // With htctActual the hot-track colour itself is the dark shade and a blend with white the
    // light one; otherwise both are derived from its complement.
    if (GetHotTrackColorType() == TVcHotTrackColorType::htctActual) {
        c.HotLightColor = BlendColors(clWhite, GetHotTrackColor(), 190);
        c.HotDarkColor = GetHotTrackColor();
    } else {
        c.HotLightColor = ComplementColor(GetHotTrackColor(), 180);
        c.HotDarkColor = DarkerColor(c.HotLightColor, 30);
    }
    return c;
}

// Takes two numbers because an image list may hold extra hot images that a strip has no frames
// for. The list is drawn with imageIndex, the strip with stripFrame.
void TVcCustomGlyphButton::DrawCustomGlyph(QPainter& p, const QRect& r, int imageIndex, int stripFrame)
{
    if (UsesImageList()) {
        customGlyphImages_->Draw(p, r.left(), r.top(), imageIndex);
        return;
    }
    const int w = glyphSize_.width();
    QPixmap frame = customGlyphs_.copy(stripFrame * w, 0, w, customGlyphs_.height());
    // A frame with an alpha channel is drawn as it is; otherwise the pixels of winMaskColor_
    // become transparent.
    if (!frame.hasAlphaChannel()) {
        const QImage img = frame.toImage();
        frame.setMask(QBitmap::fromImage(
            img.createMaskFromColor(ColorToQColor(winMaskColor_).rgb() | 0xFF000000u, Qt::MaskInColor)));
    }
    p.drawPixmap(r.topLeft(), frame);
}

void TVcCustomGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!GetTransparent())
        p.fillRect(rect(), ColorToQColor(BackgroundColor()));
    DrawGlyph(p);
    const int flags = Qt::TextWordWrap | Qt::TextExpandTabs
        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    DrawCaption(p, CaptionRect(), flags);
    // The focus border follows the measured text rather than the whole caption area, so an empty
    // caption shows none.
    if (hasFocus() && !text().isEmpty()) {
        const QRect r = CaptionRect();
        const QRect measured = fontMetrics().boundingRect(r, flags | Qt::TextShowMnemonic, text());
        QRect focus(r.left(), r.top(), measured.width(), measured.height());
        // Repeats the caption's vertical placement for the border. With a caption area at top 1,
        // 19 high, and text 13 high, centring gives (1 + 1 + 19 - 13) / 2 = 4.
        if (GetAlignmentVertical() == TAlignmentVertical::avCenter)
            focus.moveTop((r.top() + r.top() + r.height() - measured.height()) / 2);
        else if (GetAlignmentVertical() == TAlignmentVertical::avBottom)
            focus.moveTop(r.top() + r.height() - measured.height() - 1);
        DrawFocusBorder(p, focus.adjusted(-1, -1, 1, 1));
    }
}

void TVcCustomGlyphButton::DrawGlyph(QPainter& p)
{
    const QRect place = GlyphRect();
    // Custom glyphs bring their own transparency and go straight onto the control.
    if (useCustomGlyphs_) {
        DrawGlyphState(p, place);
        return;
    }
    // An image of empty size could not be painted on.
    if (place.isEmpty())
        return;
    // The built-in glyph is drawn on the transparent colour, which is then
    // left out over the background: the control's colour, or what lies
    // beneath a transparent control.
    const QRect cell(QPoint(0, 0), place.size());
    QImage glyph(place.size(), QImage::Format_RGB32);
    glyph.fill(ColorToQColor(transparentColor_));
    {
        QPainter gp(&glyph);
        DrawGlyphState(gp, cell);
    }
    QImage shown(place.size(), QImage::Format_RGB32);
    shown.fill(ColorToQColor(BackgroundColor()));
    {
        QPainter sp(&shown);
        if (GetTransparent()) {
            // Shifts the background so that the part under the glyph lands in the small image:
            // with the glyph at (0, 2), the control's pixel (0, 2) falls on (0, 0). The shift has
            // to be reset before the glyph is drawn at the image's own origin.
            sp.translate(-place.topLeft());
            PaintControlBackground(*this, sp);
            sp.resetTransform();
        }
        DrawMaskedStretch(sp, glyph, cell, transparentColor_, cell);
    }
    // Comes after the glyph and background are combined, because the smoothing blends with the
    // pixels already there.
    if (GetTransparent())
        SmoothGlyphEdge(shown);
    p.drawImage(place.topLeft(), shown);
}

void TVcCustomGlyphButton::changeEvent(QEvent* event)
{
    TVcCustomButton::changeEvent(event);
    // A new font changes the caption's measure and so the automatic size.
    if (event->type() == QEvent::FontChange)
        AdjustSize();
    else if (event->type() == QEvent::PaletteChange)
        update();
}

void TVcCustomGlyphButton::resizeEvent(QResizeEvent* event)
{
    // AdjustSize is not called here, since it sets the geometry itself and would lead back into
    // this event.
    TVcCustomButton::resizeEvent(event);
    update();
}

void TVcCustomGlyphButton::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next control instead.
    if (tabOnEnter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        event->accept();
        return;
    }
    TVcCustomButton::keyPressEvent(event);
}

// ---- TVcCustomCheckBox ------------------------------------------------------------

TVcCustomCheckBox::TVcCustomCheckBox(QWidget* parent)
    : TVcCustomGlyphButton(parent, 9)
{
}

// The one place where the check box changes state. Setting the present state again does nothing,
// so it raises no second Click; a change made from code does raise one. Click comes last so that
// its handlers find the new state in place.
void TVcCustomCheckBox::SetState(TCheckBoxState value)
{
    if (state_ == value)
        return;
    state_ = value;
    update();
    NotifyCheckedChanged();
    if (!ActionUpdating())
        Click();
}

// False also takes a grayed box to unchecked.
void TVcCustomCheckBox::SetChecked(bool value)
{
    SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TVcCustomCheckBox::AccessibleState(QAccessible::State& state) const
{
    TVcCustomGlyphButton::AccessibleState(state);
    state.checkStateMixed = state_ == TCheckBoxState::cbGrayed;
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it the grayed step
// is skipped, but a box that was set to grayed from code still moves on to checked.
void TVcCustomCheckBox::ChangeState()
{
    if (GetReadOnly())
        return;
    switch (state_) {
    case TCheckBoxState::cbUnchecked:
        SetState(GetAllowGrayed() ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
        break;
    case TCheckBoxState::cbChecked:
        SetState(TCheckBoxState::cbUnchecked);
        break;
    case TCheckBoxState::cbGrayed:
        SetState(TCheckBoxState::cbChecked);
        break;
    }
}

void TVcCustomCheckBox::DialogChar()
{
    if (!CanFocus())
        return;
    setFocus(Qt::ShortcutFocusReason);
    // Checked again because a handler of the focus change may have moved the focus elsewhere.
    if (hasFocus() && !GetReadOnly()) {
        ChangeState();
        update();
    }
}

void TVcCustomCheckBox::keyPressEvent(QKeyEvent* event)
{
    // A read-only box takes no keys of its own.
    if (GetReadOnly() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    TVcCustomGlyphButton::keyPressEvent(event);
}

// The counterpart of keyPressEvent: the release of Space is held back as well, so the base class
// sees neither half of the key stroke.
void TVcCustomCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    if (GetReadOnly() && event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    TVcCustomGlyphButton::keyReleaseEvent(event);
}

void TVcCustomCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    TVcCustomGlyphButton::mouseReleaseEvent(event);
    update();
}

// Images 0 to 2 are normal, 3 to 5 pressed and 6 to 8 disabled, offset by the state's numeric
// value s; an image list may add 9 to 11 for hot. With s = 1 that gives 1, 4, 7 and 10.
void TVcCustomCheckBox::DrawGlyphState(QPainter& p, const QRect& r)
{
    const int state = GlyphState();
    if (GetUseCustomGlyphs()) {
        static constexpr int pressed[3] = { 3, 4, 5 };
        static constexpr int hotIndex[3] = { 9, 10, 11 };
        const int s = static_cast<int>(state_);
        int index = s;
        if (state == 3)
            index = 6 + s;
        else if (state == 1)
            index = pressed[s];
        else if (UsesImageList() && MouseOver() && GetCustomGlyphImages()->Count() > 9
            && (state_ == TCheckBoxState::cbGrayed || GetHotTrack()))
            index = hotIndex[s];
        // The strip ends at frame 8, so under the mouse it shows the normal frame.
        DrawCustomGlyph(p, r, index, state == 1 ? pressed[s] : (state == 3 ? 6 + s : s));
        return;
    }
    if (GetHotTrack())
        DrawCheckBoxGlyph(p, r, state_, state, hasFocus(), GetHotTrackStyle(), GlyphColors(), GetReadOnly(),
            GetReadOnlyColorOnFocus());
    else
        DrawClassicCheckBox(p, r, state_, PressedLook(), !isEnabled());
}

TVcCheckBox::TVcCheckBox(QWidget* parent)
    : TVcCustomCheckBox(parent)
{
}

// ---- TVcRadioButton ---------------------------------------------------------------

TVcRadioButton::TVcRadioButton(QWidget* parent)
    : TVcCustomGlyphButton(parent, 6)
{
    // Only the checked button of a group is a tab stop (see UpdateGroupTabStops).
    setFocusPolicy(Qt::ClickFocus);
}

// Only direct children of the same parent count, in the parent's child order, so buttons in
// another container form a group of their own. Without a parent the button is its own group.
QList<TVcRadioButton*> TVcRadioButton::Group() const
{
    QList<TVcRadioButton*> group;
    if (!parentWidget())
        return { const_cast<TVcRadioButton*>(this) };
    for (QObject* o : parentWidget()->children())
        if (auto* r = qobject_cast<TVcRadioButton*>(o))
            group << r;
    return group;
}

void TVcRadioButton::UpdateGroupTabStops()
{
    // The checked button is the group's tab stop. A group with none checked
    // (a stored value none of its buttons stands for) has its first button
    // as the stop, or the keyboard could never reach the group at all.
    const QList<TVcRadioButton*> group = Group();
    TVcRadioButton* stop = nullptr;
    for (TVcRadioButton* r : group)
        if (r->checked_) {
            stop = r;
            break;
        }
    // Disabled and hidden buttons are passed over here. In a group of A, B and C with none checked
    // and A disabled, B becomes the stop; if no button qualifies, all are left with click focus.
    if (!stop)
        for (TVcRadioButton* r : group)
            if (r->CanFocusByArrow()) {
                stop = r;
                break;
            }
    for (TVcRadioButton* r : group)
        r->setFocusPolicy(r == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// The value is stored before the siblings are cleared, so their own tab stop updates already find
// this button checked. Clearing a sibling passes false, which skips both the loop and Click: the
// recursion ends after one level, and only the newly checked button clicks, once the others are
// off.
void TVcRadioButton::SetChecked(bool value)
{
    if (checked_ == value)
        return;
    checked_ = value;
    update();
    NotifyCheckedChanged();
    if (value && parentWidget())
        for (QObject* o : parentWidget()->children())
            if (auto* r = qobject_cast<TVcRadioButton*>(o); r && r != this)
                r->SetChecked(false);
    UpdateGroupTabStops();
    if (value && !ActionUpdating())
        Click();
}

void TVcRadioButton::showEvent(QShowEvent* event)
{
    TVcCustomGlyphButton::showEvent(event);
    // Visibility decides which button may be the stop, and siblings may have been added since the
    // last update.
    UpdateGroupTabStops();
}

void TVcRadioButton::changeEvent(QEvent* event)
{
    TVcCustomGlyphButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateGroupTabStops();
}

void TVcRadioButton::SetReadOnly(bool value)
{
    // This test also ends the recursion. The value is stored before the loop, so when a sibling
    // passes it back to this button the call returns at once.
    if (GetReadOnly() == value)
        return;
    TVcCustomGlyphButton::SetReadOnly(value);
    if (parentWidget())
        for (QObject* o : parentWidget()->children())
            if (auto* r = qobject_cast<TVcRadioButton*>(o); r && r != this)
                r->SetReadOnly(value);
}

// Unlike a check box, a checked radio button stays checked when activated again; only checking a
// sibling or a call from code clears it.
void TVcRadioButton::ChangeState()
{
    if (!checked_ && !GetReadOnly())
        SetChecked(true);
}

void TVcRadioButton::DialogChar()
{
    // Taking the focus checks the button.
    if (CanFocus())
        setFocus(Qt::ShortcutFocusReason);
}

void TVcRadioButton::focusInEvent(QFocusEvent* event)
{
    TVcCustomGlyphButton::focusInEvent(event);
    // Tab reaches an unchecked button only in a group with none checked, and a
    // window given back the focus returns it to the button that had it: neither
    // may choose for the user (Space or an arrow key does), or reopening a
    // dialog would change a value nobody touched.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return;
    default:
        // Reached among others with ShortcutFocusReason from DialogChar and OtherFocusReason from
        // the arrow keys.
        if (!GetReadOnly())
            SetChecked(true);
    }
}

// Returns the next or previous focusable button, wrapping at the ends, or null if there is no
// other. This button is kept in the list even if it could not take the focus itself, so that
// indexOf finds it.
TVcRadioButton* TVcRadioButton::NeighbourInGroup(bool forward) const
{
    if (!parentWidget())
        return nullptr;
    QList<TVcRadioButton*> group;
    for (QObject* o : parentWidget()->children())
        if (auto* r = qobject_cast<TVcRadioButton*>(o); r && (r == this || r->CanFocusByArrow()))
            group << r;
    const qsizetype count = group.size();
    if (count < 2)
        return nullptr;
    const qsizetype at = group.indexOf(const_cast<TVcRadioButton*>(this));
    // Going back adds count - 1 instead of subtracting 1, which keeps the sum from turning
    // negative. With three buttons, back from 0 gives (0 + 2) % 3 = 2 and forward from 2 gives 3 %
    // 3 = 0.
    return group[(at + (forward ? 1 : count - 1)) % count];
}

// Visibility is asked relative to the parent, so a button counts even while the window around it
// is not yet shown.
bool TVcRadioButton::CanFocusByArrow() const
{
    return isEnabled() && isVisibleTo(parentWidget());
}

void TVcRadioButton::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys go round the group of radio buttons, checking the one
    // they reach, as every desktop's do; once the down arrow only clicked the
    // focused button, and a keyboard could not change the choice.
    const int key = event->key();
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    // The keypad modifier is ignored, because arrow keys may arrive with it set.
    if ((forward || key == Qt::Key_Up || key == Qt::Key_Left)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Accepted even when read-only or without a neighbour, so the arrow does not travel on to
        // the parent.
        event->accept();
        if (GetReadOnly())
            return;
        if (TVcRadioButton* next = NeighbourInGroup(forward)) {
            next->setFocus(Qt::OtherFocusReason);
            // Normally focusInEvent has checked the button by now and this does nothing; it still
            // takes effect if no focus event was delivered.
            next->SetChecked(true);
        }
        return;
    }
    TVcCustomGlyphButton::keyPressEvent(event);
}

void TVcRadioButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    TVcCustomGlyphButton::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

// Images come in pairs of unchecked and checked: 0 and 1 normal, 2 and 3 pressed, 4 and 5
// disabled, and 6 and 7 hot in an image list that has them. A checked, disabled button uses 4 + 1
// = 5.
void TVcRadioButton::DrawGlyphState(QPainter& p, const QRect& r)
{
    const int state = GlyphState();
    if (GetUseCustomGlyphs()) {
        const int s = checked_ ? 1 : 0;
        int index = s;
        int frame = s;
        if (state == 3)
            index = frame = 4 + s;
        else if (state == 1)
            index = frame = 2 + s;
        else if (UsesImageList() && MouseOver() && GetHotTrack() && GetCustomGlyphImages()->Count() > 6)
            index = 6 + s;
        DrawCustomGlyph(p, r, index, frame);
        return;
    }
    if (GetHotTrack()) {
        DrawRadioGlyph(p, r, checked_, state, hasFocus(), GetHotTrackStyle(), GlyphColors(),
            BackgroundColor(), GetTransparent(), GetReadOnly(), GetReadOnlyColorOnFocus());
        return;
    }
    // On a transparent control the corners are painted in the key colour, which DrawGlyph then
    // replaces with what lies beneath.
    const TColor outside = GetTransparent() ? GetTransparentColor() : BackgroundColor();
    DrawClassicRadio(p, r, checked_, PressedLook(), !isEnabled(), outside);
}

void TVcRadioButton::SmoothGlyphEdge(QImage& glyph)
{
    // The circle's edge, blended with FrameColor: half at the pixels beside
    // the outline, a little at those one further out.
    struct Weighted {
        QPoint at;
        int weight;
    };
    // Positions in the 13 x 13 cell, mirrored about its centre at 6: (4, 0) has its partners at
    // (8, 0), (4, 12) and (8, 12).
    static const Weighted edge[] = { { { 4, 0 }, 128 }, { { 8, 0 }, 128 }, { { 2, 1 }, 128 },
        { { 10, 1 }, 128 }, { { 1, 2 }, 128 }, { { 11, 2 }, 128 }, { { 0, 4 }, 128 }, { { 12, 4 }, 128 },
        { { 0, 8 }, 128 }, { { 12, 8 }, 128 }, { { 1, 10 }, 128 }, { { 11, 10 }, 128 }, { { 2, 11 }, 128 },
        { { 10, 11 }, 128 }, { { 4, 12 }, 128 }, { { 8, 12 }, 128 }, { { 3, 0 }, 40 }, { { 9, 0 }, 40 },
        { { 0, 3 }, 40 }, { { 12, 3 }, 40 }, { { 0, 9 }, 40 }, { { 12, 9 }, 40 }, { { 3, 12 }, 40 },
        { { 9, 12 }, 40 } };
    for (const Weighted& e : edge) {
        // Setting a pixel outside the image is not valid, so points beyond a smaller glyph are
        // skipped.
        if (!glyph.rect().contains(e.at))
            continue;
        const TColor under = QColorToColor(glyph.pixelColor(e.at));
        glyph.setPixelColor(e.at, ColorToQColor(BlendColors(GetFrameColor(), under, e.weight)));
    }
}
