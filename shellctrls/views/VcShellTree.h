#pragma once
// TVcShellTree: the namespace (the desktop and the folders below it, files
// too with stoIncludeNonFolders) as a tree. Each node carries a
// TVcShellTreeData. A node's children are read when it is first expanded;
// the current folder is the SelectedFolder locator, which a linked shell list
// and shell combo follow. Moving with the keys hands the selection to the
// list once, 500 ms after the last move; a click hands it at once. The tree
// re-reads itself when the folders it shows change (400 ms after the last
// change with the focus, 2000 ms without), merging instead of rebuilding, so
// that nodes keep their state. Keys F2, F5, Del, Ctrl+C, Ctrl+X and Ctrl+V,
// a context menu of our own verbs, renaming, and drag and drop of file URL
// lists.

#include "shellctrls/shell/VcChangeNotify.h"
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellLocator.h"
#include "shellctrls/views/VcShellViewCommon.h"
#include "shellctrls/views/VcShellViewTypes.h"
#include "shellctrls/views/VcViewBases.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class TVcCustomShellList;
class TVcCustomShellCombo;

// One node of a shell tree's model.
struct TVcTreeNode {
    TVcTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TVcTreeNode>> children;
    std::unique_ptr<TVcShellTreeData> data;
    QString text;
    // Shows an expand button.
    bool hasChildren = false;
    // Its children have been read.
    bool filled = false;
    // A hidden item, shown dimmed.
    bool cut = false;
    int overlay = -1;
    QIcon icon;
    int Row() const;
};

// The nodes of a shell tree, one column.
class TVcShellTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TVcShellTreeModel(QObject* parent = nullptr);
    ~TVcShellTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    TVcTreeNode* Root() const { return root_.get(); }
    TVcTreeNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TVcTreeNode* node) const;

    // Inserts at `row` of `parent` (null: the top level).
    TVcTreeNode* Insert(TVcTreeNode* parent, int row, std::unique_ptr<TVcTreeNode> node);
    void InsertAll(TVcTreeNode* parent, std::vector<std::unique_ptr<TVcTreeNode>> nodes);
    void Remove(TVcTreeNode* node);
    void Move(TVcTreeNode* node, int row);
    void Clear();
    void NodeChanged(TVcTreeNode* node);

    // A node is expanded for the first time: its children are to be read.
    std::function<void(TVcTreeNode* Node)> OnFetch;
    // The editor's text of a node.
    std::function<QString(TVcTreeNode* Node)> OnEditText;
    // The editor's new text; true when the node was renamed.
    std::function<bool(TVcTreeNode* Node, const QString& Text)> OnRename;
    // Deleting a node and its data.
    std::function<void(TVcTreeNode* Node)> OnDelete;

private:
    void NotifyDeleted(TVcTreeNode* node);
    TVcTreeNode* Parent(TVcTreeNode* node) const { return node ? node : root_.get(); }

    std::unique_ptr<TVcTreeNode> root_;
};

