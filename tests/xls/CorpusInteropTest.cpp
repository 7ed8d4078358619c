// The corpus of workbooks nobody here made (tests/xls/corpus): the Debian
// packages' sample files (those kept in debian/, the others fetched by
// fetch_debian.sh), files written by Spreadsheet::WriteExcel, xlwt and SheetJS
// (made/), and every sample file stored again by LibreOffice (plain and with a
// password) and by gnumeric at test time. Every BIFF8 file opens; "xlstool
// dump" reads what xlrd reads; "xlstool copy" writes what xlrd reads the same
// (cells, their format texts and the defined names) and what LibreOffice
// computes the same; the workbook fuzz target takes each.
//
// Documented differences: a chart sheet is read as an empty sheet (xlrd
// leaves it out); a formula the library cannot decode (a function outside its
// table, an operator it does not have) keeps only the value the file holds; a
// formula LibreOffice cannot compute in the original (a name over names
// defined after it) may compute in the copy, where it gives the value the file
// holds for it.
#include "CompoundFileTestSupport.h"

#include <map>
#include <set>

using namespace xlstest;

namespace {

const fs::path CorpusDir = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "corpus";
const fs::path WorkDir = fs::path(ORTAMIR_BINARY_DIR) / "tests" / "xls" / "corpus_work";
const std::string Password = "Corpus18";

std::vector<fs::path> XlsFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".xls")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Enciphered(const fs::path& file)
{
    return file.filename().string().rfind("libreoffice_rc4_", 0) == 0;
}

std::string Tool()
{
    return Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
}

// Sheet name -> its cell lines, from a dump.
std::map<std::string, std::vector<std::string>> Sheets(const std::string& dump)
{
    std::map<std::string, std::vector<std::string>> sheets;
    std::string current;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SHEET\t", 0) == 0) {
            current = line.substr(line.find('\t', 6) + 1);
            sheets[current];
        } else if (!line.empty()) {
            sheets[current].push_back(line);
        }
    }
    return sheets;
}

// What differs between two dumps, but for the documented difference: a sheet
// that only `ours` has and that holds no cell (a chart sheet).
std::string DumpDifference(const std::string& ours, const std::string& theirs)
{
    auto a = Sheets(ours);
    const auto b = Sheets(theirs);
    for (auto it = a.begin(); it != a.end();)
        it = it->second.empty() && !b.count(it->first) ? a.erase(it) : std::next(it);
    if (a.size() != b.size())
        return "other sheets";
    for (const auto& [name, lines] : b) {
        const auto found = a.find(name);
        if (found == a.end())
            return "no sheet " + name;
        std::vector<std::string> mine = found->second;
        if (mine.size() != lines.size())
            return "sheet " + name + ": " + std::to_string(mine.size()) + " cells against "
                + std::to_string(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (mine[i] != lines[i])
                return "sheet " + name + ": " + mine[i] + " against " + lines[i];
        }
    }
    return {};
}

class Corpus : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::create_directories(WorkDir);
        int status = 0;
        const std::string fetched = RunCommand(Quote((CorpusDir / "fetch_debian.sh").string()) + " "
                + Quote((WorkDir / "fetched").string()) + " 2>&1",
            status);
        ASSERT_EQ(status, 0) << fetched;
        Real = XlsFiles(CorpusDir / "debian");
        for (const fs::path& file : XlsFiles(WorkDir / "fetched"))
            Real.push_back(file);
        // LibreOffice and gnumeric store every sample file again; once a build.
        const fs::path converted = WorkDir / "converted";
        if (!fs::exists(converted / ".complete")) {
            fs::remove_all(converted);
            fs::create_directories(converted);
            RunCorpusOracle("convert", converted, Real);
            std::ofstream(converted / ".complete");
        }
        All = Real;
        for (const fs::path& dir : { CorpusDir / "made", converted })
            for (const fs::path& file : XlsFiles(dir))
                All.push_back(file);
    }

    static inline std::vector<fs::path> Real;
    static inline std::vector<fs::path> All;
};

