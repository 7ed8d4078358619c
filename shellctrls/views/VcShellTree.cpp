/*
 * Shows folders as a tree that reads a node's children only when they are needed, and keeps the
 * selected folder in step with a linked list and combo. The model owns the nodes and calls back
 * into the view to read, rename and report deletions; the view builds nodes from shell folders,
 * sorts them and inserts them through the model. A new current node goes through Change, which
 * either starts a delay timer or goes on to PassOnSelection, where the locator, list and combo get
 * the folder. updateLock_ keeps these hand-overs from coming back as new selections, and
 * immediate_ skips the delay. While a menu, a drag or an inline edit runs, a re-read is only noted
 * in rereadPending_.
 */
#include "shellctrls/views/VcShellTree.h"

#include "shellctrls/shell/VcDeviceChange.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellMenus.h"
#include "shellctrls/shell/VcShellUtils.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellList.h"

#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcProperties.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Runs once as the statics of this unit are initialised. The constant is never read; it only gives
// the registration call a place to run.
[[maybe_unused]] const bool treeOptionsStored = RegisterStoredSet<TVcShellTreeOption>();

// What a node's item is asked when it is added.
constexpr quint32 TreeItemMask = saHasSubfolder | saFileSystem | saFolder | saFileSysAncestor | saRemovable
    | saHidden | saShare | saLink | saStream;

// Makes an item list hashable for the sets in RefreshNode. Two lists match only when their bytes
// are equal, without asking the folder's CompareIDs.
std::string Key(const TItemIdList& list)
{
    return list.Bytes().toStdString();
}

} // namespace

// Raises a counter for as long as it lives.
struct TVcCustomShellTree::Lock {
    // A counter and not a flag, because locks nest: RefreshNodes raises it to 1, a node removed
    // there can lead to Change, which raises it to 2 and drops it back to 1, so the outer lock
    // still holds.
    explicit Lock(int& counter)
        : counter_(counter)
    {
        ++counter_;
    }
    ~Lock() { --counter_; }
    int& counter_;
};

// Searches the parent's children one by one, so each IndexOf costs time in proportion to the
// number of siblings. The root answers 0; -1 means the parent does not hold this node, which
// Remove and Move take as nothing to do.
int TVcTreeNode::Row() const
{
    if (!parent)
        return 0;
    const auto& siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// ---- model

TVcShellTreeModel::TVcShellTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , root_(std::make_unique<TVcTreeNode>())
{
}

TVcShellTreeModel::~TVcShellTreeModel() = default;

// The index carries the node's address, so it must not be used after the node is destroyed. An
// invalid index gives null and not the root; callers that mean the root put it in themselves.
TVcTreeNode* TVcShellTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TVcTreeNode*>(index.internalPointer()) : nullptr;
}

// The root is never shown: it maps to the invalid index, which Qt takes as the top of a model. A
// null node gives the same result, so a failed search can be passed straight in.
QModelIndex TVcShellTreeModel::IndexOf(const TVcTreeNode* node) const
{
    if (!node || node == root_.get())
        return {};
    return createIndex(node->Row(), 0, const_cast<TVcTreeNode*>(node));
}

QModelIndex TVcShellTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TVcTreeNode* p = parent.isValid() ? NodeOf(parent) : root_.get();
    if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[static_cast<size_t>(row)].get());
}

QModelIndex TVcShellTreeModel::parent(const QModelIndex& child) const
{
    const TVcTreeNode* node = NodeOf(child);
    // Top-level nodes must answer with the invalid index, or the view would be given an index for
    // the hidden root.
    if (!node || !node->parent || node->parent == root_.get())
        return {};
    return IndexOf(node->parent);
}

int TVcShellTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const TVcTreeNode* p = parent.isValid() ? NodeOf(parent) : root_.get();
    return static_cast<int>(p->children.size());
}

int TVcShellTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TVcShellTreeModel::data(const QModelIndex& index, int role) const
{
    TVcTreeNode* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node->text;
    case Qt::EditRole:
        // The editor starts from the name meant for editing, which need not be the text shown in
        // the tree.
        return OnEditText ? OnEditText(node) : node->text;
    // The icon stays in the node until RenameNode sets it back to null. A lookup that gives a null
    // icon is made again at the next draw.
    case Qt::DecorationRole:
        // Icons are looked up the first time a node is drawn.
        if (node->icon.isNull() && node->data)
            node->icon = ShellItemIcon(node->data->AbsolutePidl(), false, node->overlay);
        return node->icon;
    // MakeNode sets this flag from the hidden attribute, so hidden items appear in the colour of
    // disabled text.
    case Qt::ForegroundRole:
        if (node->cut)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

// No dataChanged is sent from here: the rename handler updates the node and calls NodeChanged
// itself. The result tells Qt whether the new name was taken.
bool TVcShellTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TVcTreeNode* node = NodeOf(index);
    if (!node || role != Qt::EditRole || !OnRename)
        return false;
    return OnRename(node, value.toString());
}

Qt::ItemFlags TVcShellTreeModel::flags(const QModelIndex& index) const
{
    const TVcTreeNode* node = NodeOf(index);
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Root nodes can be neither renamed nor dragged.
    if (node->parent && node->parent != root_.get())
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return f;
}

// Lets a folder show its button before it is read, on the word of its attributes alone. A node
// with hasChildren set, filled false and no children yet answers true, and opening it then
// triggers the read.
bool TVcShellTreeModel::hasChildren(const QModelIndex& parent) const
{
    const TVcTreeNode* node = parent.isValid() ? NodeOf(parent) : root_.get();
    if (!parent.isValid())
        return !node->children.empty();
    return !node->children.empty() || (node->hasChildren && !node->filled);
}

// False for the invalid index, so Qt never asks for the top level; that comes from FillTree.
// FillItem sets filled before it reads, which makes this false while the rows are still being
// added.
bool TVcShellTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const TVcTreeNode* node = NodeOf(parent);
    return node && node->hasChildren && !node->filled && node->children.empty();
}

// Does not test canFetchMore itself: Qt asks that first, and FillChildren makes its own checks
// before it calls this.
void TVcShellTreeModel::fetchMore(const QModelIndex& parent)
{
    if (TVcTreeNode* node = NodeOf(parent); node && OnFetch)
        OnFetch(node);
}

// Takes over the node and returns its address, which stays valid until the node is removed or the
// model cleared. A row out of range is moved to the nearest end: with 3 children, row 9 becomes 3
// and the node is appended.
TVcTreeNode* TVcShellTreeModel::Insert(TVcTreeNode* parent, int row, std::unique_ptr<TVcTreeNode> node)
{
    TVcTreeNode* p = Parent(parent);
    row = std::clamp(row, 0, static_cast<int>(p->children.size()));
    node->parent = p;
    TVcTreeNode* added = node.get();
    // The children may change only between the begin and end calls; otherwise the view's rows and
    // persistent indexes no longer match the model.
    beginInsertRows(IndexOf(p), row, row);
    p->children.insert(p->children.begin() + row, std::move(node));
    endInsertRows();
    return added;
}

