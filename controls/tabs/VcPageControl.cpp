#include "controls/tabs/VcPageControl.h"

#include "controls/drawing/VcColors.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>

// ---- TVcTabSheet ---------------------------------------------------------------------

TVcTabSheet::TVcTabSheet(TVcPageControl* pageControl)
    : QWidget(pageControl)
{
    SetVisibleByControl(false);
    if (pageControl)
        SetPageControl(pageControl);
}

TVcTabSheet::~TVcTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TVcTabSheet::SetVisibleByControl(bool visible)
{
    byControl_ = true;
    QWidget::setVisible(visible);
    byControl_ = false;
}

void TVcTabSheet::setVisible(bool visible)
{
    if (!byControl_ && pageControl_ && visible != (pageControl_->GetActivePage() == this))
        throw EVcTabControlError("You cannot change the Visible property of a page");
    QWidget::setVisible(visible);
}

void TVcTabSheet::SetCaption(const QString& value)
{
    caption_ = value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TVcTabSheet::SetPageControl(TVcPageControl* value)
{
    if (pageControl_ == value)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    pageControl_ = value;
    if (value) {
        if (parentWidget() != value) {
            byControl_ = true;
            setParent(value);
            byControl_ = false;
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

#define VC_SHEET_SETTER(Name, field)                                                                         \
    void TVcTabSheet::Set##Name(decltype(field) value)                                                       \
    {                                                                                                        \
        field = value;                                                                                       \
        if (pageControl_)                                                                                    \
            pageControl_->UpdateTabs();                                                                      \
    }

VC_SHEET_SETTER(TabVisible, tabVisible_)
VC_SHEET_SETTER(TabEnabled, tabEnabled_)
VC_SHEET_SETTER(ImageIndex, imageIndex_)
VC_SHEET_SETTER(DisabledIndex, disabledIndex_)
#undef VC_SHEET_SETTER

void TVcTabSheet::SetColor(TColor value)
{
    if (color_ == value)
        return;
    if (pageControl_ && !pageControl_->GetUseColoredTabs() && value != pageControl_->GetColor())
        pageControl_->SetUseColoredTabs(true);
    color_ = value;
    update();
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TVcTabSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(color_));
}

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

// ---- TVcPageControl ------------------------------------------------------------------

TVcPageControl::TVcPageControl(QWidget* parent)
    : TVcCustomTabControl(parent)
{
    resize(width(), 150);
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { SelectNextPage(true); });
    for (const QKeySequence& keys : { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) }) {
        auto* previous = new QShortcut(keys, this);
        previous->setContext(Qt::WidgetWithChildrenShortcut);
        connect(previous, &QShortcut::activated, this, [this] { SelectNextPage(false); });
    }
}

TVcPageControl::~TVcPageControl()
{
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
    UpdateTabs();
    PlacePages();
}

void TVcPageControl::RemovePage(TVcTabSheet* page)
{
    if (activePage_ == page)
        SetActivePage(nullptr);
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    UpdateTabs();
}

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
    if (activePage_)
        StoreTabIndex(activePage_->GetTabIndex());
    else if (GetTabIndex() >= Tabs().Count())
        StoreTabIndex(-1);
    TabsChanged();
}

TVcTabSheet* TVcPageControl::PageOfTab(int tabIndex) const
{
    for (TVcTabSheet* page : pages_)
        if (page->GetTabIndex() == tabIndex && tabIndex >= 0)
            return page;
    return nullptr;
}

bool TVcPageControl::CanSelectTab(int index)
{
    if (!TVcCustomTabControl::CanSelectTab(index))
        return false;
    ChangeActivePage(PageOfTab(index));
    return true;
}

void TVcPageControl::ChangeActivePage(TVcTabSheet* page)
{
    if (page == activePage_)
        return;
    TVcTabSheet* old = activePage_;
    QWidget* focus = QApplication::focusWidget();
    const bool focusInOld = old && focus && old->isAncestorOf(focus);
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
        else
            setFocus();
    }
}

void TVcPageControl::SetActivePage(TVcTabSheet* page)
{
    if (page && page->pageControl_ != this)
        return;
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
        if (page != activePage_) {
            ChangeActivePage(page);
            DoPageChange();
        }
        return;
    }
    SetTabIndex(tabIndex);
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

void TVcPageControl::SetColor(TColor value)
{
    TVcCustomTabControl::SetColor(value);
    if (!GetUseColoredTabs())
        for (TVcTabSheet* page : pages_) {
            page->color_ = value;
            page->update();
        }
    UpdateTabs();
}

void TVcPageControl::SetUseColoredTabs(bool value)
{
    TVcCustomTabControl::SetUseColoredTabs(value);
    if (!value)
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

void TVcPageControl::LayoutChanged()
{
    PlacePages();
}

void TVcPageControl::resizeEvent(QResizeEvent* event)
{
    TVcCustomTabControl::resizeEvent(event);
    PlacePages();
}