std::string RunTool(const std::string& command, int& status)
{
    return RunCommand(command + " 2>&1", status);
}

} // namespace

TEST_F(Corpus, HasItsFiles)
{
    // The 29 sample files of the six Debian packages (the fetched ones may grow
    // with a new version of their package), the files of the other writers,
    // and two LibreOffice files and one gnumeric file for each BIFF8 one.
    EXPECT_GE(Real.size(), 29u);
    EXPECT_GE(All.size(), 140u);
}

TEST_F(Corpus, ReadsAsXlrdAndCopiesReadTheSame)
{
    TempDir dir;
    fs::create_directories(dir / "copies");
    fs::create_directories(dir / "xlrd");
    fs::create_directories(dir / "xlrd-copies");
    RunCorpusOracle("xlrd-dump", dir / "xlrd", All);
    std::vector<fs::path> copies;
    std::map<std::string, std::string> ours;
    int biff8 = 0;
    for (const fs::path& file : All) {
        const std::string name = file.filename().string();
        const std::string password = Enciphered(file) ? " --password " + Password : "";
        int status = 0;
        const std::string dump
            = RunTool(Tool() + " dump " + Quote(file.string()) + " --values" + password, status);
        if (status != 0) {
            // Only workbooks of older versions (a "Book" stream) may fail.
            EXPECT_NE(dump.find("Stream not found: Workbook"), std::string::npos) << name << ": " << dump;
            continue;
        }
        ++biff8;
        ours[name] = dump;
        const fs::path copy = dir / "copies" / ("copy_" + name);
        const std::string copied = RunTool(
            Tool() + " copy " + Quote(file.string()) + " " + Quote(copy.string()) + password, status);
        EXPECT_EQ(status, 0) << name << ": " << copied;
        if (status == 0)
            copies.push_back(copy);
    }
    EXPECT_GE(biff8, 130);
    RunCorpusOracle("xlrd-dump", dir / "xlrd-copies", copies);
    std::vector<fs::path> originals;
    for (const auto& [name, dump] : ours)
        for (const fs::path& file : All)
            if (file.filename() == name)
                originals.push_back(file);
    RunCorpusOracle("xlrd-details", dir / "xlrd", originals);
    RunCorpusOracle("xlrd-details", dir / "xlrd-copies", copies);
    for (const auto& [name, dump] : ours) {
        const fs::path theirs = dir / "xlrd" / (name + ".xlrd");
        // Files xlrd cannot read itself (charts in enciphered files) are
        // compared by their copies only.
        if (fs::exists(theirs)) {
            EXPECT_EQ(DumpDifference(dump, ReadText(theirs)), "") << name << ": xlstool dump against xlrd";
        }
        const fs::path copy = dir / "xlrd-copies" / ("copy_" + name + ".xlrd");
        ASSERT_TRUE(fs::exists(copy)) << name << ": xlrd cannot read the copy";
        if (fs::exists(theirs)) {
            EXPECT_EQ(DumpDifference(ReadText(copy), ReadText(theirs)), "") << name << ": xlrd on the copy";
        } else {
            EXPECT_EQ(DumpDifference(ReadText(copy), dump), "") << name << ": xlrd on the copy against ours";
        }
        // The format text of every cell and the defined names.
        const fs::path details = dir / "xlrd" / (name + ".details");
        if (fs::exists(details)) {
            EXPECT_EQ(ReadText(dir / "xlrd-copies" / ("copy_" + name + ".details")), ReadText(details))
                << name << ": xlrd's format texts and names on the copy";
        }
    }
}

