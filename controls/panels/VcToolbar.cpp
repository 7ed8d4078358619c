/*
 * Lays out a toolbar's child widgets and, when a single row is too long, offers the cut-off tool
 * buttons in a pop-up. Child, size and visibility changes post one deferred layout request, while
 * property setters lay out at once; both ways end in PositionControls, which moves the controls,
 * adjusts the toolbar's own size and decides whether the chevron shows. The flag positioning_
 * keeps the resize events caused by that work from starting it again. The chevron fills a
 * temporary toolbar with copies of the cut-off buttons, and a clicked copy records its source,
 * which is clicked after the pop-up is gone.
 */
#include "controls/panels/VcToolbar.h"

#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/panels/VcPopup.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QCoreApplication>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ChevronWidth = 14;

// Reports the toolbar role to assistive tools and lets the caption stand in for a missing name.
class TVcToolbarAccessible : public QAccessibleWidget {
public:
    explicit TVcToolbarAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ToolBar)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the caption, which the toolbar does not
        // paint, is the fallback.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<TVcToolbar*>(widget())->GetCaption();
        return QAccessibleWidget::text(t);
    }
};

// A spacer shows nothing a screen reader could read.
class TVcSpacerAccessible : public QAccessibleWidget {
public:
    explicit TVcSpacerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Separator)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

// Presents the chevron as a menu button. It paints arrows and no text, so a fixed name is read out
// for it.
class TVcChevronAccessible : public QAccessibleWidget {
public:
    explicit TVcChevronAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ButtonMenu)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Скрытые кнопки");
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return { pressAction(), showMenuAction() }; }
    void doAction(const QString& name) override
    {
        // Press and show-menu lead to the same pop-up, as a mouse click does.
        if (name == pressAction() || name == showMenuAction())
            static_cast<TVcToolbarPopupButton*>(widget())->Popup();
    }
};

} // namespace

// The static_casts in the interfaces above are valid because of this pairing of widget class and
// interface class.
VC_ACCESSIBLE(TVcToolbar, TVcToolbarAccessible);
VC_ACCESSIBLE(TVcSpacer, TVcSpacerAccessible);
VC_ACCESSIBLE(TVcToolbarPopupButton, TVcChevronAccessible);

TVcCustomizeCaptions::TVcCustomizeCaptions(QObject* owner)
    : QObject(owner)
{
}

TVcToolbar::TVcToolbar(QWidget* parent)
    : TVcCustomPanel(parent)
{
    customizeCaptions_ = new TVcCustomizeCaptions(this);
    // The base class setters are called by name: the toolbar's own border setters would switch
    // autoStyle_ off and start a layout during construction.
    TVcCustomPanel::SetBorderInner(TFrameStyleEx::fsNone);
    TVcCustomPanel::SetBorderOuter(TFrameStyleEx::fsGroove);
    TVcCustomPanel::SetBorderSides(TSides { TSide::sdTop });
    SetBorderWidth(0);
    TVcCustomPanel::SetAlign(TAlign::alTop);
    SetShowDockClientCaptions(false);
    resize(32, 32);
}

TVcToolbar::~TVcToolbar()
{
    // The children go after this destructor; none of their removals lays out.
    positioning_ = true;
}

