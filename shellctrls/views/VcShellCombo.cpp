/*
 * Fills a combo box with the desktop, its child folders and the chain down to the selected folder,
 * and keeps that choice in step with a linked list or tree. selectedFolder_ is the hub: a picked
 * entry, GoUp() and TreeNodeChanged() set its id list, and its OnChange passes the folder to the
 * linked view and refills the entries. data_ runs parallel to the items, index for index, so both
 * must be filled in the same order. While updateCount_ is above zero, changes are not passed on to
 * the views.
 */
#include "shellctrls/views/VcShellCombo.h"

#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellIcons.h"
#include "shellctrls/shell/VcShellUtils.h"
#include "shellctrls/views/VcShellList.h"
#include "shellctrls/views/VcShellTree.h"
#include "shellctrls/views/VcShellViewCommon.h"

#include "controls/drawing/VcProperties.h"

#include <QFile>
#include <QScreen>

#include <algorithm>

namespace {

[[maybe_unused]] const bool comboOptionsStored = RegisterStoredSet<TVcShellComboOption>();

// FillLevel() filters on saFileSystem and saFileSysAncestor, so without these two in the mask it
// would drop each item unless scoNonFilesystemAncestors is set.
constexpr quint32 ComboItemMask
    = saHasSubfolder | saFileSystem | saFolder | saFileSysAncestor | saGhosted | saShare | saLink;

} // namespace

// Counts up for a scope and down on any exit, exceptions included. Locks nest: showEvent() holds
// one while FillItems() takes another (0, 1, 2, 1, 0).
struct TVcCustomShellCombo::Lock {
    explicit Lock(int& counter)
        : counter_(counter)
    {
        ++counter_;
    }
    ~Lock() { --counter_; }
    int& counter_;
};

TVcCustomShellCombo::TVcCustomShellCombo(QWidget* parent)
    : TVcCustomImageComboBox(parent)
    , selectedFolder_(new TVcShellLocator(this))
{
    SetImages(GetSystemImageList(TVcSysImageSize::sisSmall));
    SetDropDownCount(16);
    selectedFolder_->OnChange = [this](QObject*) { SelectedFolderChanged(); };
    // Empties the slot instead of erasing it, so the indexes of the other records don't shift
    // while items are being deleted.
    OnDeleteItem = [this](QObject*, TVcImageComboBoxItem* item) {
        const size_t index = static_cast<size_t>(item->Index());
        if (index < data_.size())
            data_[index].reset();
    };
    // Qt emits activated only for a choice by the user, so setCurrentIndex() in code doesn't
    // change the folder.
    connect(this, &QComboBox::activated, this, [this](int index) { Activated(index); });
}

TVcCustomShellCombo::~TVcCustomShellCombo()
{
    if (list_)
        list_->SetShellCombo(nullptr);
    if (tree_)
        tree_->SetShellCombo(nullptr);
}

TVcCustomShellList* TVcCustomShellCombo::GetShellList() const
{
    return list_;
}

TVcCustomShellTree* TVcCustomShellCombo::GetShellTree() const
{
    return tree_;
}

void TVcCustomShellCombo::SetShellList(TVcCustomShellList* value)
{
    // Either a list or a tree can be linked, not both: the second is ignored until the first is
    // set to null. Null itself passes, so a link can be cleared.
    if (tree_ && value)
        return;
    if (list_ && list_ != value)
        list_->SetShellCombo(nullptr);
    list_ = value;
    if (list_)
        list_->SetShellCombo(this);
}

void TVcCustomShellCombo::SetShellTree(TVcCustomShellTree* value)
{
    if (list_ && value)
        return;
    if (tree_ && tree_ != value)
        tree_->SetShellCombo(nullptr);
    tree_ = value;
    if (tree_)
        tree_->SetShellCombo(this);
}

void TVcCustomShellCombo::SetSelectedFolder(TVcShellLocator* value)
{
    selectedFolder_->Assign(value);
}

