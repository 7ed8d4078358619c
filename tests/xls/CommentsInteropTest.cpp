// Cell comments against independent programs: xlrd, gnumeric and LibreOffice
// read back the whole of a text longer than one record that we write, and we
// the whole texts LibreOffice and gnumeric write; comments without text hide
// no other.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Exactly `count` characters of Cyrillic and Latin words with numbers, a line
// break now and then, and characters outside the 16-bit plane here and there
// (when `astral`).
std::string LongText(int count, bool astral = true)
{
    const std::vector<std::string> words = { "Провод", "АС-70", "line", "L1", "узел", "Größe", "ТП-10/0,4" };
    std::vector<std::string> characters;
    for (int i = 0; static_cast<int>(characters.size()) < count; ++i) {
        std::string word = words[i % words.size()] + std::to_string(i);
        if (astral && i % 97 == 0)
            word += "😀";
        for (std::size_t at = 0; at < word.size();) {
            std::size_t width = 1;
            const auto lead = static_cast<unsigned char>(word[at]);
            if (lead >= 0xF0)
                width = 4;
            else if (lead >= 0xE0)
                width = 3;
            else if (lead >= 0xC0)
                width = 2;
            characters.push_back(word.substr(at, width));
            at += width;
        }
        characters.push_back(i % 50 == 49 ? "\n" : " ");
    }
    characters.resize(count);
    std::string text;
    for (const std::string& c : characters)
        text += c;
    return text;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

} // namespace

TEST(CommentsInterop, LongCommentTextsReadWholeBothWays)
{
    TempDir dir;
    const std::string longText = LongText(10000);
    const std::string secondText = LongText(5000);
    {
        TXLSFile file;
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        sheet.Cells().GetItem(0, 0).SetValue(TVariant("Узел"));
        TCellComment& comment = sheet.Comments().GetComment(2, 1);
        comment.SetAuthor("Ортамир");
        comment.SetText(longText);
        sheet.Comments().GetComment(0, 0).SetText("Короткая заметка");
        TSheet& second = file.Workbook().Sheets().Add("Второй");
        second.Cells().GetItem(5, 5).SetValue(TVariant(1.5));
        second.Comments().GetComment(7, 3).SetText(secondText);
        file.SaveAs(dir / "ours.xls");
    }

    // Our own reader.
    TXLSFile back;
    back.OpenFile(dir / "ours.xls");
    TCellComment* comment = back.Workbook().Sheets().GetItem(0).Comments().Find(2, 1);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text(), longText);
    EXPECT_EQ(comment->Author(), "Ортамир");
    ASSERT_NE(back.Workbook().Sheets().GetItem(0).Comments().Find(0, 0), nullptr);
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Comments().Find(0, 0)->Text(), "Короткая заметка");
    ASSERT_NE(back.Workbook().Sheets().GetItem(1).Comments().Find(7, 3), nullptr);
    EXPECT_EQ(back.Workbook().Sheets().GetItem(1).Comments().Find(7, 3)->Text(), secondText);

    // xlrd.
    const std::string notes = XlsOracle({ "notes", (dir / "ours.xls").string() });
    EXPECT_TRUE(Contains(notes, "NOTE\t0\t2\t1\tОртамир\t" + Escaped(longText) + "\n")) << notes.substr(0, 300);
    EXPECT_TRUE(Contains(notes, "NOTE\t0\t0\t0\t\tКороткая заметка\n")) << notes.substr(0, 300);
    EXPECT_TRUE(Contains(notes, "NOTE\t1\t7\t3\t\t" + Escaped(secondText) + "\n")) << notes.substr(0, 300);

    // gnumeric.
    const std::string gnumeric = XlsOracle({ "gnumeric-notes", (dir / "ours.xls").string() });
    EXPECT_TRUE(Contains(gnumeric, "NOTE\t0\tB3\tОртамир\t" + Escaped(longText) + "\n")) << gnumeric.substr(0, 300);
    EXPECT_TRUE(Contains(gnumeric, "NOTE\t1\tD8\t\t" + Escaped(secondText) + "\n")) << gnumeric.substr(0, 300);
    // gnumeric's own copy, read by us. (gnumeric cuts a text of more than
    // one record inside its characters, without the flags bytes, which
    // neither xlrd nor we can read, and counts a character outside the
    // 16-bit plane as one: its copy is made of a shorter text without them.)
    const std::string mediumText = LongText(4000, false);
    {
        TXLSFile file;
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        sheet.Cells().GetItem(0, 0).SetValue(TVariant("Узел"));
        sheet.Comments().GetComment(2, 1).SetAuthor("Ортамир");
        sheet.Comments().GetComment(2, 1).SetText(mediumText);
        // gnumeric anchors the box of a note in row 0 at row -1.
        sheet.Comments().GetComment(0, 0).SetText("в первой строке");
        file.SaveAs(dir / "medium.xls");
    }
    XlsOracle({ "gnumeric-copy", (dir / "medium.xls").string(), (dir / "gnumeric.xls").string() });
    TXLSFile gnumericCopy;
    gnumericCopy.OpenFile(dir / "gnumeric.xls");
    comment = gnumericCopy.Workbook().Sheets().GetItem(0).Comments().Find(2, 1);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text(), mediumText);
    EXPECT_EQ(comment->Author(), "Ортамир");
    ASSERT_NE(gnumericCopy.Workbook().Sheets().GetItem(0).Comments().Find(0, 0), nullptr);
    EXPECT_EQ(gnumericCopy.Workbook().Sheets().GetItem(0).Comments().Find(0, 0)->Text(), "в первой строке");

    // LibreOffice reads ours, and writes its own copy, which we read.
    const std::string office = XlsOracle({ "lo-dump", (dir / "ours.xls").string() });
    EXPECT_TRUE(Contains(office, "NOTE\t2\t1\t" + Escaped(longText) + "\n")) << office.substr(0, 300);
    XlsOracle({ "lo-copy", (dir / "ours.xls").string(), (dir / "office.xls").string() });
    TXLSFile copy;
    copy.OpenFile(dir / "office.xls");
    comment = copy.Workbook().Sheets().GetItem(0).Comments().Find(2, 1);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text(), longText);
    ASSERT_NE(copy.Workbook().Sheets().GetItem(1).Comments().Find(7, 3), nullptr);
    EXPECT_EQ(copy.Workbook().Sheets().GetItem(1).Comments().Find(7, 3)->Text(), secondText);
}