// Defers the layout to the event loop. A burst of changes, such as ten children added in a row,
// posts one event, because layoutPending_ stays set until event() handles the request.
void TVcToolbar::RequestLayout()
{
    if (layoutPending_)
        return;
    layoutPending_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void TVcToolbar::SetRowHeight(int value)
{
    if (!ChangeField(rowHeight_, value))
        return;
    PositionControls();
    update();
}

void TVcToolbar::SetMargin(int value)
{
    if (!ChangeField(margin_, value))
        return;
    PositionControls();
    update();
}

void TVcToolbar::SetTopMargin(int value)
{
    if (!ChangeField(topMargin_, value))
        return;
    PositionControls();
    update();
}

void TVcToolbar::SetWrapControls(bool value)
{
    if (!ChangeField(wrapControls_, value))
        return;
    PositionControls();
    update();
}

void TVcToolbar::SetAutoResize(bool value)
{
    if (value && parentWidget()) {
        // The parent is compared by its exact class name, so a subclass with a name of its own
        // does not match. A refused true carries on as false and can still switch a running
        // auto-resize off.
        const QByteArray parentClass = parentWidget()->metaObject()->className();
        if (parentClass == "TPageScroller" || parentClass == "TToolbar")
            value = false;
    }
    if (autoResize_ == value)
        return;
    autoResize_ = value;
    if (!value) {
        // The size it took stays, free to change again.
        const QSize size = this->size();
        // PositionControls pins a dimension with setFixedWidth or setFixedHeight. Lifting both
        // limits undoes that, and the saved size is then put back.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    }
    PositionControls();
    update();
}

void TVcToolbar::SetAutoStyle(bool value)
{
    if (autoStyle_ == value)
        return;
    // Switching the style off leaves the present borders in place; switching it on recomputes them
    // for the current alignment.
    autoStyle_ = value;
    if (value)
        ApplyAutoStyle(GetAlign());
}

void TVcToolbar::ApplyAutoStyle(TAlign align)
{
    // The border setters below take a call as a manual change and clear autoStyle_ unless this
    // flag is up. It has to stay up until the last of them has run.
    applyingAutoStyle_ = true;
    SetBorderInner(TFrameStyleEx::fsNone);
    SetBorderOuter(showDivider_ ? TFrameStyleEx::fsGroove : TFrameStyleEx::fsNone);
    switch (align) {
    case TAlign::alBottom:
        SetBorderSides(TSides { TSide::sdBottom });
        break;
    case TAlign::alLeft:
        SetBorderSides(TSides { TSide::sdLeft });
        break;
    case TAlign::alRight:
        SetBorderSides(TSides { TSide::sdRight });
        break;
    // Alignments other than bottom, left and right, including none, get the divider on top.
    default:
        SetBorderSides(TSides { TSide::sdTop });
        break;
    }
    applyingAutoStyle_ = false;
    update();
}

void TVcToolbar::SetShowDivider(bool value)
{
    if (showDivider_ == value)
        return;
    showDivider_ = value;
    // Goes straight to the base class so that autoStyle_ survives; the override would count this
    // as a border set by hand.
    TVcCustomPanel::SetBorderOuter(value ? TFrameStyleEx::fsGroove : TFrameStyleEx::fsNone);
}

void TVcToolbar::SetBorderInner(TFrameStyleEx value)
{
    if (!applyingAutoStyle_)
        autoStyle_ = false;
    TVcCustomPanel::SetBorderInner(value);
    PositionControls();
}

void TVcToolbar::SetBorderOuter(TFrameStyleEx value)
{
    if (!applyingAutoStyle_)
        autoStyle_ = false;
    TVcCustomPanel::SetBorderOuter(value);
    PositionControls();
}

void TVcToolbar::SetBorderSides(TSides value)
{
    if (!applyingAutoStyle_)
        autoStyle_ = false;
    TVcCustomPanel::SetBorderSides(value);
    PositionControls();
}

void TVcToolbar::SetAlign(TAlign value)
{
    // The base class takes the new alignment first, because PositionControls reads it back through
    // GetAlign() to choose which dimension to fix.
    TVcCustomPanel::SetAlign(value);
    if (autoStyle_)
        ApplyAutoStyle(value);
    if (autoResize_) {
        if (value == TAlign::alLeft || value == TAlign::alRight)
            setFixedWidth(32);
        else
            setFixedHeight(32);
    }
    PositionControls();
}

void TVcToolbar::SetVisualStyle(TVcVisualStyle value)
{
    TVcCustomPanel::SetVisualStyle(value);
    NotifyVisualStyle();
}

void TVcToolbar::SetGradientColorStyle(TVcGradientColorStyle value)
{
    TVcCustomPanel::SetGradientColorStyle(value);
    NotifyVisualStyle();
}

// Refreshes the look of the buttons and the chevron without a layout, unlike NotifyButtons, whose
// callers change settings that can alter button sizes.
void TVcToolbar::NotifyVisualStyle()
{
    for (QObject* o : children())
        if (auto* b = qobject_cast<TVcToolButton*>(o))
            b->ApplyToolbarSettings();
    if (chevron_)
        chevron_->update();
}

void TVcToolbar::SetBackground(const QPixmap& value)
{
    background_ = value;
    update();
}

void TVcToolbar::SetOrientation(TOrientation value)
{
    if (orientation_ == value)
        return;
    orientation_ = value;
    // Spacers swap their width and height here, before the layout below measures them along the
    // new direction.
    for (QObject* o : children())
        if (auto* spacer = qobject_cast<TVcSpacer*>(o))
            spacer->SetOrientation(value);
    PositionControls();
}

void TVcToolbar::NotifyButtons()
{
    for (QObject* o : children())
        if (auto* b = qobject_cast<TVcToolButton*>(o))
            b->ApplyToolbarSettings();
    PositionControls();
}

void TVcToolbar::SetShowButtonCaptions(bool value)
{
    showButtonCaptions_ = value;
    // A button setting changed on its own no longer matches a preset, so the mode falls to
    // ttoCustom. SetTextOptions raises the flag to keep its own calls from doing this. The three
    // setters below follow the same rule.
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonLayout(TButtonLayout value)
{
    buttonLayout_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonWidth(int value)
{
    buttonWidth_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonHeight(int value)
{
    buttonHeight_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

// Sets the button settings together with the matching row height. A row is measured across the
// layout direction: 60 by 40 buttons give rows of 40 in a horizontal toolbar and 60 in a vertical
// one.
void TVcToolbar::SetButtonSize(int width, int height, bool showCaptions)
{
    SetShowButtonCaptions(showCaptions);
    SetButtonWidth(width);
    SetButtonHeight(height);
    rowHeight_ = orientation_ == TOrientation::orHorizontal ? height : width;
    PositionControls();
}

void TVcToolbar::SetTextOptions(TVcToolbarTextOptions value)
{
    if (textOptions_ == value)
        return;
    // Held up while the preset's values go through the public setters, which would otherwise reset
    // the mode to ttoCustom midway.
    updatingTextOptions_ = true;
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    switch (value) {
    case TVcToolbarTextOptions::ttoNoTextLabels:
        SetButtonLayout(TButtonLayout::blGlyphLeft);
        SetButtonSize(25, 25, false);
        rowHeight_ = 25;
        break;
    case TVcToolbarTextOptions::ttoShowTextLabels:
        SetButtonLayout(TButtonLayout::blGlyphTop);
        SetButtonSize(60, 40, true);
        rowHeight_ = horizontal ? 40 : 60;
        break;
    case TVcToolbarTextOptions::ttoSelectiveTextOnRight:
        SetButtonLayout(TButtonLayout::blGlyphLeft);
        SetButtonSize(60, 25, true);
        rowHeight_ = horizontal ? 25 : 60;
        break;
    // Custom has no values of its own: the present sizes and captions stay and just the mode
    // changes.
    case TVcToolbarTextOptions::ttoCustom:
        break;
    }
    textOptions_ = value;
    updatingTextOptions_ = false;
    PositionControls();
}

void TVcToolbar::SetImages(TImageList* value)
{
    // Drops the link to the previous list, so that later changes in it no longer repaint this
    // toolbar's children.
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    // With the toolbar as the context object, Qt removes the connection when the toolbar is
    // destroyed, so the captured pointer is not used after that.
    if (images_)
        connect(images_, &TImageList::Changed, this, [this] {
            for (QObject* o : children())
                if (auto* w = qobject_cast<QWidget*>(o))
                    w->update();
        });
    NotifyButtons();
    update();
}

std::vector<QWidget*> TVcToolbar::ToolbarControls() const
{
    std::vector<QWidget*> out;
    // Entries whose widget was deleted or moved to another parent are passed over here;
    // PositionControls is what removes them from the list.
    for (const QPointer<QWidget>& w : controls_)
        if (w && w->parentWidget() == this)
            out.push_back(w);
    return out;
}

void TVcToolbar::MoveControl(QWidget* control, int index)
{
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    // The index counts places after the control has been taken out. With A, B, C, moving A to 2
    // leaves B, C and inserts at the end, giving B, C, A. Indexes out of range are clamped to the
    // nearest end, and a control that is not listed changes nothing.
    index = std::clamp(index, 0, static_cast<int>(controls_.size()));
    controls_.insert(controls_.begin() + index, control);
    PositionControls();
}

void TVcToolbar::ChildAdded(QWidget* child)
{
    // A child that is already listed keeps its place and is not entered twice.
    if (child == chevron_ || std::find(controls_.begin(), controls_.end(), child) != controls_.end())
        return;
    controls_.emplace_back(child);
    // The filter lets the toolbar notice when the child is shown, hidden or resized, each of which
    // calls for a new layout.
    child->installEventFilter(this);
    if (auto* spacer = qobject_cast<TVcSpacer*>(child))
        spacer->SetOrientation(orientation_);
    RequestLayout();
}

// Collects the stored order as names; Loaded later turns them into widgets. Entries with another
// name go to the base class.
bool TVcToolbar::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    if (!SameIdentifier(name, "ToolbarControls"))
        return TVcCustomPanel::ReadStoredEntry(name, value);
    if (value.Kind != TStoredKind::List)
        throw EStoredValueError("TVcToolbar.ToolbarControls: a list of names is expected", 0);
    std::vector<std::string> names;
    for (const TStoredValue& item : value.Items) {
        if (!item.IsIdentifier())
            throw EStoredValueError("TVcToolbar.ToolbarControls: a list of names is expected", 0);
        // A repeated name counts once, at its first position, compared by the same identifier rule
        // that Loaded uses to find the control.
        const bool known = std::any_of(
            names.begin(), names.end(), [&](const std::string& n) { return SameIdentifier(n, item.Text); });
        if (!known)
            names.push_back(item.Text);
    }
    // The names are gathered in a local list first, so an entry that throws halfway leaves the
    // earlier storedNames_ untouched.
    storedNames_ = std::move(names);
    return true;
}

std::vector<std::pair<std::string, TStoredValue>> TVcToolbar::StoredEntries() const
{
    std::vector<QWidget*> listed = ToolbarControls();
    // A toolbar without controls writes no entry at all rather than an empty list.
    if (listed.empty())
        return {};
    TStoredValue list;
    list.Kind = TStoredKind::List;
    for (QWidget* w : listed)
        list.Items.push_back(TStoredValue::MakeIdentifier(w->objectName().toStdString()));
    return { { "ToolbarControls", list } };
}

// Replaces the order of addition with the stored one. With children A, B, C and stored names C, X,
// A, where X does not exist, the result is C, A, B.
void TVcToolbar::Loaded()
{
    if (!storedNames_.empty()) {
        QWidget* owner = window();
        std::vector<QPointer<QWidget>> ordered;
        for (const std::string& name : storedNames_) {
            QWidget* found = nullptr;
            for (QWidget* w : owner->findChildren<QWidget*>()) {
                if (SameIdentifier(w->objectName().toStdString(), name)) {
                    found = w;
                    break;
                }
            }
            if (!found)
                continue;
            // The search covers the whole window, so a name may lead to a control that sits
            // elsewhere; such a control is not pulled into this toolbar.
            if (found->parentWidget() != this)
                continue;
            if (std::find(ordered.begin(), ordered.end(), found) == ordered.end())
                ordered.emplace_back(found);
        }
        // A child the names miss goes after them, in the order it was added
        // (a name of a control gone or moved elsewhere leaves it unnamed).
        for (const QPointer<QWidget>& w : controls_)
            if (w && std::find(ordered.begin(), ordered.end(), w) == ordered.end())
                ordered.push_back(w);
        controls_ = std::move(ordered);
        // Once used, the names are dropped, so a second call does not undo a later MoveControl.
        storedNames_.clear();
    }
    if (autoStyle_)
        ApplyAutoStyle(GetAlign());
    PositionControls();
}

// Shows or hides the chevron and records the state in controlsHidden_. The widget is created the
// first time it is needed and then kept, hidden while the controls fit.
void TVcToolbar::ShowChevron(bool show)
{
    controlsHidden_ = show;
    if (show && !chevron_) {
        chevron_ = new TVcToolbarPopupButton(this);
        // It joined the list as a child before it was known as the chevron.
        controls_.erase(std::remove(controls_.begin(), controls_.end(), chevron_), controls_.end());
        // The chevron is not a laid-out control, so its own showing, hiding and resizing must not
        // request a layout.
        chevron_->removeEventFilter(this);
    }
    if (!chevron_)
        return;
    TColor frame;
    int adjustment;
    GetFrameColors(frame, adjustment);
    chevron_->SetFrameColor(AdjustColor(frame, adjustment));
    if (show) {
        chevron_->setGeometry(width() - ChevronWidth, 0, ChevronWidth, height());
        // The controls under the right end are siblings of the chevron, so it has to be raised
        // above them.
        chevron_->raise();
    }
    chevron_->setVisible(show);
    update();
}

TVcToolbarPopupButton* TVcToolbar::Chevron() const
{
    // The widget may exist while hidden, so the flag decides, not the pointer.
    return controlsHidden_ ? chevron_ : nullptr;
}

// Walks the list once, placing controls one after another along the toolbar and counting rows,
// then fits the toolbar to the result and updates the chevron. Dead and moved entries are removed
// first, so the loop can use the pointers unchecked.
void TVcToolbar::PositionControls()
{
    // Fixing the size or moving children below can send resize and show events that lead back
    // here; the inner call returns at once.
    if (positioning_)
        return;
    positioning_ = true;
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                        [this](const QPointer<QWidget>& w) { return !w || w->parentWidget() != this; }),
        controls_.end());
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int position = margin_;
    int row = 1;
    int extent = 0;
    int index = 0;
    for (const QPointer<QWidget>& w : controls_) {
        const int i = index++;
        // isHidden() is used instead of isVisible() because controls of a toolbar that is not on
        // screen yet are not visible but still need their places.
        if (w->isHidden())
            continue;
        const int length = horizontal ? w->width() : w->height();
        const int room = horizontal ? width() : height();
        // A control that would pass the far margin starts a new row. With a width of 100, a margin
        // of 4 and buttons of 25, three end at 79, the fourth would end at 104, past 96, and so
        // goes to row 2. The first entry in the list stays in row 1 even when it is too long.
        if (wrapControls_ && i >= 1 && room - margin_ < position + length) {
            position = margin_;
            ++row;
        }
        if (horizontal) {
            // Centres the control in its row: with rows of 25 and a top margin of 2, a control 21
            // high in row 1 gets y = 2 + 12 - 10 = 4.
            const int y = (row - 1) * rowHeight_ + topMargin_ + rowHeight_ / 2 - w->height() / 2;
            // Right to left, the same position is counted from the right edge: in a width of 200,
            // a button of 25 at position 4 gets x = 171.
            const int x = rtl ? width() - w->width() - position : position;
            w->move(x, y);
        } else {
            const int x = (row - 1) * rowHeight_ + margin_ + rowHeight_ / 2 - w->width() / 2;
            w->move(x, position);
        }
        position += length;
        extent = std::max(extent, position);
    }
    // One dimension is fitted, chosen by orientation and alignment; other alignments keep their
    // size. A horizontal toolbar aligned to the top with two rows of 25 and a top margin of 2
    // becomes 54 high. Aligned to the left, two buttons of 25 with a margin of 4 reach an extent
    // of 54 and make it 58 wide. With no control shown the extent is 0 and that length is left
    // alone.
    if (autoResize_) {
        const TAlign align = GetAlign();
        const bool across = align == TAlign::alLeft || align == TAlign::alRight;
        const bool along = align == TAlign::alNone || align == TAlign::alTop || align == TAlign::alBottom;
        if (horizontal) {
            if (across && extent != 0)
                setFixedWidth(margin_ + extent);
            else if (along)
                setFixedHeight(rowHeight_ * row + 2 * topMargin_);
        } else {
            if (along && extent != 0)
                setFixedHeight(margin_ + extent);
            else if (across)
                setFixedWidth(rowHeight_ * row + 2 + topMargin_);
        }
    }
    // The chevron stands for the controls past the right end of a toolbar
    // that does not wrap.
    bool hidden = false;
    if (!wrapControls_ && horizontal && !controls_.empty()) {
        QWidget* last = controls_.back();
        hidden = width() - margin_ < last->x() + last->width();
    }
    // Besides a change of state, this catches a toolbar whose width changed while the chevron was
    // up: the chevron must follow the right end.
    if (hidden != controlsHidden_ || (hidden && chevron_ && chevron_->x() != width() - ChevronWidth))
        ShowChevron(hidden);
    positioning_ = false;
}

bool TVcToolbar::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        // Children that are windows of their own, such as dialogs, take no place in the layout.
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()); w && !w->isWindow())
            ChildAdded(w);
        break;
    case QEvent::ChildRemoved:
        // The removed child's entry stays in controls_ until the requested layout drops it.
        if (!positioning_)
            RequestLayout();
        break;
    case QEvent::LayoutRequest:
        // Cleared before the work, so that a change made during this layout can queue another
        // request.
        layoutPending_ = false;
        // Buttons get the toolbar's settings here and not on ChildAdded, because Qt sends that
        // event while a child built with this parent is still under construction.
        for (QObject* o : children())
            if (auto* b = qobject_cast<TVcToolButton*>(o))
                b->ApplyToolbarSettings();
        PositionControls();
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Only a change of its own Visible: a window shown shows its children too.
        if (const bool visible = !(testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden());
            visible != visible_) {
            // Stored before the handler runs, so a handler that shows or hides the toolbar itself
            // is compared with the new state.
            visible_ = visible;
            if (OnVisibleChanged)
                OnVisibleChanged(this);
        }
        break;
    default:
        break;
    }
    return TVcCustomPanel::event(e);
}

