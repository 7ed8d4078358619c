/*
 * Checks the link table against record bytes written out as hex, in both directions: bodies go in
 * through the Read methods, and tables filled by hand or by the formula compiler come out through
 * the Write methods. An XTI entry joins a document to its first and last sheet, and formula tokens
 * refer to sheets by the index of such an entry. Hence the order of calls in the tests: sheet
 * names before EnsureSheetXtis, a book before its external names, the XTI list before the names
 * whose formulas use it.
 */
#include "BytesTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSLinkTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace xls;
using xls_test::FromHex;
using xls_test::Hex;
using xls_test::HexUtf16;

namespace {

// Passes only if the action throws EXLSError with this code and text. Another exception type isn't
// caught here and fails the test through gtest.
void ExpectLinkError(const std::function<void()>& action)
{
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 14);
        EXPECT_STREQ(e.what(), "Invalid data. Error in link table.");
    }
}

TEST(LinkTable, ANewTableHoldsOnlyItsOwnWorkbook)
{
    TXLSLinkTable links;
    ASSERT_EQ(links.DocumentCount(), 1);
    EXPECT_TRUE(links.OwnDocument().IsSelf);
    EXPECT_EQ(Hex(links.WriteSupBook(0)), "00 00 01 04");
    links.OwnDocument().AddSheetName("Sheet1");
    links.OwnDocument().AddSheetName("Sheet2");
    links.OwnDocument().AddSheetName("Sheet1");
    // The count is 2 after three calls, as a repeated sheet name adds no sheet. The bytes 01 04
    // mark the workbook itself.
    EXPECT_EQ(Hex(links.WriteSupBook(0)), "02 00 01 04");
    links.EnsureSheetXtis();
    links.EnsureSheetXtis();
    // Two entries despite two calls, each of three 16-bit numbers: document, first sheet, last
    // sheet. They read (0, 0, 0) and (0, 1, 1).
    EXPECT_EQ(Hex(links.WriteExternSheet()), "02 00 00 00 00 00 00 00 00 00 01 00 01 00");
    // With false as the last argument a missing entry is not added, and 0xFFFF reports that none
    // was found.
    EXPECT_EQ(links.FindOrAddXti(0, 5, 5, false), 0xFFFF);
    links.Clear();
    EXPECT_EQ(links.DocumentCount(), 1);
    EXPECT_EQ(links.XtiCount(), 0);
    EXPECT_EQ(links.OwnDocument().SheetCount(), 0);
}

TEST(LinkTable, ExternalWorkbookReferenceAddsItsDocument)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    // The own sheet takes entry 0, so the external sheet gets entry 1. That is the 01 00 after 5A
    // in the tokens expected below.
    links.EnsureSheetXtis();
    TXLSFormulaParser compiler(links);
    compiler.Compile("[Prices.xls]Sheet1!A1");
    ASSERT_EQ(links.DocumentCount(), 2);
    // The length 0B is 11 characters: the ten of Prices.xls and the leading mark 01. The byte 01
    // before the text says that its characters take 16 bits.
    EXPECT_EQ(Hex(links.WriteSupBook(1)),
        "01 00 0B 00 01 01 00 " + HexUtf16("Prices.xls") + " 06 00 01 " + HexUtf16("Sheet1"));
    // A second reference into the same book reuses its document and entry.
    EXPECT_EQ(Hex(compiler.Compile("[Prices.xls]Sheet1!B2")), "5A 01 00 01 00 01 C0");
    EXPECT_EQ(links.DocumentCount(), 2);
}

