/*
 * Supplies the user-visible texts in English or Russian. One set is a table searched by number,
 * the other a switch over an enumeration, and unless the caller names a language both follow the
 * same program-wide setting. That setting is read at each call, so SetShellLanguage has to run
 * before texts are fetched; a string handed out earlier keeps its language. Placeholders stay in
 * the returned text for the caller to fill.
 */
#include "shellctrls/shell/VcShellConsts.h"

#include <iterator>

namespace {

// Both wordings of a row have to carry the same placeholders, since the caller fills them without
// knowing which language it got.
struct ShellStr {
    int id;
    const char* english;
    const char* russian; // the wording Russian file dialogs use
};

TVcShellLanguage language = TVcShellLanguage::slEnglish;

// Rows stand in ascending id order because ShellStrIds hands the ids out in table order. The
// numbers have gaps, for example between 65090 and 65104, so an id cannot serve as an index. The
// %s markers need a text replacement, while %1 and %2 suit QString::arg, which goes by number and
// not position, so ssCannotCreateFolder may name %2 before %1.
constexpr ShellStr shellStrs[] = {
    { ssKeyRefresh, "F5", "F5" },
    { ssKeyRename, "F2", "F2" },
    { ssFontName, "MS Sans Serif", "MS Sans Serif" },
    { ssSystemFolder, "System Folder", "Системная папка" },
    { ssHintProperties, "Displays the properties of the selected items.",
        "Отображение свойств выделенных объектов." },
    { ssHintPaste, "Inserts the items you have copied or cut into the selected location.",
        "Вставка скопированных или вырезанных объектов в выбранное место." },
    { ssHintView, "Contains commands for customizing this window.", "Команды настройки этого окна." },
    { ssHintLargeIcons, "Displays items by using large icons.",
        "Отображение объектов в виде крупных значков." },
    { ssHintSmallIcons, "Displays items by using small icons.",
        "Отображение объектов в виде мелких значков." },
    { ssHintList, "Displays items in a list.", "Отображение объектов в виде списка." },
    { ssHintDetails, "Displays information about each item in the window.",
        "Отображение сведений о каждом объекте в окне." },
    { ssList, "List", "Список" },
    { ssDetails, "Details", "Таблица" },
    { ssShowTree, "Show Tree (F12)", "Показать дерево (F12)" },
    { ssKeySelectAll, "Ctrl+A", "Ctrl+A" },
    { ssKeyDelete, "Del", "Del" },
    { ssKeyCopy, "Ctrl+C", "Ctrl+C" },
    { ssKeyCut, "Ctrl+X", "Ctrl+X" },
    { ssKeyPaste, "Ctrl+V", "Ctrl+V" },
    { ssMenuList, "&List", "&Список" },
    { ssMenuDetails, "&Details", "&Таблица" },
    { ssMenuPaste, "&Paste", "Вст&авить" },
    { ssMenuProperties, "P&roperties", "Сво&йства" },
    { ssMenuView, "&View", "&Вид" },
    { ssMenuNew, "Ne&w", "&Создать" },
    { ssMenuFolder, "&Folder", "&Папку" },
    { ssHintNewFolder, "Creates a new, empty folder.", "Создание новой пустой папки." },
    { ssSizeKB, "%sKB", "%s КБ" },
    { ssNewFolder, "New Folder", "Новая папка" },
    { ssHintNew, "Contains commands for creating new items.", "Команды создания новых объектов." },
    { ssCannotCreateFolder, "Unable to create the folder '%2'\n\n%1", "Не удается создать папку '%2'\n\n%1" },
    { ssColumnName, "Name", "Имя" },
    { ssColumnSize, "Size", "Размер" },
    { ssColumnType, "Type", "Тип" },
    { ssColumnModified, "Modified", "Изменен" },
    { ssFileNotFound, "%s\nFile not found.\nPlease verify the correct file name was given.",
        "%s\nФайл не найден.\nПроверьте правильность имени файла." },
    { ssInvalidFileName, "%s\nThe above file name is invalid.", "%s\nУказанное имя файла недопустимо." },
    { ssFileReadOnly, "%s\nThis file exists with Read Only attributes.\nPlease use a different file name.",
        "%s\nЭтот файл доступен только для чтения.\nИспользуйте другое имя файла." },
    { ssCreateFileQuestion, "%s\nThis file does not exist.\n\nCreate the file?",
        "%s\nЭтот файл не существует.\n\nСоздать файл?" },
    { ssAmbiguousFileName, "More than one file has the name '%s'.\n\nChoose one from the list of files.",
        "Имя '%s' носят несколько файлов.\n\nВыберите один из них в списке файлов." },
    { ssUpOneLevel, "Up One Level", "Переход на один уровень вверх" },
    { ssCreateNewFolder, "Create New Folder", "Создание новой папки" },
    { ssLookIn, "Look &in:", "&Папка:" },
    { ssFileName, "File &name:", "&Имя файла:" },
    { ssFilesOfType, "Files of &type:", "&Тип файлов:" },
    { ssOpenButton, "&Open", "&Открыть" },
    { ssCancel, "Cancel", "Отмена" },
    { ssHelp, "&Help", "&Справка" },
    { ssOpenReadOnly, "Open as &read-only", "Только &чтение" },
    { ssMenuLargeIcons, "Lar&ge Icons", "&Крупные значки" },
    { ssMenuSmallIcons, "S&mall Icons", "&Мелкие значки" },
    { ssReplaceQuestion, "%s already exists.\nDo you want to replace it?",
        "%s уже существует.\nЗаменить его?" },
    { ssSaveButton, "&Save", "&Сохранить" },
    { ssSaveAsCaption, "Save As", "Сохранить как" },
    { ssOpenCaption, "Open", "Открыть" },
};

// Copies the id column into a plain int array during compilation, which lets ShellStrIds return a
// pointer without allocating. Its length comes from the table, so a new row is included with no
// change here.
struct Ids {
    int ids[std::size(shellStrs)];
    // The empty initialiser zeroes the array first: before C++20 a constexpr constructor must
    // initialise every member, even one its body fills.
    constexpr Ids()
        : ids()
    {
        for (std::size_t i = 0; i < std::size(shellStrs); ++i)
            ids[i] = shellStrs[i].id;
    }
};
constexpr Ids shellStrIds;

} // namespace

