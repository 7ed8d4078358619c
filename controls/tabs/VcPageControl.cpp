/*
 * Keeps a row of tabs and a stack of page widgets in step, with one active page on view. pages_
 * holds the pages in order and is the source for the tabs: page changes reach UpdateTabs, which
 * clears the tabs and builds them again from the pages whose tabVisible_ is set. Page indexes
 * count all pages and tab indexes just those with a tab, so GetTabIndex and PageOfTab convert
 * between them. Switches made by SetActivePage or CanSelectTab meet in ChangeActivePage. During
 * loading SetActivePage only notes the page, and Loaded makes the switch.
 */
#include "controls/tabs/VcPageControl.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPainter>
#include <QShortcut>

// ---- TVcTabSheet ---------------------------------------------------------------------

TVcTabSheet::TVcTabSheet(TVcPageControl* pageControl)
    : QWidget(pageControl)
{
    // Qt doesn't clear the background with this attribute set, so paintEvent, or an
    // OnPaintBackground handler that sets handled, has to fill the whole page.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetVisibleByControl(false);
    if (pageControl)
        SetPageControl(pageControl);
}

// RemovePage hides the page and uses its members, so it has to run before the base class is
// destroyed. A control that goes first has already set pageControl_ to null.
TVcTabSheet::~TVcTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

// Puts the old flag back instead of clearing it, so a nested call doesn't end the permission of
// the outer one.
void TVcTabSheet::SetVisibleByControl(bool visible)
{
    const bool old = byControl_;
    byControl_ = true;
    QWidget::setVisible(visible);
    byControl_ = old;
}

// show() and hide() arrive here too, as both call this virtual method. A request that agrees with
// the active page passes: showing that page, or hiding another.
void TVcTabSheet::setVisible(bool visible)
{
    if (!byControl_ && pageControl_ && visible != (pageControl_->GetActivePage() == this))
        throw EVcTabControlError("You cannot change the Visible property of a page");
    QWidget::setVisible(visible);
}

void TVcTabSheet::TabChanged()
{
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TVcTabSheet::SetCaption(const QString& value)
{
    if (caption_ == value)
        return;
    caption_ = value;
    NotifyAccessibleNameChanged(this);
    TabChanged();
}

// The page leaves the old control while pageControl_ still names it, and names the new one before
// InsertPage rebuilds the tabs. Null only takes the page off the list; its parent widget stays.
void TVcTabSheet::SetPageControl(TVcPageControl* value)
{
    if (pageControl_ == value)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    pageControl_ = value;
    if (value) {
        if (parentWidget() != value) {
            const bool old = byControl_;
            byControl_ = true;
            setParent(value);
            byControl_ = old;
        }
        value->InsertPage(this);
    }
}

int TVcTabSheet::GetPageIndex() const
{
    if (!pageControl_)
        return -1;
    const auto& pages = pageControl_->pages_;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TVcTabSheet::SetPageIndex(int value)
{
    if (!pageControl_)
        return;
    const int last = pageControl_->PageCount() - 1;
    if (value < 0 || value > last)
        throw EVcTabControlError(
            QStringLiteral("%1 is an invalid PageIndex value. PageIndex must be between 0 and %2")
                .arg(value)
                .arg(last)
                .toStdString());
    pageControl_->MovePage(this, value);
}

// Counts the visible tabs before this page by the same test as UpdateTabs, so the result is also
// the index in Tabs(). With the middle one of three pages hidden, the results are 0, -1 and 1.
int TVcTabSheet::GetTabIndex() const
{
    if (!tabVisible_ || !pageControl_)
        return -1;
    int index = 0;
    for (const TVcTabSheet* page : pageControl_->pages_) {
        if (page == this)
            return index;
        if (page->tabVisible_)
            ++index;
    }
    return -1;
}

void TVcTabSheet::SetTabVisible(bool value)
{
    if (ChangeField(tabVisible_, value))
        TabChanged();
}

void TVcTabSheet::SetTabEnabled(bool value)
{
    if (ChangeField(tabEnabled_, value))
        TabChanged();
}

void TVcTabSheet::SetImageIndex(int value)
{
    if (ChangeField(imageIndex_, value))
        TabChanged();
}

void TVcTabSheet::SetDisabledIndex(int value)
{
    if (ChangeField(disabledIndex_, value))
        TabChanged();
}

void TVcTabSheet::SetColor(TColor value)
{
    if (color_ == value)
        return;
    // While coloured tabs are off the pages follow the control's colour, so a page that departs
    // from it switches them on first.
    if (pageControl_ && !pageControl_->GetUseColoredTabs() && value != pageControl_->GetColor())
        pageControl_->SetUseColoredTabs(true);
    color_ = value;
    update();
    TabChanged();
}

void TVcTabSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    bool handled = false;
    // An exception must not pass through Qt's event handling, so it is reported here. The page is
    // then still filled with its own colour, unless the handler had set handled before it threw.
    if (OnPaintBackground) {
        try {
            OnPaintBackground(this, p, rect(), handled);
        } catch (const std::exception& error) {
            ReportTabHandlerError(error);
        }
    }
    if (!handled)
        p.fillRect(rect(), ColorToQColor(color_));
}

// Qt also sends this event when the window around the active page appears, so OnShow isn't limited
// to page switches.
void TVcTabSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (OnShow)
        OnShow(this);
}

