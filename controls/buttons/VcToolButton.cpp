/*
 * Draws and runs a toolbar button that can act as a push button, a grouped toggle or a drop-down,
 * and a smaller control button that can repeat its click while held. A mouse click on the tool
 * button reaches the clicked signal, toggles Down if the button is grouped, and then goes to
 * OnClick or the linked action; a press on the arrow opens the menu instead. Appearance settings
 * come from a parent toolbar until they are set on the button itself. Input handlers change state
 * and call update, and paintEvent works the whole look out again from that state.
 */
#include "controls/buttons/VcToolButton.h"

#include "controls/buttons/VcButtonAccessible.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcActionLink.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcGlyphs.h"
#include "controls/drawing/VcRepeatTimer.h"
#include "controls/panels/VcToolbar.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// Width in pixels that a drop-down button reserves for its arrow. Sizing, hit-testing and painting
// share it, so the clickable zone and the drawn one stay the same.
constexpr int ArrowZone = 14;

// When a drop-down menu closed; a press within 100 ms of it is the press that
// closed the menu and must not open it again.
QElapsedTimer& MenuClosedTimer()
{
    // One timer serves all tool buttons. It is created on first use and stays invalid until a menu
    // has closed, which is why callers test isValid before elapsed.
    static QElapsedTimer timer;
    return timer;
}

// Presents a tool button to assistive technology. Its actions go through the same click and
// DropDown calls as the mouse, so group and menu rules are not repeated here.
class TVcToolButtonAccessible : public TVcPushButtonAccessible {
public:
    explicit TVcToolButtonAccessible(QWidget* widget)
        : TVcPushButtonAccessible(widget)
    {
    }
    QAccessible::Role role() const override
    {
        return Button()->GetToolStyle() == TVcToolStyle::tsDropDown ? QAccessible::ButtonDropDown
                                                                    : QAccessible::Button;
    }
    QStringList actionNames() const override
    {
        QStringList names = TVcPushButtonAccessible::actionNames();
        // The menu action is offered under the conditions in which it can do something. It goes in
        // at index 1, so the base list must already hold at least one name.
        if (widget()->isEnabled() && Button()->GetToolStyle() == TVcToolStyle::tsDropDown
            && Button()->GetDropDownMenu())
            names.insert(1, showMenuAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        // The name is consumed here even when the button is disabled, so the base class does not
        // get to handle the menu action.
        if (name == showMenuAction()) {
            if (widget()->isEnabled())
                Button()->DropDown();
            return;
        }
        TVcPushButtonAccessible::doAction(name);
    }

protected:
    QString Caption() const override { return Button()->GetCaption(); }
    void GroupState(QAccessible::State& s) const override
    {
        GroupedButtonState(
            s, Button()->GetGroupIndex(), Button()->GetDown(), Button()->isDown(), Button()->Hovered());
    }
    void Press() override { Button()->click(); }

private:
    // The cast is unchecked: this class must be created for TVcToolButton widgets alone, as the
    // registration below pairs them.
    TVcToolButton* Button() const { return static_cast<TVcToolButton*>(widget()); }
};

} // namespace

VC_ACCESSIBLE(TVcToolButton, TVcToolButtonAccessible);

TVcToolButton::TVcToolButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Without a focus policy, a click on the button leaves the keyboard focus where it was, for
    // instance in an editor.
    setFocusPolicy(Qt::NoFocus);
    // mouseMoveEvent has to see moves with no button held to restore the hot look, and Qt sends
    // those only with tracking on.
    setMouseTracking(true);
    resize(25, 25);
    // A grouped button toggles before the click is reported, so OnClick already sees the new Down.
    // If SetDown leaves Down as it was, nothing changed and neither OnClick nor the action runs.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (group_.GroupIndex != 0) {
            const bool old = group_.Down;
            SetDown(!group_.Down);
            if (old == group_.Down)
                return;
        }
        Click();
    });
    if (parent)
        ApplyToolbarSettings();
}

TVcToolButton::~TVcToolButton() = default;

void TVcToolButton::SetCaption(const QString& value)
{
    // The caption's width can decide the button's width, so the toolbar settings are applied again
    // once the text is in place.
    setText(value);
    ApplyToolbarSettings();
    update();
    NotifyAccessibleNameChanged(this);
}