TEST(LinkTable, AddInFunctionAddsTheAddInDocumentAndName)
{
    TXLSLinkTable links;
    TXLSFormulaParser compiler(links);
    compiler.Compile("MyFunc(1)");
    ASSERT_EQ(links.DocumentCount(), 2);
    EXPECT_TRUE(links.Document(1).IsAddIn);
    EXPECT_EQ(links.Document(1).Name(0).Name, "MyFunc");
    // An add-in has no sheets, so 0xFFFE stands in both sheet fields.
    EXPECT_EQ(links.Xti(0), (TXLSXti { 1, 0xFFFE, 0xFFFE }));
    EXPECT_EQ(Hex(links.WriteSupBook(1)), "01 00 01 3A");
    EXPECT_EQ(Hex(links.WriteExternName(1, 0)),
        "00 00 00 00 00 00 06 01 " + HexUtf16("MyFunc") + " 00 00 00 02 00 1C 17");
}

TEST(LinkTable, PrintAreaOfTwoAreasRoundTrips)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    links.EnsureSheetXtis();
    TRangeRects areas;
    areas.Add(0, 4, 0, 2);
    areas.Add(10, 12, 1, 1);
    // For a built-in name the given text is not used; the name follows from the built-in code.
    links.OwnDocument().AddName("ignored", areas, 0, BuiltInPrintArea);
    EXPECT_EQ(links.OwnDocument().Name(0).Name, "Print_Area");
    const std::string body = links.WriteName(0);
    // The formula length 1A is 26 bytes: 29 and its own length take 3, then 17 hex, or 23, covers
    // two area tokens of 11 bytes and the union operator 10. The sheet is stored from one, so
    // sheet 0 appears as 01 00.
    EXPECT_EQ(Hex(body),
        "20 00 00 01 1A 00 01 00 01 00 00 00 00 00 00 06 "
        "29 17 00 3B 00 00 00 00 04 00 00 00 02 00 3B 00 00 0A 00 0C 00 01 00 01 00 10");

    TXLSLinkTable read;
    // The area tokens hold only XTI indexes, so the new table needs the list before it can read
    // the name.
    read.ReadExternSheet(links.WriteExternSheet());
    read.ReadName(body);
    const TXLSLinkName& name = read.OwnDocument().Name(0);
    EXPECT_EQ(name.BuiltIn, BuiltInPrintArea);
    EXPECT_EQ(name.Name, "Print_Area");
    EXPECT_EQ(name.SheetIndex, 0);
    ASSERT_EQ(name.Areas.Count(), 2);
    EXPECT_EQ(name.Areas.Get(0), (TRangeRect { 0, 4, 0, 2, 0 }));
    EXPECT_EQ(name.Areas.Get(1), (TRangeRect { 10, 12, 1, 1, 0 }));
}

TEST(LinkTable, UserNamesAreWrittenWithTheirTextAndReadBack)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    links.OwnDocument().AddSheetName("Sheet2");
    links.EnsureSheetXtis();
    TRangeRects areas;
    areas.Add(2, 2, 3, 3);
    links.OwnDocument().AddName("Итог", areas, 1, 0);
    const std::string body = links.WriteName(0);
    // A single cell is written as a 3-D cell token (7 bytes), not as an area.
    EXPECT_EQ(Hex(body.substr(0, 15)), "00 00 00 04 07 00 00 00 00 00 00 00 00 00 01");
    TXLSLinkTable read;
    read.ReadExternSheet(links.WriteExternSheet());
    read.ReadName(body);
    EXPECT_EQ(read.OwnDocument().Name(0).Name, "Итог");
    // The sheet field in the header is 0 here, so the 1 is found through the XTI entry in the cell
    // token.
    EXPECT_EQ(read.OwnDocument().Name(0).SheetIndex, 1);
}