void TVcTabSheet::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (OnHide)
        OnHide(this);
}

namespace {

// A page is read by the caption of its tab.
class TVcTabSheetAccessible : public QAccessibleWidget {
public:
    explicit TVcTabSheetAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Pane)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return StripAccelChars(static_cast<const TVcTabSheet*>(widget())->GetCaption());
        return QAccessibleWidget::text(t);
    }
};

} // namespace

VC_ACCESSIBLE(TVcTabSheet, TVcTabSheetAccessible);

// ---- TVcPageControl ------------------------------------------------------------------

TVcPageControl::TVcPageControl(QWidget* parent)
    : TVcCustomTabControl(parent)
{
    resize(width(), 150);
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { Guarded([this] { SelectNextPage(true); }); });
    // Shift+Tab can arrive as Key_Backtab, so both forms are bound.
    for (const QKeySequence& keys : { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) }) {
        auto* previous = new QShortcut(keys, this);
        previous->setContext(Qt::WidgetWithChildrenShortcut);
        connect(
            previous, &QShortcut::activated, this, [this] { Guarded([this] { SelectNextPage(false); }); });
    }
}

TVcPageControl::~TVcPageControl()
{
    // Child pages are deleted by the QObject base after this body. With the pointer cleared, their
    // destructors don't call RemovePage on a control that is half gone.
    for (TVcTabSheet* page : pages_)
        page->pageControl_ = nullptr;
}

TVcTabSheet* TVcPageControl::Pages(int index) const
{
    return index >= 0 && index < PageCount() ? pages_[index] : nullptr;
}

void TVcPageControl::InsertPage(TVcTabSheet* page)
{
    pages_.push_back(page);
    page->setGeometry(ClientRect());
    UpdateTabs();
}

// The page is deactivated first, while it is still listed, so that it gets hidden and the focus
// moves out of it. No neighbour is chosen in its place.
void TVcPageControl::RemovePage(TVcTabSheet* page)
{
    if (activePage_ == page)
        SetActivePage(nullptr);
    if (activePageDefault_ == page)
        activePageDefault_ = nullptr;
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    UpdateTabs();
}

// index is the place after the move: taking A to 2 in A B C D gives B C A D. SetPageIndex checks
// the range beforehand. The event reports page indexes, not tab indexes.
void TVcPageControl::MovePage(TVcTabSheet* page, int index)
{
    const int old = page->GetPageIndex();
    if (old < 0 || old == index)
        return;
    pages_.erase(pages_.begin() + old);
    pages_.insert(pages_.begin() + index, page);
    UpdateTabs();
    if (OnTabOrderChange)
        OnTabOrderChange(this, old, index);
}

void TVcPageControl::UpdateTabs()
{
    Tabs().Clear();
    for (TVcTabSheet* page : pages_) {
        if (!page->tabVisible_)
            continue;
        TVcTabData* tab = Tabs().Add();
        tab->Caption = page->caption_;
        tab->Color = page->color_;
        tab->Enabled = page->tabEnabled_;
        tab->Visible = true;
        tab->Hint = page->toolTip();
        tab->ImageIndex = page->imageIndex_;
        tab->DisabledIndex = page->disabledIndex_;
    }
    if (IsLoading()) {
        TabsChanged();
        return;
    }
    // The tabs were rebuilt around the same active page: its tab is current
    // (a change of the control's own, asking nobody), or none when hidden.
    if (activePage_) {
        // With C active among A, B and C, hiding A moves C's tab from 2 to 1. If the active page's
        // own tab is hidden, no tab is current, but activePage_ stays as it is.
        const int tabIndex = activePage_->GetTabIndex();
        if (tabIndex >= 0 && tabIndex != GetTabIndex())
            SetTabIndexInternally(tabIndex);
        else if (tabIndex < 0)
            SetTabIndex(-1);
    } else if (GetTabIndex() >= Tabs().Count()) {
        StoreTabIndex(-1);
    }
    TabsChanged();
}