// Changes the style and adds or removes the arrow's width: a button 25 wide becomes 39 as a
// drop-down and 25 again afterwards. The group index is cleared because a drop-down takes no part
// in a group; it has to be set again after switching back.
void TVcToolButton::SetToolStyle(TVcToolStyle value)
{
    if (toolStyle_ == value)
        return;
    toolStyle_ = value;
    group_.GroupIndex = 0;
    // Saved and put back around the resize, so a change of style does not alter whether the
    // toolbar governs the size.
    const bool keep = useToolbarButtonSize_;
    resize(width() + (value == TVcToolStyle::tsDropDown ? ArrowZone : -ArrowZone), height());
    useToolbarButtonSize_ = keep;
    update();
}

void TVcToolButton::SetImageIndex(int value)
{
    if (ChangeField(imageIndex_, value))
        update();
}

void TVcToolButton::SetDisabledIndex(int value)
{
    if (ChangeField(disabledIndex_, value))
        update();
}

void TVcToolButton::SetHotIndex(int value)
{
    if (ChangeField(hotIndex_, value))
        update();
}

void TVcToolButton::SetDownIndex(int value)
{
    if (ChangeField(downIndex_, value))
        update();
}

void TVcToolButton::SetFlat(bool value)
{
    if (ChangeField(flat_, value))
        update();
}

void TVcToolButton::SetAlignment(TAlignment value)
{
    if (ChangeField(alignment_, value))
        update();
}

void TVcToolButton::SetColor(TColor value)
{
    if (ChangeField(color_, value))
        update();
}

void TVcToolButton::SetTransparent(bool value)
{
    if (ChangeField(transparent_, value))
        update();
}

void TVcToolButton::SetSelectionColorStart(TColor value)
{
    if (ChangeField(selectionColorStart_, value))
        update();
}

void TVcToolButton::SetSelectionColorStop(TColor value)
{
    if (ChangeField(selectionColorStop_, value))
        update();
}

void TVcToolButton::SetSelectionFrameColor(TColor value)
{
    if (ChangeField(selectionFrameColor_, value))
        update();
}

void TVcToolButton::SetImages(TImageList* value)
{
    // The old list is disconnected first, so it can no longer resize or repaint this button. This
    // also keeps setting the same list twice from connecting it twice.
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_) {
        connect(images_, &TImageList::Changed, this, [this] {
            if (images_)
                resize(std::max(width(), images_->GetWidth()), std::max(height(), images_->GetHeight()));
            update();
        });
        // The button grows to hold an image but does not shrink: at 25 x 25, a 32 x 32 list makes
        // it 32 x 32, while a 16 x 16 list leaves it alone. The Changed handler follows the same
        // rule.
        resize(std::max(width(), images_->GetWidth()), std::max(height(), images_->GetHeight()));
    }
    update();
}

// The button's own list wins over the toolbar's. The result can be null, so callers have to test
// it.
TImageList* TVcToolButton::ImagesInUse() const
{
    if (images_)
        return images_;
    if (auto* bar = qobject_cast<TVcToolbar*>(parentWidget()))
        return bar->GetImages();
    return nullptr;
}

void TVcToolButton::SetShowCaption(bool value)
{
    // Tells a direct call from one made by ApplyToolbarSettings. Outside it, applying_ is false
    // and the flag drops, so the explicit value is kept from then on; inside it, the flag keeps
    // its value. The layout and style setters below use the same rule.
    useToolbarShowCaption_ = applying_ && useToolbarShowCaption_;
    showCaption_ = value;
    update();
}

void TVcToolButton::SetLayout(TButtonLayout value)
{
    useToolbarButtonLayout_ = applying_ && useToolbarButtonLayout_;
    layout_ = value;
    update();
}

void TVcToolButton::SetVisualStyle(TVcVisualStyle value)
{
    useToolbarVisualStyle_ = applying_ && useToolbarVisualStyle_;
    visualStyle_ = value;
    update();
}

void TVcToolButton::SetGradientColorStyle(TVcGradientColorStyle value)
{
    // Shares its flag with SetVisualStyle: setting either one directly detaches both from the
    // toolbar.
    useToolbarVisualStyle_ = applying_ && useToolbarVisualStyle_;
    gradientColorStyle_ = value;
    update();
}

