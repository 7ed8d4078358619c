#pragma once
// The switches of the open and save dialogs, in their stored order (the set
// is stored as a 32-bit mask, bit n for option n).

#include "controls/drawing/VcTypes.h"

enum class TVcOpenSaveOption {
    osoAllowMultiselect,
    osoCreatePrompt,
    osoExtensionDifferent,
    osoFileMustExist,
    osoHideReadOnly,
    osoNoChangeDir,
    osoNoDereferenceLinks, // no effect: a symbolic link is returned as the name chosen
    osoNoReadOnlyReturn,
    osoNoTestFileCreate,
    osoNoValidate,
    osoOverwritePrompt,
    osoReadOnly,
    osoPathMustExist,
    osoShareAware,
    osoShowHelp,
    osoAllowTree,
    osoShowTree,
    osoShowHints,
    osoHideFoldersInListWhenTreeVisible,
    osoOleDrag,
    osoOleDrop,
    osoShowHidden,
    osoFilesCanBeFolders
};
using TVcOpenSaveOptions = TVcSet<TVcOpenSaveOption>;