bool TVcToolbar::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
        // Events that arrive during a layout come from the layout itself and are ignored. The
        // filter just observes and passes the event on to the base class.
        if (!positioning_)
            RequestLayout();
        break;
    default:
        break;
    }
    return TVcCustomPanel::eventFilter(watched, e);
}

void TVcToolbar::resizeEvent(QResizeEvent* event)
{
    TVcCustomPanel::resizeEvent(event);
    // A new width can change the wrapping or bring the chevron up or down. When the resize came
    // from PositionControls itself, positioning_ stops this call.
    PositionControls();
}

void TVcToolbar::showEvent(QShowEvent* event)
{
    TVcCustomPanel::showEvent(event);
    PositionControls();
}

void TVcToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintPanel(p);
    // The size check also protects the divisions below from a zero divisor.
    if (!background_.isNull() && background_.width() > 0 && background_.height() > 0) {
        // Inside the borders once more: the picture keeps off the divider's band.
        const QRect r = ClientRect().marginsRemoved(contentsMargins());
        p.save();
        p.setClipRect(r);
        // The tile counts round up: a width of 100 with a picture of 32 gives (100 + 31) / 32 = 4
        // columns, and the clip cuts off the surplus.
        const int columns = (ClientRect().width() + background_.width() - 1) / background_.width();
        const int rows = (ClientRect().height() + background_.height() - 1) / background_.height();
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                p.drawPixmap(r.left() + column * background_.width(), r.top() + row * background_.height(),
                    background_);
        p.restore();
    }
    DoPaint(p);
    if (chevron_ && controlsHidden_)
        chevron_->update();
}