// Appends the nodes in the order given, so the caller sorts them first. They are announced as one
// block: with 3 children present and 4 new ones, rows 3 to 6. An empty block would end before it
// begins, hence the early return.
void TVcShellTreeModel::InsertAll(TVcTreeNode* parent, std::vector<std::unique_ptr<TVcTreeNode>> nodes)
{
    if (nodes.empty())
        return;
    TVcTreeNode* p = Parent(parent);
    const int first = static_cast<int>(p->children.size());
    beginInsertRows(IndexOf(p), first, first + static_cast<int>(nodes.size()) - 1);
    for (auto& node : nodes) {
        node->parent = p;
        p->children.push_back(std::move(node));
    }
    endInsertRows();
}

// Reports children before their parent and while the whole branch is still in place, because the
// handler asks for the node's index, which needs an intact chain of parents.
void TVcShellTreeModel::NotifyDeleted(TVcTreeNode* node)
{
    for (auto& child : node->children)
        NotifyDeleted(child.get());
    if (OnDelete)
        OnDelete(node);
}

// Destroys the node with everything below it, so pointers into that branch are dead afterwards. If
// the current node is among them the view picks another one during beginRemoveRows, which reaches
// Change; RefreshNodes holds the lock for that reason.
void TVcShellTreeModel::Remove(TVcTreeNode* node)
{
    TVcTreeNode* p = node->parent;
    const int row = node->Row();
    if (!p || row < 0)
        return;
    beginRemoveRows(IndexOf(p), row, row);
    NotifyDeleted(node);
    p->children.erase(p->children.begin() + row);
    endRemoveRows();
}

// The target row is counted as Qt does, with the node still in its old place. Moving row 1 to 4
// erases it first, so it is inserted at 3. A target equal to the node's row or the one after it
// means no movement, and beginMoveRows would refuse it.
void TVcShellTreeModel::Move(TVcTreeNode* node, int row)
{
    TVcTreeNode* p = node->parent;
    const int from = node->Row();
    if (!p || from < 0 || row == from || row == from + 1)
        return;
    const QModelIndex parentIndex = IndexOf(p);
    beginMoveRows(parentIndex, from, from, parentIndex, row);
    auto moved = std::move(p->children[static_cast<size_t>(from)]);
    p->children.erase(p->children.begin() + from);
    p->children.insert(p->children.begin() + (row > from ? row - 1 : row), std::move(moved));
    endMoveRows();
}

// The notices go out before the nodes are destroyed, so handlers can still read their data.
void TVcShellTreeModel::Clear()
{
    beginResetModel();
    for (auto& node : root_->children)
        NotifyDeleted(node.get());
    root_->children.clear();
    endResetModel();
}

void TVcShellTreeModel::NodeChanged(TVcTreeNode* node)
{
    const QModelIndex index = IndexOf(node);
    if (index.isValid())
        emit dataChanged(index, index);
}

// ---- tree

TVcCustomShellTree::TVcCustomShellTree(QWidget* parent)
    : TVcCustomTreeView(parent)
    , model_(new TVcShellTreeModel(this))
    , baseFolder_(new TVcShellLocator(this))
    , selectedFolder_(new TVcShellLocator(this))
    , refresh_(this)
{
    setModel(model_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Qt starts no edit by itself; the keys, the menu and MakeNewFolder call edit().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Qt's own scrolling during a drag is off because DragScrollAndExpand does that work with its
    // own margins and pace.
    setAutoScroll(false);
    resize(150, 150);

    model_->OnFetch = [this](TVcTreeNode* node) {
        const TVcWaitCursor wait;
        // A node without a folder is marked as filled, so the view does not ask for its children
        // again and again.
        if (auto folder = node->data ? node->data->Folder() : nullptr)
            FillItem(folder, node);
        else
            node->filled = true;
    };
    model_->OnEditText = [](TVcTreeNode* node) {
        if (!node->data)
            return node->text;
        auto parent = node->data->ParentFolder();
        const QString name
            = GetDisplayName(parent.get(), node->data->RelativePidl(), TVcDisplayNameKind::snkForEditing);
        return name.isEmpty() ? node->text : name;
    };
    model_->OnRename = [this](TVcTreeNode* node, const QString& text) { return RenameNode(node, text); };
    model_->OnDelete = [this](TVcTreeNode* node) {
        // Must be cleared here, or it would point to a destroyed node.
        if (lastInserted_ == node)
            lastInserted_ = nullptr;
        if (OnDeleteItem)
            OnDeleteItem(this, model_->IndexOf(node), node->data.get());
    };

    // A node is read before it opens, however it is opened.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& node) { FillChildren(node); });
    timer_.setSingleShot(true);
    // A coarse timer may end up to 5 % early.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { TimerTick(); });
    dragTimer_.setInterval(DragScrollInterval);
    // Found by its name, a test fires its tick rather than wait for it.
    dragTimer_.setParent(this);
    dragTimer_.setObjectName(QStringLiteral("DragScrollTimer"));
    // Works with the last known position, so scrolling and expanding go on while the mouse rests
    // and no move events arrive.
    connect(&dragTimer_, &QTimer::timeout, this, [this] { DragScrollAndExpand(dragPos_); });
    connect(&refresh_, &TVcFolderRefresh::RefreshDue, this, [this] { RefreshNodes(); });

    baseFolder_->OnChange = [this](QObject*) { BaseFolderChanged(); };
    // Setting the locator is what selects a node. While the tree is still empty nothing is done,
    // as FillTree reads the locator itself once the root exists.
    selectedFolder_->OnChange = [this](QObject*) {
        if (model_->rowCount() > 0)
            SelectIdList(selectedFolder_->IdList());
    };
    DeviceChangeHandler()->AddHandler(this, [this](QObject*, int code) { DeviceChanged(code); });
}

// The device handler, the timer and both links are cut first, so that none of them calls into a
// tree that is half gone. With OnDelete cleared, the nodes destroyed here are not reported to
// OnDeleteItem.
TVcCustomShellTree::~TVcCustomShellTree()
{
    DeviceChangeHandler()->RemoveHandler(this);
    timer_.stop();
    if (list_)
        list_->SetShellTree(nullptr);
    if (combo_)
        combo_->SetShellTree(nullptr);
    // The nodes go before the tree's members the handlers use.
    model_->OnDelete = nullptr;
    model_->Clear();
}

// Ignored while loading. Otherwise the refill follows from the locator's OnChange, which calls
// BaseFolderChanged.
void TVcCustomShellTree::SetBaseFolder(TVcShellLocator* value)
{
    if (!IsLoading())
        baseFolder_->Assign(value);
}

void TVcCustomShellTree::BaseFolderChanged()
{
    if (IsLoading())
        return;
    {
        // Clearing the locator fires its OnChange, which would select something in the old tree;
        // the lock makes SelectIdList return at once. With the selected folder empty, the FillTree
        // below selects the new root.
        const Lock lock(updateLock_);
        selectedFolder_->Clear();
    }
    if (options_.Contains(TVcShellTreeOption::stoAutoFill)) {
        immediate_ = true;
        FillTree();
        immediate_ = false;
    }
}

void TVcCustomShellTree::SetSelectedFolder(TVcShellLocator* value)
{
    if (!IsLoading() && updateLock_ == 0) {
        // Nothing more is needed here: the locator's OnChange calls SelectIdList, which finds or
        // reads the node.
        selectedFolder_->Assign(value);
        return;
    }
    if (list_ && value)
        list_->Folder()->Assign(selectedFolder_);
}

// Only a change of stoDynamicRefresh touches the watches. The options for hidden items, files and
// virtual folders are just stored and take effect at the next read, since this method starts none.
void TVcCustomShellTree::SetOptions(TVcShellTreeOptions value)
{
    const TVcShellTreeOptions old = options_;
    options_ = value;
    if (old.Contains(TVcShellTreeOption::stoDynamicRefresh)
        != value.Contains(TVcShellTreeOption::stoDynamicRefresh)) {
        if (value.Contains(TVcShellTreeOption::stoDynamicRefresh))
            WatchDrives();
        else if (refresh_.HasNotifier())
            refresh_.Notifier()->CloseAllWatches();
    }
    setDragEnabled(value.Contains(TVcShellTreeOption::stoOleDrag));
    viewport()->setAcceptDrops(value.Contains(TVcShellTreeOption::stoOleDrop));
}

TVcCustomShellList* TVcCustomShellTree::GetShellList() const
{
    return list_;
}

void TVcCustomShellTree::SetShellList(TVcCustomShellList* value)
{
    if (list_ == value)
        return;
    if (list_)
        list_->SetShellTree(nullptr);
    list_ = value;
    if (list_) {
        list_->SetShellTree(this);
        // A tree that is neither filled nor given a selected folder has nothing to hand over, so
        // the list keeps the folder it has.
        if (model_->rowCount() > 0 || !selectedFolder_->IdList().IsNil())
            list_->Folder()->Assign(selectedFolder_);
    }
}

void TVcCustomShellTree::SetShellCombo(TVcCustomShellCombo* value)
{
    combo_ = value;
}

void TVcCustomShellTree::showEvent(QShowEvent* event)
{
    TVcCustomTreeView::showEvent(event);
    // Filled once the window exists, as the window's creation posts it.
    if (!filledOnce_ && options_.Contains(TVcShellTreeOption::stoAutoFill)) {
        // Set before the call is posted, so hiding and showing the tree again does not post a
        // second fill.
        filledOnce_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The posted call runs later; by then someone may have filled the tree, and that
                // content must not be thrown away.
                if (model_->rowCount() == 0)
                    FillTree();
            },
            Qt::QueuedConnection);
    }
}