TVcShellComboData* TVcCustomShellCombo::GetComboData(int index) const
{
    return index >= 0 && index < static_cast<int>(data_.size()) ? data_[static_cast<size_t>(index)].get()
                                                                : nullptr;
}

// Asked only for the desktop's children; the deeper entries of the chain are added without it.
bool TVcCustomShellCombo::AcceptItem(const std::shared_ptr<TVcShellFolder>&, const TItemIdList&, quint32)
{
    return true;
}

void TVcCustomShellCombo::showEvent(QShowEvent* event)
{
    TVcCustomImageComboBox::showEvent(event);
    if (filledOnce_ || !options_.Contains(TVcShellComboOption::scoAutofill))
        return;
    filledOnce_ = true;
    // The folder is handed to the view explicitly below, so a change reported back meanwhile must
    // not be forwarded again.
    const Lock lock(updateCount_);
    FillItems();
    if (tree_) {
        tree_->SetSelectedFolder(selectedFolder_);
        tree_->RefreshNodes();
    } else if (list_) {
        list_->Folder()->Assign(selectedFolder_);
    }
}

void TVcCustomShellCombo::SelectedFolderChanged()
{
    if (updateCount_ == 0) {
        const Lock lock(updateCount_);
        if (list_)
            list_->Folder()->Assign(selectedFolder_);
        if (tree_)
            tree_->SetSelectedFolder(selectedFolder_);
    }
    // The entries show the chain down to the folder.
    FillItems();
}

void TVcCustomShellCombo::TreeNodeChanged(const TItemIdList& absolute)
{
    selectedFolder_->SetIdList(absolute);
}

void TVcCustomShellCombo::CommitSelection(bool linked)
{
    // The views are called with false, so a commit goes one step and doesn't bounce between linked
    // controls.
    if (!linked)
        return;
    if (tree_)
        tree_->CommitSelection(false);
    if (list_)
        list_->CommitSelection(false);
}

void TVcCustomShellCombo::Activated(int index)
{
    // Changing the folder can refill the combo, which destroys the records: don't use data after
    // this call.
    if (TVcShellComboData* data = GetComboData(index))
        selectedFolder_->SetIdList(data->AbsolutePidl());
}

void TVcCustomShellCombo::GoUp(int levels)
{
    const int current = currentIndex();
    const TVcImageComboBoxItem* item = GetItem(current);
    if (!item)
        return;
    const int wanted = item->GetIndentLevel() - levels;
    // A parent stands before its descendants, so the first entry upwards with a small enough
    // indent is the ancestor. From indent 3 with levels 1, wanted is 2 and the walk stops at the
    // parent; too many levels end at the desktop, index 0.
    int up = current;
    while (up > 0 && GetItem(up)->GetIndentLevel() > wanted)
        --up;
    if (up != current)
        if (TVcShellComboData* data = GetComboData(up))
            selectedFolder_->SetIdList(data->AbsolutePidl());
}

void TVcCustomShellCombo::FillItems()
{
    // Not before the window exists.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    const Lock lock(updateCount_);
    const QSignalBlocker block(this);
    setCurrentIndex(-1);
    // Before data_.clear(), as deleting items calls OnDeleteItem, which looks up the records by
    // index.
    ClearItems();
    data_.clear();
    const TVcIdListArray target(selectedFolder_->IdList());
    auto desktop = DesktopFolder();
    if (!desktop)
        throw EVcShellError(ShellOwnText(TVcShellOwnText::DesktopGone).toStdString());
    int selected = -1;
    // The desktop itself.
    {
        auto data = std::make_unique<TVcShellComboData>(this);
        data->Init(desktop, TItemIdList(), TItemIdList::Empty());
        const QString name = GetDisplayName(nullptr, TItemIdList::Empty(), TVcDisplayNameKind::snkNormal);
        AddItem(name.isEmpty() ? QFile::decodeName(vcfs::FileNamePart(DesktopDirectory())) : name,
            PidlImageIndex(TItemIdList::Empty(), iiSmallIcon), 0);
        data_.push_back(std::move(data));
        if (target.Count() == 0)
            selected = 0;
    }
    FillLevel(desktop, TItemIdList::Empty(), 1, target, selected);
    // A target that got no entry shows as the desktop, while selectedFolder_ keeps its value.
    setCurrentIndex(selected >= 0 ? selected : 0);
    update();
}

