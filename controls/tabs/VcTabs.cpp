/*
 * Keeps the state of a tab control and turns mouse, keys, accelerators, drags and buttons into
 * selection changes. Most setters store a value and, when it differs, either mark the layout dirty
 * through Invalidate or only repaint. Between BeginLoading and Loaded, SetTabIndex stores the
 * index unchecked; Loaded then sends it through the normal path. Clicks go through SetTabIndex,
 * which asks CanSelectTab and then notifies; key handling asks CanSelectTab first and selects
 * through SetTabIndexInternally. Qt events, timer ticks and shortcuts run inside Guarded, so a
 * standard exception from a handler is reported and stops there.
 */
#include "controls/tabs/VcTabs.h"

#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcTabButtons.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolTip>

#include <algorithm>

// ---- Data -------------------------------------------------------------------------------

void TVcTabData::Assign(const TVcTabData& source)
{
    // Left, Top, Right, Bottom and Row keep the target's own values, so its last computed
    // rectangle survives the copy.
    Caption = source.Caption;
    Color = source.Color;
    DisabledIndex = source.DisabledIndex;
    Enabled = source.Enabled;
    Hint = source.Hint;
    ImageIndex = source.ImageIndex;
    Visible = source.Visible;
}

void TVcTabDataList::SetItem(int index, std::unique_ptr<TVcTabData> item)
{
    // at() throws std::out_of_range for a bad index, Count() included, so this cannot append.
    // Pointers obtained earlier from Items(index) dangle afterwards.
    items_.at(index) = std::move(item);
}

TVcTabData* TVcTabDataList::Add()
{
    // Each record is its own heap object, so the returned pointer stays valid when the vector
    // grows, until the record is replaced or the list is cleared.
    items_.push_back(std::make_unique<TVcTabData>());
    return items_.back().get();
}

void TVcTabDataList::Assign(const TVcTabDataList& source)
{
    // Without this test, clear() would destroy the very records that are about to be copied.
    if (&source == this)
        return;
    items_.clear();
    for (const auto& item : source.items_)
        items_.push_back(std::make_unique<TVcTabData>(*item));
}

void TVcTabColors::SetHighlightBar(TColor value)
{
    if (ChangeField(highlightBar_, value))
        emit Changed();
}

void TVcTabColors::SetShadow(TColor value)
{
    if (ChangeField(shadow_, value))
        emit Changed();
}

void TVcTabColors::SetUnselected(TColor value)
{
    if (ChangeField(unselected_, value))
        emit Changed();
}

void TVcTextColors::SetDisabled(TColor value)
{
    if (ChangeField(disabled_, value))
        emit Changed();
}

void TVcTextColors::SetSelected(TColor value)
{
    if (ChangeField(selected_, value))
        emit Changed();
}

void TVcTextColors::SetUnselected(TColor value)
{
    if (ChangeField(unselected_, value))
        emit Changed();
}

void TVcTabColors::Assign(const TVcTabColors& source)
{
    highlightBar_ = source.highlightBar_;
    shadow_ = source.shadow_;
    unselected_ = source.unselected_;
    // The fields are written directly so that listeners get one signal for the whole set, not one
    // per colour.
    emit Changed();
}

void TVcTextColors::Assign(const TVcTextColors& source)
{
    disabled_ = source.disabled_;
    selected_ = source.selected_;
    unselected_ = source.unselected_;
    emit Changed();
}

// ---- Region cache -----------------------------------------------------------------------

void TVcTabRegionCache::SetCapacity(int value)
{
    // Zero cannot work: Add returns a reference to the front entry, which Trim would already have
    // removed.
    if (value == 0 || value < -1)
        throw EVcTabControlError("Capacity must be -1 (to cache all regions) or > 0");
    capacity_ = value;
    Trim();
}

void TVcTabRegionCache::Trim()
{
    if (capacity_ < 0)
        return;
    // The back holds the entry unused for longest. With capacity 2 and four entries, the last two
    // go.
    while (static_cast<int>(items_.size()) > capacity_)
        items_.pop_back();
}

const QRegion* TVcTabRegionCache::Find(const QRect& rect)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->first == rect) {
            // splice relinks the node without copying the region. The returned pointer lives only
            // until the entry is trimmed or cleared; at capacity 1 the next Add ends it.
            items_.splice(items_.begin(), items_, it);
            return &items_.front().second;
        }
    return nullptr;
}

