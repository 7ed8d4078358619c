// Key texts, the string table and the string routines.
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellMenus.h"
#include "shellctrls/shell/VcShellUtils.h"

#include <QStringList>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// Checks the text side of the shell layer by calling its free functions on fixed inputs: shortcut
// codes turned into names and back, the string table in English and Russian, and the small string
// routines. Several tests walk a table of cases and name the failing case in the message, so a new
// case is a new row. The calls share one piece of state, the current language: one test switches
// it and puts it back, and calls that name no language rely on finding English there.
TEST(ShortCutTexts, ShortCutToText)
{
    struct Case {
        int shortCut;
        const char* text;
    };
    // The F keys run on from 112, so F12 is 123 (112 + 11) and F24 is 135 (112 + 23). 136 lies
    // just past them and, like 200, has no name, so its text is # and the number. Shift is written
    // first, whatever the order in which the flags are combined.
    const Case cases[] = {
        { scShift | scCtrl | 123, "Shift+Ctrl+F12" },
        { scAlt | scShift | 'X', "Shift+Alt+X" },
        { 101, "5" }, // numeric pad 5
        { 200, "#200" },
        { 8, "BkSp" },
        { 9, "Tab" },
        { 13, "Enter" },
        { 27, "Esc" },
        { 32, "Space" },
        { 33, "PgUp" },
        { 34, "PgDn" },
        { 35, "End" },
        { 36, "Home" },
        { 37, "Left" },
        { 38, "Up" },
        { 39, "Right" },
        { 40, "Down" },
        { 45, "Ins" },
        { 46, "Del" },
        { '0', "0" },
        { 'A', "A" },
        { 112, "F1" },
        { 135, "F24" },
        { 136, "#136" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortCutToText(c.shortCut), QString::fromLatin1(c.text)) << c.shortCut;
}

TEST(ShortCutTexts, TextToShortCut)
{
    struct Case {
        const char* text;
        int shortCut;
    };
    // A modifier is a bit above the key code: 0x4041 is 0x4000 for Ctrl plus 0x41 for 'A', and
    // 0x402E is the same bit plus 46 for Del. Names match in either case, and a modifier named
    // twice counts once. A text with a modifier but no key gives 0, not the modifier alone.
    const Case cases[] = {
        { "^A", 0x4041 },
        { "Ctrl+A", 0x4041 },
        { "ctrl+del", 0x402E },
        { "Ctrl+", 0 },
        { "", 0 },
        { "Shift+Ctrl+F12", scShift | scCtrl | 123 },
        { "Alt+Shift+pgdn", scAlt | scShift | 34 },
        { "F5", 116 },
        { "5", '5' }, // the digit row, met before the numeric pad
        { "#200", 200 },
        { "Nonsense", 0 },
        { "Ctrl+Ctrl+B", scCtrl | 'B' },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text)), c.shortCut) << c.text;
    // The way there and back is compared by text, because two codes can share a name: Ctrl with
    // 101 reads "Ctrl+5", which comes back as Ctrl with '5' (53), and that reads "Ctrl+5" again.
    // Comparing the codes would fail there.
    for (int code = 8; code <= 255; ++code) {
        const int back = TextToShortCut(ShortCutToText(code | scCtrl));
        EXPECT_EQ(ShortCutToText(back), ShortCutToText(code | scCtrl)) << code;
    }
}

TEST(ShortCutTexts, DefaultKeysAndQtKeys)
{
    struct Case {
        TVcShellDefaultKey key;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        { TVcShellDefaultKey::SelectAll, Qt::Key_A, Qt::ControlModifier },
        { TVcShellDefaultKey::Delete, Qt::Key_Delete, Qt::NoModifier },
        { TVcShellDefaultKey::Copy, Qt::Key_C, Qt::ControlModifier },
        { TVcShellDefaultKey::Cut, Qt::Key_X, Qt::ControlModifier },
        { TVcShellDefaultKey::Paste, Qt::Key_V, Qt::ControlModifier },
        { TVcShellDefaultKey::Refresh, Qt::Key_F5, Qt::NoModifier },
        { TVcShellDefaultKey::Rename, Qt::Key_F2, Qt::NoModifier },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsDefaultKey(c.key, ShortCutOfKey(c.qtKey, c.modifiers))) << static_cast<int>(c.key);
        // Alt on top of the right key must spoil the match; an extra modifier is not ignored.
        EXPECT_FALSE(IsDefaultKey(c.key, ShortCutOfKey(c.qtKey, c.modifiers | Qt::AltModifier)));
    }
    // Qt reports the same Key_5 for the digit row and the keypad, so the modifier alone leads to
    // the keypad's code 101.
    EXPECT_EQ(ShortCutOfKey(Qt::Key_5, Qt::KeypadModifier), 101);
    EXPECT_EQ(ShortCutOfKey(Qt::Key_Delete, Qt::ShiftModifier), scShift | 46);
    // A key without a shortcut code gives 0, the same value an unreadable text gives.
    EXPECT_EQ(ShortCutOfKey(Qt::Key_Eacute, Qt::NoModifier), 0);
}

