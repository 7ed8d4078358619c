#pragma once
// TVcShellCombo: the look-in box. Its entries are the desktop, the folders
// directly below it (home, the computer's root "/", the volumes, the desktop
// directory's folders) and the chain of folders down to the current one,
// each indented by its depth and shown with its icon. It is linked to a
// shell list or to a shell tree, never both: choosing an entry moves the
// linked control there, and the linked control tells the combo when its
// folder changes.

#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellLocator.h"
#include "shellctrls/views/VcShellViewTypes.h"

#include "controls/combos/VcImageComboBox.h"

#include <QPointer>

#include <memory>
#include <vector>

class TVcCustomShellList;
class TVcCustomShellTree;

class TVcCustomShellCombo : public TVcCustomImageComboBox {
    Q_OBJECT
    Q_PROPERTY(TVcShellComboOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(bool AutoDropDownCount READ GetAutoDropDownCount WRITE SetAutoDropDownCount)
    Q_PROPERTY(TVcCustomShellList* ShellList READ GetShellList WRITE SetShellList)
    Q_PROPERTY(TVcCustomShellTree* ShellTree READ GetShellTree WRITE SetShellTree)
    Q_MOC_INCLUDE("shellctrls/views/VcShellList.h")
    Q_MOC_INCLUDE("shellctrls/views/VcShellTree.h")
public:
    explicit TVcCustomShellCombo(QWidget* parent = nullptr);
    ~TVcCustomShellCombo() override;

    TVcShellComboOptions GetOptions() const { return options_; }
    void SetOptions(TVcShellComboOptions value) { options_ = value; }
    bool GetAutoDropDownCount() const { return autoDropDownCount_; }
    void SetAutoDropDownCount(bool value) { autoDropDownCount_ = value; }
    TVcCustomShellList* GetShellList() const;
    // Ignored while a tree is linked.
    void SetShellList(TVcCustomShellList* value);
    TVcCustomShellTree* GetShellTree() const;
    // Ignored while a list is linked.
    void SetShellTree(TVcCustomShellTree* value);

    TVcShellLocator* SelectedFolder() const { return selectedFolder_; }
    void SetSelectedFolder(TVcShellLocator* value);

    // Refills the entries for the selected folder.
    void FillItems();
    void CommitSelection(bool linked);
    // Up to the nearest entry at most `levels` indents less deep.
    void GoUp(int levels);
    // A linked tree's node changed.
    void TreeNodeChanged(const TItemIdList& absolute);
    TVcShellComboData* GetComboData(int index) const;

    // Leaves an entry out (default: none).
    virtual bool AcceptItem(
        const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& item, quint32 attributes);

    void showPopup() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Lock;
    void FillLevel(const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& absolute, int indent,
        const TVcIdListArray& target, int& selected);
    int AddEntry(const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList& parent,
        const TItemIdList& item, int indent, quint32 attributes, bool isTarget);
    void SelectedFolderChanged();
    void Activated(int index);

    TVcShellLocator* selectedFolder_;
    TVcShellComboOptions options_ = DefaultShellComboOptions;
    bool autoDropDownCount_ = true;
    QPointer<TVcCustomShellList> list_;
    QPointer<TVcCustomShellTree> tree_;
    std::vector<std::unique_ptr<TVcShellComboData>> data_;
    int updateCount_ = 0;
    bool filledOnce_ = false;
};

class TVcShellCombo : public TVcCustomShellCombo {
    Q_OBJECT
public:
    explicit TVcShellCombo(QWidget* parent = nullptr);
};
