// The locator: changes, equality and its stored "Pidl" entry.
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellLocator.h"

#include "controls/stored/StoredValue.h"
#include "shellctrls/shell/VcShellUtils.h"

#include "ShellSandbox.h"

#include <gtest/gtest.h>

namespace {

using fixtures::L;

// Counts the notifications of one locator. The callback holds the address of this object, so an
// instance must stay where it was built.
struct CountingLocator {
    TVcShellLocator locator;
    int changes = 0;
    CountingLocator()
    {
        locator.OnChange = [this](QObject*) { ++changes; };
    }
};

// The count runs on through the steps, each starting from the state the last one left. A change is
// a change of kind or of value: the same list set again is silent, but going from special folder
// to the very list it stands for fires. Nil and the empty list both mean the desktop, so moving
// between them is silent.
TEST(Locator, ChangesFireOnlyForRealChanges)
{
    fixtures::ShellSandbox sandbox("locator_changes");
    CountingLocator c;
    const TItemIdList documents = L({ sandbox.Home(), "Documents" });
    c.locator.SetIdList(documents);
    EXPECT_EQ(c.changes, 1);
    c.locator.SetIdList(L({ sandbox.Home(), "Documents" }));
    EXPECT_EQ(c.changes, 1) << "the list it has already";
    c.locator.SetSpecialFolder(sfPersonal);
    c.locator.SetSpecialFolder(sfPersonal);
    EXPECT_EQ(c.changes, 2) << "special folder 5 twice fires once";
    EXPECT_EQ(c.locator.IdList(), documents) << "a special folder's list";
    EXPECT_EQ(c.locator.PathName(), sandbox.Documents());
    c.locator.SetIdList(documents);
    EXPECT_EQ(c.changes, 3) << "from special folder to the same list is a change";
    c.locator.Clear();
    EXPECT_EQ(c.changes, 4);
    EXPECT_TRUE(c.locator.IdList().IsNil()) << "nil is the desktop";
    c.locator.SetIdList(TItemIdList::Empty());
    EXPECT_EQ(c.changes, 4) << "the empty list is the desktop too";
    EXPECT_EQ(c.locator.PathName(), sandbox.Desktop());
}

TEST(Locator, PathNames)
{
    fixtures::ShellSandbox sandbox("locator_paths");
    TVcShellLocator locator;
    locator.SetPathName(sandbox.Documents());
    EXPECT_EQ(locator.IdList(), L({ sandbox.Home(), "Documents" }));
    EXPECT_EQ(locator.PathName(), sandbox.Documents());
    // A path that fails does not keep the Documents list set before; it is replaced by nil, so a
    // caller has to check the result to notice the failure.
    locator.SetPathName(sandbox.Path("home/no such folder"));
    EXPECT_TRUE(locator.IdList().IsNil()) << "a path that does not parse leaves the desktop";
}

// Assign copies only when Equals is false, and so fires at most once a call: 1 for the list, still
// 1 for the equal one, 2 for the special folder, 3 for null. Assigning null puts the locator back
// to a nil list.
TEST(Locator, AssignAndEquals)
{
    fixtures::ShellSandbox sandbox("locator_assign");
    CountingLocator a;
    CountingLocator b;
    a.locator.SetIdList(L({ sandbox.Home() }));
    b.locator.Assign(&a.locator);
    EXPECT_EQ(b.changes, 1);
    EXPECT_TRUE(b.locator.Equals(&a.locator));
    b.locator.Assign(&a.locator);
    EXPECT_EQ(b.changes, 1) << "equal: nothing copied";
    a.locator.SetSpecialFolder(sfDrives);
    EXPECT_FALSE(b.locator.Equals(&a.locator));
    b.locator.Assign(&a.locator);
    EXPECT_EQ(b.locator.Kind(), TVcLocatorKind::lkSpecialFolder);
    EXPECT_EQ(b.locator.SpecialFolder(), sfDrives);
    b.locator.Assign(nullptr);
    EXPECT_EQ(b.locator.Kind(), TVcLocatorKind::lkIdList);
    EXPECT_TRUE(b.locator.IdList().IsNil());
    EXPECT_EQ(b.changes, 3);
}

// The stored form is one byte for the kind, then for a list (0) four bytes of length, low byte
// first, and the list's bytes from offset 5. For a special folder (1) the folder's number follows
// at once.
TEST(Locator, StoredPidlRoundTripsByteForByte)
{
    fixtures::ShellSandbox sandbox("locator_stored");
    // The name is 14 + 200 = 214 bytes long, so its item's count is 216, a byte above 127.
    // Together with the line feed and the bytes that are not UTF-8 it fails in any code that
    // treats the data as text or as signed bytes.
    const QByteArray hostile = QByteArray("\xff\xfe line\nbreak ") + QByteArray(200, 'n');
    sandbox.Folder("home/" + hostile);
    TVcShellLocator written;
    written.SetPathName(sandbox.Path("home/" + hostile));
    ASSERT_EQ(written.IdList(), L({ sandbox.Home(), hostile }));
    const QByteArray data = written.WriteData();
    EXPECT_EQ(data.at(0), 0);
    EXPECT_EQ(data.mid(5), written.IdList().Bytes());
    // Each byte is made unsigned first, since a plain char above 127 would be sign-extended and
    // set the higher bits of the length. The length covers the list's terminator too.
    const quint32 length = static_cast<unsigned char>(data[1]) | (static_cast<unsigned char>(data[2]) << 8)
        | (static_cast<unsigned char>(data[3]) << 16) | (static_cast<unsigned char>(data[4]) << 24);
    EXPECT_EQ(length, static_cast<quint32>(PidlSize(written.IdList())));
    TVcShellLocator read;
    read.ReadData(data);
    EXPECT_EQ(read.WriteData(), data);
    EXPECT_EQ(read.PathName(), sandbox.Path("home/" + hostile));

    // A list this system cannot name (one written elsewhere) keeps its bytes.
    const QByteArray foreign = QByteArray::fromHex("00"
                                                   "16000000"
                                                   "1400"
                                                   "1f50e04fd020ea3a6910a2d808002b30309d"
                                                   "0000");
    TVcShellLocator other;
    // Reading checks the layout only, not whether the folder exists here: the path is empty, but
    // the data written back is the same.
    other.ReadData(foreign);
    EXPECT_EQ(other.WriteData(), foreign);
    EXPECT_TRUE(other.PathName().isEmpty());

    TVcShellLocator special;
    special.SetSpecialFolder(sfDrives);
    // 0x11 is 17, the number of the special folder.
    EXPECT_EQ(special.WriteData(), QByteArray("\x01\x11", 2));
    TVcShellLocator specialRead;
    specialRead.ReadData(special.WriteData());
    EXPECT_EQ(specialRead.Kind(), TVcLocatorKind::lkSpecialFolder);
    EXPECT_EQ(specialRead.SpecialFolder(), sfDrives);

    TVcShellLocator zero;
    // The kind byte says list, but with length 0 the locator turns into a special folder, so this
    // data does not come back as the nil list.
    zero.ReadData(QByteArray("\x00\x00\x00\x00\x00", 5));
    EXPECT_EQ(zero.Kind(), TVcLocatorKind::lkSpecialFolder) << "length 0 reads as the desktop";
    EXPECT_EQ(zero.SpecialFolder(), sfDesktop);

    TVcShellLocator desktop;
    EXPECT_FALSE(desktop.HasStoredData()) << "the desktop by list is not written";
    EXPECT_TRUE(special.HasStoredData());
    EXPECT_TRUE(written.HasStoredData());
}

TEST(Locator, MalformedStoredPidlIsRefused)
{
    struct Case {
        const char* what;
        QByteArray data;
    };
    // After the five bytes of kind and length the fifth row has 5 bytes left where 9 are
    // announced. In the sixth, 0xffffffff + 5 would wrap to 4 in 32 bits and seem to fit. The last
    // has the right length, 4, but its item's count of 9 runs past the end.
    const Case cases[] = {
        { "nothing", QByteArray() },
        { "unknown kind", QByteArray("\x02\x05", 2) },
        { "special folder without number", QByteArray("\x01", 1) },
        { "length cut short", QByteArray("\x00\x05\x00", 3) },
        { "length beyond the data",
            QByteArray("\x00\x09\x00\x00\x00\x03\x00"
                       "a\x00\x00",
                10) },
        { "length far beyond the data", QByteArray("\x00\xff\xff\xff\xff\x00\x00", 7) },
        { "bytes that are no item list",
            QByteArray("\x00\x04\x00\x00\x00\x09\x00"
                       "ab",
                9) },
    };
    for (const Case& c : cases) {
        // A new locator for each row, so that the nil list afterwards shows that the refused data
        // left nothing behind.
        TVcShellLocator locator;
        EXPECT_THROW(locator.ReadData(c.data), EStoredValueError) << c.what;
        EXPECT_TRUE(locator.IdList().IsNil()) << c.what;
    }
}

TEST(Locator, TheLayoutsPidlEntry)
{
    fixtures::ShellSandbox sandbox("locator_layout");
    struct Case {
        const char* what;
        const char* text;
    };
    // The text is the stored data in hex between braces: {0111} is kind 1 and folder 17. Printing
    // must give back the same text, capital letters included.
    const Case cases[] = {
        { "special folder 17", "{0111}" },
        { "a list this system cannot name", "{001600000014001F50E04FD020EA3A6910A2D808002B30309D0000}" },
    };
    for (const Case& c : cases) {
        TVcShellLocator locator;
        ApplyStoredValue(locator, "Pidl", ParseStoredValue(c.text));
        const auto entries = locator.StoredEntries();
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].first, "Pidl");
        EXPECT_EQ(PrintStoredValue(entries[0].second), c.text) << c.what;
    }
    TVcShellLocator documents;
    documents.SetSpecialFolder(sfPersonal);
    // Setting the locator's own list turns it from a special folder into a list, so the entry
    // stored below carries the path's items and not the folder number.
    documents.SetIdList(documents.IdList());
    const std::string stored = PrintStoredValue(documents.StoredEntries().at(0).second);
    TVcShellLocator read;
    // The entry's name is matched without regard to case.
    ApplyStoredValue(read, "pidl", ParseStoredValue(stored));
    EXPECT_EQ(read.PathName(), sandbox.Documents());
    EXPECT_TRUE(TVcShellLocator().StoredEntries().empty()) << "the desktop is not stored";

    TVcShellLocator wrong;
    // A plain number is refused even though 17 is a valid folder number, because the entry must be
    // binary data. A name the locator does not know is no error: it returns false and leaves the
    // entry to the caller.
    EXPECT_THROW(wrong.ReadStoredEntry("Pidl", ParseStoredValue("17")), EStoredValueError);
    EXPECT_FALSE(wrong.ReadStoredEntry("Other", ParseStoredValue("{00}")));
    try {
        // Kind 0 needs four length bytes, but only one follows. The position counts bytes of the
        // data, not characters of the text, so the short length at offset 1 is reported.
        wrong.ReadStoredEntry("Pidl", ParseStoredValue("{00FF}"));
        FAIL() << "no exception";
    } catch (const EStoredValueError& e) {
        EXPECT_EQ(e.Position(), 1u) << "the fault's offset in the data";
    }
}