bool TVcCustomShellTree::IsShellNode(const QModelIndex& node) const
{
    const TVcTreeNode* n = NodeAt(node);
    return n && n->data;
}

TVcShellTreeData* TVcCustomShellTree::GetShellData(const QModelIndex& node) const
{
    const TVcTreeNode* n = NodeAt(node);
    return n ? n->data.get() : nullptr;
}

// Searches depth first for this very object, not for one with equal content. If it is not found,
// the search gives null and the result is an invalid index.
QModelIndex TVcCustomShellTree::IndexOfData(const TVcShellTreeData* data) const
{
    std::function<TVcTreeNode*(TVcTreeNode*)> find = [&](TVcTreeNode* node) -> TVcTreeNode* {
        for (auto& child : node->children) {
            if (child->data.get() == data)
                return child.get();
            if (TVcTreeNode* found = find(child.get()))
                return found;
        }
        return nullptr;
    };
    return model_->IndexOf(find(model_->Root()));
}

// Finds only nodes that have already been read and reads nothing itself. SelectIdList is the way
// to reach a folder whose parents were never opened.
QModelIndex TVcCustomShellTree::FindNode(const TItemIdList& absolute) const
{
    std::function<TVcTreeNode*(TVcTreeNode*)> find = [&](TVcTreeNode* node) -> TVcTreeNode* {
        for (auto& child : node->children) {
            if (child->data && child->data->AbsolutePidl() == absolute)
                return child.get();
            if (TVcTreeNode* found = find(child.get()))
                return found;
        }
        return nullptr;
    };
    return model_->IndexOf(find(model_->Root()));
}

// FillItem and RefreshNode both read with these flags. They must agree, or a refresh would remove
// or add nodes merely because it asked for another kind of item.
quint32 TVcCustomShellTree::EnumFlags() const
{
    quint32 flags = ecFolders;
    if (options_.Contains(TVcShellTreeOption::stoShowHidden))
        flags |= ecIncludeHidden;
    if (options_.Contains(TVcShellTreeOption::stoIncludeNonFolders))
        flags |= ecNonFolders;
    return flags;
}

// A folder that holds only files has saFolder but not saHasSubfolder: it gets a button with
// stoIncludeNonFolders and none without.
bool TVcCustomShellTree::ShowsButton(quint32 attributes) const
{
    const bool isFolder = attributes & saFolder;
    const bool hasFolders = attributes & saHasSubfolder;
    // With files shown every folder may have children; else only folders
    // with folders.
    return options_.Contains(TVcShellTreeOption::stoIncludeNonFolders) ? isFolder || hasFolders
                                                                       : isFolder && hasFolders;
}

// Builds a node without inserting it. The result is null when the item is empty, has none of the
// asked attributes, is virtual while virtual folders are off, or is refused by OnAddItem; callers
// simply leave such items out.
std::unique_ptr<TVcTreeNode> TVcCustomShellTree::MakeNode(
    const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, TVcTreeNode* parent)
{
    if (item.IsNil())
        return nullptr;
    const quint32 attributes = folder->GetAttributesOf(item, TreeItemMask);
    // Nothing there (every item that is there is at least in the file system).
    if (attributes == 0)
        return nullptr;
    if (!options_.Contains(TVcShellTreeOption::stoVirtualFolders)
        && !(attributes & (saFileSystem | saFileSysAncestor)))
        return nullptr;
    // Starts as true, so a handler has to act only when it wants to keep an item out.
    bool allow = true;
    if (OnAddItem)
        OnAddItem(this, folder, folder->AbsolutePidl(), item, attributes, allow);
    if (!allow)
        return nullptr;
    auto node = std::make_unique<TVcTreeNode>();
    node->text = folder->GetDisplayNameOf(item, dnInFolder);
    node->hasChildren = ShowsButton(attributes);
    node->overlay = OverlayOfAttributes(attributes);
    node->cut = attributes & saHidden;
    node->data = std::make_unique<TVcShellTreeData>(this);
    // The data is linked to the parent's data and holds only its own relative list. A top-level
    // node has no parent data, as the hidden root carries none.
    node->data->Init(parent && parent != model_->Root() ? parent->data.get() : nullptr, item);
    return node;
}