void TVcToolButton::SetGroupIndex(int value)
{
    // A drop-down button stays ungrouped whatever is asked for, in line with SetToolStyle.
    group_.GroupIndex = toolStyle_ == TVcToolStyle::tsDropDown ? 0 : value;
    AnnounceGroup();
}

void TVcToolButton::SetAllowAllUp(bool value)
{
    group_.AllowAllUp = value;
    AnnounceGroup();
}

void TVcToolButton::SetDown(bool value)
{
    // The helper receives a pointer to the group_ member and applies the group's rules, so it may
    // leave Down unchanged. Callers that depend on the result have to read group_.Down afterwards,
    // as the click handler does.
    SetButtonGroupDown(*this, &TVcToolButton::group_, value);
}

void TVcToolButton::AnnounceGroup()
{
    AnnounceButtonGroup(*this, &TVcToolButton::group_);
}

void TVcToolButton::SetButtonSize(int width, int height)
{
    useToolbarButtonSize_ = false;
    resize(width, height);
}

// Turning the flag on takes the toolbar's size at once; turning it off keeps the present size. The
// other three flags work alike for their settings.
void TVcToolButton::SetUseToolbarButtonSize(bool value)
{
    useToolbarButtonSize_ = value;
    ApplyToolbarSettings();
}

void TVcToolButton::SetUseToolbarShowCaption(bool value)
{
    useToolbarShowCaption_ = value;
    ApplyToolbarSettings();
}

void TVcToolButton::SetUseToolbarButtonLayout(bool value)
{
    useToolbarButtonLayout_ = value;
    ApplyToolbarSettings();
}

void TVcToolButton::SetUseToolbarVisualStyle(bool value)
{
    useToolbarVisualStyle_ = value;
    ApplyToolbarSettings();
}

// Size of one list image, or 0 x 0 when there is no list or no image index, so that layout code
// can add it without a special case.
QSize TVcToolButton::ImageSize() const
{
    const TImageList* list = ImagesInUse();
    if (list && imageIndex_ != -1)
        return QSize(list->GetWidth(), list->GetHeight());
    return QSize(0, 0);
}

// Copies from the parent toolbar each setting whose flag is still on, and does nothing under any
// other parent. applying_ blocks re-entry and also lets the setters called here keep their flags,
// so it must stay set until the last of them has run.
void TVcToolButton::ApplyToolbarSettings()
{
    auto* bar = qobject_cast<TVcToolbar*>(parentWidget());
    if (!bar || applying_)
        return;
    applying_ = true;
    if (useToolbarShowCaption_)
        SetShowCaption(bar->GetShowButtonCaptions());
    if (useToolbarButtonLayout_)
        SetLayout(bar->GetButtonLayout());
    // Caption and layout are settled before this point because the width depends on both. With a
    // toolbar width of 23, a 16-pixel image and a 40-pixel caption, a side-by-side layout gives 16
    // + 40 + 12 = 68 and a stacked one 40 + 8 = 48; a drop-down adds 14 to either.
    if (useToolbarButtonSize_) {
        int w = bar->GetButtonWidth();
        if (showCaption_) {
            const int captionWidth = fontMetrics().horizontalAdvance(StripAccelChars(text()));
            if (layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight)
                w = std::max(w, ImageSize().width() + captionWidth + 12);
            else
                w = std::max(w, captionWidth + 8);
        }
        if (toolStyle_ == TVcToolStyle::tsDropDown)
            w += ArrowZone;
        resize(w, bar->GetButtonHeight());
    }
    if (useToolbarVisualStyle_) {
        SetVisualStyle(bar->GetVisualStyle());
        SetGradientColorStyle(bar->GetGradientColorStyle());
    }
    applying_ = false;
}

// Leaves out values that the toolbar or the linked action supplies. Storing them would make the
// next load set them directly, which for the toolbar settings would turn the flag off.
bool TVcToolButton::StoresProperty(std::string_view name) const
{
    if (SameIdentifier(name, "ShowCaption"))
        return !useToolbarShowCaption_;
    if (SameIdentifier(name, "VisualStyle") || SameIdentifier(name, "GradientColorStyle"))
        return !useToolbarVisualStyle_;
    if (SameIdentifier(name, "Down") || SameIdentifier(name, "ImageIndex"))
        return !GetAction();
    return true;
}

