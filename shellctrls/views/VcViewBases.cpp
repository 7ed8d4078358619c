/*
 * Extends Qt's tree view into a common base for a tree and a list, with colours that follow focus
 * and enabled state, a frame drawn around the viewport, and context menus from mouse or keyboard.
 * Focus and mouse changes run through UpdateFrame, which picks the colour again from the current
 * state. The tree adds indented text loading and a frame round the current node; the list adds
 * check boxes, a self-drawn sort arrow, text sorting, item hints and a fitted last column. Both
 * open menus through ContextMenuAt, where a derived class can put its own menu in place of the
 * popup menu.
 */
#include "shellctrls/views/VcViewBases.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/stored/StoredValue.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>

namespace {

// The band the library's frame takes around the view.
constexpr int FrameBand = 2;

} // namespace

// The list's own rows; with Checkboxes each row has a check box, whose
// change the list may refuse.
class TVcListItems : public QStandardItemModel {
public:
    // The list is the model's parent and so deletes it; list_ is a plain back pointer for the
    // check box setting and the events.
    explicit TVcListItems(TVcCustomListView* list)
        : QStandardItemModel(list)
        , list_(list)
    {
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QStandardItemModel::flags(index);
        if (list_->checkboxes_ && index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // A row whose check state was never set has no value for it, and Qt draws no box then.
        // Answering Unchecked makes the box appear before the first click.
        const QVariant value = QStandardItemModel::data(index, role);
        if (role == Qt::CheckStateRole && list_->checkboxes_ && index.column() == 0 && !value.isValid())
            return Qt::Unchecked;
        return value;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0)
            return QStandardItemModel::setData(index, value, role);
        const bool checked = value.toInt() == Qt::Checked;
        // Setting the state a row already has succeeds at once, without asking the list or raising
        // OnItemChecked. A row never checked counts as unchecked here.
        if (checked == (data(index, role).toInt() == Qt::Checked))
            return true;
        // The list can refuse before anything is stored. OnItemChecked comes after storing, so a
        // handler reads the new state.
        if (!list_->CanChangeCheckState(index, checked))
            return false;
        if (!QStandardItemModel::setData(index, value, role))
            return false;
        if (list_->OnItemChecked)
            list_->OnItemChecked(list_, index);
        return true;
    }

private:
    TVcCustomListView* list_;
};

// The list's header: its items drawn by the list, the sort arrow where the
// list's HeaderSortDisplayMode puts it.
class TVcListHeader : public QHeaderView {
public:
    explicit TVcListHeader(TVcCustomListView* list)
        : QHeaderView(Qt::Horizontal, list)
        , list_(list)
    {
    }

protected:
    // Draws the background through the style, then text and arrow in the rectangles
    // HeaderItemLayout answers. With drawHeaderSort_ off and a sort display mode set, both are
    // left to OnDrawHeaderItem, and without a handler the background alone shows. Every way out
    // after save() must restore the painter.
    void paintSection(QPainter* p, const QRect& rect, int column) const override
    {
        if (!rect.isValid())
            return;
        p->save();
        p->setFont(list_->font());
        // The item's background as the style draws it, without its text or arrow.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = column;
        option.text.clear();
        option.sortIndicator = QStyleOptionHeader::None;
        style()->drawControl(QStyle::CE_HeaderSection, &option, p, this);
        if (!list_->drawHeaderSort_
            && list_->sortDisplayMode_ != TVcCustomListView::TVcLVHeaderSortDisplayMode::hsdmNone) {
            if (list_->OnDrawHeaderItem)
                list_->OnDrawHeaderItem(list_, *p, column, rect.adjusted(4, 0, -4, 0));
            p->restore();
            return;
        }
        const TVcCustomListView::THeaderItemLayout layout
            = list_->HeaderItemLayout(column, rect, p->fontMetrics());
        // HeaderItemLayout reads the alignment by the same rule. If the two differed, the arrow
        // would no longer stand beside the text.
        const QVariant alignment
            = model() ? model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
        const Qt::Alignment align
            = (alignment.isValid() ? alignment.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask
                                   : Qt::AlignLeft)
            | Qt::AlignVCenter;
        const QString text = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
        p->setPen(ColorToQColor(clBtnText));
        p->drawText(layout.text, align | Qt::TextSingleLine,
            p->fontMetrics().elidedText(text, Qt::ElideRight, layout.text.width()));
        if (!layout.arrow.isEmpty()) {
            // A filled triangle over the whole box, pointing down for descending.
            const QRect& a = layout.arrow;
            // QRect's right and bottom lie on the last pixel inside the box, hence the + 1. A box
            // of 10 by 9 at (0, 0) gives the descending points (0, 0), (10, 0) and (5, 9).
            QPolygon triangle;
            if (list_->GetSortDescending())
                triangle << a.topLeft() << QPoint(a.right() + 1, a.top())
                         << QPoint(a.left() + a.width() / 2, a.bottom() + 1);
            else
                triangle << QPoint(a.left(), a.bottom() + 1) << QPoint(a.right() + 1, a.bottom() + 1)
                         << QPoint(a.left() + a.width() / 2, a.top());
            p->setPen(Qt::NoPen);
            p->setBrush(ColorToQColor(clBtnShadow));
            p->drawPolygon(triangle);
        }
        p->restore();
    }

private:
    TVcCustomListView* list_;
};