TEST(LinkTable, NamesThatAreNotAreaListsAreKeptAsRead)
{
    TXLSLinkTable links;
    // Hidden (options 2): kept unparsed.
    const std::string hidden = FromHex("0200 00 01 0300 0000 0000 00000000 00 41 1E0500");
    links.ReadName(hidden);
    // A constant formula.
    const std::string constant = FromHex("0000 00 01 0300 0000 0000 00000000 00 42 1E0500");
    links.ReadName(constant);
    ASSERT_EQ(links.OwnDocument().NameCount(), 2);
    EXPECT_EQ(links.OwnDocument().Name(0).SheetIndex, 0xFFFF);
    EXPECT_EQ(links.OwnDocument().Name(1).Name, "B");
    EXPECT_TRUE(links.OwnDocument().Name(1).Areas.IsEmpty());
    EXPECT_EQ(links.WriteName(0), hidden);
    EXPECT_EQ(links.WriteName(1), constant);
    // A short body is kept too.
    links.ReadName(FromHex("0000 00"));
    // Names are referred to by position, so an unreadable one still has to take its place, or
    // those after it would shift.
    EXPECT_EQ(links.OwnDocument().NameCount(), 3);
}

TEST(LinkTable, MalformedBodiesRaise14)
{
    TXLSLinkTable links;
    // The count promises three entries of 6 bytes, but only 12 bytes follow.
    ExpectLinkError([&] { links.ReadExternSheet(FromHex("0300 0000 0000 0000 0000 0000 0000")); });
    // The body itself is well formed; it fails because no book has been read that could own the
    // name.
    ExpectLinkError([&] { links.ReadExternName(FromHex("0000 0000 0000 01 00 41")); });
    // One byte is too short for the count and reads as an empty list, while a book body of one
    // byte raises the error below.
    links.ReadExternSheet(FromHex("01"));
    EXPECT_EQ(links.XtiCount(), 0);
    links.ReadSupBook(FromHex("0100 0100 00 41")); // "A", no sheets
    ExpectLinkError([&] { links.ReadExternName(FromHex("0000 0000 0000 05 00 41")); });
    ExpectLinkError([&] { links.ReadSupBook(FromHex("0100 0500 00 41")); });
    ExpectLinkError([&] { links.ReadSupBook(FromHex("01")); });
    // A name whose formula points past the XTI list: read strictly, an
    // error; else a name without areas, as any name that is no list of areas.
    const std::string pastTheList = FromHex("0000 00 01 0700 0000 0000 00000000 00 42 3A 0500 0000 0000");
    ExpectLinkError([&] { links.ReadName(pastTheList, true); });
    links.ReadName(pastTheList);
    const TXLSLinkName& unread = links.OwnDocument().Name(links.OwnDocument().NameCount() - 1);
    EXPECT_EQ(unread.Name, "B");
    EXPECT_EQ(unread.SheetIndex, 0xFFFF);
    EXPECT_TRUE(unread.Areas.IsEmpty());
}

TEST(LinkTable, ReadingPlacesTheOwnDocumentWhereItsRecordStands)
{
    // The own document exists from the start, yet the count ends at 3, not 4: its record moves it
    // to index 1 instead of adding another. References name documents by index, so this order must
    // match the records.
    TXLSLinkTable links;
    links.ReadSupBook(FromHex("0100 0200 00 01 41 0100 00 53"));
    links.ReadExternName(FromHex("0000 0700 0000 01 00 4E"));
    links.ReadSupBook(FromHex("0200 0104"));
    links.ReadSupBook(FromHex("0100 013A"));
    ASSERT_EQ(links.DocumentCount(), 3);
    EXPECT_EQ(links.Document(0).FileName, "A");
    EXPECT_EQ(links.Document(0).SheetName(0), "S");
    EXPECT_EQ(links.Document(0).Name(0).Name, "N");
    EXPECT_EQ(links.Document(0).Name(0).SheetIndex, 7);
    EXPECT_TRUE(links.Document(1).IsSelf);
    EXPECT_EQ(links.OwnDocumentIndex(), 1);
    EXPECT_TRUE(links.Document(2).IsAddIn);
    // Documents read from a file are written back as they came.
    EXPECT_EQ(Hex(links.WriteSupBook(0)), "01 00 02 00 00 01 41 01 00 00 53");
    EXPECT_EQ(Hex(links.WriteExternName(0, 0)), "00 00 07 00 00 00 01 00 4E");
}