// Reads entries stored under names that are no longer properties in that form. True means the
// entry was used up, false that the name is not handled here; a value of the wrong kind throws
// EStoredValueError.
bool TVcToolButton::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    const auto refuse = [&](const char* what) {
        throw EStoredValueError("TVcToolButton." + std::string(name) + ": " + what + " is expected", 0);
    };
    // Accepted and dropped, so stored data that holds these entries still loads.
    if (SameIdentifier(name, "GradientColorDefault") || SameIdentifier(name, "ThemeAware"))
        return true;
    // Maps the stored name to the field that now holds the colour. The value may be a number or a
    // colour identifier, and the field is written only after the value has been converted.
    TColor* colour = SameIdentifier(name, "GradientColorStart") ? &selectionColorStart_
        : SameIdentifier(name, "GradientColorStop")             ? &selectionColorStop_
        : SameIdentifier(name, "FrameColor")                    ? &selectionFrameColor_
                                                                : nullptr;
    if (colour) {
        TColor c = 0;
        if (value.IsInteger())
            c = static_cast<TColor>(value.Integer);
        else if (!value.IsIdentifier() || !IdentToColor(value.Text, c))
            refuse("a colour");
        *colour = c;
        update();
        return true;
    }
    if (SameIdentifier(name, "UseGradients")) {
        bool on = false;
        if (!value.IsIdentifier() || !StoredBoolean(value.Text, on))
            refuse("True or False");
        // False leaves the visual style as it is. True goes through the setter, which also
        // detaches the style from the toolbar.
        if (on)
            SetVisualStyle(TVcVisualStyle::vsGradient);
        return true;
    }
    return false;
}

QAction* TVcToolButton::GetAction() const
{
    return actionLink_ ? actionLink_->GetAction() : nullptr;
}

void TVcToolButton::SetAction(QAction* action)
{
    // The link is made on first use and then reused for later actions. GetAction and Click
    // therefore have to allow for a button that has none.
    if (!actionLink_)
        actionLink_ = new TVcActionLink(this, [this](QAction& a) { ActionChanged(a); });
    actionLink_->SetAction(action);
}

// Copies the action's state to the button. Down follows only a checkable action and still passes
// through the group rules; an action without an image index leaves the button's own image in
// place.
void TVcToolButton::ActionChanged(QAction& action)
{
    setText(action.text());
    setToolTip(action.toolTip());
    setEnabled(action.isEnabled());
    setVisible(action.isVisible());
    if (action.isCheckable())
        SetDown(action.isChecked());
    const int index = TVcActionLink::ActionImageIndex(action);
    if (index != -1)
        SetImageIndex(index);
    update();
}

// OnClick takes the place of the action: with a handler assigned, the link is not executed, and
// the handler must trigger the action itself if that is wanted.
void TVcToolButton::Click()
{
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute();
}

// Shows the menu and returns once it has closed, because exec runs its own event loop.
// menuShowing_ is set for that time so that repaints show the open state.
void TVcToolButton::DropDown()
{
    if (!dropDownMenu_)
        return;
    menuShowing_ = true;
    update();
    if (OnDropDown)
        OnDropDown(dropDownMenu_);
    // Tested again because the OnDropDown handler, which may fill the menu just before it opens,
    // may also have removed it. The menu hangs from the lower left corner, or the lower right one
    // in a right-to-left layout.
    if (dropDownMenu_)
        dropDownMenu_->exec(
            mapToGlobal(QPoint(layoutDirection() == Qt::RightToLeft ? width() : 0, height())));
    menuShowing_ = false;
    // Started after exec returns, so mousePressEvent can recognise the press that closed the menu.
    MenuClosedTimer().start();
    update();
}

bool TVcToolButton::InArrowZone(const QPoint& pos) const
{
    if (toolStyle_ != TVcToolStyle::tsDropDown)
        return false;
    // In a button 39 wide the zone covers x from 25 to 38, or 0 to 13 when mirrored. Height is not
    // tested, since the callers pass positions of presses on the button.
    return layoutDirection() == Qt::RightToLeft ? pos.x() < ArrowZone : pos.x() >= width() - ArrowZone;
}