// Sorts nodes that are not in the model yet, so no view is told. SortOrder returns old positions:
// with 2, 0, 1 the third node comes first. It must name each position exactly once, because a node
// it left out would be destroyed with the old vector. Without a folder the order stays as read.
void TVcCustomShellTree::SortChildren(
    TVcTreeNode* parent, std::vector<std::unique_ptr<TVcTreeNode>>& nodes) const
{
    auto folder = parent && parent->data ? parent->data->Folder() : nullptr;
    if (!folder)
        return;
    std::vector<TItemIdList> lists;
    lists.reserve(nodes.size());
    for (const auto& node : nodes)
        lists.push_back(node->data ? node->data->RelativePidl() : TItemIdList());
    std::vector<std::unique_ptr<TVcTreeNode>> sorted;
    sorted.reserve(nodes.size());
    for (const int i : folder->SortOrder(0, lists, false))
        sorted.push_back(std::move(nodes[static_cast<size_t>(i)]));
    nodes = std::move(sorted);
}

// Finds the row by binary search, which works only while the siblings are already in the folder's
// order for column 0. Equal items go after those present, and without a folder or data the node
// goes to the end.
int TVcCustomShellTree::SortedRow(TVcTreeNode* parent, const TVcTreeNode* node) const
{
    auto folder = parent && parent->data ? parent->data->Folder() : nullptr;
    const auto& siblings = parent->children;
    if (!folder || !node->data)
        return static_cast<int>(siblings.size());
    const auto at
        = std::upper_bound(siblings.begin(), siblings.end(), node, [&](const TVcTreeNode* n, const auto& s) {
              if (!s->data)
                  return false;
              // The order is in the low 16 bits of the result, read as a signed number: 0xFFFF
              // becomes -1, which means before.
              return static_cast<qint16>(
                         folder->CompareIDs(0, n->data->RelativePidl(), s->data->RelativePidl()))
                  < 0;
          });
    return static_cast<int>(at - siblings.begin());
}

// Adds a single item at its sorted place, for SelectIdList and RefreshNode; a whole folder goes
// through FillItem. The parent must not be null. Returns null if MakeNode turns the item down.
TVcTreeNode* TVcCustomShellTree::AddItem(
    const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, TVcTreeNode* parent)
{
    auto node = MakeNode(folder, item, parent);
    if (!node)
        return nullptr;
    const int row = SortedRow(parent, node.get());
    TVcTreeNode* added = model_->Insert(parent, row, std::move(node));
    // A parent that counted as having no children needs its button now, so it is redrawn.
    if (!parent->hasChildren || !parent->filled) {
        parent->hasChildren = true;
        model_->NodeChanged(parent);
    }
    lastInserted_ = added;
    if (OnInsertItem)
        OnInsertItem(this, model_->IndexOf(added));
    return added;
}

// Reads one folder into the tree. With a null parent it first makes the top-level node for the
// base folder and then goes on to fill that node in the same call.
void TVcCustomShellTree::FillItem(const std::shared_ptr<TVcShellFolder>& folder, TVcTreeNode* parent)
{
    if (OnFillStart)
        OnFillStart(this);
    if (!parent) {
        // The root: the base folder itself.
        const TItemIdList list = baseFolder_->IdList();
        // A base folder that was never set stands for the desktop, whose absolute list is empty
        // and not nil.
        const TItemIdList absolute = list.IsNil() ? TItemIdList::Empty() : list;
        auto root = std::make_unique<TVcTreeNode>();
        root->text = absolute.Count() == 0
            ? GetDisplayName(nullptr, TItemIdList::Empty(), TVcDisplayNameKind::snkNormal)
            : PidlDisplayName(absolute);
        if (root->text.isEmpty())
            root->text = QFile::decodeName(vcfs::FileNamePart(DesktopDirectory()));
        // Assumed without asking the attributes; the check after the read corrects it if nothing
        // was found.
        root->hasChildren = true;
        root->data = std::make_unique<TVcShellTreeData>(this);
        root->data->Init(nullptr, absolute);
        root->data->SetFolder(folder);
        parent = model_->Insert(nullptr, model_->rowCount(), std::move(root));
        lastInserted_ = parent;
        if (OnInsertItem)
            OnInsertItem(this, model_->IndexOf(parent));
    }
    // Set before the read and the insertion, because new rows make the view ask canFetchMore and
    // the expand below leads to FillChildren; without it the same folder could be read twice.
    parent->filled = true;
    const auto items = folder->EnumObjects(EnumFlags());
    if (!items) {
        // An unreadable folder (an empty drive) keeps its button, silently.
        parent->hasChildren = true;
        model_->NodeChanged(parent);
        if (OnFillComplete)
            OnFillComplete(this);
        return;
    }
    // The nodes are gathered and sorted outside the model, then inserted as one block, so the view
    // is told once and not for each item.
    std::vector<std::unique_ptr<TVcTreeNode>> nodes;
    nodes.reserve(items->size());
    for (const TItemIdList& item : *items)
        if (auto node = MakeNode(folder, item, parent))
            nodes.push_back(std::move(node));
    SortChildren(parent, nodes);
    const bool any = !nodes.empty();
    model_->InsertAll(parent, std::move(nodes));
    // The attributes gave only an estimate. A folder may say it has subfolders while the options
    // or OnAddItem turned all of them away, and then its button goes.
    if (parent->hasChildren != any) {
        parent->hasChildren = any;
        model_->NodeChanged(parent);
    }
    // The base folder opens by itself; deeper nodes wait until they are expanded.
    if (!parent->parent || parent->parent == model_->Root())
        expand(model_->IndexOf(parent));
    WatchFilled(parent);
    if (OnFillComplete)
        OnFillComplete(this);
}

// May be called freely: it does nothing for a node that was read, has children already or is known
// to have none. The read itself goes through fetchMore and the OnFetch handler.
void TVcCustomShellTree::FillChildren(const QModelIndex& index)
{
    TVcTreeNode* node = NodeAt(index);
    if (!node || !node->data || !node->children.empty() || !node->hasChildren || node->filled)
        return;
    model_->fetchMore(index);
}

// Throws away all nodes and builds the tree again from the base folder. If that folder cannot be
// opened it throws, and the tree stays empty.
void TVcCustomShellTree::FillTree()
{
    if (busy_ || IsEditing()) {
        rereadPending_ = true;
        return;
    }
    const TVcWaitCursor wait;
    // A waiting hand-over refers to a selection that is about to vanish.
    timer_.stop();
    {
        // Taking away the current node reaches Change; the lock keeps that from the linked list
        // and combo and from OnChange.
        const Lock lock(updateLock_);
        setCurrentIndex(QModelIndex());
        model_->Clear();
    }
    auto folder = GetPidlFolder(baseFolder_->IdList());
    if (!folder)
        throw EVcShellError(ShellOwnText(TVcShellOwnText::NotAFolder)
                                .arg(QFile::decodeName(baseFolder_->PathName()))
                                .toStdString());
    FillItem(folder, nullptr);
    // With no selected folder the base folder's node is selected and passed on at once, otherwise
    // the path to the selected folder is opened.
    const TItemIdList selected = selectedFolder_->IdList();
    if (selected.IsNil()) {
        immediate_ = true;
        SelectNode(model_->Root()->children.empty() ? nullptr : model_->Root()->children.front().get());
        immediate_ = false;
    } else {
        SelectIdList(selected);
    }
    CommitSelection(false);
    // Comes last because WatchDrives walks the nodes and adds those that have been read.
    if (options_.Contains(TVcShellTreeOption::stoDynamicRefresh))
        WatchDrives();
}

