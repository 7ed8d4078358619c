#pragma once
// A report workbook read back with python3-xlrd, through the report oracle
// script of the model's tests: its sheets' names, and a sheet's cells.

#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

// A sheet of a workbook as python3-xlrd reads it.
struct TReadBack {
    std::string Sheet;
    std::map<std::string, std::string> Cells;
    std::string At(const std::string& ref) const { return Cells.count(ref) ? Cells.at(ref) : ""; }
};

inline std::string RunReportOracle(const std::string& arguments)
{
    const std::string command = std::string(ORTAMIR_PYTHON) + " " + ORTAMIR_TEST_DATA_DIR
        + "/model/oracles/report_oracle.py " + arguments + " 2>&1";
    int status = 0;
    const std::string text = testshell::RunCommand(command, status);
    EXPECT_EQ(status, 0) << command << "\n" << text;
    return text;
}

// The names of the workbook's sheets, in order.
inline std::vector<std::string> SheetNamesWithXlrd(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    std::istringstream in(RunReportOracle("sheets '" + file.string() + "'"));
    for (std::string line; std::getline(in, line);)
        names.push_back(line);
    return names;
}

inline TReadBack ReadWithXlrd(const std::filesystem::path& file, int sheet = 0)
{
    TReadBack book;
    std::istringstream in(RunReportOracle("xlrd '" + file.string() + "' " + std::to_string(sheet)));
    std::getline(in, book.Sheet);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string ref, kind, value;
        std::getline(fields, ref, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, value, '\t');
        book.Cells[ref] = value;
    }
    return book;
}

} // namespace apptest
