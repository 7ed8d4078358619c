/*
 * Checks a byte stream whose reads and writes share one position, with numbers stored
 * little-endian and unpadded. Reads and skips report failure by their result. Each test builds its
 * own stream, so their order is free.
 */
#include "xls/EasyStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace xls;

namespace {

TEST(EasyStream, WritesLittleEndian)
{
    TEasyStream s;
    s.WriteByte(0x01);
    s.WriteWord(0x0302);
    s.WriteDWord(0x07060504);
    s.WriteDouble(1.0);
    s.WriteString("ab");
    // 1 + 2 + 4 + 8 + 2 = 17 bytes: the string has no length or terminator, and the explicit count
    // keeps the literal's zero bytes.
    EXPECT_EQ(s.Bytes(),
        std::string("\x01\x02\x03\x04\x05\x06\x07"
                    "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                    "ab",
            17));
}

TEST(EasyStream, ReadsBackWhatWasWritten)
{
    TEasyStream s;
    s.WriteWord(0xBEEF);
    s.WriteDWord(0xDEADBEEF);
    s.WriteDouble(-2.5);
    // Writing left the position at 14, where nothing remains to read.
    s.SetPosition(0);
    std::uint16_t w = 0;
    std::uint32_t d = 0;
    double x = 0;
    ASSERT_TRUE(s.ReadWord(w));
    ASSERT_TRUE(s.ReadDWord(d));
    ASSERT_TRUE(s.ReadDouble(x));
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(x, -2.5);
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(EasyStream, ShortReadsReadNothing)
{
    TEasyStream s(std::string_view("\x01\x02\x03", 3));
    s.SetPosition(1);
    std::uint32_t d = 7;
    std::string text = "kept";
    EXPECT_FALSE(s.ReadDWord(d));
    EXPECT_EQ(d, 7u);
    // Two bytes remain, so three are refused whole.
    EXPECT_FALSE(s.ReadString(3, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(s.Position(), 1u);
    EXPECT_TRUE(s.ReadString(2, text));
    EXPECT_EQ(text, "\x02\x03");
    std::uint8_t b = 0;
    EXPECT_FALSE(s.ReadByte(b));
}

TEST(EasyStream, SkipStopsAtTheEnd)
{
    TEasyStream s(std::string_view("abcd"));
    EXPECT_TRUE(s.Skip(3));
    EXPECT_EQ(s.Remaining(), 1u);
    // Unlike a failed read, a failed skip moves, here from 3 to 4.
    EXPECT_FALSE(s.Skip(2));
    EXPECT_EQ(s.Position(), 4u);
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(EasyStream, OverwritesInPlaceAndFillsGaps)
{
    TEasyStream s;
    s.WriteDWord(0);
    s.SetPosition(1);
    s.WriteByte(0xAA);
    EXPECT_EQ(s.Size(), 4u);
    s.SetPosition(6);
    s.WriteByte(0xBB);
    // Bytes 4 and 5, never written, become zero.
    EXPECT_EQ(s.Bytes(), std::string("\x00\xAA\x00\x00\x00\x00\xBB", 7));
    // Truncating pulls the position back from 7.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2u);
    EXPECT_EQ(s.Remaining(), 0u);
}

} // namespace
