/*
 * Pins the numeric codes and exact texts of EXLSError, and the row and column limits of the
 * format. A table runs each code through the plain constructor, and separate tests cover the two
 * factories, one filling a placeholder and the other appending text. The expected texts are
 * literals, so any change of wording shows up as a failure.
 */
#include "xls/XLSError.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace xls;

namespace {

struct ErrorCase {
    int Code;
    const char* Message;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its code
// instead of its raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.Code;
}

class ErrorMessages : public testing::TestWithParam<ErrorCase> { };

TEST_P(ErrorMessages, EachCodeHasItsFixedText)
{
    const EXLSError error(GetParam().Code);
    EXPECT_EQ(error.ErrorCode(), GetParam().Code);
    EXPECT_STREQ(error.what(), GetParam().Message);
}

// Codes 2, 9 and 11 keep their %s here, because the plain constructor does not format. Without a
// name generator the cases are numbered from 0, so code 1 is case 0.
INSTANTIATE_TEST_SUITE_P(Table, ErrorMessages,
    testing::Values(ErrorCase { 1, "Buffer size is too small." },
        ErrorCase { 2, "Stream not found: %s. File format is not Excel 97 or higher." },
        ErrorCase { 3, "Invalid cell value or type." }, ErrorCase { 4, "Invalid cell property value." },
        ErrorCase { 5, "Invalid row or column number." },
        ErrorCase { 6, "Invalid or duplicated sheet name." },
        ErrorCase { 7, "Sheet name must have a length 1..255." }, ErrorCase { 8, "Invalid formula." },
        ErrorCase { 9, "Invalid function in formula: %s." },
        ErrorCase { 10, "String constants in formula must have a length 0..255." },
        ErrorCase { 11, "Invalid range name: %s." }, ErrorCase { 12, "There are no sheets in the workbook." },
        ErrorCase { 13, "Formula not recognized." }, ErrorCase { 14, "Invalid data. Error in link table." },
        ErrorCase { 15, "Invalid data. Error in drawing stream." },
        ErrorCase { 16, "Invalid data. Error in hyperlink." }));

TEST(XLSError, FormattedMessagesFillTheirPlaceholder)
{
    EXPECT_STREQ(EXLSError::CreateFmt(2, "Workbook").what(),
        "Stream not found: Workbook. File format is not Excel 97 or higher.");
    EXPECT_STREQ(EXLSError::CreateFmt(9, "FOO").what(), "Invalid function in formula: FOO.");
    EXPECT_STREQ(EXLSError::CreateFmt(11, "my name").what(), "Invalid range name: my name.");
    EXPECT_EQ(EXLSError::CreateFmt(11, "x").ErrorCode(), 11);
}

TEST(XLSError, ExtraTextFollowsAfterABlank)
{
    const EXLSError error = EXLSError::CreateExtra(5, "x");
    EXPECT_STREQ(error.what(), "Invalid row or column number. x");
    EXPECT_EQ(error.ErrorCode(), 5);
}

TEST(XLSError, RangeChecksFollowTheBiff8Limits)
{
    // Both indexes count from zero: 65536 rows end at 65535, and 256 columns end at 255.
    EXPECT_TRUE(IsValidRow(0));
    EXPECT_TRUE(IsValidRow(65535));
    EXPECT_FALSE(IsValidRow(65536));
    EXPECT_FALSE(IsValidRow(-1));
    EXPECT_TRUE(IsValidColumn(255));
    EXPECT_FALSE(IsValidColumn(256));
    EXPECT_FALSE(IsValidColumn(-1));
}

} // namespace