TVcCustomItemView::TVcCustomItemView(QWidget* parent)
    : QTreeView(parent)
    , TVcControlFrame(static_cast<QWidget&>(*this))
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    UpdateColors();
}

TVcCustomItemView::~TVcCustomItemView()
{
    if (frameController_)
        frameController_->RemoveControl(this);
}

void TVcCustomItemView::SetColor(TColor value)
{
    // A colour set from outside moves the focus colour along while the two
    // were the same.
    if (focusColor_ == color_)
        focusColor_ = value;
    // Assigned after the comparison above, which needs the old colour. With both colours white,
    // setting red turns both red; a yellow focus colour would stay yellow.
    color_ = value;
    UpdateColors();
}

void TVcCustomItemView::SetDisabledColor(TColor value)
{
    disabledColor_ = value;
    UpdateColors();
}

void TVcCustomItemView::SetFocusColor(TColor value)
{
    focusColor_ = value;
    UpdateColors();
}

void TVcCustomItemView::FrameVisibleChanged()
{
    ApplyFrameMargins();
}

void TVcCustomItemView::FrameSidesChanged()
{
    ApplyFrameMargins();
}

TColor TVcCustomItemView::CurrentColor() const
{
    if (!isEnabled())
        return disabledColor_;
    if (hasFocus())
        return focusColor_;
    return color_;
}

TFrameStyle TVcCustomItemView::CurrentFrameStyle() const
{
    return frameHotTrack_ && (hasFocus() || mouseOver_) ? frameHotStyle_ : frameStyle_;
}

bool TVcCustomItemView::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    return ReadRetiredFrameEntry(*this, name, value);
}

bool TVcCustomItemView::StoresProperty(std::string_view name) const
{
    // What the frame controller sets is not stored with the control. FocusColor is stored only
    // while it differs from color_, since SetColor moves the two together as long as they are
    // equal.
    if (FrameControllerSets(frameController_, frameControllerNotifications_, name))
        return false;
    return !SameIdentifier(name, "FocusColor") || focusColor_ != color_;
}

void TVcCustomItemView::Loaded()
{
    // Cleared first, because UpdateColors does nothing while loading_ is set. The call below then
    // applies the colours assigned during loading.
    loading_ = false;
    UpdateFrame(false, false);
}

void TVcCustomItemView::UpdateColors()
{
    if (loading_)
        return;
    SetEditBackgroundColor(*this, CurrentColor(), false);
}

// `hot` counts for the mouse alone. With viaMouse false it is ignored, because the focus is read
// from hasFocus() whenever a colour or frame style is chosen.
void TVcCustomItemView::UpdateFrame(bool viaMouse, bool hot)
{
    if (viaMouse)
        mouseOver_ = hot;
    if (frameHotTrack_)
        RepaintFrame();
    UpdateColors();
}