void TVcCustomShellTree::SelectNode(TVcTreeNode* node)
{
    const QModelIndex index = model_->IndexOf(node);
    if (!index.isValid())
        return;
    if (currentIndex() == index) {
        // Already there: a click or a pending hand-over still goes on.
        if (immediate_)
            Change(index);
    } else {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(index);
}

// Walks from the base folder down to the target, reading each folder on the way. With a base of 1
// item and a target of 3, it looks up items 1 and 2 below the top node. A target no longer than
// the base selects the top node.
void TVcCustomShellTree::SelectIdList(const TItemIdList& absolute)
{
    // Stops the echo: PassOnSelection sets the locator, whose OnChange calls this method again.
    if (updateLock_ > 0)
        return;
    immediate_ = true;
    const TVcIdListArray base(baseFolder_->IdList());
    const TVcIdListArray target(absolute);
    TVcTreeNode* node = model_->Root()->children.empty() ? nullptr : model_->Root()->children.front().get();
    if (!node) {
        immediate_ = false;
        return;
    }
    if (target.Count() > 0) {
        expand(model_->IndexOf(node));
        if (target.Count() > base.Count()) {
            const bool expandLast
                = list_ && list_->GetOptions().Contains(TVcShellListOption::sloHideFoldersWhenLinkedToTree);
            for (int level = base.Count(); level < target.Count(); ++level) {
                FillChildren(model_->IndexOf(node));
                const TItemIdList item = target.Item(level);
                TVcTreeNode* next = nullptr;
                for (auto& child : node->children)
                    if (child->data && child->data->RelativePidl() == item) {
                        next = child.get();
                        break;
                    }
                // The folder may have appeared after its parent was read, so it is added now.
                // AddItem still applies the options and OnAddItem, so it can refuse.
                if (!next) {
                    auto folder = node->data ? node->data->Folder() : nullptr;
                    next = folder ? AddItem(folder, item, node) : nullptr;
                }
                if (!next) {
                    // The walk ends here, and the deepest node reached is selected in place of the
                    // target.
                    MessageBeep();
                    break;
                }
                node = next;
                // The parents must be open for the target to be seen. The target itself opens only
                // when the list hides its folders, since the tree is then the place to see them.
                if (level + 1 < target.Count() || expandLast) {
                    FillChildren(model_->IndexOf(node));
                    expand(model_->IndexOf(node));
                }
            }
        }
    }
    SelectNode(node);
    immediate_ = false;
}

QByteArray TVcCustomShellTree::SelectedPathName() const
{
    TVcShellTreeData* data = GetShellData(currentIndex());
    return data ? data->Path() : QByteArray();
}

void TVcCustomShellTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TVcCustomTreeView::currentChanged(current, previous);
    Change(current);
}

void TVcCustomShellTree::Change(const QModelIndex& index)
{
    TVcShellTreeData* data = GetShellData(index);
    // Under a lock only the locator is brought up to date; OnChange, the list and the combo hear
    // nothing. The inner lock keeps the locator's own notice from selecting again.
    if (updateLock_ > 0 || IsLoading()) {
        if (data) {
            const Lock lock(updateLock_);
            selectedFolder_->SetIdList(data->AbsolutePidl());
        }
        return;
    }
    if (OnChange)
        OnChange(this, index);
    // OnChange is also called when no node is current, but there is no folder to hand on then.
    if (!data)
        return;
    if (!immediate_ && list_) {
        // Keyboard browsing hands the folder on once the user rests.
        tag_ = TimerTag::Selection;
        // Each start begins the delay anew, so a quick run of arrow keys gives the list only the
        // last folder and spares it reading those passed over.
        timer_.start(SelectionDelay);
        return;
    }
    PassOnSelection(index);
}

void TVcCustomShellTree::PassOnSelection(const QModelIndex& index)
{
    TVcShellTreeData* data = GetShellData(index);
    if (!data)
        return;
    // Drops a waiting hand-over, since this call does its work; otherwise the same folder would be
    // passed on twice.
    if (tag_ == TimerTag::Selection) {
        timer_.stop();
        tag_ = TimerTag::None;
    }
    const TItemIdList absolute = data->AbsolutePidl();
    {
        // The list and combo may set the selected folder in reply. With the lock held this moves
        // nothing in the tree.
        const Lock lock(updateLock_);
        selectedFolder_->SetIdList(absolute);
        if (list_)
            list_->TreeSelectionChanged(absolute);
        if (combo_)
            combo_->TreeNodeChanged(absolute);
    }
    // The permission to skip the delay holds for one hand-over only.
    immediate_ = false;
}

void TVcCustomShellTree::TimerTick()
{
    // The tag is cleared before the action, so that an action which starts the timer again can set
    // its own.
    const TimerTag tag = tag_;
    tag_ = TimerTag::None;
    if (tag == TimerTag::Selection)
        PassOnSelection(currentIndex());
    else if (tag == TimerTag::Refresh)
        RefreshNodes();
}

// Ends the waiting for a delayed selection. The linked controls are called with false, so they do
// not call their own partners and the request does not go round in circles.
void TVcCustomShellTree::CommitSelection(bool linked)
{
    if (linked) {
        if (list_)
            list_->CommitSelection(false);
        if (combo_)
            combo_->CommitSelection(false);
    }
    if (timer_.isActive() && tag_ == TimerTag::Selection)
        PassOnSelection(currentIndex());
}

// Stops at the base folder's node: from a node three levels below it, 2 levels lead to its child
// and 5 lead to the base folder itself. Nothing happens when the base folder is already current.
void TVcCustomShellTree::GoUp(int levels)
{
    TVcTreeNode* node = NodeAt(currentIndex());
    if (!node || !node->parent || node->parent == model_->Root())
        return;
    for (int i = 0; i < levels && node->parent && node->parent != model_->Root(); ++i)
        node = node->parent;
    immediate_ = true;
    SelectNode(node);
    immediate_ = false;
}

// Brings the folders that were read up to date without closing what is open. Nodes may be
// destroyed here, so callers must fetch node pointers again afterwards.
void TVcCustomShellTree::RefreshNodes()
{
    if (busy_ || IsEditing()) {
        rereadPending_ = true;
        return;
    }
    if (model_->rowCount() == 0) {
        FillTree();
        return;
    }
    const TVcWaitCursor wait;
    const TVcTreeNode* selected = NodeAt(currentIndex());
    TVcTreeNode* reselect = nullptr;
    {
        // When the current node is removed the view chooses a neighbour. The lock keeps that
        // passing choice from the list and combo.
        const Lock lock(updateLock_);
        for (size_t i = 0; i < model_->Root()->children.size(); ++i)
            RefreshNode(model_->Root()->children[i].get(), reselect, selected);
    }
    // Set only if the selected folder is gone; its nearest surviving parent is then selected and
    // passed on at once.
    if (reselect) {
        immediate_ = true;
        SelectNode(reselect);
        immediate_ = false;
    }
}