TEST_F(Corpus, LibreOfficeComputesTheSameFormulaValuesOnTheCopies)
{
    TempDir dir;
    fs::create_directories(dir / "copies");
    fs::create_directories(dir / "lo");
    std::vector<fs::path> files;
    // Position -> formula, of the formulas the library reads in each file.
    std::map<std::string, std::set<std::string>> formulas;
    // Position -> the value the file holds, of each formula.
    std::map<std::string, std::map<std::string, std::string>> held;
    for (const fs::path& file : All) {
        const std::string name = file.filename().string();
        const std::string password = Enciphered(file) ? " --password " + Password : "";
        int status = 0;
        const std::string dump = RunTool(Tool() + " dump " + Quote(file.string()) + password, status);
        if (status != 0 || dump.find("\tf\t") == std::string::npos)
            continue;
        int sheet = -1;
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("SHEET\t", 0) == 0)
                ++sheet;
            else if (line.find("\tf\t") != std::string::npos)
                formulas[name].insert(std::to_string(sheet) + "\t" + line.substr(0, line.find("\tf\t")));
        }
        sheet = -1;
        std::istringstream valuesIn(
            RunTool(Tool() + " dump " + Quote(file.string()) + " --values" + password, status));
        for (std::string line; std::getline(valuesIn, line);) {
            if (line.rfind("SHEET\t", 0) == 0) {
                ++sheet;
                continue;
            }
            // row, column, kind, value
            const std::size_t kind = line.find('\t', line.find('\t') + 1);
            if (kind != std::string::npos && kind + 3 <= line.size())
                held[name][std::to_string(sheet) + "\t" + line.substr(0, kind)] = line.substr(kind + 3);
        }
        const fs::path copy = dir / "copies" / ("copy_" + name);
        RunTool(Tool() + " copy " + Quote(file.string()) + " " + Quote(copy.string()) + password, status);
        ASSERT_EQ(status, 0) << name;
        files.push_back(file);
        files.push_back(copy);
    }
    ASSERT_GE(formulas.size(), 40u);
    RunCorpusOracle("lo-values", dir / "lo", files);
    const auto values = [](const fs::path& path) {
        std::map<std::string, std::string> out;
        std::istringstream in(ReadText(path));
        for (std::string line; std::getline(in, line);) {
            std::size_t at = 0;
            for (int i = 0; i < 3; ++i)
                at = line.find('\t', at) + 1;
            out[line.substr(0, at - 1)] = line.substr(at);
        }
        return out;
    };
    for (const auto& [name, positions] : formulas) {
        const fs::path before = dir / "lo" / (name + ".lo");
        const fs::path after = dir / "lo" / ("copy_" + name + ".lo");
        ASSERT_TRUE(fs::exists(before)) << name << ": " << ReadText(dir / "lo" / (name + ".lo-error"));
        ASSERT_TRUE(fs::exists(after))
            << name << ": " << ReadText(dir / "lo" / ("copy_" + name + ".lo-error"));
        const auto original = values(before);
        const auto copied = values(after);
        for (const std::string& position : positions) {
            const auto was = original.find(position);
            if (was == original.end() || was->second.rfind("f\t", 0) != 0)
                continue;
            const auto is = copied.find(position);
            const bool computedAsHeld = was->second.rfind("f\terror ", 0) == 0 && is != copied.end()
                && held[name].count(position) && is->second == "f\t" + held[name][position];
            EXPECT_TRUE(is != copied.end() && (is->second == was->second || computedAsHeld))
                << name << " " << position << ": " << was->second << " against "
                << (is == copied.end() ? std::string("nothing") : is->second);
        }
    }
}

// The fuzz target of the workbook reader and writer takes every corpus file
// without an abort (the kept files are among its seeds as well).
TEST_F(Corpus, WorkbookFuzzTargetTakesEveryFile)
{
    const fs::path target = fs::path(ORTAMIR_BINARY_DIR) / "tests" / "xls" / "xls_WorkbookFuzzer";
    ASSERT_TRUE(fs::exists(target));
    std::string command = Quote(target.string());
    for (const fs::path& file : All)
        command += " " + Quote(file.string());
    int status = 0;
    const std::string output = RunTool(command, status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("replayed " + std::to_string(All.size()) + " inputs"), std::string::npos) << output;
}