// Either Qt's own frame or the library's is in use. For the latter the viewport margins free a
// band on each side in frameSides_, where event() draws: with left and top alone they are 2, 2, 0,
// 0. Without the margins the viewport would cover the frame.
void TVcCustomItemView::ApplyFrameMargins()
{
    if (!frameVisible_) {
        setFrameShape(QFrame::StyledPanel);
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    setFrameShape(QFrame::NoFrame);
    const auto band = [this](TSide side) { return frameSides_.Contains(side) ? FrameBand : 0; };
    setViewportMargins(band(TSide::sdLeft), band(TSide::sdTop), band(TSide::sdRight), band(TSide::sdBottom));
}

bool TVcCustomItemView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Comes from the caption editor too, which passes Enter on.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver Enter as an ordinary key press instead of
        // matching it against shortcuts. The keypad flag is masked out so that both Enter keys
        // count; Shift+Enter does not.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && WantsEnter()) {
            event->accept();
            return true;
        }
    }
    const bool result = QTreeView::event(event);
    // Drawn after the base class has painted, so that the frame ends up on top. This is the paint
    // event of the view itself; the viewport's own goes through viewportEvent.
    if (event->type() == QEvent::Paint && frameVisible_) {
        QPainter p(this);
        DrawControlFrame(p, width(), height(), CurrentFrameStyle(), CurrentColor(),
            frameHotTrack_ && (hasFocus() || mouseOver_) ? frameHotColor_ : frameColor_, frameSides_, true);
    }
    return result;
}

void TVcCustomItemView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    UpdateFrame(false, true);
}

void TVcCustomItemView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    UpdateFrame(false, false);
}

void TVcCustomItemView::enterEvent(QEnterEvent* event)
{
    QTreeView::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    UpdateFrame(true, true);
}

void TVcCustomItemView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    UpdateFrame(true, false);
}

void TVcCustomItemView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    // CurrentColor depends on isEnabled(), so the background must be chosen again here.
    if (event->type() == QEvent::EnabledChange)
        UpdateColors();
}

void TVcCustomItemView::contextMenuEvent(QContextMenuEvent* event)
{
    // A click's position comes through the viewport, in its coordinates.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    // For the keyboard the position stays empty, and ContextMenuAt derives one from the current
    // row.
    ContextMenuAt(keyboard ? QPoint() : event->pos(), keyboard);
    event->accept();
}

void TVcCustomItemView::keyPressEvent(QKeyEvent* event)
{
    // The menu key and Shift+F10 open the context menu of the current node.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The modifiers are compared exactly, so that combinations such as Ctrl+Shift+F10 still reach
    // the base class.
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        ContextMenuAt(QPoint(), true);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TVcCustomItemView::SetPopupMenu(QMenu* value)
{
    popupMenu_ = value;
}

// `pos` is in viewport coordinates. popup() returns at once, so the menu has to outlive this call;
// a null menu shows nothing.
void TVcCustomItemView::PopupMenuAt(QMenu* menu, const QPoint& pos)
{
    if (menu)
        menu->popup(viewport()->mapToGlobal(pos));
}

// ---- tree view

TVcCustomTreeView::TVcCustomTreeView(QWidget* parent)
    : TVcCustomItemView(parent)
    , items_(new QStandardItemModel(this))
{
    setModel(items_);
    setHeaderHidden(true);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& node) {
        if (selectOnExpandCollapse_)
            setCurrentIndex(node);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& node) {
        if (selectOnExpandCollapse_)
            setCurrentIndex(node);
    });
}

void TVcCustomTreeView::SetItemHeight(int value)
{
    // Zero and negative values mean the natural row height: -5 is stored as 0, and ApplyItemHeight
    // then clears the style sheet.
    itemHeight_ = std::max(value, 0);
    ApplyItemHeight();
}

void TVcCustomTreeView::ApplyItemHeight()
{
    // Rows are as tall as their text and icon unless a height is set.
    setUniformRowHeights(true);
    // The view's style sheet is replaced as a whole in both cases, so rules set on the view by
    // other means do not survive.
    if (itemHeight_ >= 1)
        setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(itemHeight_));
    else
        setStyleSheet(QString());
}

