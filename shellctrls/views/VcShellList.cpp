/*
 * A table model holds one row for each shown item of a folder, and the view around it fills,
 * sorts, edits, opens, drags and drops those rows. A folder change arrives at FolderChanged, which
 * tells the linked tree or else the combo and then calls FillList; FillItems enumerates, filters
 * and sorts the items and hands the finished rows to the model. RefreshList instead compares
 * folder and rows, so that unchanged rows survive. Both are put off while a drag or an edit runs,
 * with refillPending_ as the reminder. Column widths are shared by the lists of the whole program.
 */
#include "shellctrls/views/VcShellList.h"

#include "shellctrls/shell/VcDeviceChange.h"
#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellMenus.h"
#include "shellctrls/shell/VcShellUI.h"
#include "shellctrls/shell/VcShellUtils.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellTree.h"

#include "controls/drawing/VcProperties.h"
#include "controls/stored/StoredValue.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <fnmatch.h>
#include <unordered_set>

namespace {

// Initialising this constant registers the option set when the program starts. Its value is not
// read again, hence the attribute.
[[maybe_unused]] const bool listOptionsStored = RegisterStoredSet<TVcShellListOption>();

// What a row's item is asked when it is added.
constexpr quint32 ListItemMask
    = saFileSystem | saFolder | saFileSysAncestor | saRemovable | saStream | saHidden | saShare | saLink;

// The own columns' widths until the user changes them.
constexpr int DefaultColumnWidths[] = { 200, 60, 100, 120 };

// Widths of the columns last shown, for every shell list of the program.
std::vector<int>& RememberedWidths()
{
    // Made at the first call and kept until the program ends, so lists created later start with
    // the widths left by earlier ones.
    static std::vector<int> widths;
    return widths;
}

// Turns an item list into a string that a hash set can hold. Two items count as the same when
// their bytes are identical, which is what RefreshList compares.
std::string Key(const TItemIdList& list)
{
    return list.Bytes().toStdString();
}

} // namespace

// Raises a counter for the length of a scope. The destructor lowers it again on an early return or
// an exception too, so the counter cannot stay raised. The counter is held by reference and must
// outlive the lock.
struct TVcCustomShellList::Lock {
    explicit Lock(int& counter)
        : counter_(counter)
    {
        ++counter_;
    }
    ~Lock() { --counter_; }
    int& counter_;
};

// ---- model

TVcShellListModel::TVcShellListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

TVcShellListModel::~TVcShellListModel() = default;

int TVcShellListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TVcShellListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Gives null for a number outside the table, including the -1 of an invalid index, so callers can
// pass an index's row unchecked and test the result.
TVcListRow* TVcShellListModel::Row(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].get() : nullptr;
}

// Searches by address, not by content, and gives -1 when no row owns this data.
int TVcShellListModel::RowOf(const TVcShellListData* data) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->data.get() == data)
            return static_cast<int>(i);
    return -1;
}

QVariant TVcShellListModel::data(const QModelIndex& index, int role) const
{
    TVcListRow* row = Row(index.row());
    if (!row || !row->data)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Texts are made when a row is first drawn.
        if (column == 0)
            return row->data->DisplayName();
        // A handler replaces the item's own text completely; it is not asked about column 0.
        return OnColumnText ? OnColumnText(*row, column) : row->data->ColumnText(column);
    case Qt::EditRole:
        // The editor may start with another text than the one shown; the list supplies it through
        // OnEditText.
        if (column == 0)
            return OnEditText ? OnEditText(*row) : row->data->DisplayName();
        return {};
    case Qt::DecorationRole:
        if (column != 0)
            return {};
        // The icon is looked up at the first painting and kept in the row. It has to be cleared
        // wherever size or item changes, as SetLargeIcons and RenameRow do.
        if (row->icon.isNull())
            row->icon = ShellItemIcon(row->data->AbsolutePidl(), largeIcons_, row->overlay);
        return row->icon;
    case Qt::ForegroundRole:
        // ShouldAddItem sets this flag for hidden items, which are therefore drawn in the disabled
        // text colour.
        if (row->cut)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::TextAlignmentRole:
        if (column >= 0 && column < static_cast<int>(columns_.size()))
            return QVariant::fromValue(columns_[static_cast<size_t>(column)].alignment | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TVcShellListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns_[static_cast<size_t>(section)].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[static_cast<size_t>(section)].alignment | Qt::AlignVCenter);
    return {};
}

// The end of an in-place edit arrives here. The renaming is done by OnRename; if that refuses,
// false is returned and the row keeps its old text.
bool TVcShellListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TVcListRow* row = Row(index.row());
    if (!row || index.column() != 0 || role != Qt::EditRole || !OnRename)
        return false;
    if (!OnRename(*row, value.toString()))
        return false;
    // The whole row is announced, since a new name can also change what the other columns show.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

Qt::ItemFlags TVcShellListModel::flags(const QModelIndex& index) const
{
    // An invalid index is the empty space below the rows. It must accept drops as well, so that
    // files can be dropped into the list's own folder.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f
        = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

void TVcShellListModel::SetColumns(std::vector<TVcListColumn> columns)
{
    // SetupColumns passes the same columns at each fill. Comparing first avoids a model reset,
    // which would cost the view its selection and header state.
    const bool same = columns.size() == columns_.size()
        && std::equal(columns.begin(), columns.end(), columns_.begin(),
            [](const TVcListColumn& a, const TVcListColumn& b) {
                return a.caption == b.caption && a.alignment == b.alignment;
            });
    if (same)
        return;
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void TVcShellListModel::SetLargeIcons(bool value)
{
    if (largeIcons_ == value)
        return;
    // The old icons have the wrong size and are dropped here; data() fetches new ones as rows are
    // painted. Just the decoration of column 0 is announced, because the texts stay as they are.
    largeIcons_ = value;
    for (auto& row : rows_)
        row->icon = QIcon();
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::DecorationRole });
}

void TVcShellListModel::Reset(std::vector<std::unique_ptr<TVcListRow>> rows)
{
    beginResetModel();
    // The handler runs while the old rows still exist, because it is given their data. They are
    // freed by the assignment below.
    if (OnDelete)
        for (auto& row : rows_)
            OnDelete(*row);
    rows_ = std::move(rows);
    endResetModel();
}