TEST(ShellTexts, TheStringTable)
{
    int count = 0;
    // The length of the id array comes back through count. The number is fixed here, so a text
    // added to the table or taken out of it has to be counted here as well.
    const int* ids = ShellStrIds(count);
    EXPECT_EQ(count, 55);
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(LoadShellStr(ids[i]).isEmpty()) << ids[i];
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        { 65088, "F5" },
        { 65104, "System Folder" },
        { 65128, "%sKB" },
        { 65129, "New Folder" },
        { 65131, "Unable to create the folder '%2'\n\n%1" },
        { 65136, "%s\nFile not found.\nPlease verify the correct file name was given." },
        { 65143, "Look &in:" },
        { 65164, "%s already exists.\nDo you want to replace it?" },
        { 65167, "Open" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadShellStr(c.id), QString::fromLatin1(c.text)) << c.id;
    // An id without a text gives an empty string and no exception, which is why the loop above can
    // find a gap by testing for emptiness.
    EXPECT_TRUE(LoadShellStr(65091).isEmpty());
}

TEST(ShellTexts, TheStringTableInRussian)
{
    int count = 0;
    const int* ids = ShellStrIds(count);
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(LoadShellStr(ids[i], TVcShellLanguage::slRussian).isEmpty()) << ids[i];
    struct Case {
        int id;
        const char* english;
        const char* russian;
    };
    // A translation keeps the %s of the English text, since the name or number is put in at that
    // place.
    const Case cases[] = {
        { 65088, "F5", "F5" }, // key names stay: the shortcuts are read from them
        { 65116, "Del", "Del" },
        { 65090, "MS Sans Serif", "MS Sans Serif" },
        { 65128, "%sKB", "%s КБ" },
        { 65129, "New Folder", "Новая папка" },
        { 65136, "%s\nFile not found.\nPlease verify the correct file name was given.",
            "%s\nФайл не найден.\nПроверьте правильность имени файла." },
        { 65137, "%s\nThe above file name is invalid.", "%s\nУказанное имя файла недопустимо." },
        { 65139, "%s\nThis file does not exist.\n\nCreate the file?",
            "%s\nЭтот файл не существует.\n\nСоздать файл?" },
        { 65143, "Look &in:", "&Папка:" },
        { 65144, "File &name:", "&Имя файла:" },
        { 65145, "Files of &type:", "&Тип файлов:" },
        { 65146, "&Open", "&Открыть" },
        { 65147, "Cancel", "Отмена" },
        { 65148, "&Help", "&Справка" },
        { 65149, "Open as &read-only", "Только &чтение" },
        { 65164, "%s already exists.\nDo you want to replace it?", "%s уже существует.\nЗаменить его?" },
        { 65165, "&Save", "&Сохранить" },
        { 65166, "Save As", "Сохранить как" },
        { 65167, "Open", "Открыть" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadShellStr(c.id, TVcShellLanguage::slEnglish), QString::fromUtf8(c.english)) << c.id;
        EXPECT_EQ(LoadShellStr(c.id, TVcShellLanguage::slRussian), QString::fromUtf8(c.russian)) << c.id;
    }
    // The switch: English unless the program says otherwise.
    EXPECT_EQ(ShellLanguage(), TVcShellLanguage::slEnglish);
    // From here on the calls that name no language follow the switch, for the table and for the
    // layer's own texts alike. The setting outlives this test, so English is put back below; left
    // in Russian, it would reach tests run later in the same process.
    SetShellLanguage(TVcShellLanguage::slRussian);
    EXPECT_EQ(LoadShellStr(ssFileName), QStringLiteral("&Имя файла:"));
    EXPECT_EQ(ShellOwnText(TVcShellOwnText::MenuDelete), QStringLiteral("&Удалить"));
    SetShellLanguage(TVcShellLanguage::slEnglish);
    EXPECT_EQ(LoadShellStr(ssFileName), QStringLiteral("File &name:"));
    EXPECT_EQ(ShellOwnText(TVcShellOwnText::MenuDelete), QStringLiteral("&Delete"));
}

