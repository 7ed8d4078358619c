#pragma once
// The records of a workbook as a file holds them and as the writer lays them
// out, for tests that compare the two record by record.

#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "xls/XLSFile.h"
#include "xls/XLSWriter.h"

#include <filesystem>
#include <vector>

namespace xlstest {

// The records of the file's "Workbook" stream.
inline std::vector<BiffRecord> FileRecords(const std::filesystem::path& path)
{
    xls::TCFile file(xls::TCFile::cfOpenRead, path);
    return WalkStream(Copy(file.Root().FindStream("Workbook")->Data()));
}

// The records a save of the workbook writes, without a file.
inline std::vector<BiffRecord> SavedRecords(xls::TXLSFile& file)
{
    xls::TXLSWriter writer(file);
    return WalkStream(writer.BuildStream(false));
}

} // namespace xlstest