// Compares the folder's present items with the node's children and changes only the differences.
// With children A, B, C and a folder that now holds B, C, D, A is removed and D inserted, while B
// and C keep their nodes and open state. Unread nodes are skipped, and a folder that cannot be
// read keeps its children.
void TVcCustomShellTree::RefreshNode(TVcTreeNode* node, TVcTreeNode*& reselect, const TVcTreeNode*& selected)
{
    if (!node->data || (!node->filled && node->children.empty()))
        return;
    auto folder = node->data->Folder();
    if (!folder)
        return;
    const auto items = folder->EnumObjects(EnumFlags());
    if (!items)
        return;
    std::unordered_set<std::string> now;
    for (const TItemIdList& item : *items)
        now.insert(Key(item));
    std::unordered_set<std::string> existing;
    // Goes backwards, so that removing a child does not shift those still to be looked at.
    for (size_t i = node->children.size(); i-- > 0;) {
        TVcTreeNode* child = node->children[i].get();
        if (!child->data)
            continue;
        const std::string key = Key(child->data->RelativePidl());
        if (now.count(key)) {
            existing.insert(key);
            continue;
        }
        // Gone: a selection at or below it moves to this node.
        for (const TVcTreeNode* s = selected; s; s = s->parent)
            if (s == child) {
                reselect = node;
                // The old node dies in the Remove below, so the search must not start from it
                // again. If this node is affected later, the selection moves on from here.
                selected = node;
                break;
            }
        model_->Remove(child);
    }
    for (const TItemIdList& item : *items)
        if (!existing.count(Key(item)))
            AddItem(folder, item, node);
    // A child never read may have got or lost folders of its own.
    for (auto& child : node->children) {
        if (child->filled || !child->data)
            continue;
        const bool button = ShowsButton(folder->GetAttributesOf(child->data->RelativePidl(), TreeItemMask));
        if (button != child->hasChildren) {
            child->hasChildren = button;
            model_->NodeChanged(child.get());
        }
    }
    // The last child is gone, so the button goes too.
    if (node->children.empty() && node->hasChildren) {
        node->hasChildren = false;
        model_->NodeChanged(node);
    }
    WatchFilled(node);
    // Goes deeper only after this level is settled, so no removed child is visited. Children just
    // added are unread and return at once.
    for (size_t i = 0; i < node->children.size(); ++i)
        RefreshNode(node->children[i].get(), reselect, selected);
}

// Builds the watches from nothing each time, so folders that are no longer in the tree after a new
// fill are not watched any more.
void TVcCustomShellTree::WatchDrives()
{
    TVcChangeNotifier* notifier = refresh_.Notifier();
    notifier->CloseAllWatches();
    // Stays negative if no watch can be had, and WatchFilled then does nothing.
    watchSlot_ = -1;
    // Changes to file names matter only when the tree shows files.
    quint32 filter = cnDirName;
    if (options_.Contains(TVcShellTreeOption::stoIncludeNonFolders))
        filter |= cnFileName;
    // One subtree slot for the whole file system: the folders below it are
    // added as the tree reads them.
    if (!notifier->AddWatch("/", filter, watchSlot_, true))
        return;
    std::function<void(TVcTreeNode*)> walk = [&](TVcTreeNode* node) {
        for (auto& child : node->children) {
            if (child->filled)
                WatchFilled(child.get());
            walk(child.get());
        }
    };
    walk(model_->Root());
    // This method runs after every fill with dynamic refresh on. Without the unique connection,
    // each change would be reported once more after each fill.
    connect(notifier, &TVcChangeNotifier::FolderChanged, &refresh_, &TVcFolderRefresh::Notify,
        Qt::UniqueConnection);
}

// Nodes without a file system path are not watched. The slot number is kept when SetOptions closes
// the watches, so the slot's own path is asked as well before anything is added below it.
void TVcCustomShellTree::WatchFilled(TVcTreeNode* node)
{
    if (watchSlot_ < 0 || !refresh_.HasNotifier() || !node->data)
        return;
    const QByteArray path = node->data->Path();
    if (!path.isEmpty() && !refresh_.Notifier()->SlotPath(watchSlot_).isEmpty())
        refresh_.Notifier()->WatchBelow(watchSlot_, path);
}

void TVcCustomShellTree::DeviceChanged(int code)
{
    // Other device messages do not change which drives there are and must not cost a re-read.
    if (code != dcDeviceArrival && code != dcDeviceRemoveComplete)
        return;
    ValidateDrives();
    SuspendDriveValidation();
    RefreshNodes();
    ResumeDriveValidation();
}

// OnEditing can only refuse: it is not asked when the item itself cannot be renamed.
bool TVcCustomShellTree::CanEdit(const QModelIndex& index)
{
    TVcShellTreeData* data = GetShellData(index);
    if (!data)
        return index.isValid();
    bool allow = data->CanRename();
    if (allow && OnEditing)
        OnEditing(this, index, allow);
    return allow;
}

bool TVcCustomShellTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Every call that would begin an edit passes this check. Once an edit runs the base class gets
    // the call without asking again.
    if (state() != EditingState && !CanEdit(index))
        return false;
    return TVcCustomTreeView::edit(index, trigger, event);
}

// Renames the item itself, then brings the node in line with the result. A nil result means
// nothing was renamed: the node stays as it was and the method returns false.
bool TVcCustomShellTree::RenameNode(TVcTreeNode* node, const QString& newText)
{
    if (!node->data)
        return false;
    QString text = newText;
    const QModelIndex index = model_->IndexOf(node);
    // The handler may change the text before it is used.
    if (OnEdited)
        OnEdited(this, index, text);
    const TVcWaitCursor wait;
    // The rename would come back as a change of the folder. It is set beforehand, as the node is
    // updated here and needs no re-read.
    refresh_.SetSkipNextNotification(true);
    bool renamed = false;
    {
        const Lock lock(updateLock_);
        auto parentFolder = node->data->ParentFolder();
        const TItemIdList result
            = parentFolder ? parentFolder->SetNameOf(this, node->data->RelativePidl(), text) : TItemIdList();
        if (!result.IsNil()) {
            // The absolute lists of everything below contain the renamed item, so the descendants'
            // data must be reset at every depth.
            std::function<void(TVcTreeNode*)> forget = [&](TVcTreeNode* n) {
                for (auto& child : n->children) {
                    if (child->data)
                        child->data->Reset();
                    forget(child.get());
                }
            };
            node->data->SetRelativePidl(result);
            forget(node);
            // Read back from the folder, since the name shown may differ from the text typed.
            node->text = parentFolder->GetDisplayNameOf(result, dnInFolder);
            node->icon = QIcon();
            model_->NodeChanged(node);
            const TItemIdList absolute = node->data->AbsolutePidl();
            // With the lock held the locator's change does not reach the tree's selection, so the
            // list and combo are told here directly.
            if (currentIndex() == index) {
                selectedFolder_->SetIdList(absolute);
                if (list_)
                    list_->TreeSelectionChanged(absolute);
                if (combo_)
                    combo_->TreeNodeChanged(absolute);
            }
            // Back to its place among its sorted siblings.
            TVcTreeNode* parent = node->parent;
            auto detached = std::find_if(parent->children.begin(), parent->children.end(),
                [node](const auto& c) { return c.get() == node; });
            if (detached != parent->children.end()) {
                std::vector<std::unique_ptr<TVcTreeNode>> others;
                const int from = node->Row();
                int row = 0;
                if (auto folder = parent->data ? parent->data->Folder() : nullptr) {
                    for (const auto& sibling : parent->children)
                        if (sibling.get() != node && sibling->data
                            && static_cast<qint16>(
                                   folder->CompareIDs(0, sibling->data->RelativePidl(), result))
                                < 0)
                            ++row;
                    // The count leaves the node itself out, while Move counts it in. If A of A, B,
                    // C, D is renamed to sort after C, two siblings come before it, so row 2
                    // becomes 3, the place before D. A node whose place is unchanged gets its own
                    // row plus one, which Move ignores.
                    model_->Move(node, row >= from ? row + 1 : row);
                }
            }
            renamed = true;
        }
    }
    if (rereadPending_) {
        // Cleared first, because RefreshNodes sets it again if it still has to wait.
        rereadPending_ = false;
        RefreshNodes();
    }
    return renamed;
}