// A nil list asks for a column's heading, a list of one item for that item's text in the column.
// The columns are 0 to 3, and false for column 4 is how a caller finds the end.
TEST(FolderDetails, TheColumnsOfAFolder)
{
    fixtures::ShellSandbox sandbox("folder_details");
    sandbox.Write("home/notes.txt", QByteArray(1500, 'x'));
    // The folder is passed as a temporary and the details are used afterwards, so they must keep
    // what they need of it.
    auto details = GetShellDetails(GetPidlFolder(L({ sandbox.Home() })));
    ASSERT_NE(details, nullptr);
    const char* headings[] = { "Name", "Size", "Type", "Modified" };
    for (int column = 0; column < 4; ++column) {
        TVcShellDetails d;
        ASSERT_TRUE(details->GetDetailsOf(TItemIdList(), column, d));
        EXPECT_EQ(d.text, QString::fromLatin1(headings[column]));
        EXPECT_EQ(d.format, column == 1 ? TVcColumnFormat::cfRight : TVcColumnFormat::cfLeft);
        EXPECT_GT(d.charCount, 0);
    }
    TVcShellDetails d;
    EXPECT_FALSE(details->GetDetailsOf(TItemIdList(), 4, d));
    ASSERT_TRUE(details->GetDetailsOf(L({ "notes.txt" }), 1, d));
    // Compared with the formatting function's own result, so that the test does not depend on how
    // 1500 bytes are rounded.
    EXPECT_EQ(d.text, FormatSizeKB(1500));
    ASSERT_TRUE(details->GetDetailsOf(L({ "notes.txt" }), 0, d));
    EXPECT_EQ(d.text, QStringLiteral("notes.txt"));
    EXPECT_FALSE(details->ColumnClick(0));
    // No folder gives no details, so the result of GetPidlFolder can be passed on without a check,
    // as above, and only the details need testing.
    EXPECT_EQ(GetShellDetails(nullptr), nullptr);
}

} // namespace