class TVcCustomShellTree : public TVcCustomTreeView {
    Q_OBJECT
    Q_PROPERTY(TVcShellLocator* BaseFolder READ BaseFolder WRITE SetBaseFolder)
    Q_PROPERTY(TVcShellTreeOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(TVcCustomShellList* ShellList READ GetShellList WRITE SetShellList)
    Q_MOC_INCLUDE("shellctrls/views/VcShellList.h")
public:
    explicit TVcCustomShellTree(QWidget* parent = nullptr);
    ~TVcCustomShellTree() override;

    using QAbstractItemView::edit;

    TVcShellTreeModel* Model() const { return model_; }

    TVcShellLocator* BaseFolder() const { return baseFolder_; }
    void SetBaseFolder(TVcShellLocator* value);
    TVcShellLocator* SelectedFolder() const { return selectedFolder_; }
    // Selects the locator's folder, unless the tree is changing its own
    // selection: then only the linked list gets the current folder.
    void SetSelectedFolder(TVcShellLocator* value);
    TVcShellTreeOptions GetOptions() const { return options_; }
    void SetOptions(TVcShellTreeOptions value);
    TVcCustomShellList* GetShellList() const;
    void SetShellList(TVcCustomShellList* value);
    // Set by the combo when it links itself to the tree.
    void SetShellCombo(TVcCustomShellCombo* value);

    void FillTree();
    void RefreshNodes();
    // Expands the way to a folder and selects it; a folder that cannot be
    // reached beeps and leaves the nearest node reached selected.
    void SelectIdList(const TItemIdList& absolute);
    QByteArray SelectedPathName() const;
    void CommitSelection(bool linked);
    void GoUp(int levels);
    bool MakeNewFolder();
    void InvokeNodeVerb(const QModelIndex& node, const QString& verb);

    bool IsShellNode(const QModelIndex& node) const;
    TVcShellTreeData* GetShellData(const QModelIndex& node) const;
    QModelIndex IndexOfData(const TVcShellTreeData* data) const;
    // The node of an absolute list among the nodes read so far.
    QModelIndex FindNode(const TItemIdList& absolute) const;
    // A node's children are read now (when it has an expand button and none
    // were read).
    void FillChildren(const QModelIndex& node);

    // Whether a selection change waits to be handed on, and after how long.
    bool SelectionPending() const { return timer_.isActive() && tag_ == TimerTag::Selection; }
    bool RefreshPending() const { return refresh_.IsPending(); }
    int RefreshInterval() const { return refresh_.Interval(); }
    // The change notification (made when watching starts).
    TVcFolderRefresh& FolderRefresh() { return refresh_; }

    TVcShAddItemEvent OnAddItem;
    std::function<void(QObject* Sender, const QModelIndex& Node)> OnInsertItem;
    std::function<void(QObject* Sender, const QModelIndex& Node, TVcShellTreeData* TreeData)> OnDeleteItem;
    std::function<void(QObject* Sender, const QModelIndex& Node)> OnChange;
    std::function<void(QObject* Sender, const QModelIndex& Node, QString& Text)> OnEdited;
    std::function<void(QObject* Sender, const QModelIndex& Node, bool& AllowEdit)> OnEditing;
    TVcShPopupHintEvent OnPopupHint;
    TNotifyEvent OnFillStart;
    TNotifyEvent OnFillComplete;

    static constexpr int SelectionDelay = 500;
    // The margins of the view within which a drag scrolls it, and how often.
    static constexpr int DragScrollMarginX = 26;
    static constexpr int DragScrollMarginY = 20;
    static constexpr int DragScrollInterval = 100;

protected:
    bool ShowNodeMenu(const QModelIndex& node, const QPoint& pos) override;
    // Opens the menu and answers the action chosen (null for none).
    virtual QAction* ExecMenu(QMenu* menu, const QPoint& globalPos);
    virtual void DeviceChanged(int code);
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Enter opens the selected node: the linked list shows its folder at
    // once, without the keyboard's delay.
    bool WantsEnter() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class TimerTag { None, Selection, Refresh };
    struct Lock;

    TVcTreeNode* NodeAt(const QModelIndex& index) const { return model_->NodeOf(index); }
    void FillItem(const std::shared_ptr<TVcShellFolder>& folder, TVcTreeNode* parent);
    quint32 EnumFlags() const;
    // Whether a node of an item with these attributes shows an expand button.
    bool ShowsButton(quint32 attributes) const;
    // A node for an item of `folder` below `parent`; null when it is not
    // to be shown.
    std::unique_ptr<TVcTreeNode> MakeNode(
        const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, TVcTreeNode* parent);
    TVcTreeNode* AddItem(
        const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, TVcTreeNode* parent);
    int SortedRow(TVcTreeNode* parent, const TVcTreeNode* node) const;
    void SortChildren(TVcTreeNode* parent, std::vector<std::unique_ptr<TVcTreeNode>>& nodes) const;
    void RefreshNode(TVcTreeNode* node, TVcTreeNode*& reselect, const TVcTreeNode*& selected);
    void Change(const QModelIndex& node);
    void PassOnSelection(const QModelIndex& node);
    void SelectNode(TVcTreeNode* node);
    // A shell node may be renamed, and OnEditing lets it.
    bool CanEdit(const QModelIndex& index);
    bool RenameNode(TVcTreeNode* node, const QString& text);
    void DeleteNode(TVcTreeNode* node);
    void WatchDrives();
    void WatchFilled(TVcTreeNode* node);
    void TimerTick();
    void DragScrollAndExpand(const QPoint& pos);
    bool IsEditing() const { return IsEditingLabel(); }
    void BaseFolderChanged();

    TVcShellTreeModel* model_;
    TVcShellLocator* baseFolder_;
    TVcShellLocator* selectedFolder_;
    TVcShellTreeOptions options_ = DefaultShellTreeOptions;
    QPointer<TVcCustomShellList> list_;
    QPointer<TVcCustomShellCombo> combo_;
    QTimer timer_;
    TimerTag tag_ = TimerTag::None;
    TVcFolderRefresh refresh_;
    int watchSlot_ = -1;
    int updateLock_ = 0;
    bool busy_ = false;
    bool rereadPending_ = false;
    bool immediate_ = false;
    bool filledOnce_ = false;
    TVcTreeNode* lastInserted_ = nullptr;
    // The drag over the tree.
    TVcViewDropRelay drop_;
    QPersistentModelIndex dropNode_;
    QElapsedTimer lastScroll_;
    QElapsedTimer hoverTime_;
    QPoint hoverPoint_;
    QTimer dragTimer_;
    QPoint dragPos_;
};

class TVcShellTree : public TVcCustomShellTree {
    Q_OBJECT
public:
    explicit TVcShellTree(QWidget* parent = nullptr);
};