// A split button has something to do besides opening its menu, so its face clicks and its arrow
// opens the menu. Without a handler or an action, the whole button opens the menu.
bool TVcToolButton::IsSplit() const
{
    return toolStyle_ == TVcToolStyle::tsDropDown && (OnClick || GetAction());
}

void TVcToolButton::mousePressEvent(QMouseEvent* event)
{
    // These presses do not reach QAbstractButton, so the button does not go down and no clicked
    // signal follows. A drop-down without a menu falls through and behaves as a plain button.
    if (event->button() == Qt::LeftButton && toolStyle_ == TVcToolStyle::tsDropDown && dropDownMenu_
        && (InArrowZone(event->position().toPoint()) || !IsSplit())) {
        if (MenuClosedTimer().isValid() && MenuClosedTimer().elapsed() < 100) {
            // Made invalid so that one press at most is swallowed for each menu that closes; a
            // quick second press opens the menu again.
            MenuClosedTimer().invalidate();
            return;
        }
        DropDown();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TVcToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    // A release elsewhere leaves the button; one over it keeps it hot.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != mouseInControl_) {
        mouseInControl_ = inside;
        update();
    }
}

void TVcToolButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    // Makes the button hot again if the pointer is over it without a new enter event. A held
    // button is left to mouseReleaseEvent.
    if (!mouseInControl_ && !isDown() && rect().contains(event->position().toPoint())) {
        mouseInControl_ = true;
        update();
    }
}

void TVcToolButton::enterEvent(QEnterEvent* event)
{
    // Set before the handlers run, so OnMouseEnter already finds the button hot.
    mouseInControl_ = true;
    QAbstractButton::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    update();
}

void TVcToolButton::leaveEvent(QEvent* event)
{
    mouseInControl_ = false;
    QAbstractButton::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    update();
}

bool TVcToolButton::event(QEvent* e)
{
    // A button moved to another toolbar takes over its settings here; the constructor covers only
    // the parent given at creation.
    if (e->type() == QEvent::ParentChange)
        ApplyToolbarSettings();
    // The caption's accelerator (Qt's own would press the button for 100 ms first).
    if (e->type() == QEvent::Shortcut) {
        // An ambiguous shortcut, shared by several widgets, triggers nothing. The event is still
        // reported as handled, which keeps the base class from running its own press.
        if (isEnabled() && isVisible() && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
            if (toolStyle_ == TVcToolStyle::tsDropDown && !IsSplit())
                DropDown();
            else
                Click();
        }
        return true;
    }
    return QAbstractButton::event(e);
}

// The first match wins: a disabled button looks disabled even if it is Down, an open menu outranks
// a press, and a Down button being pressed shows bsDown. paintEvent relies on bsExclusive implying
// group_.Down.
TVcToolButton::TState TVcToolButton::State() const
{
    if (!isEnabled())
        return TState::bsDisabled;
    if (menuShowing_)
        return TState::bsMenuDown;
    if (isDown())
        return TState::bsDown;
    if (group_.Down)
        return TState::bsExclusive;
    return TState::bsUp;
}

void TVcToolButton::GradientColors(TColor& frame, TColor& start, TColor& stop) const
{
    if (gradientColorStyle_ == TVcGradientColorStyle::gcsCustom) {
        frame = selectionFrameColor_;
        start = selectionColorStart_;
        stop = selectionColorStop_;
    } else {
        GetHotTrackColors(gradientColorStyle_, frame, start, stop);
    }
}