void TVcShellListModel::Append(std::vector<std::unique_ptr<TVcListRow>> rows)
{
    if (rows.empty())
        return;
    // The insertion is announced with its first and last row, both included: with 5 rows present
    // and 3 new ones, that is 5 to 7.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (auto& row : rows)
        rows_.push_back(std::move(row));
    endInsertRows();
}

void TVcShellListModel::RemoveRow(int row)
{
    if (!Row(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Told before the erase, as the row's data is gone after it.
    if (OnDelete)
        OnDelete(*rows_[static_cast<size_t>(row)]);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

// Puts the rows into a new order without a reset, so selection and current row stay with their
// items. order[i] is the old number of the row that comes to stand at i, and order must hold each
// row number exactly once, since a repeated number would leave an empty row pointer behind.
// Another length than the row count is ignored.
void TVcShellListModel::SortRows(const std::vector<int>& order)
{
    if (order.size() != rows_.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::unique_ptr<TVcListRow>> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // newRow is the inverse of order. With order { 2, 0, 1 } the old row 2 goes to 0, row 0 to
        // 1 and row 1 to 2, so newRow becomes { 1, 2, 0 }.
        newRow[static_cast<size_t>(order[i])] = static_cast<int>(i);
        sorted.push_back(std::move(rows_[static_cast<size_t>(order[i])]));
    }
    rows_ = std::move(sorted);
    // Asked for after layoutAboutToBeChanged, because views and selection models create persistent
    // indexes in answer to that signal. They still carry the old row numbers here.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? this->index(newRow[static_cast<size_t>(index.row())], index.column())
                                     : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Keeps row order, so the numbers a sort returns for these lists are row numbers and can go
// straight to SortRows.
std::vector<TItemIdList> TVcShellListModel::RelativeLists() const
{
    std::vector<TItemIdList> lists;
    lists.reserve(rows_.size());
    for (const auto& row : rows_)
        lists.push_back(row->data->RelativePidl());
    return lists;
}

void TVcShellListModel::RowChanged(int row)
{
    if (Row(row))
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---- list

TVcCustomShellList::TVcCustomShellList(QWidget* parent)
    : TVcCustomListView(parent)
    , model_(new TVcShellListModel(this))
    , folder_(new TVcShellLocator(this))
    , refresh_(this)
{
    // Must come before the connection to selectionModel() below, since a view gets a new selection
    // model with its model.
    setModel(model_);
    // The view starts no edit by itself. Editing begins from the rename key, the context menu or a
    // newly made folder, through edit().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAutoScroll(false);

    model_->OnRename = [this](TVcListRow& row, const QString& text) { return RenameRow(row, text); };
    model_->OnEditText = [this](TVcListRow& row) {
        const QString name
            = GetDisplayName(shellFolder_.get(), row.data->RelativePidl(), TVcDisplayNameKind::snkForEditing);
        // Without a name for editing, the editor starts with the shown name.
        return name.isEmpty() ? row.data->DisplayName() : name;
    };
    model_->OnDelete = [this](TVcListRow& row) {
        if (OnDeleteItem)
            OnDeleteItem(this, QModelIndex(), row.data.get());
    };
    folder_->OnChange = [this](QObject*) { FolderChanged(); };
    // When a refresh falls due, the linked controls are first told to commit their selection, and
    // then the rows are compared with the folder.
    connect(&refresh_, &TVcFolderRefresh::RefreshDue, this, [this] {
        {
            const Lock lock(updateLock_);
            CommitSelection(true);
        }
        RefreshList();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    SetupColumns();
    // Registered under this object's address, which the destructor uses to take the handler out
    // again.
    DeviceChangeHandler()->AddHandler(this, [this](QObject*, int code) { DeviceChanged(code); });
}

TVcCustomShellList::~TVcCustomShellList()
{
    // Removed first, so that no device message reaches a list that is being taken apart. The
    // widths are saved while the header still exists.
    DeviceChangeHandler()->RemoveHandler(this);
    SaveColumnWidths();
    // The linked control is told to let go of this list before the list disappears.
    if (tree_)
        tree_->SetShellList(nullptr);
    if (combo_)
        combo_->SetShellList(nullptr);
    // Cleared before the rows are freed: OnDeleteItem is not called for a list in destruction.
    model_->OnDelete = nullptr;
    model_->Reset({});
}

TVcCustomShellTree* TVcCustomShellList::GetShellTree() const
{
    return tree_;
}

TVcCustomShellCombo* TVcCustomShellList::GetShellCombo() const
{
    return combo_;
}

void TVcCustomShellList::SetShellTree(TVcCustomShellTree* value)
{
    // Sets just this side of the link; the tree is not told.
    tree_ = value;
}

void TVcCustomShellList::SetShellCombo(TVcCustomShellCombo* value)
{
    combo_ = value;
}

bool TVcCustomShellList::StoresProperty(std::string_view name) const
{
    // A linked list follows the folder of its tree or combo, so its own folder is worth storing
    // just when it stands alone.
    if (SameIdentifier(name, "Folder"))
        return !tree_ && !combo_;
    return TVcCustomListView::StoresProperty(name);
}

void TVcCustomShellList::SetFolder(TVcShellLocator* value)
{
    folder_->Assign(value);
}

void TVcCustomShellList::SetOptions(TVcShellListOptions value)
{
    const TVcShellListOptions old = options_;
    options_ = value;
    // True for an option that was switched either way. Setting the same options again thus starts
    // no watch and no refill.
    const auto changed = [&](TVcShellListOption o) { return old.Contains(o) != value.Contains(o); };
    if (changed(TVcShellListOption::sloDynamicRefresh)) {
        if (value.Contains(TVcShellListOption::sloDynamicRefresh))
            WatchFolder();
        else if (refresh_.HasNotifier())
            refresh_.Notifier()->CloseAllWatches();
    }
    setDragEnabled(value.Contains(TVcShellListOption::sloOleDrag));
    viewport()->setAcceptDrops(value.Contains(TVcShellListOption::sloOleDrop));
    // While the form is loading nothing is filled here; showEvent does the first fill.
    if (!IsLoading()
        && (changed(TVcShellListOption::sloShowHidden)
            || changed(TVcShellListOption::sloHideFoldersWhenLinkedToTree)))
        RefreshList();
}

// Takes masks separated by semicolons: "*.txt;*.h" gives two, and empty parts are dropped. They
// are kept as bytes in the file system's encoding, because MatchesFilter compares them with file
// names in bytes.
void TVcCustomShellList::SetFileFilter(const QString& value)
{
    if (fileFilter_ == value)
        return;
    fileFilter_ = value;
    masks_.clear();
    for (const QString& part : value.split(u';'))
        if (!part.isEmpty())
            masks_.append(QFile::encodeName(part));
    // Without shellFolder_ the list has not been filled yet, and the first fill will use the new
    // masks anyway.
    if (!IsLoading() && options_.Contains(TVcShellListOption::sloAutoFill) && shellFolder_)
        FillList();
}

void TVcCustomShellList::SetViewStyle(TViewStyle value)
{
    // Saved before the style changes, because SaveColumnWidths records nothing once the list has
    // left the report.
    if (GetViewStyle() == TViewStyle::vsReport && value != TViewStyle::vsReport)
        SaveColumnWidths();
    TVcCustomListView::SetViewStyle(value);
    model_->SetLargeIcons(value == TViewStyle::vsIcon);
    // The report shows the widths the shell lists share.
    if (value == TViewStyle::vsReport && columnsSet_) {
        ApplyColumnWidths();
        FitLastColumn();
    }
}

void TVcCustomShellList::showEvent(QShowEvent* event)
{
    TVcCustomListView::showEvent(event);
    // Filled once the window exists.
    if (!filledOnce_ && options_.Contains(TVcShellListOption::sloAutoFill)) {
        filledOnce_ = true;
        // The fill is queued and runs from the event loop after this event. If something else has
        // filled the list by then, it is left alone.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (model_->rowCount() == 0)
                    FillList();
            },
            Qt::QueuedConnection);
    }
}

// Passes a new folder on to the linked control and refills. The linked control may answer by
// setting this list's folder again; that nested call finds reentry_ at 1 and skips both the
// passing on and the fill, so the two cannot call each other without end. The outer call then
// fills from the folder as it stands. OnFolderChanged runs after the lock is released, so a
// handler that changes the folder gets the full treatment.
void TVcCustomShellList::FolderChanged()
{
    if (reentry_ < 1) {
        const Lock lock(reentry_);
        if (tree_)
            tree_->SetSelectedFolder(folder_);
        else if (combo_)
            combo_->SetSelectedFolder(folder_);
        FillList();
    }
    if (OnFolderChanged)
        OnFolderChanged(this);
}

void TVcCustomShellList::TreeSelectionChanged(const TItemIdList& absolute)
{
    if (!IsLoading())
        folder_->SetIdList(absolute);
}

// Hidden items are left out by the enumeration itself, not later in ShouldAddItem.
quint32 TVcCustomShellList::EnumFlags() const
{
    quint32 flags = ecFolders | ecNonFolders;
    if (options_.Contains(TVcShellListOption::sloShowHidden))
        flags |= ecIncludeHidden;
    return flags;
}

// Rebuilds the list from nothing and loses the selection; RefreshList is the gentler way.
void TVcCustomShellList::FillList()
{
    // Resetting the model now would free rows that the drag or the editor still uses. The flag is
    // taken up at the end of startDrag or in RenameRow.
    if (dragRunning_ || IsEditing()) {
        refillPending_ = true;
        return;
    }
    const TVcWaitCursor wait;
    selectionModel()->clear();
    // Emptied before the folder is opened, so the list is left empty if it cannot be opened.
    model_->Reset({});
    const TItemIdList list = folder_->IdList();
    auto folder = GetPidlFolder(list);
    if (folder) {
        // Masks apply to folders with a path in the file system. "*" and "*.*" both mean no
        // filter; the second needs this test, as fnmatch would ask for a real dot and leave out a
        // name such as README. The test looks at the whole filter text, not at single masks.
        filtering_ = !folder->Path().isEmpty() && !masks_.isEmpty() && fileFilter_ != QLatin1String("*")
            && fileFilter_ != QLatin1String("*.*");
        // A nil list is kept as the empty one, whose count of 0 stands for the desktop in
        // DeviceChanged and InvokeVerbOnFolder.
        FillItems(folder, list.IsNil() ? TItemIdList::Empty() : list);
        filtering_ = false;
    }
    // The first row becomes current but not selected, so the keyboard has a place to start from.
    if (model_->rowCount() > 0)
        selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    if (GetViewStyle() != TViewStyle::vsReport)
        scrollToTop();
    if (options_.Contains(TVcShellListOption::sloDynamicRefresh))
        WatchFolder();
}

void TVcCustomShellList::FillItems(const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& list)
{
    if (OnFillStart)
        OnFillStart(this);
    // Saved before SetupColumns puts the remembered widths back, otherwise a width the user has
    // just dragged would be lost at the next folder.
    SaveColumnWidths();
    folderPidl_ = list;
    // Must be set before the sorting below, since SortOrder asks this folder for the order.
    shellFolder_ = folder;
    SetupColumns();
    std::vector<std::unique_ptr<TVcListRow>> rows;
    // A folder that cannot be enumerated gives no rows, but the reset and OnFillComplete still
    // follow.
    if (const auto items = folder->EnumObjects(EnumFlags())) {
        rows.reserve(items->size());
        for (const TItemIdList& item : *items)
            if (auto row = ShouldAddItem(folder, item))
                rows.push_back(std::move(row));
        // Sorted before the model sees the rows, so the view is updated once. With sort column 0
        // the order of the enumeration stays.
        if (shellSortColumn_ != 0) {
            std::vector<TItemIdList> lists;
            lists.reserve(rows.size());
            for (const auto& row : rows)
                lists.push_back(row->data->RelativePidl());
            std::vector<std::unique_ptr<TVcListRow>> sorted;
            sorted.reserve(rows.size());
            // Each number is an old position. The pointers are moved, so a position may occur just
            // once.
            for (const int i : SortOrder(lists))
                sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
            rows = std::move(sorted);
        }
    }
    model_->Reset(std::move(rows));
    FitLastColumn();
    if (OnFillComplete)
        OnFillComplete(this);
}

// Makes the row for an item, or gives null if the item is to be left out. The options are tested
// first, then the filter and the handler in DoAddItem.
std::unique_ptr<TVcListRow> TVcCustomShellList::ShouldAddItem(
    const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item)
{
    const quint32 attributes = folder->GetAttributesOf(item, ListItemMask);
    if (!options_.Contains(TVcShellListOption::sloNonFilesystemAncestors)
        && !(attributes & (saFileSystem | saFileSysAncestor)))
        return nullptr;
    // Folders are left out just while a tree is linked, because the tree shows them.
    if (options_.Contains(TVcShellListOption::sloHideFoldersWhenLinkedToTree) && tree_
        && IsBrowsableFolder(attributes, FilesCanBeFolders()))
        return nullptr;
    if (!DoAddItem(folder, item, attributes))
        return nullptr;
    auto row = std::make_unique<TVcListRow>();
    row->data = std::make_unique<TVcShellListData>(this);
    row->data->SetRelativePidl(item);
    row->attributes = attributes;
    row->overlay = OverlayOfAttributes(attributes);
    row->cut = attributes & saHidden;
    return row;
}

bool TVcCustomShellList::DoAddItem(
    const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, quint32 attributes)
{
    bool allow = true;
    // Browsable folders pass whatever the masks say, so that the user can still walk through them.
    if (filtering_ && !IsBrowsableFolder(attributes, FilesCanBeFolders()))
        allow = MatchesFilter(vcfs::FileNamePart(folder->ChildPath(item)));
    // Asked about items that passed the filter. A handler can therefore leave out more items but
    // cannot bring a filtered one back.
    if (allow && OnAddItem)
        OnAddItem(this, folder, folder->AbsolutePidl(), item, attributes, allow);
    return allow;
}

bool TVcCustomShellList::MatchesFilter(const QByteArray& name) const
{
    // Every mask is tried, letter case ignored as the original's file search
    // does; a name's bytes are matched as they are.
    return std::any_of(masks_.begin(), masks_.end(), [&](const QByteArray& mask) {
        // Zero means a match. "*.TXT" takes notes.txt, and since no flag treats a leading dot
        // specially, "*" takes .profile as well.
        return ::fnmatch(mask.constData(), name.constData(), FNM_CASEFOLD) == 0;
    });
}

void TVcCustomShellList::SaveColumnWidths()
{
    // Before SetupColumns has run, the header has its own default sizes, which are not worth
    // remembering.
    if (!columnsSet_)
        return;
    std::vector<int> widths;
    for (int c = 0; c < header()->count(); ++c)
        widths.push_back(header()->sectionSize(c));
    // The last column fills the width left; its width is the list's, not
    // the user's.
    if (!widths.empty() && GetFillLastColumn())
        widths.pop_back();
    // The other styles hide the columns after the first, and a hidden column measures 0. For a
    // report of 200, 60, 100 and 300 with the last column filling, 200, 60 and 100 are kept.
    if (!widths.empty() && GetViewStyle() == TViewStyle::vsReport)
        RememberedWidths() = widths;
}

// Gives a copy; changing it does not touch the shared widths.
std::vector<int> TVcCustomShellList::RememberedColumnWidths()
{
    return RememberedWidths();
}

void TVcCustomShellList::ForgetColumnWidths()
{
    RememberedWidths().clear();
}

void TVcCustomShellList::ApplyColumnWidths()
{
    const std::vector<int>& remembered = RememberedWidths();
    // A column without a remembered width gets its default: with three remembered, the fourth
    // starts at 120. The default table has four entries, so a further column in SetupColumns needs
    // a further entry there.
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int width = c < static_cast<int>(remembered.size()) ? remembered[static_cast<size_t>(c)]
                                                                  : DefaultColumnWidths[c];
        header()->resizeSection(c, width);
    }
}

void TVcCustomShellList::SetupColumns()
{
    // The namespace's folders all show the same four columns: the list's own.
    model_->SetColumns({ { LoadShellStr(ssColumnName), Qt::AlignLeft },
        { LoadShellStr(ssColumnSize), Qt::AlignRight }, { LoadShellStr(ssColumnType), Qt::AlignLeft },
        { LoadShellStr(ssColumnModified), Qt::AlignLeft } });
    ApplyColumnWidths();
    // Outside the report just the names in column 0 are shown.
    for (int c = 1; c < header()->count(); ++c)
        setColumnHidden(c, GetViewStyle() != TViewStyle::vsReport);
    columnsSet_ = true;
    // A sort column the table lacks, in either direction, falls back to the first: with four
    // columns, values from -4 to 4 are kept. Passing on an unchanged value sets the base view's
    // sort column and direction again but does not sort.
    if (shellSortColumn_ > model_->columnCount() || -shellSortColumn_ > model_->columnCount())
        SetShellSortColumn(1);
    else
        SetShellSortColumn(shellSortColumn_);
}

// Gives the old positions in their new order. Without a folder or a sort column this is 0, 1, 2
// and so on, which leaves things as they are.
std::vector<int> TVcCustomShellList::SortOrder(const std::vector<TItemIdList>& items) const
{
    if (!shellFolder_ || shellSortColumn_ == 0) {
        std::vector<int> order(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        return order;
    }
    // Descending is the folder's order reversed.
    return shellFolder_->SortOrder(std::abs(shellSortColumn_) - 1, items, shellSortColumn_ < 0);
}

void TVcCustomShellList::Sort()
{
    if (shellSortColumn_ != 0)
        model_->SortRows(SortOrder(model_->RelativeLists()));
}

// The value counts columns from 1 and carries the direction in its sign: 2 sorts the second column
// ascending, -2 descending, and 0 means unsorted. The base class counts from 0 and uses -1 for
// none, so -2 becomes column 1 with descending set.
void TVcCustomShellList::SetShellSortColumn(int value)
{
    SetSortDescending(value < 0);
    TVcCustomListView::SetSortColumn(value == 0 ? -1 : std::abs(value) - 1);
    // Set even if the value is unchanged, so that ColClick notices a handler that has chosen the
    // order itself.
    sortSet_ = true;
    if (value != shellSortColumn_) {
        // Stored before Sort(), which reads it. With 0 the rows stay where they are.
        shellSortColumn_ = value;
        Sort();
    }
}

void TVcCustomShellList::ColClick(int column)
{
    // Cleared before the handler runs. If the handler calls SetShellSortColumn, the flag is set
    // again and the usual sorting is skipped.
    sortSet_ = false;
    if (OnColumnClick)
        OnColumnClick(this, column);
    if (!sortSet_) {
        const int n = column + 1;
        // A click on column 1 gives n = 2. From sort column 2 this turns to -2, and from -2 or
        // another column it goes to 2.
        SetShellSortColumn(n != shellSortColumn_ ? n : -shellSortColumn_);
    }
}

// Brings the rows in line with the folder by removing what is gone and adding what is new. Rows
// that stay keep their selection, icon and texts. An empty list, or one without a folder, is
// filled from nothing instead.
void TVcCustomShellList::RefreshList()
{
    // As in FillList: rows must not be removed while a drag or an editor uses them.
    if (dragRunning_ || IsEditing()) {
        refillPending_ = true;
        return;
    }
    if (model_->rowCount() == 0 || !shellFolder_) {
        FillList();
        return;
    }
    const TVcWaitCursor wait;
    if (OnFillStart)
        OnFillStart(this);
    // Set again for ShouldAddItem, under the same conditions as in FillList.
    filtering_ = !shellFolder_->Path().isEmpty() && !masks_.isEmpty() && fileFilter_ != QLatin1String("*")
        && fileFilter_ != QLatin1String("*.*");
    const auto items = shellFolder_->EnumObjects(EnumFlags());
    std::unordered_set<std::string> now;
    if (items)
        for (const TItemIdList& item : *items)
            now.insert(Key(item));
    std::unordered_set<std::string> existing;
    // Runs from the last row to the first, so a removal does not shift the rows still to be looked
    // at. If the enumeration failed, now is empty and the rows all go.
    for (int r = model_->rowCount(); r-- > 0;) {
        const TVcListRow* row = model_->Row(r);
        const std::string key = Key(row->data->RelativePidl());
        if (now.count(key))
            existing.insert(key);
        else
            model_->RemoveRow(r);
    }
    std::vector<std::unique_ptr<TVcListRow>> added;
    // Items already shown are not tested again. Items left out earlier are, so OnAddItem hears of
    // them at each refresh.
    if (items)
        for (const TItemIdList& item : *items)
            if (!existing.count(Key(item)))
                if (auto row = ShouldAddItem(shellFolder_, item))
                    added.push_back(std::move(row));
    if (!added.empty()) {
        // New rows come in at the end, and the sort moves them to their places. Without a sort
        // column they stay at the end.
        model_->Append(std::move(added));
        Sort();
    }
    filtering_ = false;
    if (OnFillComplete)
        OnFillComplete(this);
}

// Watches the folder now shown. Old watches are closed first, so that changes in the folder just
// left do not refresh this one.
void TVcCustomShellList::WatchFolder()
{
    refresh_.Stop();
    TVcChangeNotifier* notifier = refresh_.Notifier();
    notifier->CloseAllWatches();
    // This runs at each fill; the unique connection keeps one change from being reported several
    // times.
    connect(notifier, &TVcChangeNotifier::FolderChanged, &refresh_, &TVcFolderRefresh::Notify,
        Qt::UniqueConnection);
    if (!shellFolder_)
        return;
    int slot = -1;
    notifier->AddWatch(shellFolder_->Path(), cnFileName | cnDirName, slot, false);
}

void TVcCustomShellList::DeviceChanged(int code)
{
    if (code != dcDeviceArrival && code != dcDeviceRemoveComplete)
        return;
    // Done for an arrival or removal in whatever folder is shown, before the list is filled from
    // the drives.
    ValidateDrives();
    // The desktop and the computer show the volumes.
    if (PidlToSpecialFolder(folder_->IdList()) == sfDrives || folderPidl_.Count() == 0) {
        SuspendDriveValidation();
        FillList();
        ResumeDriveValidation();
    }
}

// Commits what is still waiting. With linked set, the combo and the tree are asked too, but with
// false, so they do not call back here.
void TVcCustomShellList::CommitSelection(bool linked)
{
    if (linked) {
        if (combo_)
            combo_->CommitSelection(false);
        if (tree_)
            tree_->CommitSelection(false);
    }
    // A waiting refresh is carried out now, so that callers work with up-to-date rows.
    if (refresh_.IsPending())
        refresh_.CommitPending();
}

bool TVcCustomShellList::IsShellItem(const QModelIndex& row) const
{
    return GetShellData(row) != nullptr;
}

// Looks at the row alone, so a cell of any column will do. The data belongs to the row and ends
// with it; do not keep the pointer over a fill or a refresh.
TVcShellListData* TVcCustomShellList::GetShellData(const QModelIndex& row) const
{
    TVcListRow* r = row.isValid() ? model_->Row(row.row()) : nullptr;
    return r ? r->data.get() : nullptr;
}

// Gives the first row with exactly this name, letter case included, or an invalid index.
QModelIndex TVcCustomShellList::FindRow(const QString& displayName) const
{
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->Row(r)->data->DisplayName() == displayName)
            return model_->index(r, 0);
    return {};
}

std::vector<QModelIndex> TVcCustomShellList::SelectedShellRows() const
{
    // A row counts as selected when any of its cells is.
    std::vector<int> numbers;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        numbers.push_back(index.row());
    std::sort(numbers.begin(), numbers.end());
    // std::unique drops equal neighbours, hence the sort before it. Cells in rows 2, 0, 2, 0
    // become rows 0 and 2, so the result is in row order.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<QModelIndex> rows;
    for (const int row : numbers) {
        const QModelIndex index = model_->index(row, 0);
        if (IsShellItem(index))
            rows.push_back(index);
    }
    return rows;
}

std::vector<TItemIdList> TVcCustomShellList::SelectedRelativeLists() const
{
    std::vector<TItemIdList> lists;
    for (const QModelIndex& index : SelectedShellRows())
        lists.push_back(GetShellData(index)->RelativePidl());
    return lists;
}

int TVcCustomShellList::SelectedShellCount() const
{
    return static_cast<int>(SelectedShellRows().size());
}

quint32 TVcCustomShellList::GetSelectionEffects() const
{
    const std::vector<TItemIdList> lists = SelectedRelativeLists();
    if (lists.empty() || !shellFolder_)
        return deNone;
    // The attribute bits are handed on as drop effects without conversion, so the two sets of
    // constants must use the same bits.
    return shellFolder_->GetAttributesOf(lists, saCanCopy | saCanMove | saCanLink);
}

void TVcCustomShellList::GoUp(int levels)
{
    if (options_.Contains(TVcShellListOption::sloDontChangeFolder))
        return;
    // A linked tree or combo moves first, and the list follows it; moving the list alone would
    // part the two.
    if (tree_) {
        tree_->GoUp(levels);
    } else if (combo_) {
        combo_->GoUp(levels);
    } else {
        const TVcIdListArray items(folder_->IdList());
        // The number of levels is capped at the length of the list. With no items there is nothing
        // above, and the folder stays.
        if (items.Count() >= 1)
            folder_->SetIdList(items.Leading(std::min(levels, items.Count())));
    }
}

void TVcCustomShellList::Navigate(const TItemIdList& absolute)
{
    if (options_.Contains(TVcShellListOption::sloDontChangeFolder))
        return;
    selectionModel()->clear();
    // Lives just for this call; the pointer to it is not valid afterwards.
    TVcShellLocator place;
    place.SetIdList(absolute);
    if (tree_)
        tree_->SetSelectedFolder(&place);
    else if (combo_)
        combo_->SetSelectedFolder(&place);
    else
        folder_->SetIdList(absolute);
}

// Opens one row through OpenRow. Several rows are opened together by the shell's verb, and folders
// among them are not entered. Without a selection nothing happens.
void TVcCustomShellList::OpenSelection()
{
    CommitSelection(true);
    // Read after the commit, which may have changed the rows.
    const std::vector<QModelIndex> rows = SelectedShellRows();
    if (rows.size() < 2) {
        if (!rows.empty())
            OpenRow(rows.front());
        return;
    }
    bool handled = false;
    if (OnDblClickOpen)
        OnDblClickOpen(this, handled);
    if (handled)
        return;
    if (auto menu = GetItemsContextMenu(shellFolder_, SelectedRelativeLists()))
        InvokeVerb(this, *menu, cmdOpen);
}

// Enters folders and links to folders within the list, and leaves other items to the handler or,
// if that declines, to the shell's open verb.
void TVcCustomShellList::OpenRow(const QModelIndex& index)
{
    CommitSelection(true);
    TVcShellListData* data = GetShellData(index);
    bool handled = false;
    if (!data) {
        if (OnDblClickOpen)
            OnDblClickOpen(this, handled);
        return;
    }
    // A link to a folder opens the folder it names.
    if (data->IsShortcut()) {
        TVcShortcutInfo info;
        // A link that does not resolve, or that names a file, falls through to the open verb below
        // like an ordinary item.
        if (ResolveShortcut(data->Path(), info, false) && info.target && info.target->isDir) {
            const TItemIdList target = PathToPidl(info.targetPath);
            if (!target.IsNil()) {
                Navigate(target);
                return;
            }
        }
    } else if (data->IsFolder()) {
        // Navigating can refill the list and free data, so nothing may use it afterwards.
        Navigate(data->AbsolutePidl());
        return;
    }
    if (OnDblClickOpen)
        OnDblClickOpen(this, handled);
    if (handled)
        return;
    if (auto menu = GetItemsContextMenu(shellFolder_, { data->RelativePidl() }))
        InvokeVerb(this, *menu, cmdOpen);
}

void TVcCustomShellList::InvokeVerbOnSelection(const QString& verb)
{
    const std::vector<TItemIdList> lists = SelectedRelativeLists();
    if (lists.empty() || !shellFolder_)
        return;
    if (auto menu = GetItemsContextMenu(shellFolder_, lists))
        InvokeVerb(this, *menu, verb);
}

// Carries out a verb such as paste on the shown folder itself. A folder's menu comes from its
// parent, so the list is split into parent and last item; the desktop has no parent and gets a
// message instead.
void TVcCustomShellList::InvokeVerbOnFolder(const QString& verb)
{
    std::shared_ptr<TVcShellFolder> parent;
    TItemIdList parentList;
    TItemIdList child;
    if (!SplitPidl(folderPidl_, parent, parentList, child) || !parent) {
        // The desktop stands for its folder, which a user may not have.
        if (folderPidl_.Count() == 0) {
            ShellUserInterface().ShowMessage(this,
                ShellOwnText(TVcShellOwnText::NoDesktopFolder).arg(QFile::decodeName(DesktopDirectory())));
            return;
        }
        throw EVcShellError(ShellOwnText(TVcShellOwnText::ParentFolderGone).toStdString());
    }
    if (auto menu = GetItemsContextMenu(parent, { child }))
        InvokeVerb(this, *menu, verb);
}

// Makes a folder in the shown one and gives false if that fails. With editName the user can type
// its name at once.
bool TVcCustomShellList::MakeNewFolder(bool editName)
{
    // The list is refreshed directly below, so the watch's own report of this change would be a
    // second refresh.
    refresh_.SetSkipNextNotification(true);
    QByteArray created;
    if (!CreateNewFolder(shellFolder_ ? shellFolder_->Path() : QByteArray(), created, this))
        return false;
    // The folder is there once made: no pause for the file system.
    RefreshList();
    if (editName) {
        // Kept in a field because the edit is queued and starts after this call has returned.
        newFolderName_ = QFile::decodeName(vcfs::FileNamePart(created));
        QMetaObject::invokeMethod(
            this, [this] { EditNewFolder(); }, Qt::QueuedConnection);
    }
    return true;
}

void TVcCustomShellList::EditNewFolder()
{
    // The new row is found by its shown name. If the refresh did not bring it in, no edit starts.
    const QModelIndex row = FindRow(newFolderName_);
    newFolderName_.clear();
    if (!row.isValid())
        return;
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(row);
    edit(row);
}

// Items with shell data can be edited in the name column if they can be renamed; rows without such
// data are not restricted.
bool TVcCustomShellList::CanEdit(const QModelIndex& index)
{
    TVcShellListData* data = GetShellData(index);
    return index.isValid() && (!data || (index.column() == 0 && data->CanRename()));
}

bool TVcCustomShellList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // While an editor is open the call goes on unchecked; the test is for starting a new edit.
    if (state() != EditingState && !CanEdit(index))
        return false;
    return TVcCustomListView::edit(index, trigger, event);
}

bool TVcCustomShellList::RenameRow(TVcListRow& row, const QString& newText)
{
    QString text = newText;
    // The handler may change the text before it is used as the new name.
    if (OnEdited)
        OnEdited(this, text);
    const TVcWaitCursor wait;
    refresh_.SetSkipNextNotification(true);
    bool renamed = false;
    if (shellFolder_) {
        // Gives the item's new list, or nil if the renaming failed, in which case the row stays as
        // it was.
        const TItemIdList result = shellFolder_->SetNameOf(this, row.data->RelativePidl(), text);
        if (!result.IsNil()) {
            row.data->SetRelativePidl(result);
            // A new extension may mean another icon, so it is looked up again at the next
            // painting.
            row.icon = QIcon();
            renamed = true;
        }
    }
    // A refill put off by the edit is made up for here. It is queued because setData still uses
    // this row and its number after the return.
    if (refillPending_) {
        refillPending_ = false;
        QMetaObject::invokeMethod(
            this, [this] { RefreshList(); }, Qt::QueuedConnection);
    }
    return renamed;
}

bool TVcCustomShellList::ToDialog() const
{
    return qobject_cast<QDialog*>(window()) != nullptr;
}

// True for exactly one selected row that is a folder; two folders give false.
bool TVcCustomShellList::FolderSelected() const
{
    const std::vector<QModelIndex> rows = SelectedShellRows();
    return rows.size() == 1 && GetShellData(rows.front())->IsFolder();
}

bool TVcCustomShellList::WantsEnter() const
{
    return IsEditing() || (options_.Contains(TVcShellListOption::sloDefaultKeyHandling) && FolderSelected());
}

void TVcCustomShellList::keyPressEvent(QKeyEvent* event)
{
    // While an editor is open, keys belong to the text and not to the list.
    if (!options_.Contains(TVcShellListOption::sloDefaultKeyHandling) || IsEditing()) {
        TVcCustomListView::keyPressEvent(event);
        return;
    }
    const int shortCut = ShortCutOfKey(event->key(), event->modifiers());
    const int key = event->key();
    if (IsDefaultKey(TVcShellDefaultKey::SelectAll, shortCut)) {
        selectAll();
    } else if (IsDefaultKey(TVcShellDefaultKey::Refresh, shortCut)) {
        FillList();
    } else if (IsDefaultKey(TVcShellDefaultKey::Copy, shortCut)) {
        InvokeVerbOnSelection(QStringLiteral("copy"));
    } else if (IsDefaultKey(TVcShellDefaultKey::Cut, shortCut)) {
        InvokeVerbOnSelection(QStringLiteral("cut"));
    } else if (IsDefaultKey(TVcShellDefaultKey::Paste, shortCut)) {
        InvokeVerbOnFolder(QStringLiteral("paste"));
        // Refreshed at once, without waiting for a watch, which may be switched off.
        RefreshList();
    } else if (IsDefaultKey(TVcShellDefaultKey::Rename, shortCut)) {
        const QModelIndex current = currentIndex().siblingAtColumn(0);
        if (CanEdit(current))
            edit(current);
    } else if (IsDefaultKey(TVcShellDefaultKey::Delete, shortCut)
        || IsDefaultKey(TVcShellDefaultKey::Delete, shortCut & ~scShift)) {
        // Shift is masked out for the second test, so Shift with the delete key leads here as
        // well.
        InvokeVerbOnSelection(QStringLiteral("delete"));
        RefreshList();
    } else if (key == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        GoUp(1);
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!FolderSelected() && ToDialog()) {
            // In a dialog, Enter on anything but a single folder is left to the dialog, whose
            // default button can then react.
            event->ignore();
            return;
        }
        OpenSelection();
    } else {
        TVcCustomListView::keyPressEvent(event);
        // Returns before accept() below, so the base class decides whether the key was used.
        return;
    }
    event->accept();
}

void TVcCustomShellList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on empty space opens nothing, even when rows are selected.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        OpenSelection();
        event->accept();
        return;
    }
    TVcCustomListView::mouseDoubleClickEvent(event);
}