TVcTabSheet* TVcPageControl::PageOfTab(int tabIndex) const
{
    if (tabIndex < 0)
        return nullptr;
    for (TVcTabSheet* page : pages_)
        if (page->GetTabIndex() == tabIndex)
            return page;
    return nullptr;
}

// Does more than test: true means the page has been switched already. OnChanging is asked before
// anything changes, so a refusal leaves the old page, and a missing, hidden or disabled tab is
// refused without asking.
bool TVcPageControl::CanSelectTab(int index)
{
    if (index < 0 || index >= Tabs().Count())
        return false;
    const TVcTabData* tab = Tabs().Items(index);
    if (!tab->Visible || !tab->Enabled)
        return false;
    bool allow = true;
    if (!pageLoading_ && OnChanging)
        OnChanging(this, index, allow);
    if (!allow)
        return false;
    ChangeActivePage(PageOfTab(index));
    return true;
}

void TVcPageControl::DoChange()
{
    if (!pageLoading_)
        TVcCustomTabControl::DoChange();
}

void TVcPageControl::DoPageChange()
{
    if (!pageLoading_)
        TVcCustomTabControl::DoPageChange();
}

// activePage_ is set before either page changes visibility, so OnShow and OnHide handlers already
// see the new page. The new one is shown before the old one is hidden, so the control isn't bare
// in between.
void TVcPageControl::ChangeActivePage(TVcTabSheet* page)
{
    if (page == activePage_)
        return;
    TVcTabSheet* old = activePage_;
    QWidget* focus = QApplication::focusWidget();
    const bool focusInOld = old && focus && old->isAncestorOf(focus);
    // Moves the focus off the child, so that the child gets its focus-out event while its page is
    // still the active one.
    if (focusInOld)
        old->setFocus();
    activePage_ = page;
    if (page) {
        page->setGeometry(ClientRect());
        page->raise();
        page->SetVisibleByControl(true);
    }
    if (old)
        old->SetVisibleByControl(false);
    if (focusInOld) {
        if (page && page->focusPolicy() != Qt::NoFocus)
            page->setFocus();
        else if (page)
            page->focusNextChild();
        else
            setFocus();
    }
}

// Null, or a page whose tab is hidden, is switched here directly, without asking OnChanging. A
// page with a tab that isn't current goes through SetTabIndex. A page of another control is
// ignored.
void TVcPageControl::SetActivePage(TVcTabSheet* page)
{
    if (page && page->pageControl_ != this)
        return;
    if (IsLoading()) {
        activePage_ = page;
        return;
    }
    const int tabIndex = page ? page->GetTabIndex() : -1;
    if (tabIndex < 0) {
        const bool changed = page != activePage_;
        ChangeActivePage(page);
        if (changed)
            DoPageChange();
        SetTabIndex(-1);
        return;
    }
    if (tabIndex == GetTabIndex()) {
        // The tab is current already, its page not (a hidden tab's page was shown).
        if (page != activePage_) {
            ChangeActivePage(page);
            DoPageChange();
        }
        return;
    }
    SetTabIndex(tabIndex);
}

void TVcPageControl::SetActivePageDefault(TVcTabSheet* page)
{
    activePageDefault_ = page && page->pageControl_ == this ? page : nullptr;
}

// While loading, activePage_ names the stored page without its having been switched to. It is set
// aside here, and page and tab index are reset, so that SetActivePage finds a difference and
// doesn't return early. A default page, if set, wins over the stored one.
void TVcPageControl::Loaded()
{
    // Nothing of the page switch below is an event of its own.
    pageLoading_ = true;
    TVcTabSheet* stored = activePage_;
    activePage_ = nullptr;
    TVcCustomTabControl::Loaded();
    GetFixedDimension();
    TVcTabSheet* show
        = activePageDefault_ && activePageDefault_ != stored ? activePageDefault_.data() : stored;
    for (TVcTabSheet* page : pages_)
        if (page != show)
            page->SetVisibleByControl(false);
    activePage_ = nullptr;
    StoreTabIndex(-1);
    UpdateTabs();
    SetActivePage(show);
    pageLoading_ = false;
}