// Within one menu or dialog, no two captions share an access key.
TEST(ShellTexts, RussianAccessKeysDoNotClash)
{
    // The access key is the letter after the &, so "&Папка:" gives п. Lower case makes a capital
    // and a small letter count as the same key. Without an & indexOf gives -1, and the caption's
    // first letter is taken.
    const auto key = [](int id) {
        const QString text = LoadShellStr(id, TVcShellLanguage::slRussian);
        return text.at(text.indexOf(u'&') + 1).toLower();
    };
    const std::vector<std::vector<int>> groups {
        { ssLookIn, ssFileName, ssFilesOfType, ssOpenButton, ssHelp, ssOpenReadOnly },
        { ssLookIn, ssFileName, ssFilesOfType, ssSaveButton, ssOpenReadOnly },
        { ssMenuView, ssMenuPaste, ssMenuNew, ssMenuProperties },
        { ssMenuLargeIcons, ssMenuSmallIcons, ssMenuList, ssMenuDetails },
    };
    for (const auto& group : groups)
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j)
                EXPECT_NE(key(group[i]), key(group[j])) << group[i] << " " << group[j];
}

TEST(ShellStrings, FormatStrPos)
{
    // Positions may come in any order, and a doubled percent sign stands for one.
    EXPECT_EQ(
        FormatStrPos(QStringLiteral("%2 then %1, 100%%"), { "a", "b" }), QStringLiteral("b then a, 100%"));
    EXPECT_EQ(FormatStrPos(QString(), { "a" }), QString());
    EXPECT_EQ(FormatStrPos(QStringLiteral("%3"), { "a" }), QString()) << "a position without a string";
    QStringList fifty;
    for (int i = 1; i <= 50; ++i)
        fifty << QString::number(i);
    EXPECT_EQ(FormatStrPos(QStringLiteral("%50-%12"), fifty), QStringLiteral("50-12"));
    QStringList fiftyOne = fifty;
    fiftyOne << "51";
    // Fifty strings are accepted and fifty-one are refused, even though this format uses just the
    // first. FAIL is reached when nothing was thrown.
    try {
        FormatStrPos(QStringLiteral("%1"), fiftyOne);
        FAIL() << "no exception";
    } catch (const EVcShellError& e) {
        EXPECT_STREQ(e.what(), "FormatStrPos: Too many substitution strings");
    }
}

TEST(ShellStrings, TrailingCharactersAndBlanks)
{
    // An empty text stays empty: with a slash added, an empty path would turn into the root
    // folder. A text that already ends in the character gets no second one.
    EXPECT_EQ(EnsureTrailingChar(QString(), u'/'), QString());
    EXPECT_EQ(EnsureTrailingChar(QStringLiteral("/"), u'/'), QStringLiteral("/"));
    EXPECT_EQ(EnsureTrailingChar(QStringLiteral("/home"), u'/'), QStringLiteral("/home/"));
    EXPECT_EQ(EnsureTrailingChar(QByteArray("/home"), '/'), QByteArray("/home/"));
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("abc  ")), QStringLiteral("abc"));
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral(" \t\n ")), QString());
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("слово \r")), QStringLiteral("слово"));
    try {
        RaiseSysError(ENOENT);
        FAIL() << "no exception";
    } catch (const EVcShellError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), vcfs::ErrorText(ENOENT));
    }
    EXPECT_FALSE(IsLongerThanRoot("/"));
    EXPECT_FALSE(IsLongerThanRoot(""));
    EXPECT_TRUE(IsLongerThanRoot("/a"));
}

} // namespace