void TVcCustomTreeView::SetAutoExpand(bool value)
{
    autoExpand_ = value;
    // The two settings exclude each other. Auto-expand collapses the node just left; the collapsed
    // signal would then make that node current again, and the selection would jump back.
    if (value)
        selectOnExpandCollapse_ = false;
}

void TVcCustomTreeView::SetSelectOnExpandCollapse(bool value)
{
    selectOnExpandCollapse_ = value;
    // Keeps the same exclusion from the other side. Switching either setting off leaves the other
    // as it is.
    if (value)
        autoExpand_ = false;
}

void TVcCustomTreeView::SetHideSelection(bool value)
{
    hideSelection_ = value;
    viewport()->update();
}

void TVcCustomTreeView::SetSelectionPenColor(TColor value)
{
    selectionPenColor_ = value;
    viewport()->update();
}

void TVcCustomTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TVcCustomItemView::currentChanged(current, previous);
    if (autoExpand_) {
        if (previous.isValid())
            collapse(previous);
        if (current.isValid())
            expand(current);
    }
}

// Each leading tab or space counts as one level, and a line at level n hangs below chain[n - 1].
// Take the lines a, b, c and d at levels 0, 1, 2 and 1: c goes below b, and at d the chain a, b, c
// is cut to a, so d becomes the second child of a.
void TVcCustomTreeView::LoadFromStrings(const QStringList& lines)
{
    items_->clear();
    std::vector<QStandardItem*> chain; // the last node of each level
    for (const QString& line : lines) {
        qsizetype level = 0;
        while (level < line.size() && (line[level] == u'\t' || line[level] == u' '))
            ++level;
        const QString text = line.mid(level);
        // A line may go one level deeper than the line before it, not more: after a line at level
        // 0 the chain has one entry, so level 2 throws. An indented first line is taken as level
        // 0. Nodes added before a throw stay in the tree.
        if (static_cast<size_t>(level) > chain.size() || (chain.empty() && level > 0)) {
            if (chain.empty())
                level = 0;
            else
                throw ETreeViewError(
                    QStringLiteral("Invalid level (%1) for item \"%2\"").arg(level).arg(text).toStdString());
        }
        auto* node = new QStandardItem(text);
        node->setEditable(false);
        if (level == 0)
            items_->appendRow(node);
        else
            chain[static_cast<size_t>(level) - 1]->appendRow(node);
        // Entries at this level and deeper belong to a finished branch. If they stayed, later
        // lines would be hung below the wrong parent.
        chain.resize(static_cast<size_t>(level));
        chain.push_back(node);
    }
}

// Walks items_ depth first and writes one tab per level, the form LoadFromStrings reads. The
// invisible root gets no line of its own; its children are level 0.
QStringList TVcCustomTreeView::SaveToStrings() const
{
    QStringList lines;
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const QStandardItem*, int)> walk = [&](const QStandardItem* node, int level) {
        for (int i = 0; i < node->rowCount(); ++i) {
            const QStandardItem* child = node->child(i);
            lines.append(QString(level, u'\t') + child->text());
            walk(child, level + 1);
        }
    };
    walk(items_->invisibleRootItem(), 0);
    return lines;
}

void TVcCustomTreeView::ContextMenuAt(const QPoint& pos, bool fromKeyboard)
{
    // A click off the nodes falls back to the current node, though the menu still opens at the
    // click. From the keyboard it opens at the centre of the node.
    QModelIndex node = fromKeyboard ? currentIndex() : indexAt(pos);
    if (!node.isValid() && !fromKeyboard)
        node = currentIndex();
    QPoint at = pos;
    if (fromKeyboard)
        at = node.isValid() ? visualRect(node).center() : QPoint();
    // Without a node the control's own menu (the background's), at the
    // client origin from the keyboard.
    QMenu* menu = GetPopupMenu();
    if (node.isValid()) {
        if (OnNodeContextMenu)
            OnNodeContextMenu(this, node, at, menu);
        // The handler above runs first. A true answer here means the node's menu has been dealt
        // with, so the popup menu must not open as well.
        if (ShowNodeMenu(node, at))
            menu = nullptr;
    }
    PopupMenuAt(menu, at);
}

