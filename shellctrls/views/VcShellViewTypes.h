#pragma once
// The option sets of the shell tree, list and combo, in their stored order
// (bit n stands for the value of ordinal n), and the event types the views
// share.

#include "shellctrls/shell/VcItemIdList.h"
#include "shellctrls/shell/VcShellFolder.h"

#include "controls/drawing/VcTypes.h"

#include <QObject>

#include <functional>
#include <memory>

namespace VcShell {
Q_NAMESPACE

enum class TVcShellTreeOption {
    stoAutoFill,
    stoVirtualFolders,
    stoDesignInteractive,
    stoDefaultKeyHandling,
    stoContextMenus,
    stoDynamicRefresh,
    stoIncludeNonFolders,
    stoOleDrag,
    stoOleDrop,
    stoShowHidden
};
Q_ENUM_NS(TVcShellTreeOption)

enum class TVcShellListOption {
    sloAutoFill,
    sloNonFilesystemAncestors,
    sloDesignInteractive,
    sloDefaultKeyHandling,
    sloContextMenus,
    sloDontChangeFolder,
    sloDontGoBelowBase,
    sloDynamicRefresh,
    sloHideFoldersWhenLinkedToTree,
    sloOleDrag,
    sloOleDrop,
    sloFolderContextMenu,
    sloShowHidden,
    sloFilesCanBeFolders
};
Q_ENUM_NS(TVcShellListOption)

enum class TVcShellComboOption { scoAutofill, scoNonFilesystemAncestors };
Q_ENUM_NS(TVcShellComboOption)

} // namespace VcShell

using VcShell::TVcShellComboOption;
using VcShell::TVcShellListOption;
using VcShell::TVcShellTreeOption;
using TVcShellTreeOptions = TVcSet<TVcShellTreeOption>;
using TVcShellListOptions = TVcSet<TVcShellListOption>;
using TVcShellComboOptions = TVcSet<TVcShellComboOption>;

// [stoAutoFill, stoVirtualFolders, stoDefaultKeyHandling, stoContextMenus,
// stoDynamicRefresh, stoOleDrag, stoOleDrop, stoShowHidden]
constexpr TVcShellTreeOptions DefaultShellTreeOptions = TVcShellTreeOptions::FromMask(955);
// [sloAutoFill, sloNonFilesystemAncestors, sloDefaultKeyHandling,
// sloContextMenus, sloDynamicRefresh, sloOleDrag, sloOleDrop,
// sloFolderContextMenu, sloShowHidden, sloFilesCanBeFolders]
constexpr TVcShellListOptions DefaultShellListOptions = TVcShellListOptions::FromMask(16027);
constexpr TVcShellComboOptions DefaultShellComboOptions = TVcShellComboOptions::FromMask(3);

// Offered each item before it is added (AllowAdd starts true): the parent
// folder, its absolute list, the item's relative list and its attributes.
using TVcShAddItemEvent = std::function<void(QObject* Sender,
    const std::shared_ptr<TVcShellFolder>& ParentFolder, const TItemIdList& ParentAbsIdList,
    const TItemIdList& ItemRelIdList, quint32 Attribs, bool& AllowAdd)>;
// The help text of the context menu command under the mouse.
using TVcShPopupHintEvent = std::function<void(QObject* Sender, const QString& Hint)>;