const QRegion& TVcTabRegionCache::Add(const QRect& rect, const QRegion& region)
{
    // No search for an existing entry is made, so call Find first; adding the same rectangle twice
    // would take two places.
    items_.emplace_front(rect, region);
    Trim();
    return items_.front().second;
}

// ---- Construction and loading -------------------------------------------------------------

TVcCustomTabControl::TVcCustomTabControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so painting has to cover every pixel of the control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is down, and hot tracking would
    // not start.
    setMouseTracking(true);
    resize(300, 100);
    // Both colour sets are children of the control and are never replaced, only assigned to, so
    // the connections below hold for its whole life.
    tabColors_ = new TVcTabColors(this);
    textColors_ = new TVcTextColors(this);
    connect(tabColors_, &TVcTabColors::Changed, this, [this] { update(); });
    connect(textColors_, &TVcTextColors::Changed, this, [this] { update(); });
    hotTimer_.setInterval(60);
    // A timeout arrives through the timer object, not through this control's event(), so it needs
    // its own Guarded.
    connect(&hotTimer_, &QTimer::timeout, this, [this] { Guarded([this] { HotTrackTick(); }); });
    dragTimer_.setInterval(400);
    connect(&dragTimer_, &QTimer::timeout, this, [this] { Guarded([this] { DragScrollTick(); }); });
}

TVcCustomTabControl::~TVcCustomTabControl()
{
    hotTimer_.stop();
    dragTimer_.stop();
}

void TVcCustomTabControl::Loaded()
{
    // Must be cleared before SetTabIndex below, which would otherwise only store the index again.
    loading_ = false;
    // The control's own tool tip is kept before hot tracking starts to overwrite it with tab
    // hints.
    savedHint_ = toolTip();
    hintSaved_ = true;
    const int loadedIndex = tabIndex_;
    // Starting from -1 keeps SetTabIndex from returning early on an equal value. The loaded index
    // then passes the range check and OnChanging; index 2 with only two tabs ends as -1, without a
    // signal.
    tabIndex_ = -1;
    layoutDirty_ = true;
    SetTabIndex(loadedIndex);
    // SetTextOrientation leaves the font alone during loading, so it is done here.
    if (textOrientation_ == TOrientation::orVertical)
        UseOutlineFont();
    Invalidate();
}

void TVcCustomTabControl::Invalidate()
{
    // Only the flag is set, so several setters in a row cost no layout pass here.
    layoutDirty_ = true;
    update();
}

void TVcCustomTabControl::TabsChanged()
{
    // Captions may have changed, so the Alt shortcuts are rebuilt from them each time.
    UpdateAccelerators();
    Invalidate();
    if (!loading_)
        CheckClientRect();
}

void ReportTabHandlerError(const std::exception& error)
{
    // The text goes through "%s" so that a percent sign in the message is not read as a format.
    qWarning("Tab control: %s", error.what());
}

// ---- Properties ---------------------------------------------------------------------------

void TVcCustomTabControl::SetBoldCurrentTab(bool value)
{
    if (ChangeField(boldCurrentTab_, value))
        Invalidate();
}

void TVcCustomTabControl::SetImageAlignment(TVcTabHorzAlignment value)
{
    if (ChangeField(imageAlignment_, value))
        Invalidate();
}

void TVcCustomTabControl::SetImageAlignmentVertical(TVcTabVertAlignment value)
{
    if (ChangeField(imageAlignmentVertical_, value))
        Invalidate();
}

void TVcCustomTabControl::SetImagePosition(TVcTabImagePosition value)
{
    if (ChangeField(imagePosition_, value))
        Invalidate();
}

void TVcCustomTabControl::SetMultiLine(bool value)
{
    if (ChangeField(multiLine_, value))
        Invalidate();
}

void TVcCustomTabControl::SetShowCardFrame(bool value)
{
    if (ChangeField(showCardFrame_, value))
        Invalidate();
}