bool TVcCustomTreeView::ShowNodeMenu(const QModelIndex&, const QPoint&)
{
    return false;
}

void TVcCustomTreeView::paintEvent(QPaintEvent* event)
{
    TVcCustomItemView::paintEvent(event);
    // Without the focus the selected node keeps a frame, so that the user
    // sees which folder the list shows.
    if (hideSelection_ || hasFocus() || state() == EditingState)
        return;
    const QModelIndex node = currentIndex();
    if (!node.isValid())
        return;
    QPainter p(viewport());
    p.setPen(QPen(ColorToQColor(selectionPenColor_), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    // With a pen one pixel wide drawRect covers one pixel more than the rectangle's width and
    // height, so right and bottom are pulled in to stay within the node.
    p.drawRect(visualRect(node).adjusted(0, 0, -1, -1));
}

// ---- list view

TVcCustomListView::TVcCustomListView(QWidget* parent)
    : TVcCustomItemView(parent)
    , items_(new TVcListItems(this))
{
    setHeader(new TVcListHeader(this));
    setModel(items_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { ColClick(column); });
    // The last column is left out, because FitLastColumn resizes it and would otherwise be called
    // again by its own change.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column < header()->count() - 1)
            FitLastColumn();
    });
    ApplyViewStyle();
}

void TVcCustomListView::SetHeaderSortDisplayMode(TVcLVHeaderSortDisplayMode value)
{
    sortDisplayMode_ = value;
    header()->viewport()->update();
}