// Deliberately empty: the caption is not painted and serves as the accessible name instead.
void TVcToolbar::DrawCaption(QPainter&, QRect) { }

// ---- TVcToolbarPopupButton --------------------------------------------------------

TVcToolbarPopupButton::TVcToolbarPopupButton(TVcToolbar* toolbar)
    : QWidget(toolbar)
    , toolbar_(toolbar)
{
    // paintEvent covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicking the chevron must not take the keyboard focus from the control in use.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TVcToolbarPopupButton::SetFrameColor(TColor value)
{
    frameColor_ = value;
    update();
}

void TVcToolbarPopupButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    tracking_ = true;
    pressed_ = true;
    update();
}

// While the button is held, the pressed look follows the pointer in and out of the chevron.
// Releasing outside therefore cancels the click.
void TVcToolbarPopupButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != pressed_) {
        pressed_ = inside;
        update();
    }
}

void TVcToolbarPopupButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tracking_)
        return;
    // Ended before the pop-up runs, so mouse moves meanwhile do not touch pressed_. That flag is
    // cleared after Popup returns, which keeps the chevron drawn as pressed while the pop-up is
    // up.
    tracking_ = false;
    const bool run = pressed_;
    if (run)
        Popup();
    pressed_ = false;
    update();
}

void TVcToolbarPopupButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    DrawBox(p, r, frameColor_);
    r.adjust(1, 1, -1, -1);
    if (toolbar_->GetVisualStyle() == TVcVisualStyle::vsGradient) {
        TColor start, stop;
        toolbar_->GetGradientColors(start, stop);
        PaintGradient(p, r, toolbar_->GetGradientDirection(), start, stop);
    } else {
        const TColor color = toolbar_->GetColor();
        p.fillRect(r, ColorToQColor(pressed_ ? DarkerColor(color, 20) : color));
    }
    // Two small arrows pointing right, one above the other row of pixels
    // apart: the sign that more controls follow.
    const QColor glyph(Qt::black);
    const int x0 = (width() - 7) / 2 + (pressed_ ? 1 : 0);
    const int y0 = 6 + (pressed_ ? 1 : 0);
    // The arrows stand side by side, 4 pixels apart. For each, the two strokes start at rows 0 and
    // 4, step one pixel right per row and meet at row 2, the tip. A pressed chevron shifts both by
    // one pixel.
    for (int arrow = 0; arrow < 2; ++arrow) {
        const int x = x0 + arrow * 4;
        for (int i = 0; i < 3; ++i) {
            p.fillRect(x + i, y0 + i, 2, 1, glyph);
            p.fillRect(x + i, y0 + 4 - i, 2, 1, glyph);
        }
    }
}

