// A workbook whose string table holds fewer strings than its cells name
// (tests/xls/fixtures/refused_or_never_saved/shared_strings_fewer_than_counted.xls):
// "xlstool copy" copies what it read, says on stderr how many cells named a
// missing string and exits with 3 (read in part); LibreOffice shows the copy
// as it shows the original, the two cells empty.
#include "CompoundFileTestSupport.h"

using namespace xlstest;

TEST(MissingSharedStringsInterop, XlstoolCopiesWithAWarningAndLibreOfficeShowsTheCopyAsTheOriginal)
{
    TempDir dir;
    const fs::path original = FixturePath("refused_or_never_saved/shared_strings_fewer_than_counted.xls");
    const std::string tool = Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
    int status = 0;
    const std::string errors = RunCommand(tool + " copy " + Quote(original.string()) + " "
            + Quote((dir / "copy.xls").string()) + " 2>&1 >/dev/null",
        status);
    EXPECT_EQ(testshell::ExitCode(status), 3) << errors;
    EXPECT_EQ(errors,
        "\"" + original.string()
            + "\": warning: 2 cells name shared strings the file does not have: its table holds 4 strings of "
              "the 6 it counts; they are read as empty texts.\n");

    RunOracle("cell_formats.py",
        { "shown", dir.Path.string(), "6", "2", original.string(), (dir / "copy.xls").string() }, true);
    const std::string shown = ReadText(dir / (original.filename().string() + ".shown"));
    ASSERT_EQ(Lines(shown).size(), 12u) << ReadText(dir / (original.filename().string() + ".shown-error"));
    EXPECT_EQ(ReadText(dir / "copy.xls.shown"), shown);
    EXPECT_NE(shown.find("0\tA4\tfour\t"), std::string::npos) << shown;
    EXPECT_NE(shown.find("0\tA5\t\tGeneral\t"), std::string::npos) << shown;
    EXPECT_NE(shown.find("0\tB6\t6\t"), std::string::npos) << shown;
}
