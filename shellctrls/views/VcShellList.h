#pragma once
// TVcShellList: the contents of one folder of the namespace, a row a file or
// folder, each carrying a TVcShellListData. The list follows its Folder
// locator and may be linked to a shell tree and a shell combo, so that the
// three show the same folder. Folders (and links to folders) open in place;
// other items open with the desktop's program for them. Files are filtered
// by masks ("*.txt;*.doc"; folders always show), rows are sorted by the
// folder's own order by column, and the list re-reads itself when the folder
// changes (400 ms after the last change with the focus, 2000 ms without),
// keeping the rows that did not change (their data objects stay the same).
// Keys: Backspace goes up, Enter opens, F2 renames, Del moves to the trash
// after asking, F5 re-reads, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V. Drag and drop of
// file URL lists.
//
// The columns: Name, Size, Type, Modified, 200, 60, 100 and 120 pixels wide
// at first; widths the user gives them are kept for the next folder shown
// in any shell list of the program.

#include "shellctrls/shell/VcChangeNotify.h"
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellLocator.h"
#include "shellctrls/views/VcShellViewCommon.h"
#include "shellctrls/views/VcShellViewTypes.h"
#include "shellctrls/views/VcViewBases.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

class TVcCustomShellTree;
class TVcCustomShellCombo;
class TVcShellDropTarget;

// One row of a shell list's model.
struct TVcListRow {
    std::unique_ptr<TVcShellListData> data;
    quint32 attributes = 0;
    int overlay = -1;
    bool cut = false;
    QIcon icon;
};

struct TVcListColumn {
    QString caption;
    Qt::Alignment alignment = Qt::AlignLeft;
};

class TVcShellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TVcShellListModel(QObject* parent = nullptr);
    ~TVcShellListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TVcListRow* Row(int row) const;
    int RowOf(const TVcShellListData* data) const;
    void SetColumns(std::vector<TVcListColumn> columns);
    const std::vector<TVcListColumn>& Columns() const { return columns_; }
    void SetLargeIcons(bool value);
    // All rows replaced.
    void Reset(std::vector<std::unique_ptr<TVcListRow>> rows);
    void Append(std::vector<std::unique_ptr<TVcListRow>> rows);
    void RemoveRow(int row);
    // Puts the rows in this order (positions of the rows as they are);
    // selection and current row follow them.
    void SortRows(const std::vector<int>& order);
    // The rows' relative lists, in row order.
    std::vector<TItemIdList> RelativeLists() const;
    void RowChanged(int row);

    // The text of a cell beyond the name (the list's details source).
    std::function<QString(TVcListRow& Row, int Column)> OnColumnText;
    std::function<QString(TVcListRow& Row)> OnEditText;
    std::function<bool(TVcListRow& Row, const QString& Text)> OnRename;
    std::function<void(TVcListRow& Row)> OnDelete;

private:
    std::vector<std::unique_ptr<TVcListRow>> rows_;
    std::vector<TVcListColumn> columns_;
    bool largeIcons_ = false;
};

class TVcCustomShellList : public TVcCustomListView, public TVcShellListOwner {
    Q_OBJECT
    Q_PROPERTY(QString FileFilter READ GetFileFilter WRITE SetFileFilter)
    Q_PROPERTY(TVcShellLocator* Folder READ Folder WRITE SetFolder)
    Q_PROPERTY(TVcShellListOptions Options READ GetOptions WRITE SetOptions)
public:
    explicit TVcCustomShellList(QWidget* parent = nullptr);
    ~TVcCustomShellList() override;

    using QAbstractItemView::edit;

    TVcShellListModel* Model() const { return model_; }

    QString GetFileFilter() const { return fileFilter_; }
    void SetFileFilter(const QString& value);
    TVcShellLocator* Folder() const { return folder_; }
    void SetFolder(TVcShellLocator* value);
    TVcShellListOptions GetOptions() const { return options_; }
    void SetOptions(TVcShellListOptions value);
    // n > 0: column n ascending; n < 0: column -n descending; 0: as read.
    int GetShellSortColumn() const { return shellSortColumn_; }
    void SetShellSortColumn(int value);
    void SetViewStyle(TViewStyle value) override;

    TVcCustomShellTree* GetShellTree() const;
    TVcCustomShellCombo* GetShellCombo() const;
    // Set by the tree and the combo when they link themselves.
    void SetShellTree(TVcCustomShellTree* value);
    void SetShellCombo(TVcCustomShellCombo* value);