// Builds the pop-up toolbar, runs it and then clicks the chosen source. The call stays here until
// the pop-up has closed.
void TVcToolbarPopupButton::Popup()
{
    // A second call while the pop-up is still up does nothing.
    if (popup_ || !window())
        return;
    result_ = nullptr;
    // Owned by the chevron while it is up, freed afterwards.
    auto* panel = new TVcPopupPanel(this);
    popup_ = panel;
    panel->hide();
    panel->setFont(font());
    panel->SetAlignment(TAlignment::taRightJustify);
    auto* bar = new TVcToolbar(panel);
    popupToolbar_ = bar;
    // Setting the borders by hand turns the bar's AutoStyle off. This has to come before SetAlign,
    // which would otherwise replace them with the automatic divider.
    bar->SetBorderOuter(TFrameStyleEx::fsFlat);
    bar->SetBorderSides(AllSides);
    bar->SetAlign(TAlign::alNone);
    // Room for three buttons a row: with buttons of 25 the width is 83, and with the bar's own
    // margin of 4 the third ends at 79, exactly at the limit. A fourth wraps.
    bar->resize(3 * toolbar_->GetButtonWidth() + 8, bar->height());
    bar->SetBackground(toolbar_->GetBackground());
    bar->setLayoutDirection(toolbar_->layoutDirection());
    bar->SetButtonHeight(toolbar_->GetButtonHeight());
    bar->SetButtonLayout(toolbar_->GetButtonLayout());
    bar->SetButtonWidth(toolbar_->GetButtonWidth());
    bar->SetGradientColorStart(toolbar_->GetGradientColorStart());
    bar->SetGradientColorStop(toolbar_->GetGradientColorStop());
    bar->SetGradientColorStyle(toolbar_->GetGradientColorStyle());
    bar->SetGradientDirection(toolbar_->GetGradientDirection());
    bar->SetImages(toolbar_->GetImages());
    bar->SetRowHeight(toolbar_->GetRowHeight());
    bar->SetShowButtonCaptions(toolbar_->GetShowButtonCaptions());
    // Comes after the button setters, which leave the bar in ttoCustom. A preset is thus seen as a
    // change and applied in full, while ttoCustom returns early and keeps the values just copied.
    bar->SetTextOptions(toolbar_->GetTextOptions());
    bar->SetVisualStyle(toolbar_->GetVisualStyle());
    bar->SetColor(toolbar_->GetVisualStyle() == TVcVisualStyle::vsGradient ? clWindow : toolbar_->GetColor());
    // A click on the bar itself closes the pop-up without recording a source, so no button is
    // clicked.
    bar->OnClick = [this](QObject*) { ClosePopup(nullptr); };
    const int limit = toolbar_->width() - toolbar_->GetMargin();
    for (QWidget* w : toolbar_->ToolbarControls()) {
        auto* source = qobject_cast<TVcToolButton*>(w);
        // A button that is cut off just partly counts as hidden too, by the same right margin that
        // PositionControls uses. Controls that are not tool buttons get no copy. The bar owns the
        // copies as its children.
        if (source && !source->isHidden() && source->x() + source->width() > limit)
            new TVcPopupToolButton(bar, source, this);
    }
    // Adding the copies merely posted a layout request, and the panel needs the bar's final size
    // now.
    bar->PositionControls();
    panel->AdjustSize();
    const bool accepted = panel->Popup(this);
    // Takes the bar and the copies with it, and the guarded pointer turns null, which allows the
    // next Popup.
    delete popup_;
    // Held as a guarded pointer because the source may be deleted before it is clicked. The member
    // is cleared first so that no old choice remains for the next pop-up.
    QPointer<TVcToolButton> source = result_;
    result_ = nullptr;
    if (accepted && source)
        source->Click();
}