int TVcCustomShellCombo::AddEntry(const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& parent,
    const TItemIdList& item, int indent, quint32 attributes, bool isTarget)
{
    auto data = std::make_unique<TVcShellComboData>(this);
    data->Init(folder, parent, item);
    const TItemIdList absolute = data->AbsolutePidl();
    TVcImageComboBoxItem* entry = AddItem(folder->GetDisplayNameOf(item, dnInFolder),
        PidlImageIndex(absolute, iiSmallIcon | (isTarget ? iiOpenIcon : 0)), indent);
    entry->SetOverlayIndex(OverlayOfAttributes(attributes));
    data_.push_back(std::move(data));
    return entry->Index();
}

// Adds the children of one folder and expands only the one on the way to the target. For a target
// of three ids A, B, C and indent 1, A is added among its siblings, then B at indent 2 and C at
// indent 3, which becomes selected.
void TVcCustomShellCombo::FillLevel(const std::shared_ptr<TVcShellFolder>& folder,
    const TItemIdList& absolute, int indent, const TVcIdListArray& target, int& selected)
{
    auto items = folder->EnumObjects(ecFolders);
    if (!items)
        return;
    std::stable_sort(items->begin(), items->end(), [&](const TItemIdList& a, const TItemIdList& b) {
        // The order is in the low 16 bits of the result as a signed number: 0xFFFF must read as
        // -1, not 65535.
        return static_cast<qint16>(folder->CompareIDs(0, a, b)) < 0;
    });
    const TItemIdList onPath = target.Count() >= indent ? target.Item(indent - 1) : TItemIdList();
    for (const TItemIdList& item : *items) {
        const quint32 attributes = folder->GetAttributesOf(item, ComboItemMask);
        // This applies to the item on the path too; if it is dropped, its whole chain is missing.
        if (!options_.Contains(TVcShellComboOption::scoNonFilesystemAncestors)
            && !(attributes & (saFileSystem | saFileSysAncestor)))
            continue;
        if (!AcceptItem(folder, item, attributes))
            continue;
        const bool isOnPath = !onPath.IsNil() && item == onPath;
        const bool isTarget = isOnPath && target.Count() == indent;
        const int index = AddEntry(folder, absolute, item, indent, attributes, isTarget);
        if (!isOnPath)
            continue;
        if (isTarget) {
            selected = index;
            continue;
        }
        // The chain from this folder down to the target, one indent deeper
        // each step.
        TItemIdList parent = ConcatPidls(absolute, item);
        for (int level = indent; level < target.Count(); ++level) {
            auto levelFolder = GetPidlFolder(parent);
            // If a folder on the way can't be opened, the chain ends there and selected stays
            // unset.
            if (!levelFolder)
                break;
            const TItemIdList step = target.Item(level);
            const bool last = level + 1 == target.Count();
            const int at = AddEntry(levelFolder, parent, step, level + 1,
                levelFolder->GetAttributesOf(step, ComboItemMask), last);
            if (last)
                selected = at;
            parent = ConcatPidls(parent, step);
        }
    }
}

void TVcCustomShellCombo::showPopup()
{
    if (autoDropDownCount_) {
        if (const QScreen* screen = this->screen()) {
            // Rows that fit between the combo's lower edge and the screen's bottom: with 1079, 600
            // and a row height of 20, 478 / 20 gives 23. The inner max prevents division by zero,
            // the outer keeps one row at the screen's edge.
            const int below = screen->geometry().bottom() - mapToGlobal(QPoint(0, height())).y() - 1;
            SetDropDownCount(std::max(1, below / std::max(1, GetItemHeight())));
        }
    }
    TVcCustomImageComboBox::showPopup();
}

TVcShellCombo::TVcShellCombo(QWidget* parent)
    : TVcCustomShellCombo(parent)
{
}