    void FillList();
    void RefreshList();
    void GoUp(int levels);
    void OpenSelection();
    bool MakeNewFolder(bool editName);
    void InvokeVerbOnSelection(const QString& verb);
    void InvokeVerbOnFolder(const QString& verb);
    int SelectedShellCount() const;
    quint32 GetSelectionEffects() const;
    void CommitSelection(bool linked);
    // A linked tree's node changed: the folder follows it.
    void TreeSelectionChanged(const TItemIdList& absolute);

    bool IsShellItem(const QModelIndex& row) const;
    TVcShellListData* GetShellData(const QModelIndex& row) const;
    // The row whose display name is exactly this one.
    QModelIndex FindRow(const QString& displayName) const;

    // The widths the columns of the next folder take (remembered for every
    // shell list of the program).
    static std::vector<int> RememberedColumnWidths();
    static void ForgetColumnWidths();
    // Where the file and change notifications stand.
    TVcFolderRefresh& FolderRefresh() { return refresh_; }
    bool DragStarted() const { return dragStarted_; }

    // Folder is stored only while neither a tree nor a combo is linked (they
    // give the list its folder).
    bool StoresProperty(std::string_view name) const override;

    // TVcShellListOwner
    std::shared_ptr<TVcShellFolder> ShellFolder() const override { return shellFolder_; }
    TItemIdList ShellFolderPidl() const override { return folderPidl_; }
    bool FilesCanBeFolders() const override
    {
        return options_.Contains(TVcShellListOption::sloFilesCanBeFolders);
    }

    TVcShAddItemEvent OnAddItem;
    std::function<void(QObject* Sender, const QModelIndex& Node, TVcShellListData* ListData)> OnDeleteItem;
    std::function<void(QObject* Sender, bool& Handled)> OnDblClickOpen;
    TNotifyEvent OnFillStart;
    TNotifyEvent OnFillComplete;
    TNotifyEvent OnFolderChanged;
    TVcShPopupHintEvent OnPopupHint;
    std::function<void(QObject* Sender, QString& Text)> OnEdited;
    TNotifyEvent OnChange;

protected:
    bool ShowItemMenu(const QModelIndex& item, const QPoint& pos) override;
    virtual QAction* ExecMenu(QMenu* menu, const QPoint& globalPos);
    void ColClick(int column) override;
    virtual void DeviceChanged(int code);
    virtual bool MatchesFilter(const QByteArray& name) const;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Enter opens a selected folder here; on files it is left to a
    // window's default button.
    bool WantsEnter() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Lock;

    void FolderChanged();
    void FillItems(const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& list);
    std::unique_ptr<TVcListRow> ShouldAddItem(
        const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item);
    bool DoAddItem(
        const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, quint32 attributes);
    quint32 EnumFlags() const;
    void SetupColumns();
    // The remembered widths, else the defaults.
    void ApplyColumnWidths();
    void SaveColumnWidths();
    // The order of rows with these relative lists by the sort column.
    std::vector<int> SortOrder(const std::vector<TItemIdList>& items) const;
    void Sort();
    void OpenRow(const QModelIndex& row);
    void Navigate(const TItemIdList& absolute);
    std::vector<TItemIdList> SelectedRelativeLists() const;
    std::vector<QModelIndex> SelectedShellRows() const;
    void WatchFolder();
    bool CanEdit(const QModelIndex& index);
    bool RenameRow(TVcListRow& row, const QString& text);
    void EditNewFolder();
    bool IsEditing() const { return IsEditingLabel(); }
    std::unique_ptr<TVcShellDropTarget> DropTargetAt(const QPoint& pos, QModelIndex& row, quint32 keyState);
    bool ToDialog() const;
    // One shell row is selected and it is a folder.
    bool FolderSelected() const;

    TVcShellListModel* model_;
    TVcShellLocator* folder_;
    std::shared_ptr<TVcShellFolder> shellFolder_;
    TItemIdList folderPidl_;
    TVcShellListOptions options_ = DefaultShellListOptions;
    QString fileFilter_;
    QList<QByteArray> masks_;
    bool filtering_ = false;
    int shellSortColumn_ = 1;
    bool sortSet_ = false;
    QPointer<TVcCustomShellTree> tree_;
    QPointer<TVcCustomShellCombo> combo_;
    TVcFolderRefresh refresh_;
    int updateLock_ = 0;
    int reentry_ = 0;
    bool dragRunning_ = false;
    bool refillPending_ = false;
    bool dragStarted_ = false;
    bool filledOnce_ = false;
    bool columnsSet_ = false;
    QString newFolderName_;
    // The drag over the list.
    TVcViewDropRelay drop_;
    QPersistentModelIndex dropRow_;
    bool dropOnFolder_ = false;
};

class TVcShellList : public TVcCustomShellList {
    Q_OBJECT
public:
    explicit TVcShellList(QWidget* parent = nullptr);
};