void TVcCustomTabControl::SetSoftCorners(bool value)
{
    if (ChangeField(softCorners_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTabOverlap(int value)
{
    // Unlike the other sizes this one accepts negative values; -1 is the field's default.
    if (ChangeField(tabOverlap_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTabSequence(TVcTabSequence value)
{
    if (ChangeField(tabSequence_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTabStyle(TVcTabStyle value)
{
    if (ChangeField(tabStyle_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTextAlignment(TVcTabHorzAlignment value)
{
    if (ChangeField(textAlignment_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTextAlignmentVertical(TVcTabVertAlignment value)
{
    if (ChangeField(textAlignmentVertical_, value))
        Invalidate();
}

void TVcCustomTabControl::SetShowCard(bool value)
{
    if (ChangeField(showCard_, value))
        Invalidate();
}

void TVcCustomTabControl::SetImageMargin(int value)
{
    // A negative value is dropped silently, and since it is tested first, ChangeField does not
    // run: SetImageMargin(-3) leaves the old margin. The size setters below follow the same rule.
    if (value >= 0 && ChangeField(imageMargin_, value))
        Invalidate();
}

void TVcCustomTabControl::SetMargin(int value)
{
    if (value >= 0 && ChangeField(margin_, value))
        Invalidate();
}

void TVcCustomTabControl::SetRowIndent(int value)
{
    if (value >= 0 && ChangeField(rowIndent_, value))
        Invalidate();
}

void TVcCustomTabControl::SetRowOverlap(int value)
{
    if (value >= 0 && ChangeField(rowOverlap_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTabHeight(int value)
{
    if (value >= 0 && ChangeField(tabHeight_, value))
        Invalidate();
}

void TVcCustomTabControl::SetTabWidth(int value)
{
    if (value >= 0 && ChangeField(tabWidth_, value))
        Invalidate();
}

void TVcCustomTabControl::SetButtonColor(TColor value)
{
    // Colours and other purely visual settings leave the layout valid and need only a repaint.
    if (ChangeField(buttonColor_, value))
        update();
}

void TVcCustomTabControl::SetHotTrackColor(TColor value)
{
    if (ChangeField(hotTrackColor_, value))
        update();
}

void TVcCustomTabControl::SetHotTrackColorSource(TVcHotTrackColorSource value)
{
    if (ChangeField(hotTrackColorSource_, value))
        update();
}

void TVcCustomTabControl::SetHotTrackColorType(TVcHotTrackColorType value)
{
    if (ChangeField(hotTrackColorType_, value))
        update();
}

void TVcCustomTabControl::SetHotTrackStyle(TVcTabHotTrackStyle value)
{
    if (ChangeField(hotTrackStyle_, value))
        update();
}

void TVcCustomTabControl::SetShowFocusRect(bool value)
{
    if (ChangeField(showFocusRect_, value))
        update();
}

void TVcCustomTabControl::SetTransparent(bool value)
{
    if (ChangeField(transparent_, value))
        update();
}

void TVcCustomTabControl::SetUseGradients(bool value)
{
    if (ChangeField(useGradients_, value))
        update();
}

void TVcCustomTabControl::SetAlignTabs(bool value)
{
    // ChangeField stands first so that the value is stored even when multiLine_ is off; only the
    // new layout depends on it.
    if (ChangeField(alignTabs_, value) && multiLine_)
        Invalidate();
}

void TVcCustomTabControl::SetCutCornerSize(int value)
{
    // The size is stored for any tab style; a later SetTabStyle marks the layout dirty and so
    // picks it up.
    if (value >= 0 && ChangeField(cutCornerSize_, value) && tabStyle_ == TVcTabStyle::tsCutCorner)
        Invalidate();
}

void TVcCustomTabControl::SetFlatColor(TColor value)
{
    if (ChangeField(flatColor_, value)) {
        // The buttons hold a copy of the frame colour, so they must be given the new one after the
        // field has changed.
        UpdateButtons();
        update();
    }
}

void TVcCustomTabControl::SetFlatColorAdjustment(int value)
{
    if (ChangeField(flatColorAdjustment_, value)) {
        UpdateButtons();
        update();
    }
}

void TVcCustomTabControl::SetHotTrack(bool value)
{
    if (!ChangeField(hotTrack_, value))
        return;
    // Hot tracking and tab hints share hotIndex_ and the timer, so tracking ends only when both
    // are off.
    if (!value && !tabHints_)
        EndHotTracking();
    update();
}

void TVcCustomTabControl::SetTabHints(bool value)
{
    if (!ChangeField(tabHints_, value))
        return;
    if (!value && !hotTrack_)
        EndHotTracking();
}

void TVcCustomTabControl::SetImages(TImageList* value)
{
    if (images_ == value)
        return;
    // Otherwise the former list would go on invalidating this control. images_ is a QPointer and
    // may already be null if that list was destroyed.
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_) {
        connect(images_, &TImageList::Changed, this, [this] { Invalidate(); });
        // The QPointer becomes null by itself, but the tabs still need a new layout without
        // images.
        connect(images_, &QObject::destroyed, this, [this] { Invalidate(); });
    }
    Invalidate();
}

void TVcCustomTabControl::SetColor(TColor value)
{
    if (ChangeField(color_, value))
        update();
}

TColor TVcCustomTabControl::GetBackgroundColor() const
{
    // A control without a parent widget falls back to its own stored colour even while the flag is
    // on.
    if (parentBackgroundColor_ && parentWidget())
        return GetInheritedColor(*parentWidget());
    return backgroundColor_;
}

void TVcCustomTabControl::SetBackgroundColor(TColor value)
{
    // Setting a colour ends following the parent; otherwise GetBackgroundColor would go on
    // returning the parent's colour.
    parentBackgroundColor_ = false;
    backgroundColor_ = value;
    update();
}

void TVcCustomTabControl::SetParentBackgroundColor(bool value)
{
    if (ChangeField(parentBackgroundColor_, value))
        update();
}

void TVcCustomTabControl::SetTabColors(TVcTabColors* value)
{
    // The values are copied into the control's own set, so the caller keeps its object. Null is
    // ignored, and the repaint comes from the Changed signal.
    if (value && value != tabColors_)
        tabColors_->Assign(*value);
}

void TVcCustomTabControl::SetTextColors(TVcTextColors* value)
{
    if (value && value != textColors_)
        textColors_->Assign(*value);
}

void TVcCustomTabControl::SetUseColoredTabs(bool value)
{
    if (ChangeField(useColoredTabs_, value))
        update();
}

void TVcCustomTabControl::SetShowFullFrame(bool value)
{
    if (!ChangeField(showFullFrame_, value))
        return;
    // A shadow needs the full frame, and this setter and SetShowShadow keep that true from both
    // sides. With both on, turning the frame off clears both; turning the shadow on again sets
    // both.
    if (!value)
        showShadow_ = false;
    Invalidate();
}

void TVcCustomTabControl::SetShowShadow(bool value)
{
    if (!ChangeField(showShadow_, value))
        return;
    if (value)
        showFullFrame_ = true;
    Invalidate();
}

void TVcCustomTabControl::SetShowCloseButton(bool value)
{
    if (!ChangeField(showCloseButton_, value))
        return;
    // The button is made on first use, then kept and only shown or hidden. As a child widget it is
    // freed with the control.
    if (value && !closeButton_) {
        closeButton_ = new TVcTabControlCloseButton(this);
        closeButton_->OnClose = [this](QObject*) { DoClose(); };
    }
    if (closeButton_)
        closeButton_->setVisible(value);
    Invalidate();
}

void TVcCustomTabControl::SetShowCloseButtonOnActiveTab(bool value)
{
    if (!ChangeField(showCloseButtonOnActiveTab_, value))
        return;
    if (value && !activeCloseButton_) {
        activeCloseButton_ = new TVcActiveTabCloseButton(this);
        activeCloseButton_->OnClose = [this](QObject*) { DoClose(); };
        activeCloseButton_->hide();
    }
    Invalidate();
}

void TVcCustomTabControl::SetShowMenuButton(bool value)
{
    if (!ChangeField(showMenuButton_, value))
        return;
    if (value && !menuButton_)
        menuButton_ = new TVcTabMenuButton(this);
    if (menuButton_)
        menuButton_->setVisible(value);
    Invalidate();
}

void TVcCustomTabControl::SetTabOrientation(TVcTabOrientation value)
{
    if (ChangeField(tabOrientation_, value) && !loading_)
        Invalidate();
}

void TVcCustomTabControl::SetTextOrientation(TOrientation value)
{
    if (!ChangeField(textOrientation_, value))
        return;
    if (!loading_)
        UseOutlineFont();
    Invalidate();
}

// Rotated text needs an outline font.
void TVcCustomTabControl::UseOutlineFont()
{
    // QFontInfo gives the family actually in use, which can differ from the one requested in
    // font().
    if (QFontDatabase::isSmoothlyScalable(QFontInfo(font()).family()))
        return;
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    // The copy keeps size and style. The change comes back as a FontChange event, which marks the
    // layout dirty.
    setFont(f);
}

void TVcCustomTabControl::SetRegionCacheCapacity(int value)
{
    regionCache_.SetCapacity(value);
}

// ---- Stored entries -----------------------------------------------------------------------

bool TVcCustomTabControl::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    auto equal = [](std::string_view a, std::string_view b) {
        // The sizes must be compared first, because this form of std::equal reads as many
        // characters from b as a has.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return std::tolower(x) == std::tolower(y);
        });
    };
    if (equal(name, "FixedDimension")) {
        // The range is checked before the cast to int, and a throw leaves the present dimension
        // untouched.
        if (!value.IsInteger() || value.Integer < 0 || value.Integer > 0x7FFFFFFF)
            throw EStoredValueError("FixedDimension: an integer from 0 is expected", 0);
        SetFixedDimension(static_cast<int>(value.Integer));
        return true;
    }
    // The first dot splits the name: "TabColors.Shadow" gives the set "TabColors" and the property
    // "Shadow". A name without a dot, or with an unknown set, returns false.
    const auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view set = name.substr(0, dot);
    QObject* colors = equal(set, "TabColors") ? static_cast<QObject*>(tabColors_)
        : equal(set, "TextColors")            ? static_cast<QObject*>(textColors_)
                                              : nullptr;
    if (!colors)
        return false;
    WriteStoredProperty(*colors, name.substr(dot + 1), value);
    return true;
}

std::vector<std::pair<std::string, TStoredValue>> TVcCustomTabControl::StoredEntries() const
{
    return { { "FixedDimension", TStoredValue::MakeInteger(fixedDimension_) } };
}

bool TVcCustomTabControl::StoresProperty(std::string_view name) const
{
    // Reading the colour back goes through SetBackgroundColor, which turns following the parent
    // off, so storing it in that mode could lose the setting.
    if (name == "BackgroundColor")
        return !parentBackgroundColor_;
    return true;
}

// ---- Selection ----------------------------------------------------------------------------

bool TVcCustomTabControl::CanSelectTab(int index)
{
    if (index < 0 || index >= tabs_.Count())
        return false;
    const TVcTabData* tab = tabs_.Items(index);
    if (!tab->Visible || !tab->Enabled)
        return false;
    // Without a handler, or when the handler leaves the value alone, the change is allowed;
    // DoClose starts from the opposite answer.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, index, allow);
    return allow;
}

void TVcCustomTabControl::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TVcCustomTabControl::DoPageChange()
{
    if (OnPageChange)
        OnPageChange(this);
}

void TVcCustomTabControl::DoTabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TVcCustomTabControl::DoScrolledTabs()
{
    if (OnScrolledTabs)
        OnScrolledTabs(this);
}

void TVcCustomTabControl::SetTabIndex(int value)
{
    if (loading_) {
        tabIndex_ = value;
        return;
    }
    // Any index outside the tabs clears the selection without asking OnChanging. With three tabs
    // and tab 1 current, a value of 7 gives -1 and emits CurrentTabChanged(-1), but OnChange is
    // not called.
    if (value < 0 || value >= tabs_.Count()) {
        const bool changed = tabIndex_ != -1;
        tabIndex_ = -1;
        update();
        UpdateButtons();
        if (changed)
            emit CurrentTabChanged(-1);
        return;
    }
    if (value == tabIndex_)
        return;
    // ownChange_ skips the visible and enabled tests as well as OnChanging, so internal callers
    // must have checked the tab themselves.
    if (!ownChange_ && !CanSelectTab(value))
        return;
    const bool changed = value != tabIndex_;
    // Stored before scrolling and notifying, so a handler that reads GetTabIndex already sees the
    // new tab.
    tabIndex_ = value;
    const bool scrolled = FollowSelection(value);
    if (changed || scrolled) {
        update();
        if (scroller_)
            scroller_->update();
        if (changed) {
            emit CurrentTabChanged(value);
            NotifyAccessibleTabSelected(this, value);
            DoChange();
            DoPageChange();
        }
    }
    UpdateButtons();
}

void TVcCustomTabControl::StoreTabIndex(int value)
{
    // No handler is asked or told and nothing scrolls; an index outside the tabs becomes -1.
    tabIndex_ = value >= 0 && value < tabs_.Count() ? value : -1;
    update();
}

void TVcCustomTabControl::SetTabIndexInternally(int value)
{
    // The old value is restored rather than false, so a nested call does not end the outer one's
    // internal mode.
    const bool old = ownChange_;
    ownChange_ = true;
    SetTabIndex(value);
    ownChange_ = old;
}

void TVcCustomTabControl::ClickTab(int index)
{
    if (index < 0 || index >= tabs_.Count() || !tabs_.Items(index)->Enabled)
        return;
    SetTabIndex(index);
    // A refused change leaves another tab current and fires no OnTabClick, while clicking the tab
    // that is already current does fire it.
    if (tabIndex_ == index)
        DoTabClick();
}

void TVcCustomTabControl::DoClose()
{
    if (tabIndex_ < 0)
        return;
    // Closing needs consent: without an OnClose handler nothing is closed.
    bool allow = false;
    if (OnClose)
        OnClose(this, allow);
    if (allow)
        CloseCurrentTab();
}

// ---- Accelerators --------------------------------------------------------------------------

namespace {

// The accelerator character of a caption ("&&" is a plain ampersand), or a null QChar.
QChar AcceleratorOf(const QString& caption)
{
    // For "Save && &Exit" the pair at 5 and 6 is skipped, and the ampersand at 8 yields E. A lone
    // ampersand at the end is never examined, and an empty caption gives a null QChar.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1];
            ++i;
        }
    return QChar();
}

} // namespace

void TVcCustomTabControl::UpdateAccelerators()
{
    for (QObject* shortcut : accelerators_)
        delete shortcut;
    accelerators_.clear();
    for (int i = 0; i < tabs_.Count(); ++i) {
        const QChar key = AcceleratorOf(tabs_.Items(i)->Caption);
        if (key.isNull())
            continue;
        // Qt key codes for Latin letters equal the upper-case character codes, so "x" becomes
        // Qt::Key_X.
        const auto keyCode = static_cast<Qt::Key>(key.toUpper().unicode());
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, keyCode)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(
            shortcut, &QShortcut::activated, this, [this, key] { Guarded([&] { SelectAccelerator(key); }); });
        // When two shortcuts in a window share a key, Qt emits this signal instead of activated,
        // so both lead to the same choice.
        connect(shortcut, &QShortcut::activatedAmbiguously, this,
            [this, key] { Guarded([&] { SelectAccelerator(key); }); });
        accelerators_.push_back(shortcut);
    }
}

bool TVcCustomTabControl::SelectAccelerator(QChar key)
{
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TVcTabData* tab = tabs_.Items(i);
        // Hidden and disabled tabs are passed over, so a disabled "&File" leaves Alt+F to a later
        // "&Find".
        if (!tab->Visible || !tab->Enabled || AcceleratorOf(tab->Caption).toUpper() != key.toUpper())
            continue;
        setFocus(Qt::ShortcutFocusReason);
        // Focus may be refused or moved on by a focus handler; the tab is then not selected,
        // though the key still counts as matched.
        if (hasFocus())
            ClickTab(i);
        return true;
    }
    return false;
}

// ---- Input ---------------------------------------------------------------------------------

bool TVcCustomTabControl::event(QEvent* event)
{
    bool result = false;
    // Mouse, key and paint handlers all run below this call. After an exception the result stays
    // false.
    Guarded([&] { result = QWidget::event(event); });
    return result;
}

void TVcCustomTabControl::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    const int index = TabAtPos(event->position().toPoint());
    pressedIndex_ = index;
    if (index < 0 || !tabs_.Items(index)->Enabled)
        return;
    // If the current tab is pressed but the control cannot get the focus, the press ends without
    // OnTabClick.
    if ((focusPolicy() & Qt::TabFocus) && index == tabIndex_) {
        setFocus(Qt::MouseFocusReason);
        if (!hasFocus())
            return;
    }
    SetTabIndex(index);
    if (tabIndex_ == index)
        DoTabClick();
}

void TVcCustomTabControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (dragging_) {
        UpdateDrag(pos);
        return;
    }
    // The test for >= 0 is needed because both indexes can be -1. If OnChanging refused the
    // pressed tab, the indexes differ and no drag starts.
    if (allowTabDragging_ && (event->buttons() & Qt::LeftButton) && pressedIndex_ >= 0
        && pressedIndex_ == tabIndex_ && tabs_.Items(pressedIndex_)->Enabled
        && TabAtPos(pos) == pressedIndex_) {
        dragging_ = true;
        dragTarget_ = -1;
        if (!dragIndicator_)
            dragIndicator_ = new TVcTabDragIndicator(this);
        UpdateDrag(pos);
        return;
    }
    if (!hotTrack_ && !tabHints_)
        return;
    const int index = TabAtPos(pos);
    if (index < 0)
        EndHotTracking();
    else if (index != hotIndex_)
        StartHotTracking(index);
}

void TVcCustomTabControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Only releasing the left button drops the tab; releasing another button cancels the drag.
    if (dragging_)
        EndDrag(event->button() == Qt::LeftButton, event->position().toPoint());
    pressedIndex_ = -1;
}

void TVcCustomTabControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!dragging_)
        EndHotTracking();
}

void TVcCustomTabControl::StartHotTracking(int index)
{
    hotIndex_ = index;
    if (hotTrack_)
        update(TabAreaRect());
    if (tabHints_) {
        QToolTip::hideText();
        // Saved once only: on moving from one tab to the next, toolTip() already holds the
        // previous tab's hint.
        if (!hintSaved_) {
            savedHint_ = toolTip();
            hintSaved_ = true;
        }
        setToolTip(tabs_.Items(index)->Hint);
    }
    if (!hotTimer_.isActive())
        hotTimer_.start();
}

void TVcCustomTabControl::EndHotTracking()
{
    hotTimer_.stop();
    if (hotIndex_ < 0)
        return;
    hotIndex_ = -1;
    update(TabAreaRect());
    if (tabHints_)
        QToolTip::hideText();
    // Tests hintSaved_ rather than tabHints_, because SetTabHints has already cleared tabHints_
    // when it calls this.
    if (hintSaved_)
        setToolTip(savedHint_);
}

void TVcCustomTabControl::HotTrackTick()
{
    // The cursor is polled, so tracking also ends when no move or leave event reaches the control.
    const QPoint pos = mapFromGlobal(QCursor::pos());
    if (!rect().contains(pos) || TabAtPos(pos) < 0)
        EndHotTracking();
}

bool TVcCustomTabControl::SelectKeyStep(int step)
{
    const int n = tabs_.Count();
    if (n == 0)
        return false;
    // With no selection the walk starts just outside the row, so the first step lands on tab 0
    // going forward or on n - 1 going back.
    int i = tabIndex_ < 0 ? (step > 0 ? -1 : n) : tabIndex_;
    // The limit ends the walk when nothing is selected, since i never equals -1 after wrapping.
    // With a selection, the test against tabIndex_ ends it after one round.
    for (int tries = 0; tries < n + 1; ++tries) {
        i += step;
        if (i >= n)
            i = 0;
        else if (i < 0)
            i = n - 1;
        if (i == tabIndex_)
            return false;
        if (CanSelectTab(i)) {
            // CanSelectTab has just asked OnChanging; the internal path avoids asking a second
            // time.
            SetTabIndexInternally(i);
            DoTabClick();
            return true;
        }
    }
    return false;
}

void TVcCustomTabControl::SelectEnd(bool home)
{
    const int n = tabs_.Count();
    for (int k = 0; k < n; ++k) {
        // Walks inward from the wanted end and stops at the current tab. With five tabs, tab 2
        // current and 4 disabled, End tries 4 and selects 3.
        const int i = home ? k : n - 1 - k;
        if (i == tabIndex_)
            return;
        if (CanSelectTab(i)) {
            SetTabIndexInternally(i);
            DoTabClick();
            return;
        }
    }
}

void TVcCustomTabControl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool standard = Standard();
    const bool left = tabOrientation_ == TVcTabOrientation::toLeft;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        const bool leftOrUp = key == Qt::Key_Left || key == Qt::Key_Up;
        // "Next" is Left or Up for a left column in standard order and for reverse rows elsewhere.
        const bool nextIsLeftOrUp = left ? standard : !standard;
        // For standard tabs on top nextIsLeftOrUp is false, so Right gives +1 and Left gives -1.
        // For a standard left column it is true, so Up gives +1.
        SelectKeyStep(leftOrUp == nextIsLeftOrUp ? 1 : -1);
        return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        bool home = key == Qt::Key_Home;
        // The same two cases in which Left or Up means next, so Home and End swap along with the
        // arrows.
        if ((left && standard) || (!left && !standard))
            home = !home;
        SelectEnd(home);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TVcCustomTabControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A font changes tab sizes and needs a new layout; the other changes affect only the look.
    if (event->type() == QEvent::FontChange)
        Invalidate();
    else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::PaletteChange)
        update();
}

void TVcCustomTabControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TVcCustomTabControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TVcCustomTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Invalidate();
    PlaceButtons();
    CheckClientRect();
}

void TVcCustomTabControl::CheckClientRect()
{
    const QRect client = ClientRect();
    if (client != lastClientRect_) {
        // Stored before the call, so a nested check made from ClientRectChanged finds no
        // difference and does not repeat it.
        lastClientRect_ = client;
        ClientRectChanged();
    }
}

// ---- Tab dragging ----------------------------------------------------------------------------

void TVcCustomTabControl::UpdateDrag(const QPoint& pos)
{
    dragPos_ = pos;
    int target = TabAtPos(pos);
    // The dragged tab is no target for itself; dropping it there moves nothing.
    if (target == tabIndex_)
        target = -1;
    dragTarget_ = target;
    dragIndicator_->Mark(target);
    // Beyond either end of the row the row scrolls, first after 400 ms, then every 300 ms.
    const QRect area = TabAreaRect();
    // QRect's bottom() and right() lie inside the rectangle, hence the + 1: with top 0 and height
    // 100, y = 100 is the first position beyond.
    const bool beyond = Side() ? (pos.y() < area.top() || pos.y() >= area.bottom() + 1)
                               : (pos.x() < area.left() || pos.x() >= area.right() + 1);
    if (beyond && scrollerNeeded_) {
        // Restarting on each mouse move would keep postponing the scroll for as long as the
        // pointer moves.
        if (!dragTimer_.isActive()) {
            dragTimer_.setInterval(400);
            dragTimer_.start();
        }
    } else {
        dragTimer_.stop();
    }
}

void TVcCustomTabControl::DragScrollTick()
{
    dragTimer_.setInterval(300);
    const QRect area = TabAreaRect();
    const int along = Side() ? dragPos_.y() : dragPos_.x();
    const bool beforeLow = along < (Side() ? area.top() : area.left());
    // The row's start lies at the low coordinate for standard rows on top or
    // bottom, reverse columns on the left and standard columns on the right.
    const bool startLow = Side() ? (tabOrientation_ == TVcTabOrientation::toLeft) != Standard() : Standard();
    // Scrolls towards the end the pointer has passed. For standard tabs on top startLow is true:
    // left of the area gives backward, right of it gives forward.
    ScrollTabs(beforeLow != startLow);
    // After scrolling, another tab may lie under the unmoved pointer, so the target is worked out
    // again.
    UpdateDrag(dragPos_);
}

void TVcCustomTabControl::EndDrag(bool drop, const QPoint& pos)
{
    if (drop)
        UpdateDrag(pos);
    // The target is copied and the drag state cleared before MoveCurrentTab, so code run by the
    // move sees no drag in progress.
    const int target = dragTarget_;
    dragging_ = false;
    dragTarget_ = -1;
    dragTimer_.stop();
    if (dragIndicator_)
        dragIndicator_->Mark(-1);
    if (drop && target >= 0)
        MoveCurrentTab(target);
}

// ---- Auxiliary controls ----------------------------------------------------------------------

void TVcCustomTabControl::UpdateButtons()
{
    const TColor frame = LineColor();
    // The casts give the list one element type; buttons not yet created stay null and are skipped.
    for (TVcTabButtonBase* button :
        { static_cast<TVcTabButtonBase*>(closeButton_), static_cast<TVcTabButtonBase*>(menuButton_),
            static_cast<TVcTabButtonBase*>(activeCloseButton_) })
        if (button) {
            button->SetFrameColor(frame);
            button->update();
        }
    if (scroller_) {
        scroller_->SetFrameColor(frame);
        scroller_->update();
    }
    if (activeCloseButton_)
        PlaceButtons();
}

void TVcCustomTabControl::ScrollerUpRight()
{
    // Forward shows the tabs further along the row.
    const bool forward = Standard() == (tabOrientation_ != TVcTabOrientation::toRight);
    // Standard tabs on top, left or bottom go forward, and on the right backward; reverse order
    // turns each of these around.
    ScrollTabs(forward);
}

void TVcCustomTabControl::ScrollerDownLeft()
{
    // The same test as in ScrollerUpRight with the result negated; the two must change together.
    const bool forward = Standard() == (tabOrientation_ != TVcTabOrientation::toRight);
    ScrollTabs(!forward);
}
