// xlstool dump FILE [--password P] [--values]
//   One line "SHEET<TAB>index<TAB>name" a sheet, then one line
//   "row<TAB>column<TAB>kind<TAB>value" a non-empty cell, in row then column
//   order (0-based). Kinds: n number (a date as its serial in the workbook's
//   date system), s text, b Boolean (TRUE or FALSE), e error (#DIV/0! ...),
//   f formula ("=" and its text; with --values a formula cell shows the value
//   the file holds for it instead). Numbers have up to 15 significant digits.
//   In texts a backslash, tab, line feed and carriage return are written \\,
//   \t, \n and \r.
// xlstool copy IN OUT [--password P] [--save-password Q]
//   Opens IN and saves it as OUT: enciphered with Q when given, plain when Q
//   is given empty (--save-password ''), else as IN was (with the password
//   that opened it).
// Exit code 0 on success; 1 on a failure, with the library's message on
// stderr, which names the file it concerns, or why the dump could not be
// written whole; 2 for a command line it does not know; 3 when FILE or IN was
// read only in part (a workbook stream cut short inside a sheet, a sheet
// whose name no workbook holds left out, cells naming shared strings the
// file lacks, read as empty texts, formulas or validations that no formula
// text could name again, kept as their last values or left out): the dump or
// the copy holds what was read, and stderr names the file and says what was
// lost.
#include "platform/Numbers.h"
#include "platform/StandardOutput.h"
#include "xls/CFile.h"
#include "xls/XLSFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ErrorText(int code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return "#ERR" + std::to_string(code);
    }
}

bool CellLine(const xls::TCell& cell, bool date1904, bool values, std::string& kind, std::string& value)
{
    const std::string formula = values ? std::string() : cell.GetFormula();
    if (!formula.empty()) {
        kind = "f";
        value = "=" + formula;
        return true;
    }
    const xls::TVariant& v = cell.GetValue();
    switch (v.VarType()) {
    case xls::TVarType::Empty:
    case xls::TVarType::Null:
        return false;
    case xls::TVarType::String:
        kind = "s";
        value = Escape(v.AsText());
        return true;
    case xls::TVarType::Boolean:
        kind = "b";
        value = v.AsBoolean() ? "TRUE" : "FALSE";
        return true;
    case xls::TVarType::Error:
        kind = "e";
        value = ErrorText(v.AsErrorCode());
        return true;
    case xls::TVarType::Date:
        kind = "n";
        value = platform::FloatToStr(xls::DateTimeToSerial(v.AsDateTime(), date1904));
        return true;
    default:
        if (!v.IsNumber())
            return false;
        kind = "n";
        value = platform::FloatToStr(v.AsDouble());
        return true;
    }
}

void Dump(const xls::TXLSFile& file, bool values)
{
    const xls::TSheets& sheets = file.Workbook().Sheets();
    std::string out;
    for (int s = 0; s < sheets.Count(); ++s) {
        const xls::TSheet& sheet = sheets.GetItem(s);
        out += "SHEET\t" + std::to_string(s) + "\t" + Escape(sheet.Name()) + "\n";
        std::vector<const xls::TCell*> cells;
        for (int i = 0; i < sheet.Cells().Count(); ++i)
            cells.push_back(&sheet.Cells().ItemAt(i));
        std::sort(cells.begin(), cells.end(), [](const xls::TCell* a, const xls::TCell* b) {
            return a->Row() != b->Row() ? a->Row() < b->Row() : a->Column() < b->Column();
        });
        std::string kind;
        std::string value;
        for (const xls::TCell* cell : cells)
            if (CellLine(*cell, file.Workbook().Date1904, values, kind, value))
                out += std::to_string(cell->Row()) + "\t" + std::to_string(cell->Column()) + "\t" + kind
                    + "\t" + value + "\n";
    }
    platform::WriteStdout(out);
}

// The library names the file in its compound file errors; its other errors
// (of a workbook's content, of a password) get the name in front.
[[noreturn]] void FailOn(const std::string& file, const std::exception& error)
{
    if (dynamic_cast<const xls::ECFileError*>(&error) != nullptr)
        throw std::runtime_error(error.what());
    throw std::runtime_error("\"" + file + "\": " + error.what());
}

// The exit code of a file read only in part.
constexpr int ReadInPart = 3;

// The load's warnings on stderr, one line each; true when there was none.
bool Open(xls::TXLSFile& file, const std::string& name, const std::string& password)
{
    try {
        file.OpenFile(name, password);
    } catch (const std::exception& error) {
        FailOn(name, error);
    }
    for (const xls::TXLSWarning& warning : file.Warnings())
        std::cerr << "\"" << name << "\": warning: " << warning.Text << "\n";
    return file.Warnings().empty();
}

void Save(xls::TXLSFile& file, const std::string& name, const std::optional<std::string>& password)
{
    try {
        if (password)
            file.SaveAs(name, *password);
        else
            file.SaveAs(name);
    } catch (const std::exception& error) {
        FailOn(name, error);
    }
}

int Usage()
{
    std::cerr << "usage: xlstool dump FILE [--password P] [--values]\n"
                 "       xlstool copy IN OUT [--password P] [--save-password Q]\n"
                 "(--save-password '' writes a plain copy of an enciphered workbook)\n"
                 "exit status: 0 done; 1 failed (the reason on stderr); 2 a wrong command line;\n"
                 "3 FILE or IN was read only in part (cut short inside a sheet, a sheet of an\n"
                 "empty or repeated name left out, cells naming shared strings the file lacks, or\n"
                 "formulas no text could name again, kept as their last values):\n"
                 "the dump or the copy holds what was read, and stderr says what was lost\n";
    return 2;
}

int Run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> positional;
    std::string password;
    // Given empty, a plain copy; not given, a copy enciphered as IN was.
    std::optional<std::string> savePassword;
    bool values = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--values") {
            values = true;
        } else if (args[i] == "--password" && i + 1 < args.size()) {
            password = args[++i];
        } else if (args[i] == "--save-password" && i + 1 < args.size()) {
            savePassword = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage();
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.empty())
        return Usage();
    try {
        xls::TXLSFile file;
        if (positional[0] == "dump" && positional.size() == 2) {
            const bool whole = Open(file, positional[1], password);
            Dump(file, values);
            return whole ? 0 : ReadInPart;
        }
        if (positional[0] == "copy" && positional.size() == 3) {
            const bool whole = Open(file, positional[1], password);
            Save(file, positional[2], savePassword);
            return whole ? 0 : ReadInPart;
        }
        return Usage();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A dump cut by a full disk or a closed pipe is a failure, not a success.
    return platform::FinishStdout("xlstool", Run(argc, argv));
}