// Shows the shell's menu for the selected rows. True means that the control's own menu must not
// appear, even if no shell menu could be made or nothing was chosen.
bool TVcCustomShellList::ShowItemMenu(const QModelIndex& item, const QPoint& pos)
{
    if (!options_.Contains(TVcShellListOption::sloContextMenus) || dragRunning_)
        return false;
    // The shell's menu takes the place of the control's own.
    if (!shellFolder_)
        return true;
    // A click on an unselected row makes it the whole selection; a click inside the selection
    // keeps all of it.
    if (!selectionModel()->isSelected(item))
        selectionModel()->setCurrentIndex(
            item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::vector<TItemIdList> lists = SelectedRelativeLists();
    TVcShellListData* focused = GetShellData(currentIndex());
    // Renaming is offered when the current item has a path.
    const quint32 flags = cmfExplore | (focused && !focused->Path().isEmpty() ? cmfCanRename : 0);
    std::unique_ptr<TVcContextMenu> contextMenu;
    std::unique_ptr<QMenu> menu;
    // The shell's commands are numbered from 1000, so 1000 is taken off again before a command is
    // invoked: 1005 stands for command 5.
    if (!GetContextMenu(shellFolder_, lists, contextMenu, menu, flags, 1000))
        return true;
    ConnectMenuHints(menu.get(), contextMenu.get(), [this](const QString& hint) {
        if (OnPopupHint)
            OnPopupHint(this, hint);
    });
    // Persistent, because the menu runs its own event loop, in which a refresh may move or remove
    // the row.
    const QPersistentModelIndex target(currentIndex());
    QAction* chosen = ExecMenu(menu.get(), viewport()->mapToGlobal(pos));
    if (!chosen)
        return true;
    const int command = chosen->data().toInt();
    // Renaming is done with the list's own editor, not by the shell's menu.
    if (command == 1000 + cmdRename) {
        if (target.isValid())
            edit(target.sibling(target.row(), 0));
    } else if (command >= 1000) {
        InvokeVerb(this, *contextMenu, command - 1000);
        RefreshList();
    }
    return true;
}

// Blocks until the menu closes and gives null if nothing was chosen.
QAction* TVcCustomShellList::ExecMenu(QMenu* menu, const QPoint& globalPos)
{
    return menu->exec(globalPos);
}

void TVcCustomShellList::startDrag(Qt::DropActions)
{
    if (!options_.Contains(TVcShellListOption::sloOleDrag))
        return;
    std::vector<QByteArray> paths;
    for (const QModelIndex& index : SelectedShellRows()) {
        // Items without a path cannot be dragged as files and are left out; if none is left, no
        // drag starts.
        const QByteArray path = GetShellData(index)->Path();
        if (!path.isEmpty())
            paths.push_back(path);
    }
    if (paths.empty())
        return;
    // Fills are put off from here until the drag ends, since the drop is handled while this method
    // is still running.
    dragRunning_ = true;
    dragStarted_ = true;
    refresh_.SetBusy(true);
    const quint32 done = RunShellDrag(this, paths, GetSelectionEffects());
    // Must be cleared before RefreshList below, which would otherwise just put itself off again.
    dragRunning_ = false;
    dragStarted_ = false;
    refresh_.SetBusy(false);
    // Changes the drag made, here or elsewhere, were not watched meanwhile.
    const bool pending = refillPending_;
    refillPending_ = false;
    // After a move the dragged files may be gone from this folder, even if no refill was asked
    // for.
    if (pending || done == deMove)
        RefreshList();
}

// Gives the target under the mouse. If an item takes the drop, row is that item; otherwise row is
// invalid and the target is the shown folder, or null.
std::unique_ptr<TVcShellDropTarget> TVcCustomShellList::DropTargetAt(
    const QPoint& pos, QModelIndex& row, quint32 keyState)
{
    row = indexAt(pos);
    if (row.isValid())
        row = row.siblingAtColumn(0);
    // An item that offers no target, as a plain file may, falls through to the folder as if the
    // mouse were over empty space.
    if (TVcShellListData* data = GetShellData(row))
        if (auto target = GetPidlDropTarget(data->AbsolutePidl(), this))
            return target;
    row = QModelIndex();
    // Over empty space the list's own folder takes the drop, unless the
    // list's own rows are dragged there with the left button.
    if (dragRunning_ && !(keyState & ksRightButton))
        return nullptr;
    return GetPidlDropTarget(folderPidl_, this);
}

void TVcCustomShellList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!options_.Contains(TVcShellListOption::sloOleDrop) || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // The buttons are remembered from the start and added to later key states, because at the drop
    // the button may already be released.
    drop_.SetEnterButtons(KeyStateOfEvent(event));
    dropRow_ = QPersistentModelIndex();
    dropOnFolder_ = false;
    event->accept();
    // Called directly so that the source gets its first answer at once.
    dragMoveEvent(event);
}