void TVcToolbarPopupButton::ClosePopup(TVcToolButton* source)
{
    if (source)
        result_ = source;
    if (popup_)
        popup_->Close();
}

// ---- TVcPopupToolButton -----------------------------------------------------------

TVcPopupToolButton::TVcPopupToolButton(
    TVcToolbar* toolbar, TVcToolButton* source, TVcToolbarPopupButton* chevron)
    : TVcToolButton(toolbar)
    , source_(source)
    , chevron_(chevron)
{
    const QMetaObject* meta = &TVcToolButton::staticMetaObject;
    // Starting at QWidget's property count skips what QObject and QWidget declare, such as name,
    // geometry and visibility, and copies what the tool button classes add. The inherited settings
    // that are wanted, namely font, tool tip, enabled state and size, are copied by hand below.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        if (prop.isWritable())
            prop.write(this, prop.read(source));
    }
    setFont(source->font());
    setToolTip(source->toolTip());
    setEnabled(source->isEnabled());
    SetAction(source->GetAction());
    OnClick = source->OnClick;
    OnDropDown = source->OnDropDown;
    resize(source->size());
}

void TVcPopupToolButton::Click()
{
    // The copy does not run its own OnClick. If the source has been deleted meanwhile, the guarded
    // pointer is null and the pop-up simply closes.
    chevron_->ClosePopup(source_);
}