TEST(LinkTable, ReferenceTextsQuoteTheirSheetPart)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    links.OwnDocument().AddSheetName("Sheet3");
    links.OwnDocument().AddSheetName("It's");
    links.EnsureSheetXtis();
    TXLSReference ref;
    ref.Kind = TXLSReference::Xti;
    ref.XtiIndex = links.FindOrAddXti(0, 0, 1, true);
    EXPECT_EQ(links.ReferenceText(ref), "'Sheet1:Sheet3'");
    // EnsureSheetXtis made entries 0 to 2 in sheet order, so 2 is the third sheet. The apostrophe
    // in its name is doubled inside the quotes.
    ref.XtiIndex = 2;
    EXPECT_EQ(links.ReferenceText(ref), "'It''s'");
    const int book = links.FindOrAddDocument("C:\\data\\Book.xls");
    links.Document(book).AddSheetName("Sheet1");
    ref.XtiIndex = links.FindOrAddXti(book, 0, 0, true);
    EXPECT_EQ(links.ReferenceText(ref), "'C:\\data\\[Book.xls]Sheet1'");
    links.OwnDocument().AddName("two words", TRangeRects(), 0, 0);
    ref.Kind = TXLSReference::DefinedName;
    // Name indexes count from one: 1 is the only name, and 2 below is already past the end.
    ref.NameIndex = 1;
    EXPECT_EQ(links.ReferenceText(ref), "'two words'");
    ref.NameIndex = 2;
    ExpectLinkError([&] { links.ReferenceText(ref); });
    ref.Kind = TXLSReference::Xti;
    // An entry without a sheet has no sheet part to show, so asking for its text is an error.
    ref.XtiIndex = links.FindOrAddXti(book, 0xFFFE, 0xFFFE, true);
    ExpectLinkError([&] { links.ReferenceText(ref); });
}

struct FileNameCase {
    const char* Name;
    const char* Encoded;
};

class EncodedFileNames : public testing::TestWithParam<FileNameCase> { };

TEST_P(EncodedFileNames, GoBothWays)
{
    EXPECT_EQ(TXLSLinkTable::EncodeFileName(GetParam().Name), GetParam().Encoded);
    EXPECT_EQ(TXLSLinkTable::DecodeFileName(GetParam().Encoded, true), GetParam().Name);
}

// After the mark 01, a second 01 introduces a drive letter, or @ for a server, and 03 stands for
// each later backslash: C:\data\Book.xls becomes 01 01 C data 03 Book.xls. The literals are split
// because a hex escape takes in all hex digits that follow, so 03 and the b of b.xls would merge.
INSTANTIATE_TEST_SUITE_P(Table, EncodedFileNames,
    testing::Values(FileNameCase { "Prices.xls", "\x01Prices.xls" },
        FileNameCase { "C:\\data\\Book.xls",
            "\x01\x01"
            "Cdata\x03"
            "Book.xls" },
        FileNameCase { "\\\\server\\share\\b.xls",
            "\x01\x01@server\x03share\x03"
            "b.xls" },
        FileNameCase { "data\\b.xls",
            "\x01"
            "data\x03"
            "b.xls" }));

// Without the leading 01 a name is not a path, and the second argument decides whether 03 becomes
// a bar or stays. A marked name with only a drive decodes to the drive and its colon, with no
// backslash.
TEST(EncodedFileNames, EightBitNamesWithoutTheMarkKeepTheirBars)
{
    EXPECT_EQ(TXLSLinkTable::DecodeFileName("app\x03topic", false), "app|topic");
    EXPECT_EQ(TXLSLinkTable::DecodeFileName("app\x03topic", true), "app\x03topic");
    EXPECT_EQ(TXLSLinkTable::EncodeFileName("app|topic"), "app\x03topic");
    EXPECT_EQ(TXLSLinkTable::DecodeFileName("\x01\x01"
                                            "C",
                  true),
        "C:");
}

} // namespace