void TVcCustomShellList::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const quint32 keyState = KeyStateOfEvent(event) | drop_.EnterButtons();
    const quint32 allowed = EffectsOf(event->possibleActions());
    QModelIndex row;
    auto target = DropTargetAt(pos, row, keyState);
    quint32 effect = deNone;
    // Worked out before target is moved away below. An invalid row alone could mean the folder or
    // no target at all.
    const bool onFolder = !row.isValid() && target;
    // Another target is entered just when the place changes; otherwise the present one stays, and
    // the one just made is discarded.
    if (row != dropRow_ || onFolder != dropOnFolder_ || !drop_.HasTarget()) {
        effect = drop_.Over(std::move(target), event->mimeData(), keyState, allowed);
        dropRow_ = row;
        dropOnFolder_ = onFolder;
    } else {
        effect = drop_.OverSame(keyState, allowed);
    }
    if (effect == deNone) {
        event->ignore();
        return;
    }
    event->setDropAction(DropActionOf(effect));
    event->accept();
}

void TVcCustomShellList::dragLeaveEvent(QDragLeaveEvent* event)
{
    drop_.Leave();
    dropRow_ = QPersistentModelIndex();
    event->accept();
}

void TVcCustomShellList::dropEvent(QDropEvent* event)
{
    const QPoint pos = event->position().toPoint();
    quint32 keyState = KeyStateOfEvent(event) | drop_.EnterButtons();
    quint32 allowed = EffectsOf(event->possibleActions());
    QModelIndex row;
    auto target = DropTargetAt(pos, row, keyState);
    // The list's own rows dropped on its own folder with the right button
    // are not moved onto themselves.
    if (dragRunning_ && !row.isValid() && (keyState & ksRightButton))
        allowed &= ~deMove;
    quint32 effect = deNone;
    if (target) {
        // The target is entered again for the final position and the allowed effects before it
        // gets the drop.
        drop_.Over(std::move(target), event->mimeData(), keyState, allowed);
        const TVcWaitCursor wait;
        effect = drop_.Drop(event->mimeData(), keyState, allowed);
        // If the rows were dragged from this same list, this call just sets refillPending_, and
        // startDrag refreshes after the drag.
        RefreshList();
    }
    drop_.Leave();
    dropRow_ = QPersistentModelIndex();
    if (effect == deNone) {
        event->ignore();
        return;
    }
    // The move is done here: the source must not delete anything.
    event->setDropAction(effect == deMove ? Qt::TargetMoveAction : DropActionOf(effect));
    event->accept();
}

TVcShellList::TVcShellList(QWidget* parent)
    : TVcCustomShellList(parent)
{
}
