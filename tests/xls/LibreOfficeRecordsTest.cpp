// The records LibreOffice wrote, checked in as
// fixtures/libreoffice_formula_records.txt (made by make_formula_records.py).
#include "LibreOfficeRecordsChecks.h"

namespace {

class LibreOfficeFixtureRecords : public xls_test::LibreOfficeRecords {
protected:
    std::string Path() const override
    {
        return std::string(ORTAMIR_TEST_DATA_DIR) + "/xls/fixtures/libreoffice_formula_records.txt";
    }
};

ORTAMIR_LIBREOFFICE_RECORD_TESTS(LibreOfficeFixtureRecords)

} // namespace