// ---- TVcSpacer --------------------------------------------------------------------

TVcSpacer::TVcSpacer(QWidget* parent)
    : QWidget(parent)
{
    resize(8, 25);
}

void TVcSpacer::SetGrooved(bool value)
{
    grooved_ = value;
    update();
}

void TVcSpacer::SetOrientation(TOrientation value)
{
    // Without this test, setting the same orientation twice would swap the sides back.
    if (orientation_ == value)
        return;
    orientation_ = value;
    resize(height(), width());
}

void TVcSpacer::paintEvent(QPaintEvent*)
{
    if (!grooved_)
        return;
    QPainter p(this);
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor light = ColorToQColor(clBtnHighlight);
    // The groove runs along the longer side, judged by the actual size and not by orientation_. A
    // spacer of 8 by 25 draws a shadow line at x = 3 and a light line at x = 4, which together
    // look engraved.
    if (width() > height()) {
        const int y = height() / 2 - 1;
        p.fillRect(1, y, width() - 1, 1, shadow);
        p.fillRect(1, y + 1, width() - 1, 1, light);
    } else {
        const int x = width() / 2 - 1;
        p.fillRect(x, 1, 1, height() - 1, shadow);
        p.fillRect(x + 1, 1, 1, height() - 1, light);
    }
}
