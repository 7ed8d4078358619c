// An independent reader (Python's own code pages) decodes the catalogue files
// we write: header lines as CP1251, record lines as CP866, ":" columns fixed.
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/TextFile.h"

#include "tests/platform/TestFolder.h"

#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testshell::RunCommand;

// Arguments: the file, the number of header lines, and the expected ":" columns separated by
// commas. The last CR LF is cut off before the split, so no empty line is checked as a record.
// Headers are printed after "H" and record names, without padding, after "R". A failed assert or
// an undecodable byte ends the script with an error.
const char* kChecker = R"PY(
import sys
path, headers, colons = sys.argv[1], int(sys.argv[2]), [int(c) for c in sys.argv[3].split(",")]
data = open(path, "rb").read()
assert data.endswith(b"\r\n"), "no CR LF at the end"
lines = data[:-2].split(b"\r\n")
for line in lines[:headers]:
    print("H", line.decode("cp1251"))
for line in lines[headers:]:
    text = line.decode("cp866")
    found = [i + 1 for i, c in enumerate(text) if c == ":"]
    assert found == colons, (text, found)
    print("R", text.split(":")[0].rstrip())
)PY";

TEST(CatalogueInterop, PythonDecodesHeadersAndRows)
{
    testing_support::TestFolder folder;
    platform::WriteFileAtomically(folder / "check.py", kChecker);

    model::TWireList wires;
    wires.Add({ "АС-35", 0.777, 0.384, 0.175 });
    // Covers the other ways to fill a field: a whole number, a value rounded to fit, and 12.3456,
    // which takes all seven characters of the current.
    wires.Add({ "АСБ-3х240", 1, 0.1234567, 12.3456 });
    wires.SaveToFile(folder / "spravp.dat");
    // Ends in a blank so that each run below can append its own arguments.
    const std::string python = std::string(ORTAMIR_PYTHON) + " " + (folder / "check.py").string() + " ";
    // The wire file has nine header lines; a wrong count would decode a line with the other code
    // page.
    const std::string wireOut = RunCommand(python + (folder / "spravp.dat").string() + " 9 10,19,28,36");
    EXPECT_NE(wireOut.find("H : Справочник проводов\n"), std::string::npos) << wireOut;
    EXPECT_NE(wireOut.find("H 1000\n"), std::string::npos) << wireOut;
    EXPECT_NE(wireOut.find("R АС-35\nR АСБ-3х240\n"), std::string::npos) << wireOut;
    // A script that fails must not pass on the lines it printed before, so its output is also
    // searched for an exit status.
    EXPECT_EQ(wireOut.find("exit status"), std::string::npos) << wireOut;

    model::TTransList trans;
    trans.Add({ "ТМ-10000", 10000, 10.55, 85 });
    trans.SaveToFile(folder / "spravt.dat");
    const std::string transOut = RunCommand(python + (folder / "spravt.dat").string() + " 5 10,16,22,28");
    EXPECT_NE(transOut.find("H :Справочник трансформаторов\n"), std::string::npos) << transOut;
    EXPECT_NE(transOut.find("R ТМ-10000\n"), std::string::npos) << transOut;
    EXPECT_EQ(transOut.find("exit status"), std::string::npos) << transOut;

    model::TTransVdtList vdts;
    vdts.Add({ "ВДТ-630", 0.317, 0.64, 0.0364 });
    vdts.SaveToFile(folder / "spravdt.dat");
    // The same columns as for wires, but six header lines; the one looked for below is the second
    // line of the title.
    const std::string vdtOut = RunCommand(python + (folder / "spravdt.dat").string() + " 6 10,19,28,36");
    EXPECT_NE(vdtOut.find("H : трансформаторов\n"), std::string::npos) << vdtOut;
    EXPECT_NE(vdtOut.find("R ВДТ-630\n"), std::string::npos) << vdtOut;
    EXPECT_EQ(vdtOut.find("exit status"), std::string::npos) << vdtOut;
}

} // namespace