// Returns true as soon as the folder exists, even if no node for it is found to edit.
bool TVcCustomShellTree::MakeNewFolder()
{
    const QByteArray path = SelectedPathName();
    refresh_.SetSkipNextNotification(true);
    QByteArray created;
    if (!CreateNewFolder(path, created, this))
        return false;
    // The folder is there once made: no pause for the file system.
    RefreshNodes();
    // Asked after the refresh, as that may have replaced the current node. If the selected folder
    // was never read, the next line reads it with the new folder in it.
    const QModelIndex selected = currentIndex();
    FillChildren(selected);
    expand(selected);
    TVcTreeNode* node = NodeAt(selected);
    if (!node)
        return true;
    const QString name = QFile::decodeName(vcfs::FileNamePart(created));
    for (auto& child : node->children)
        if (child->text == name) {
            const QModelIndex index = model_->IndexOf(child.get());
            scrollTo(index);
            edit(index);
            break;
        }
    return true;
}

// Nodes directly under the root are left alone, so the base folder cannot be cut or deleted from
// here. The tree is re-read afterwards, which can destroy the node the verb was used on.
void TVcCustomShellTree::InvokeNodeVerb(const QModelIndex& index, const QString& verb)
{
    TVcTreeNode* node = NodeAt(index);
    if (!node || !node->data || !node->parent || node->parent == model_->Root())
        return;
    auto parentFolder = node->data->ParentFolder();
    if (!parentFolder)
        throw EVcShellError(ShellOwnText(TVcShellOwnText::ItemFolderGone).toStdString());
    auto menu = GetItemsContextMenu(parentFolder, { node->data->RelativePidl() });
    if (menu)
        InvokeVerb(this, *menu, verb);
    RefreshNodes();
}

// During an edit Enter must reach the tree to finish it, also with default key handling off.
bool TVcCustomShellTree::WantsEnter() const
{
    return IsEditing() || options_.Contains(TVcShellTreeOption::stoDefaultKeyHandling);
}

void TVcCustomShellTree::keyPressEvent(QKeyEvent* event)
{
    // While a name is edited, keys such as Del or Ctrl+C belong to the text and must not act on
    // the folder.
    if (!options_.Contains(TVcShellTreeOption::stoDefaultKeyHandling) || IsEditing()) {
        TVcCustomTreeView::keyPressEvent(event);
        return;
    }
    const int shortCut = ShortCutOfKey(event->key(), event->modifiers());
    const QModelIndex current = currentIndex();
    if (IsDefaultKey(TVcShellDefaultKey::Rename, shortCut)) {
        if (CanEdit(current))
            edit(current);
    } else if (IsDefaultKey(TVcShellDefaultKey::Refresh, shortCut)) {
        RefreshNodes();
    } else if (IsDefaultKey(TVcShellDefaultKey::Cut, shortCut)) {
        InvokeNodeVerb(current, QStringLiteral("cut"));
    } else if (IsDefaultKey(TVcShellDefaultKey::Copy, shortCut)) {
        InvokeNodeVerb(current, QStringLiteral("copy"));
    } else if (IsDefaultKey(TVcShellDefaultKey::Paste, shortCut)) {
        InvokeNodeVerb(current, QStringLiteral("paste"));
    } else if (IsDefaultKey(TVcShellDefaultKey::Delete, shortCut)
        || IsDefaultKey(TVcShellDefaultKey::Delete, shortCut & ~scShift)) {
        // Reached with Shift held as well, since the second test takes the Shift bit out.
        InvokeNodeVerb(current, QStringLiteral("delete"));
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter does not wait for the delay: a selection still pending goes to the list now.
        CommitSelection(false);
        if (current.isValid())
            expand(current);
    } else {
        TVcCustomTreeView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TVcCustomShellTree::mousePressEvent(QMouseEvent* event)
{
    // A click hands its node on at once.
    immediate_ = true;
    TVcCustomTreeView::mousePressEvent(event);
    // A click on empty space or on the current node hands nothing on and would leave the flag set
    // for the next key press.
    immediate_ = false;
}

// True means the request is dealt with, even if no menu appeared; false leaves it to the caller.
bool TVcCustomShellTree::ShowNodeMenu(const QModelIndex& index, const QPoint& pos)
{
    TVcTreeNode* node = NodeAt(index);
    if (!options_.Contains(TVcShellTreeOption::stoContextMenus) || !node)
        return false;
    // The shell's menu takes the place of the control's own, also where the
    // node has none (the desktop).
    if (!node->data)
        return true;
    auto parentFolder = node->data->ParentFolder();
    if (!parentFolder || node->data->AbsolutePidl().Count() == 0)
        return true;
    std::unique_ptr<TVcContextMenu> contextMenu;
    std::unique_ptr<QMenu> menu;
    const quint32 flags = cmfExplore | cmfCanRename;
    if (!GetContextMenu(parentFolder, { node->data->RelativePidl() }, contextMenu, menu, flags, 1000))
        return true;
    // The menu runs its own event loop, in which a change notice could arrive. Marking the tree
    // busy postpones the re-read, which might destroy the node the menu belongs to.
    busy_ = true;
    refresh_.SetBusy(true);
    ConnectMenuHints(menu.get(), contextMenu.get(), [this](const QString& hint) {
        if (OnPopupHint)
            OnPopupHint(this, hint);
    });
    // A plain index could be out of date once the menu closes; this one follows its node or
    // becomes invalid.
    const QPersistentModelIndex target(index);
    QAction* chosen = ExecMenu(menu.get(), viewport()->mapToGlobal(pos));
    busy_ = false;
    refresh_.SetBusy(false);
    if (chosen && target.isValid()) {
        const int command = chosen->data().toInt();
        // Renaming is done by the editor in the tree and not by the shell menu. Other commands are
        // numbered from 1000, so an action with 1003 is invoked as command 3.
        if (command == 1000 + cmdRename) {
            edit(target);
        } else if (command >= 1000) {
            InvokeVerb(this, *contextMenu, command - 1000);
            RefreshNodes();
        }
    }
    if (rereadPending_) {
        rereadPending_ = false;
        RefreshNodes();
    }
    return true;
}

// Blocks until the menu closes. Null means nothing was chosen, and ShowNodeMenu then runs no
// command.
QAction* TVcCustomShellTree::ExecMenu(QMenu* menu, const QPoint& globalPos)
{
    return menu->exec(globalPos);
}

void TVcCustomShellTree::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex();
    TVcTreeNode* node = NodeAt(index);
    if (!options_.Contains(TVcShellTreeOption::stoOleDrag) || !node || !node->data || !node->parent
        || node->parent == model_->Root())
        return;
    const QByteArray path = node->data->Path();
    if (path.isEmpty())
        return;
    quint32 allowed = deCopy | deMove | deLink;
    // The capability bits have the same values as the drop effects, so masking leaves just what
    // the item permits. Without a parent folder all three effects stay allowed.
    if (auto parentFolder = node->data->ParentFolder())
        allowed
            &= parentFolder->GetAttributesOf(node->data->RelativePidl(), saCanCopy | saCanMove | saCanLink);
    // A drag also runs its own event loop, so re-reads wait until it ends.
    busy_ = true;
    refresh_.SetBusy(true);
    const quint32 done = RunShellDrag(this, { path }, allowed);
    busy_ = false;
    refresh_.SetBusy(false);
    const bool reread = rereadPending_;
    rereadPending_ = false;
    // A drag that did nothing costs no re-read, unless one was put off meanwhile.
    if (done != deNone || reread)
        RefreshNodes();
}

void TVcCustomShellTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (!options_.Contains(TVcShellTreeOption::stoOleDrop) || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    drop_.SetEnterButtons(KeyStateOfEvent(event));
    // Both clocks start anew, so time left over from an earlier drag cannot scroll or expand at
    // once.
    hoverTime_.start();
    lastScroll_.start();
    hoverPoint_ = event->position().toPoint();
    dragMoveEvent(event);
    // Taken whatever lies under the cursor: the tree scrolls and expands
    // under a drag even where nothing can be dropped, and must hear it leave.
    event->accept();
    dragTimer_.start();
}

void TVcCustomShellTree::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    dragPos_ = pos;
    const QModelIndex index = indexAt(pos);
    const quint32 keyState = KeyStateOfEvent(event);
    const quint32 allowed = EffectsOf(event->possibleActions());
    quint32 effect = deNone;
    if (TVcShellTreeData* data = GetShellData(index)) {
        // A new drop target is asked for only when the cursor reaches another node. On the same
        // node just the keys and allowed effects are passed, as pressing Ctrl or Shift may change
        // the effect.
        if (index != dropNode_) {
            dropNode_ = index;
            effect = drop_.Over(data->GetDropTarget(this), event->mimeData(), keyState, allowed);
            viewport()->update();
        } else {
            effect = drop_.OverSame(keyState, allowed);
        }
    } else {
        drop_.Leave();
        dropNode_ = QPersistentModelIndex();
    }
    // Runs before the refusal below, so the user can scroll across nodes that take nothing to one
    // that does.
    DragScrollAndExpand(pos);
    if (effect == deNone) {
        event->ignore();
        return;
    }
    event->setDropAction(DropActionOf(effect));
    event->accept();
}

void TVcCustomShellTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Without this the tree would go on scrolling at the last position after the drag has left.
    dragTimer_.stop();
    drop_.Leave();
    dropNode_ = QPersistentModelIndex();
    viewport()->update();
    event->accept();
}

void TVcCustomShellTree::dropEvent(QDropEvent* event)
{
    dragTimer_.stop();
    const QModelIndex index = indexAt(event->position().toPoint());
    quint32 effect = deNone;
    if (TVcShellTreeData* data = GetShellData(index)) {
        // The timer may have scrolled the tree since the last move, so the node under the cursor
        // at the drop can differ from the one prepared.
        if (index != dropNode_ || !drop_.HasTarget())
            drop_.Over(data->GetDropTarget(this), event->mimeData(), KeyStateOfEvent(event),
                EffectsOf(event->possibleActions()));
        const TVcWaitCursor wait;
        effect = drop_.Drop(event->mimeData(), KeyStateOfEvent(event), EffectsOf(event->possibleActions()));
        RefreshNodes();
    }
    drop_.Leave();
    dropNode_ = QPersistentModelIndex();
    viewport()->update();
    if (effect == deNone) {
        event->ignore();
        return;
    }
    // The move is done here: the source must not delete anything.
    event->setDropAction(effect == deMove ? Qt::TargetMoveAction : DropActionOf(effect));
    event->accept();
}

// Called from move events and from the timer. The interval is checked here, so scrolling keeps one
// pace however fast the mouse moves.
void TVcCustomShellTree::DragScrollAndExpand(const QPoint& pos)
{
    if (!lastScroll_.isValid() || lastScroll_.elapsed() >= DragScrollInterval) {
        const QRect client = viewport()->rect();
        bool moved = false;
        if (pos.x() < DragScrollMarginX)
            moved = ScrollOneStep(this, Qt::Horizontal, QAbstractSlider::SliderSingleStepSub) || moved;
        else if (pos.x() >= client.width() - DragScrollMarginX)
            moved = ScrollOneStep(this, Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd) || moved;
        // The step is called before moved is looked at; the other way round, a horizontal step
        // would suppress the vertical one in a corner.
        if (pos.y() < DragScrollMarginY)
            moved = ScrollOneStep(this, Qt::Vertical, QAbstractSlider::SliderSingleStepSub) || moved;
        else if (pos.y() >= client.height() - DragScrollMarginY)
            moved = ScrollOneStep(this, Qt::Vertical, QAbstractSlider::SliderSingleStepAdd) || moved;
        lastScroll_.start();
        // Another node now lies under the resting cursor, so its hover time starts from zero.
        if (moved)
            hoverTime_.start();
    }
    // Resting over a node that was never read expands it.
    if (std::abs(pos.x() - hoverPoint_.x()) > ShellMouseHoverWidth
        || std::abs(pos.y() - hoverPoint_.y()) > ShellMouseHoverHeight) {
        hoverPoint_ = pos;
        hoverTime_.start();
        return;
    }
    if (hoverTime_.isValid() && hoverTime_.elapsed() > ShellMouseHoverTime) {
        const QModelIndex index = indexAt(pos);
        TVcTreeNode* node = NodeAt(index);
        if (node && node->hasChildren && !node->filled && node->children.empty()) {
            FillChildren(index);
            expand(index);
        }
        // Starts the wait anew, whether or not a node was expanded.
        hoverTime_.start();
    }
}

TVcShellTree::TVcShellTree(QWidget* parent)
    : TVcCustomShellTree(parent)
{
}