// Paints in layers: border and face, arrow zone, then image and caption. Each later layer covers
// the earlier ones, so the order matters.
void TVcToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TState state = State();
    const bool hovered = mouseInControl_;
    const bool enabled = state != TState::bsDisabled;
    // Every style but the classic one is drawn flat, whatever Flat says.
    const bool flatLook = flat_ || visualStyle_ != TVcVisualStyle::vsClassic;
    const bool gradient = visualStyle_ == TVcVisualStyle::vsGradient;
    const bool pressed = state == TState::bsDown || state == TState::bsExclusive;
    const bool active = pressed || state == TState::bsMenuDown || (hovered && enabled);
    const bool split = IsSplit();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    TColor frame = clBtnShadow, start = clBtnFace, stop = clBtnFace;
    if (gradient)
        GradientColors(frame, start, stop);

    // Frame and face.
    QRect r = rect();
    // Set once the gradient has painted the face; the plain fill further down would otherwise
    // cover it.
    bool filled = false;
    if (!flatLook) {
        r = DrawBorder(p, r, pressed ? TFrameStyle::fsLowered : TFrameStyle::fsButtonUp);
    } else if (active) {
        if (gradient) {
            r = DrawBox(p, r, frame);
            // A hovered button runs from start to stop, and a pressed one or one with its menu
            // open runs the other way. A Down button at rest runs from a darkened stop to start,
            // and under the pointer it takes the reversed pair.
            TColor from = start, to = stop;
            if (state == TState::bsDown || state == TState::bsMenuDown) {
                std::swap(from, to);
            } else if (state == TState::bsExclusive) {
                if (!hovered) {
                    from = DarkerColor(stop, 40);
                    to = start;
                } else if (group_.Down) {
                    std::swap(from, to);
                }
            }
            PaintGradient(p, r, TGradientDirection::gdHorizontalEnd, from, to);
            filled = true;
        } else {
            r = DrawBorder(p, r, pressed ? TFrameStyle::fsStatus : TFrameStyle::fsPopup);
        }
    }
    if (!transparent_ && !filled)
        p.fillRect(r, ColorToQColor(color_));
    // The dither marks a Down button where no gradient does so. A flat one loses it while hovered,
    // leaving the plain face inside its border.
    if (!gradient && state == TState::bsExclusive && (!flat_ || !hovered)) {
        // The framework's dither of the face and its lighter shade.
        p.save();
        p.setBrushOrigin(0, 0);
        p.fillRect(r, DitherPatternBrush(clBtnFace, LighterColor(clBtnFace, 20)));
        p.restore();
    }

    // The arrow zone of a drop-down button.
    if (toolStyle_ == TVcToolStyle::tsDropDown) {
        // With the menu open, a split button marks its arrow zone alone, as its face is not
        // pressed. Any other drop-down marks the whole button, which the gradient has already done
        // above.
        if (state == TState::bsMenuDown) {
            if (split) {
                const int zone = gradient ? ArrowZone + 1 : ArrowZone;
                const QRect z = rtl ? QRect(0, 0, zone, height()) : QRect(width() - zone, 0, zone, height());
                if (gradient)
                    PaintGradient(p, DrawBox(p, z, frame), TGradientDirection::gdHorizontalEnd, stop, start);
                else
                    DrawBorder(p, z, TFrameStyle::fsStatus);
            } else if (!gradient) {
                DrawBorder(p, rect(), TFrameStyle::fsStatus);
            }
        } else if (split && ((hovered && flatLook) || (enabled && !flatLook))) {
            int x = rtl ? ArrowZone - 1 : width() - ArrowZone;
            if (gradient) {
                p.fillRect(x, 1, 1, height() - 2, ColorToQColor(frame));
            } else {
                if (state == TState::bsDown)
                    x += 1;
                if (state != TState::bsDown)
                    p.fillRect(x, 1, 1, height() - 2, ColorToQColor(clBtnShadow));
                p.fillRect(x + 1, 1, 1, height() - 2, ColorToQColor(clBtnHighlight));
            }
        }
        // The arrow's apex. At 39 x 25 it is (31, 14), with the 5-pixel row at y = 12 from x = 29
        // to 33. A classic pressed look shifts it by one pixel each way.
        int ax = rtl ? 6 : width() - 8;
        int ay = height() / 2 + 2;
        if (!gradient && (state == TState::bsDown || state == TState::bsMenuDown)) {
            ax += 1;
            ay += 1;
        }
        const QColor arrow = ColorToQColor(enabled ? clWindowText : clBtnShadow);
        // A filled triangle, apex down: rows of 5, 3 and 1 pixels.
        for (int i = 0; i <= 2; ++i)
            p.fillRect(ax - i, ay - i, 2 * i + 1, 1, arrow);
    }

    // Image and caption.
    QRect content = rect();
    // The arrow zone comes off first, so image and caption are centred in the rest of the button.
    if (toolStyle_ == TVcToolStyle::tsDropDown)
        content = rtl ? content.adjusted(ArrowZone, 0, 0, 0) : content.adjusted(0, 0, -ArrowZone, 0);
    content.adjust(2, 2, -2, -2);

    const TImageList* list = ImagesInUse();
    QSize imageSize = ImageSize();
    QIcon actionIcon = GetAction() ? GetAction()->icon() : QIcon();
    // The action's icon stands in when the list gives no image, and it gets a fixed 16 x 16 place
    // in the layout.
    if (imageSize.isEmpty() && !actionIcon.isNull())
        imageSize = QSize(16, 16);
    const QString caption = showCaption_ ? text() : QString();
    const QSize textSize
        = caption.isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextShowMnemonic, caption);
    const bool horizontal = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
    const int gap = (!caption.isEmpty() && !imageSize.isEmpty()) ? 4 : 0;
    const int totalW = horizontal ? imageSize.width() + gap + textSize.width()
                                  : std::max(imageSize.width(), textSize.width());
    const int totalH = horizontal ? std::max(imageSize.height(), textSize.height())
                                  : imageSize.height() + gap + textSize.height();
    // Places image and caption as one block. In a 25-wide button the content starts at 2 and is 21
    // wide, so a lone 16-pixel image starts at 2 + 5 / 2 = 4. A block wider than the content gives
    // a negative offset and sticks out on both sides.
    int x0 = content.left() + (content.width() - totalW) / 2;
    if (alignment_ == TAlignment::taLeftJustify)
        x0 = content.left();
    else if (alignment_ == TAlignment::taRightJustify)
        x0 = content.left() + content.width() - totalW;
    const int y0 = content.top() + (content.height() - totalH) / 2;
    QPoint imagePos, textPos;
    switch (layout_) {
    case TButtonLayout::blGlyphLeft:
        imagePos = QPoint(x0, y0 + (totalH - imageSize.height()) / 2);
        textPos = QPoint(x0 + imageSize.width() + gap, y0 + (totalH - textSize.height()) / 2);
        break;
    case TButtonLayout::blGlyphRight:
        textPos = QPoint(x0, y0 + (totalH - textSize.height()) / 2);
        imagePos = QPoint(x0 + textSize.width() + gap, y0 + (totalH - imageSize.height()) / 2);
        break;
    case TButtonLayout::blGlyphTop:
        imagePos = QPoint(x0 + (totalW - imageSize.width()) / 2, y0);
        textPos = QPoint(x0 + (totalW - textSize.width()) / 2, y0 + imageSize.height() + gap);
        break;
    case TButtonLayout::blGlyphBottom:
        textPos = QPoint(x0 + (totalW - textSize.width()) / 2, y0);
        imagePos = QPoint(x0 + (totalW - imageSize.width()) / 2, y0 + textSize.height() + gap);
        break;
    }
    if (list && imageIndex_ != -1) {
        int index = imageIndex_;
        bool drawEnabled = enabled;
        const bool menuDownOnly = state == TState::bsMenuDown && !OnClick && !GetAction();
        // Picks the picture by state. With image 3, hot 5, disabled 7 and no down index, a
        // disabled button draws 7, a hovered one 5 and any other 3. Dedicated pictures are drawn
        // as enabled because they already show the state; a disabled button without one draws 3
        // with drawEnabled false.
        if (downIndex_ != -1 && (pressed || menuDownOnly)) {
            index = downIndex_;
            drawEnabled = true;
        } else if (disabledIndex_ != -1) {
            drawEnabled = true;
            index = !enabled ? disabledIndex_ : (hotIndex_ != -1 && hovered ? hotIndex_ : imageIndex_);
        } else if (hotIndex_ != -1 && hovered && enabled) {
            index = hotIndex_;
        }
        list->Draw(p, imagePos.x(), imagePos.y(), index, drawEnabled);
    } else if (!actionIcon.isNull()) {
        actionIcon.paint(
            &p, QRect(imagePos, imageSize), Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    if (!caption.isEmpty()) {
        TColor c = clBtnText;
        if (state == TState::bsDown && !gradient)
            c = clHighlightText;
        else if (!enabled)
            c = clBtnShadow;
        p.setPen(ColorToQColor(c));
        p.drawText(QRect(textPos, textSize), Qt::TextShowMnemonic | Qt::AlignCenter, caption);
    }
}

// ---- TVcControlButton ------------------------------------------------------------

TVcControlButton::TVcControlButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(17, 21);
    // Clicks made with the mouse or by click() come through here; repeats from the timer call
    // OnClick directly.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TVcControlButton::SetStyle(TVcControlButtonStyle value)
{
    style_ = value;
    update();
}

void TVcControlButton::SetGlyph(const QPixmap& value)
{
    glyph_ = MaskedGlyph(value);
    // The count is worked out from the new strip and replaces the old one, so a count of one's own
    // has to be set after the glyph.
    numGlyphs_ = GlyphCount(glyph_, numGlyphs_);
    update();
}

void TVcControlButton::SetNumGlyphs(int value)
{
    // The lower bound of 1 matters to paintEvent, which divides the strip's width by this count.
    numGlyphs_ = std::clamp(value, 1, 4);
    update();
}

void TVcControlButton::SetFlat(bool value)
{
    flat_ = value;
    update();
}

void TVcControlButton::SetColor(TColor value)
{
    color_ = value;
    update();
}

void TVcControlButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled() || !repeatClicks_)
        return;
    // The timer is created at the first press that needs it and is then reused. The first repeat
    // waits for initialDelay_, the later ones for delay_.
    if (!repeatTimer_)
        repeatTimer_ = new TVcRepeatTimer(this, [this] {
            if (OnClick)
                OnClick(this);
        });
    repeatTimer_->Start(initialDelay_, delay_);
}

void TVcControlButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Stopped before the base class emits clicked, so no repeat can fire while that click's
    // handler runs, even if it opens a dialog.
    if (repeatTimer_)
        repeatTimer_->stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void TVcControlButton::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    QAbstractButton::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    // Only the flat look depends on hot_, so a raised button need not repaint.
    if (flat_)
        update();
}

void TVcControlButton::leaveEvent(QEvent* event)
{
    hot_ = false;
    QAbstractButton::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (flat_)
        update();
}

void TVcControlButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool pressed = isDown();
    QRect face = rect();
    if (!flat_) {
        face = pressed ? DrawBox(p, face, clBtnShadow) : DrawBorder(p, face, TFrameStyle::fsRaised);
        p.fillRect(face, ColorToQColor(color_));
    } else if (pressed || (hot_ && isEnabled())) {
        face = DrawBorder(p, face, pressed ? TFrameStyle::fsStatus : TFrameStyle::fsPopup);
        p.fillRect(face, ColorToQColor(color_));
    }
    switch (style_) {
    case TVcControlButtonStyle::cbsNone:
        if (!glyph_.isNull()) {
            const int w = glyph_.width() / numGlyphs_;
            // The strip holds normal, disabled and pressed frames in that order, and a missing one
            // falls back to frame 0. In a strip 48 wide with 3 glyphs each is 16 wide, so the
            // pressed one is copied from x = 32.
            const int frame = pressed && numGlyphs_ >= 3 ? 2 : (!isEnabled() && numGlyphs_ >= 2 ? 1 : 0);
            QRect g = CenterRect(rect().adjusted(1, 1, -1, -1), w, glyph_.height());
            if (pressed)
                g.translate(1, 1);
            p.drawPixmap(g.topLeft(), glyph_, QRect(frame * w, 0, w, glyph_.height()));
        }
        break;
    case TVcControlButtonStyle::cbsLeft:
    case TVcControlButtonStyle::cbsUp:
    case TVcControlButtonStyle::cbsRight:
    case TVcControlButtonStyle::cbsDown: {
        // The glyph's directions: up, down, left, right.
        const int direction = style_ == TVcControlButtonStyle::cbsUp ? 0
            : style_ == TVcControlButtonStyle::cbsDown               ? 1
            : style_ == TVcControlButtonStyle::cbsLeft               ? 2
                                                                     : 3;
        // The arrow moves one pixel right and down with the press, as the custom glyph does above.
        DrawArrowGlyph(
            p, pressed ? face.translated(1, 1) : face, TVcVisualStyle::vsClassic, isEnabled(), direction);
        break;
    }
    case TVcControlButtonStyle::cbsDropDown:
        DrawDropDownArrow(p, pressed ? face.translated(1, 1) : face, TVcVisualStyle::vsClassic, isEnabled());
        break;
    }
}