int TVcPageControl::GetActivePageIndex() const
{
    return activePage_ ? activePage_->GetPageIndex() : -1;
}

void TVcPageControl::SetActivePageIndex(int value)
{
    if (value >= 0 && value < PageCount())
        SetActivePage(pages_[value]);
    else
        SetTabIndex(-1);
}

// Goes round the pages at most once and gives null when no other page fits. Adding n - 1 steps
// back without going below 0: from page 0 of 3, (0 + 2) % 3 is 2. With no current page, start is
// chosen so that the first step lands on page 0 going forward and on the last page going back.
TVcTabSheet* TVcPageControl::FindNextPage(TVcTabSheet* current, bool goForward, bool checkTabVisible) const
{
    const int n = PageCount();
    if (n == 0)
        return nullptr;
    int start = current ? current->GetPageIndex() : -1;
    if (start < 0)
        start = goForward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        if (i == start && current)
            return nullptr;
        if (!checkTabVisible || pages_[i]->tabVisible_)
            return pages_[i];
    }
    return nullptr;
}

void TVcPageControl::SelectNextPage(bool goForward)
{
    if (TVcTabSheet* page = FindNextPage(activePage_, goForward, true))
        SetActivePage(page);
}

void TVcPageControl::HideAllTabs()
{
    for (TVcTabSheet* page : pages_)
        page->SetTabVisible(false);
}

void TVcPageControl::ShowAllTabs()
{
    for (TVcTabSheet* page : pages_)
        page->SetTabVisible(true);
}

// The index is read before the delete, because removing the active page sets it to -1. Closing tab
// 2 asks for tab 1; closing tab 0 asks for 0 again, which is then the following page.
void TVcPageControl::CloseCurrentTab()
{
    if (!activePage_)
        return;
    const int old = GetTabIndex();
    delete activePage_;
    SetTabIndex(std::max(old - 1, 0));
}

// index counts tabs and is turned into a page's place. With B hidden in A B C, moving A to tab 1
// finds C at page 2 and gives B C A.
void TVcPageControl::MoveCurrentTab(int index)
{
    if (!activePage_)
        return;
    if (TVcTabSheet* target = PageOfTab(index))
        activePage_->SetPageIndex(target->GetPageIndex());
}

void TVcPageControl::DoPaintCardBackground(QPainter& p, int row, const QRect& rect, bool& handled)
{
    TVcCustomTabControl::DoPaintCardBackground(p, row, rect, handled);
    if (!handled && row == 0 && activePage_ && GetTabIndex() >= 0) {
        p.fillRect(rect, ColorToQColor(activePage_->GetColor()));
        handled = true;
    }
}

void TVcPageControl::SetColor(TColor value)
{
    TVcCustomTabControl::SetColor(value);
    // Writes color_ directly, since TVcTabSheet::SetColor would rebuild the tabs once for each
    // changed page. One UpdateTabs at the end is enough.
    if (!GetUseColoredTabs())
        for (TVcTabSheet* page : pages_) {
            page->color_ = value;
            page->update();
        }
    UpdateTabs();
}

// Switching off overwrites the pages' own colours, so switching on again doesn't bring them back.
void TVcPageControl::SetUseColoredTabs(bool value)
{
    TVcCustomTabControl::SetUseColoredTabs(value);
    if (!value && parentWidget())
        for (TVcTabSheet* page : pages_) {
            page->color_ = GetColor();
            page->update();
        }
}

void TVcPageControl::PlacePages()
{
    const QRect r = ClientRect();
    for (TVcTabSheet* page : pages_)
        page->setGeometry(r);
}

void TVcPageControl::ClientRectChanged()
{
    PlacePages();
}

// The search covers nested controls too, in findChildren order, which needn't be the tab order. If
// the active page has a tab, the focus stays on the control.
void TVcPageControl::focusInEvent(QFocusEvent* event)
{
    TVcCustomTabControl::focusInEvent(event);
    // A page without a tab takes the focus into its first control.
    if (activePage_ && !activePage_->tabVisible_)
        for (QWidget* child : activePage_->findChildren<QWidget*>())
            if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                child->setFocus(Qt::OtherFocusReason);
                break;
            }
}
