#pragma once
// The texts of the shell controls and the open and save form, under their
// string-table numbers, and the texts our own verbs and messages show where
// the platform's shell showed its own.

#include <QString>

enum TVcShellStr : int {
    ssKeyRefresh = 65088, // "F5"
    ssKeyRename = 65089, // "F2"
    ssFontName = 65090,
    ssSystemFolder = 65104,
    ssHintProperties = 65105,
    ssHintPaste = 65106,
    ssHintView = 65107,
    ssHintLargeIcons = 65108,
    ssHintSmallIcons = 65109,
    ssHintList = 65110,
    ssHintDetails = 65111,
    ssList = 65112,
    ssDetails = 65113,
    ssShowTree = 65114,
    ssKeySelectAll = 65115, // "Ctrl+A"
    ssKeyDelete = 65116, // "Del"
    ssKeyCopy = 65117, // "Ctrl+C"
    ssKeyCut = 65118, // "Ctrl+X"
    ssKeyPaste = 65119, // "Ctrl+V"
    ssMenuList = 65120,
    ssMenuDetails = 65121,
    ssMenuPaste = 65122,
    ssMenuProperties = 65123,
    ssMenuView = 65124,
    ssMenuNew = 65125,
    ssMenuFolder = 65126,
    ssHintNewFolder = 65127,
    ssSizeKB = 65128, // "%sKB"
    ssNewFolder = 65129,
    ssHintNew = 65130,
    ssCannotCreateFolder = 65131, // %1 the reason, %2 the folder
    ssColumnName = 65132,
    ssColumnSize = 65133,
    ssColumnType = 65134,
    ssColumnModified = 65135,
    ssFileNotFound = 65136,
    ssInvalidFileName = 65137,
    ssFileReadOnly = 65138,
    ssCreateFileQuestion = 65139,
    ssAmbiguousFileName = 65140,
    ssUpOneLevel = 65141,
    ssCreateNewFolder = 65142,
    ssLookIn = 65143,
    ssFileName = 65144,
    ssFilesOfType = 65145,
    ssOpenButton = 65146,
    ssCancel = 65147,
    ssHelp = 65148,
    ssOpenReadOnly = 65149,
    ssMenuLargeIcons = 65150,
    ssMenuSmallIcons = 65151,
    ssReplaceQuestion = 65164,
    ssSaveButton = 65165,
    ssSaveAsCaption = 65166,
    ssOpenCaption = 65167,
};

// The language of the texts: English, the library's default, or Russian,
// which the program sets at its start when it speaks Russian.
enum class TVcShellLanguage { slEnglish, slRussian };
void SetShellLanguage(TVcShellLanguage language);
TVcShellLanguage ShellLanguage();

// The text of a string-table number in the current language; empty for a
// number that has none.
QString LoadShellStr(int id);
QString LoadShellStr(int id, TVcShellLanguage language);
// Every string-table number, ascending.
const int* ShellStrIds(int& count);

// Our own texts where the platform's shell had its own, in the current
// language.
enum class TVcShellOwnText {
    MenuOpen,
    MenuCut,
    MenuCopy,
    MenuDelete,
    MenuRename,
    MenuNewFolder,
    HintOpen,
    HintCut,
    HintCopy,
    HintDelete,
    HintRename,
    ConfirmTrashOne, // %1 the name
    ConfirmTrashMany, // %1 the count
    CannotTrash, // %1 the name, %2 the reason
    CannotRename, // %1 the name, %2 the reason
    InvalidNewName,
    CannotCopy, // %1 the name, %2 the reason
    PropertiesCaption, // %1 the name
    PropertiesLocation,
    PropertiesItems, // %1 the count
    CannotOpenFolder, // %1 the folder, %2 the reason
    Desktop, // the namespace's root, whatever its folder is called
    FileList,
    FolderTree,
    SplitterBar,
    SizeGrip,
    NoDesktopFolder, // %1 the desktop folder's path
    // A folder that vanished while a command on it ran.
    ItemFolderGone,
    NotAFolder, // %1 the folder's path
    ParentFolderGone,
    DesktopGone,
    CannotOpenFolderAlone, // %1 the folder
};
QString ShellOwnText(TVcShellOwnText text);