void TVcCustomListView::SetSortColumn(int value)
{
    sortColumn_ = value;
    // The header draws the arrow itself; the indicator only says where it is.
    header()->setSortIndicatorShown(false);
    // Takes the direction from sortDescending_, so callers that change both must set that field
    // first.
    header()->setSortIndicator(value, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    header()->viewport()->update();
}

// Places text and arrow within one header item. The arrow's box stays empty unless the column is
// the sorted one and the item is wider than two arrow widths; paintSection draws no arrow for an
// empty box.
TVcCustomListView::THeaderItemLayout TVcCustomListView::HeaderItemLayout(
    int column, const QRect& item, const QFontMetrics& metrics) const
{
    THeaderItemLayout layout;
    const QRect content = item.adjusted(4, 0, -4, 0);
    layout.text = content;
    const bool sorted = column == sortColumn_ && sortDisplayMode_ != TVcLVHeaderSortDisplayMode::hsdmNone;
    // A square of half the item's height (one less high), centred.
    const int side = item.height() / 2;
    // For an item 20 high the side is 10, and the arrow is 10 by 9 and starts 5 below the item's
    // top.
    QRect arrow(0, item.top() + (item.height() - (side - 1)) / 2, side, side - 1);
    const bool shown = sorted && item.width() > 2 * side;
    const QVariant alignment
        = model() ? model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
    const Qt::Alignment align
        = alignment.isValid() ? alignment.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    const QString text = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    switch (sortDisplayMode_) {
    case TVcLVHeaderSortDisplayMode::hsdmNone:
        return layout;
    case TVcLVHeaderSortDisplayMode::hsdmLeftAlign:
        if (!sorted || item.width() <= 15)
            return layout;
        // With an item from 0 to 99 and a side of 10 the arrow covers 4 to 13 and the text starts
        // at 19, which leaves a gap of 5.
        arrow.moveLeft(content.left());
        layout.text.setLeft(arrow.right() + 1 + 5);
        break;
    case TVcLVHeaderSortDisplayMode::hsdmRightOfText:
        if (!sorted)
            return layout;
        // Left-aligned text keeps its place and the arrow follows 5 pixels after it, but not past
        // the content. For an item 100 wide at 0, a text 30 wide and a side of 10 it starts at
        // min(39, 85) = 39. A longer text loses room to the arrow, and paintSection elides it.
        if (align & Qt::AlignLeft) {
            arrow.moveLeft(
                std::min(content.left() + metrics.horizontalAdvance(text) + 5, content.right() - side));
            layout.text.setRight(arrow.left() - 5);
        } else {
            // Text and arrow side by side where the text alone would stand.
            const int textWidth = std::min(metrics.horizontalAdvance(text), content.width() - side - 5);
            // For the same item aligned right, `both` is 45, so the text starts at 96 - 45 = 51
            // and the arrow at 86, ending on the last content pixel, 95. Centred, they start at 27
            // and 62.
            const int both = textWidth + 5 + side;
            const int left = align & Qt::AlignRight ? content.right() + 1 - both
                                                    : content.left() + (content.width() - both) / 2;
            layout.text = QRect(left, content.top(), textWidth, content.height());
            arrow.moveLeft(left + textWidth + 5);
        }
        break;
    case TVcLVHeaderSortDisplayMode::hsdmRightAlign:
        // The arrow's place is fixed near the right edge, and the text gives up room for it in the
        // sorted column alone.
        arrow.moveRight(item.right() - 5);
        if (sorted)
            layout.text.setRight(arrow.left() - 5);
        break;
    }
    if (shown)
        layout.arrow = arrow;
    return layout;
}

void TVcCustomListView::SetSortDescending(bool value)
{
    // Changes the flag and the header's arrow; the rows keep their order until SortByText runs.
    // SetSortColumn is called with the same column to hand the new direction to the header.
    sortDescending_ = value;
    SetSortColumn(sortColumn_);
    viewport()->update();
}

void TVcCustomListView::SetFillLastColumn(bool value)
{
    fillLastColumn_ = value;
    if (value)
        FitLastColumn();
}

void TVcCustomListView::SetViewStyle(TViewStyle value)
{
    if (viewStyle_ != value) {
        // Column 0 fills the other styles; the report gets its width back.
        if (viewStyle_ == TViewStyle::vsReport)
            reportColumnWidth_ = header()->sectionSize(0);
        // Changed only after the width is saved, since ApplyViewStyle goes by the new style and
        // stretches column 0 over the view.
        viewStyle_ = value;
        ApplyViewStyle();
    }
}

void TVcCustomListView::ApplyViewStyle()
{
    const bool report = viewStyle_ == TViewStyle::vsReport;
    setHeaderHidden(!report);
    // Starts at 1, as column 0 holds the names and stays visible in every style.
    for (int c = 1; c < header()->count(); ++c)
        setColumnHidden(c, !report);
    const int icon = viewStyle_ == TViewStyle::vsIcon ? 32 : 16;
    setIconSize(QSize(icon, icon));
    // Column 0 gets its saved width back before FitLastColumn runs, which adds up the other
    // columns to find the room left. Without a saved width it stays as it is.
    if (report && reportColumnWidth_ > 0 && header()->count() > 0)
        header()->resizeSection(0, reportColumnWidth_);
    FitLastColumn();
}

// Answers -1 when the other columns already fill the room, which makes FitLastColumn leave the
// width alone. With a client width of 300 and 200 taken, a list with rows gets 100; one without
// rows and a bar of 17 gets 83. A rest below 5 is raised to 5.
int TVcCustomListView::LastColumnWidth(int clientWidth, int otherColumns, bool hasRows, int scrollBarWidth)
{
    const int client = clientWidth - (hasRows ? 0 : scrollBarWidth);
    if (client <= otherColumns)
        return -1;
    return std::max(client - otherColumns, 5);
}

void TVcCustomListView::FitLastColumn()
{
    const int count = header()->count();
    if (count < 1)
        return;
    // Column 0 is resized just when its width differs. With more than one column the resize comes
    // back here through sectionResized, and the comparison ends that round.
    if (viewStyle_ != TViewStyle::vsReport) {
        // The names alone, as wide as the list: none is cut while the list
        // has room.
        if (header()->sectionSize(0) != std::max(viewport()->width(), 5))
            header()->resizeSection(0, std::max(viewport()->width(), 5));
        return;
    }
    if (!fillLastColumn_)
        return;
    // A single column takes the whole viewport; several columns under a hidden header keep their
    // widths.
    if (count == 1 || isHeaderHidden()) {
        if (count == 1)
            header()->resizeSection(0, std::max(viewport()->width(), 5));
        return;
    }
    int others = 0;
    for (int c = 0; c < count - 1; ++c)
        others += header()->sectionSize(c);
    const bool hasRows = model() && model()->rowCount(rootIndex()) > 0;
    // A visible scroll bar has already narrowed the viewport, so 0 is passed for it; its width
    // must not be taken off twice.
    const int width = LastColumnWidth(viewport()->width(), others, hasRows,
        verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    if (width > 0 && header()->sectionSize(count - 1) != width)
        header()->resizeSection(count - 1, width);
}

void TVcCustomListView::resizeEvent(QResizeEvent* event)
{
    TVcCustomItemView::resizeEvent(event);
    FitLastColumn();
}

void TVcCustomListView::SetShowItemHints(bool value)
{
    showItemHints_ = value;
    // Hints need mouse moves with no button held, which Qt sends only with tracking on. Switching
    // hints off leaves tracking as it is, since it may have been set for another use.
    viewport()->setMouseTracking(value || viewport()->hasMouseTracking());
    if (!value)
        HideItemHint();
}

void TVcCustomListView::SetCheckboxes(bool value)
{
    if (checkboxes_ == value)
        return;
    checkboxes_ = value;
    // Rows, flags and check marks read again.
    if (items_->rowCount() > 0)
        emit items_->dataChanged(items_->index(0, 0), items_->index(items_->rowCount() - 1, 0));
    viewport()->update();
}

void TVcCustomListView::SetDrawHeaderSort(bool value)
{
    drawHeaderSort_ = value;
    header()->viewport()->update();
}

QWidget* TVcCustomListView::ItemHintWindow() const
{
    return hintWindow_;
}

// Leaves the hint at the text of the row. An override may change it, or empty it to show no hint
// for that row.
void TVcCustomListView::GetItemHint(const QModelIndex&, QString&) { }

// Accepts each change. An override that answers false stops it before the model stores anything.
bool TVcCustomListView::CanChangeCheckState(const QModelIndex&, bool)
{
    return true;
}

// Takes viewport coordinates. A position over any column leads to column 0 of that row, whose text
// and rectangle are used. Off the rows, with hints switched off, or with an empty hint, the window
// is hidden.
void TVcCustomListView::UpdateItemHint(const QPoint& pos)
{
    const QModelIndex item = showItemHints_ ? indexAt(pos).siblingAtColumn(0) : QModelIndex();
    if (!item.isValid()) {
        HideItemHint();
        return;
    }
    QString hint = item.data(Qt::DisplayRole).toString();
    GetItemHint(item, hint);
    if (hint.isEmpty()) {
        HideItemHint();
        return;
    }
    // The label: the row's rectangle right of its icon.
    QRect label = visualRect(item);
    if (!item.data(Qt::DecorationRole).isNull())
        label.setLeft(label.left() + iconSize().width() + 4);
    // The hint covers the lowest 3 pixels of the row. With icons 16 wide and a cell starting at 0,
    // the label starts at 20 and the hint at 25.
    const QPoint at = viewport()->mapToGlobal(QPoint(label.left() + 5, label.bottom() + 1 - 3));
    // Made on first need and then reused; the list is its parent and deletes it. Qt::ToolTip makes
    // it a window of its own, which is why it is moved in screen coordinates.
    if (!hintWindow_) {
        hintWindow_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        hintWindow_->setObjectName(QStringLiteral("ItemHint"));
        hintWindow_->setPalette(QToolTip::palette());
        hintWindow_->setAutoFillBackground(true);
        hintWindow_->setFrameShape(QFrame::Box);
        hintWindow_->setMargin(1);
    }
    // Shown once at a place: moving within the row keeps it as it is.
    if (hintWindow_->isVisible() && hintWindow_->pos() == at && hintWindow_->text() == hint)
        return;
    hintWindow_->setFont(font());
    hintWindow_->setText(hint);
    // adjustSize goes by font and text, so both are set before it. Moving before show() keeps the
    // window from appearing at its former place.
    hintWindow_->adjustSize();
    hintWindow_->move(at);
    hintWindow_->show();
}

void TVcCustomListView::HideItemHint()
{
    if (hintWindow_)
        hintWindow_->hide();
}

void TVcCustomListView::enterEvent(QEnterEvent* event)
{
    TVcCustomItemView::enterEvent(event);
    // Shows the hint at once for the row under the cursor, without waiting for the first move.
    if (showItemHints_)
        UpdateItemHint(viewport()->mapFromGlobal(QCursor::pos()));
}

void TVcCustomListView::leaveEvent(QEvent* event)
{
    TVcCustomItemView::leaveEvent(event);
    HideItemHint();
}

bool TVcCustomListView::viewportEvent(QEvent* event)
{
    // Going from the rows onto the header leaves the viewport but not the list, so leaveEvent
    // would not hide the hint then; the viewport's own Leave does.
    if (event->type() == QEvent::MouseMove && showItemHints_)
        UpdateItemHint(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::Leave)
        HideItemHint();
    const bool result = TVcCustomItemView::viewportEvent(event);
    // A scroll bar shown or hidden changes the room left, not the list's size.
    if (event->type() == QEvent::Resize && viewStyle_ != TViewStyle::vsReport)
        FitLastColumn();
    return result;
}

void TVcCustomListView::ColClick(int column)
{
    if (sortOnColumnClick_) {
        // A second click on the same column sorts descending and forgets it,
        // so that a third sorts ascending again.
        const bool descending = column == lastSorted_;
        lastSorted_ = descending ? -1 : column;
        // Set before SetSortColumn, which reads it for the header. Starting with no column
        // remembered, three clicks on column 2 sort ascending, descending and ascending, with
        // lastSorted_ at 2, -1 and 2.
        sortDescending_ = descending;
        SetSortColumn(column);
        SortByText(column, descending);
    }
    // Raised after the sort, and also when sortOnColumnClick_ is off, so that a handler can do its
    // own sorting.
    if (OnColumnClick)
        OnColumnClick(this, column);
}

void TVcCustomListView::SortByText(int column, bool descending)
{
    std::vector<QList<QStandardItem*>> rows;
    // takeRow hands the items over instead of deleting them, so texts, icons and check marks
    // survive the sort. Until they are appended again, `rows` holds the only pointers to them.
    while (items_->rowCount() > 0)
        rows.push_back(items_->takeRow(0));
    const auto text = [column](const QList<QStandardItem*>& row) {
        // A row too short for the column, or without an item there, sorts like an empty text.
        return column < row.size() && row[column] ? row[column]->text() : QString();
    };
    // The sort is stable, so rows with equal texts keep their order in both directions. The texts
    // b, empty and A become A, b, empty ascending and empty, b, A descending.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const QString ta = text(a);
        const QString tb = text(b);
        // Empty texts after the others; descending is the order reversed.
        const int c
            = ta.isEmpty() != tb.isEmpty() ? (ta.isEmpty() ? 1 : -1) : ta.compare(tb, Qt::CaseInsensitive);
        // Both comparisons are strict, as std::stable_sort requires: two equal rows must answer
        // false either way round.
        return descending ? c > 0 : c < 0;
    });
    for (auto& row : rows)
        items_->appendRow(row);
}

void TVcCustomListView::ContextMenuAt(const QPoint& pos, bool fromKeyboard)
{
    // From the keyboard the focused row's menu; a click off the rows, or the
    // keyboard without a focused row, gets the control's own menu (the
    // background's), from the keyboard at the client origin.
    QModelIndex item = fromKeyboard ? currentIndex() : indexAt(pos);
    QPoint at = pos;
    if (fromKeyboard)
        at = item.isValid() ? visualRect(item).center() : QPoint();
    QMenu* menu = GetPopupMenu();
    if (item.isValid()) {
        if (OnItemContextMenu)
            OnItemContextMenu(this, item, at, menu);
        // A true answer means the row's menu has been dealt with, so the popup menu stays closed.
        // This runs after the handler above, whatever the handler did.
        if (ShowItemMenu(item, at))
            menu = nullptr;
    }
    PopupMenuAt(menu, at);
}

// Without an override there is no menu for rows, and false lets ContextMenuAt go on to the popup
// menu.
bool TVcCustomListView::ShowItemMenu(const QModelIndex&, const QPoint&)
{
    return false;
}
