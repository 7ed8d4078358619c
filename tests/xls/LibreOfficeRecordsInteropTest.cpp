// The records of a workbook that LibreOffice writes now, cut out by the same
// script that made the checked-in fixture, pass the same checks.
#include "CompoundFileTestSupport.h"
#include "LibreOfficeRecordsChecks.h"

namespace {

namespace fs = std::filesystem;

class LibreOfficeFreshRecords : public xls_test::LibreOfficeRecords {
protected:
    static void SetUpTestSuite()
    {
        Folder = std::make_unique<xlstest::TempDir>();
        const fs::path out = *Folder / "libreoffice_formula_records.txt";
        const std::string command = xlstest::Quote(ORTAMIR_PYTHON) + " "
            + xlstest::Quote(xlstest::FixturePath("make_formula_records.py").string()) + " "
            + xlstest::Quote(out.string()) + " 2>&1";
        int status = 0;
        const std::string output = xlstest::RunCommand(command, status);
        ASSERT_EQ(status, 0) << output;
        FreshPath = out.string();
    }

    static void TearDownTestSuite() { Folder.reset(); }

    std::string Path() const override { return FreshPath; }

    static inline std::unique_ptr<xlstest::TempDir> Folder;
    static inline std::string FreshPath;
};

ORTAMIR_LIBREOFFICE_RECORD_TESTS(LibreOfficeFreshRecords)

} // namespace
