#include "shellctrls/shell/VcShellConsts.h"

#include <iterator>

namespace {

struct ShellStr {
    int id;
    const char* text;
};

constexpr ShellStr shellStrs[] = {
    { ssKeyRefresh, "F5" },
    { ssKeyRename, "F2" },
    { ssFontName, "MS Sans Serif" },
    { ssSystemFolder, "System Folder" },
    { ssHintProperties, "Displays the properties of the selected items." },
    { ssHintPaste, "Inserts the items you have copied or cut into the selected location." },
    { ssHintView, "Contains commands for customizing this window." },
    { ssHintLargeIcons, "Displays items by using large icons." },
    { ssHintSmallIcons, "Displays items by using small icons." },
    { ssHintList, "Displays items in a list." },
    { ssHintDetails, "Displays information about each item in the window." },
    { ssList, "List" },
    { ssDetails, "Details" },
    { ssShowTree, "Show Tree (F12)" },
    { ssKeySelectAll, "Ctrl+A" },
    { ssKeyDelete, "Del" },
    { ssKeyCopy, "Ctrl+C" },
    { ssKeyCut, "Ctrl+X" },
    { ssKeyPaste, "Ctrl+V" },
    { ssMenuList, "&List" },
    { ssMenuDetails, "&Details" },
    { ssMenuPaste, "&Paste" },
    { ssMenuProperties, "P&roperties" },
    { ssMenuView, "&View" },
    { ssMenuNew, "Ne&w" },
    { ssMenuFolder, "&Folder" },
    { ssHintNewFolder, "Creates a new, empty folder." },
    { ssSizeKB, "%sKB" },
    { ssNewFolder, "New Folder" },
    { ssHintNew, "Contains commands for creating new items." },
    { ssCannotCreateFolder, "Unable to create the folder '%2'\n\n%1" },
    { ssColumnName, "Name" },
    { ssColumnSize, "Size" },
    { ssColumnType, "Type" },
    { ssColumnModified, "Modified" },
    { ssFileNotFound, "%s\nFile not found.\nPlease verify the correct file name was given." },
    { ssInvalidFileName, "%s\nThe above file name is invalid." },
    { ssFileReadOnly, "%s\nThis file exists with Read Only attributes.\nPlease use a different file name." },
    { ssCreateFileQuestion, "%s\nThis file does not exist.\n\nCreate the file?" },
    { ssAmbiguousFileName, "More than one file has the name '%s'.\n\nChoose one from the list of files." },
    { ssUpOneLevel, "Up One Level" },
    { ssCreateNewFolder, "Create New Folder" },
    { ssLookIn, "Look &in:" },
    { ssFileName, "File &name:" },
    { ssFilesOfType, "Files of &type:" },
    { ssOpenButton, "&Open" },
    { ssCancel, "Cancel" },
    { ssHelp, "&Help" },
    { ssOpenReadOnly, "Open as &read-only" },
    { ssMenuLargeIcons, "Lar&ge Icons" },
    { ssMenuSmallIcons, "S&mall Icons" },
    { ssReplaceQuestion, "%s already exists.\nDo you want to replace it?" },
    { ssSaveButton, "&Save" },
    { ssSaveAsCaption, "Save As" },
    { ssOpenCaption, "Open" },
};

struct Ids {
    int ids[std::size(shellStrs)];
    constexpr Ids()
        : ids()
    {
        for (std::size_t i = 0; i < std::size(shellStrs); ++i)
            ids[i] = shellStrs[i].id;
    }
};
constexpr Ids shellStrIds;

} // namespace

QString LoadShellStr(int id)
{
    for (const ShellStr& s : shellStrs)
        if (s.id == id)
            return QString::fromUtf8(s.text);
    return {};
}

const int* ShellStrIds(int& count)
{
    count = static_cast<int>(std::size(shellStrs));
    return shellStrIds.ids;
}

QString ShellOwnText(TVcShellOwnText text)
{
    switch (text) {
    case TVcShellOwnText::MenuOpen:
        return QStringLiteral("&Open");
    case TVcShellOwnText::MenuCut:
        return QStringLiteral("Cu&t");
    case TVcShellOwnText::MenuCopy:
        return QStringLiteral("&Copy");
    case TVcShellOwnText::MenuDelete:
        return QStringLiteral("&Delete");
    case TVcShellOwnText::MenuRename:
        return QStringLiteral("Rena&me");
    case TVcShellOwnText::MenuNewFolder:
        return QStringLiteral("New &Folder");
    case TVcShellOwnText::HintOpen:
        return QStringLiteral("Opens the selected items.");
    case TVcShellOwnText::HintCut:
        return QStringLiteral("Removes the selected items and copies them onto the Clipboard.");
    case TVcShellOwnText::HintCopy:
        return QStringLiteral("Copies the selected items to the Clipboard.");
    case TVcShellOwnText::HintDelete:
        return QStringLiteral("Moves the selected items to the Trash.");
    case TVcShellOwnText::HintRename:
        return QStringLiteral("Renames the selected item.");
    case TVcShellOwnText::ConfirmTrashOne:
        return QStringLiteral("Are you sure you want to move '%1' to the Trash?");
    case TVcShellOwnText::ConfirmTrashMany:
        return QStringLiteral("Are you sure you want to move these %1 items to the Trash?");
    case TVcShellOwnText::CannotTrash:
        return QStringLiteral("Cannot move '%1' to the Trash:\n\n%2");
    case TVcShellOwnText::CannotRename:
        return QStringLiteral("Cannot rename '%1':\n\n%2");
    case TVcShellOwnText::InvalidNewName:
        return QStringLiteral("A file name cannot contain any of the following characters:\n/ < > | \"\n"
                              "nor control characters.");
    case TVcShellOwnText::CannotCopy:
        return QStringLiteral("Cannot copy or move '%1':\n\n%2");
    case TVcShellOwnText::PropertiesCaption:
        return QStringLiteral("%1 Properties");
    case TVcShellOwnText::PropertiesLocation:
        return QStringLiteral("Location");
    case TVcShellOwnText::PropertiesItems:
        return QStringLiteral("%1 items");
    }
    return {};
}
