#pragma once
// The switches of the open and save dialogs, in their stored order (the set
// is stored as a 32-bit mask, bit n for option n), and the placing of their
// form.

#include "controls/drawing/VcTypes.h"

#include <QObject>

namespace VcDialogs {
Q_NAMESPACE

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
Q_ENUM_NS(TVcOpenSaveOption)

// Where a form goes when it is shown, and how.
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
Q_ENUM_NS(TPosition)
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TWindowState)

} // namespace VcDialogs

using VcDialogs::TPosition;
using VcDialogs::TVcOpenSaveOption;
using VcDialogs::TWindowState;
using TVcOpenSaveOptions = TVcSet<TVcOpenSaveOption>;
