// Fuzz target: a workbook file from untrusted bytes, read through
// TXLSFile::OpenBytes with the default password. Every failure is one of the
// library's exceptions (EXLSError, ECFileError, or std::runtime_error of a
// password or encryption the reader does not take); never a crash, a hang or
// an allocation far beyond the input's size. A workbook that reads is saved
// again in memory, which must succeed.
#include "xls/CFile.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSWriter.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    xls::TXLSFile file;
    try {
        file.OpenBytes({ data, size });
    } catch (const xls::EXLSError&) {
        return 0;
    } catch (const xls::ECFileError&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    try {
        xls::TXLSWriter writer(file);
        writer.BuildStream(false);
    } catch (const xls::EXLSError& e) {
        // Only a workbook that cannot be a BIFF8 file: no sheet, or a record
        // beyond the format's limits.
        if (e.ErrorCode() != 12 && e.ErrorCode() != 1 && e.ErrorCode() != 16)
            std::abort();
    }
    return 0;
}