void SetShellLanguage(TVcShellLanguage value)
{
    language = value;
}

TVcShellLanguage ShellLanguage()
{
    return language;
}

// Searches from the top and returns the first row with the id; 65091, which no row has, gives the
// empty string. Any language other than slRussian gets the English column. The literals are
// decoded as UTF-8, so they have to be compiled as UTF-8 or the Russian comes out garbled.
QString LoadShellStr(int id, TVcShellLanguage in)
{
    for (const ShellStr& s : shellStrs)
        if (s.id == id)
            return QString::fromUtf8(in == TVcShellLanguage::slRussian ? s.russian : s.english);
    return {};
}

QString LoadShellStr(int id)
{
    return LoadShellStr(id, language);
}

// Sets count to the number of rows. The array lives as long as the program, so the caller may keep
// the pointer and must not free it.
const int* ShellStrIds(int& count)
{
    count = static_cast<int>(std::size(shellStrs));
    return shellStrIds.ids;
}

// With no default label, a compiler can warn when a new enumerator has no case; such a value falls
// out of the switch and gives an empty string.
QString ShellOwnText(TVcShellOwnText text)
{
    const auto Text = [](const char* english, const char* russian) {
        return QString::fromUtf8(language == TVcShellLanguage::slRussian ? russian : english);
    };
    switch (text) {
    // The six menu texts use different mnemonics within each language, in English O, t, C, D, m
    // and F, so they can stand in one menu without sharing a key. A reworded text needs a letter
    // the others leave free.
    case TVcShellOwnText::MenuOpen:
        return Text("&Open", "&Открыть");
    case TVcShellOwnText::MenuCut:
        return Text("Cu&t", "&Вырезать");
    case TVcShellOwnText::MenuCopy:
        return Text("&Copy", "&Копировать");
    case TVcShellOwnText::MenuDelete:
        return Text("&Delete", "&Удалить");
    case TVcShellOwnText::MenuRename:
        return Text("Rena&me", "Переименова&ть");
    case TVcShellOwnText::MenuNewFolder:
        return Text("New &Folder", "Новая &папка");
    case TVcShellOwnText::HintOpen:
        return Text("Opens the selected items.", "Открытие выделенных объектов.");
    case TVcShellOwnText::HintCut:
        return Text("Removes the selected items and copies them onto the Clipboard.",
            "Удаление выделенных объектов и копирование их в буфер обмена.");
    case TVcShellOwnText::HintCopy:
        return Text(
            "Copies the selected items to the Clipboard.", "Копирование выделенных объектов в буфер обмена.");
    case TVcShellOwnText::HintDelete:
        return Text("Moves the selected items to the Trash.", "Перемещение выделенных объектов в корзину.");
    case TVcShellOwnText::HintRename:
        return Text("Renames the selected item.", "Переименование выделенного объекта.");
    case TVcShellOwnText::ConfirmTrashOne:
        return Text("Are you sure you want to move '%1' to the Trash?",
            "Вы действительно хотите переместить '%1' в корзину?");
    // The Russian puts the count in brackets after the noun, so the same words serve 2 or 5 items,
    // where a count before the noun would need different endings.
    case TVcShellOwnText::ConfirmTrashMany:
        return Text("Are you sure you want to move these %1 items to the Trash?",
            "Вы действительно хотите переместить эти объекты (%1) в корзину?");
    // Fill both markers with one arg(name, reason) call. In chained calls, a name that itself
    // contains %2 would have the reason put into it as well. The same holds for the other texts
    // with two markers.
    case TVcShellOwnText::CannotTrash:
        return Text("Cannot move '%1' to the Trash:\n\n%2", "Не удается переместить '%1' в корзину:\n\n%2");
    case TVcShellOwnText::CannotRename:
        return Text("Cannot rename '%1':\n\n%2", "Не удается переименовать '%1':\n\n%2");
    // There is no marker here: the forbidden characters are written out in both wordings, so a
    // change to the set means changing both.
    case TVcShellOwnText::InvalidNewName:
        return Text("A file name cannot contain any of the following characters:\n/ < > | \"\nnor control "
                    "characters.",
            "Имя файла не может содержать следующие знаки:\n/ < > | \"\nа также управляющие символы.");
    case TVcShellOwnText::CannotCopy:
        return Text("Cannot copy or move '%1':\n\n%2", "Не удается скопировать или переместить '%1':\n\n%2");
    case TVcShellOwnText::PropertiesCaption:
        return Text("%1 Properties", "Свойства: %1");
    case TVcShellOwnText::PropertiesLocation:
        return Text("Location", "Расположение");
    case TVcShellOwnText::PropertiesItems:
        return Text("%1 items", "Объектов: %1");
    case TVcShellOwnText::CannotOpenFolder:
        return Text("Cannot open the folder '%1':\n\n%2", "Не удается открыть папку '%1':\n\n%2");
    case TVcShellOwnText::Desktop:
        return Text("Desktop", "Рабочий стол");
    case TVcShellOwnText::FileList:
        return Text("File list", "Список файлов");
    case TVcShellOwnText::FolderTree:
        return Text("Folder tree", "Дерево папок");
    case TVcShellOwnText::SplitterBar:
        return Text("Splitter", "Разделитель");
    case TVcShellOwnText::SizeGrip:
        return Text("Size grip", "Размер окна");
    case TVcShellOwnText::NoDesktopFolder:
        return Text("There is no desktop folder '%1' to put the items into.",
            "Папки рабочего стола '%1' нет: объекты некуда поместить.");
    case TVcShellOwnText::ItemFolderGone:
        return Text("the item's folder cannot be opened", "Не удается открыть папку этого объекта.");
    case TVcShellOwnText::NotAFolder:
        return Text("%1: no folder", "%1: это не папка");
    case TVcShellOwnText::ParentFolderGone:
        return Text("the folder's own folder cannot be opened",
            "Не удается открыть папку, в которой лежит эта папка.");
    case TVcShellOwnText::DesktopGone:
        return Text("the desktop cannot be opened", "Не удается открыть рабочий стол.");
    // Takes %1 alone and has no colon, so it suits a failure that comes without a reason text,
    // where CannotOpenFolder would end in an empty one.
    case TVcShellOwnText::CannotOpenFolderAlone:
        return Text("Cannot open the folder '%1'", "Не удается открыть папку '%1'");
    }
    return {};
}