// Comments that have an author or a size but no text stand beside comments
// with text: every reader still sees the comments with text.
TEST(CommentsInterop, CommentsWithoutTextLeaveTheOthersReadable)
{
    TempDir dir;
    {
        TXLSFile file;
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        sheet.Cells().GetItem(0, 0).SetValue(TVariant("x"));
        sheet.Comments().GetComment(1, 1).SetAuthor("Автор");
        sheet.Comments().GetComment(2, 2).SetWidth(300);
        sheet.Comments().GetComment(3, 3).SetText("текст");
        sheet.Comments().GetComment(60, 4).SetText("угол");
        file.SaveAs(dir / "empty.xls");
    }
    TXLSFile back;
    back.OpenFile(dir / "empty.xls");
    TCellComments& comments = back.Workbook().Sheets().GetItem(0).Comments();
    EXPECT_EQ(comments.Count(), 4);
    ASSERT_NE(comments.Find(1, 1), nullptr);
    EXPECT_EQ(comments.Find(1, 1)->Author(), "Автор");
    EXPECT_EQ(comments.Find(1, 1)->Text(), "");
    ASSERT_NE(comments.Find(2, 2), nullptr);
    EXPECT_EQ(comments.Find(2, 2)->Width(), 300);
    ASSERT_NE(comments.Find(3, 3), nullptr);
    EXPECT_EQ(comments.Find(3, 3)->Text(), "текст");

    EXPECT_EQ(XlsOracle({ "notes", (dir / "empty.xls").string() }),
        "NOTE\t0\t1\t1\tАвтор\t\nNOTE\t0\t2\t2\t\t\nNOTE\t0\t3\t3\t\tтекст\nNOTE\t0\t60\t4\t\tугол\n");
    const std::string office = XlsOracle({ "lo-dump", (dir / "empty.xls").string() });
    EXPECT_TRUE(Contains(office, "NOTE\t3\t3\tтекст\n")) << office;
    EXPECT_TRUE(Contains(office, "NOTE\t60\t4\tугол\n")) << office;
}
