// The workbooks of fixtures/refused_or_never_saved (what other programs write
// and open, and the library refused or could not save again) copied by
// "xlstool copy": xlrd reads the copy as it reads the original, LibreOffice
// computes the same values on both, and xlrd finds the same comments.
//
// Documented differences: a NaN number reads as the error #NUM! (xlrd reads
// the NaN; LibreOffice shows it and an error of its own in the formulas over
// it, and #NUM! in the copy). LibreOffice cannot open the file whose summary
// stream claims 4 GB: the copy's values are compared with those of the same
// workbook whose summary stream starts past the end of the file, which it
// opens.
#include "CompoundFileTestSupport.h"

#include <map>

using namespace xlstest;

namespace {

fs::path Fixture(const std::string& name)
{
    return FixturePath("refused_or_never_saved/" + name);
}

const std::vector<std::string> Fixtures = {
    "picture_png_record_not_png.xls",
    "picture_pict.xls",
    "picture_second_id.xls",
    "comment_shape_in_continue.xls",
    "format_one_byte_short.xls",
    "number_nan.xls",
    "formula_old_record_number.xls",
    "biff8_in_book_stream.xls",
    "biff8_in_BOOK_stream.xls",
    "summary_stream_4gb.xls",
    "summary_stream_past_the_end.xls",
    "print_titles_xti_out_of_range.xls",
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::string Tool()
{
    return Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
}

std::string Oracle(const std::string& script)
{
    return Quote(ORTAMIR_PYTHON) + " "
        + Quote((fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / script).string());
}

// One run of corpus_oracle.py over the originals and the copies.
void RunCorpusOracle(const std::string& command, const fs::path& out, const std::vector<fs::path>& files)
{
    std::string line = Oracle("corpus_oracle.py") + " " + command + " " + Quote(out.string());
    for (const fs::path& file : files)
        line += " " + Quote(file.string());
    int status = 0;
    const std::string output = RunCommand(line + " 2>&1", status);
    ASSERT_EQ(status, 0) << command << ":\n" << output;
}

// "sheet<TAB>row<TAB>column" -> the rest of the line.
std::map<std::string, std::string> Cells(const std::string& lines)
{
    std::map<std::string, std::string> out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i)
            at = line.find('\t', at) + 1;
        out[line.substr(0, at - 1)] = line.substr(at);
    }
    return out;
}

class OpensAndSavesInterop : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<TempDir>();
        for (const std::string& name : Fixtures) {
            const fs::path copy = *Dir / ("copy_" + name);
            int status = 0;
            const std::string output = RunCommand(
                Tool() + " copy " + Quote(Fixture(name).string()) + " " + Quote(copy.string()) + " 2>&1",
                status);
            EXPECT_EQ(status, 0) << name << ": " << output;
            Files.push_back(Fixture(name));
            Files.push_back(copy);
        }
        fs::create_directories(*Dir / "xlrd");
        fs::create_directories(*Dir / "lo");
        RunCorpusOracle("xlrd-dump", *Dir / "xlrd", Files);
        RunCorpusOracle("lo-values", *Dir / "lo", Files);
    }
    static void TearDownTestSuite()
    {
        Dir.reset();
        Files.clear();
    }

    static std::string Result(const std::string& folder, const std::string& name, const std::string& suffix)
    {
        const fs::path path = *Dir / folder / (name + suffix);
        const fs::path error = *Dir / folder / (name + suffix + "-error");
        EXPECT_TRUE(fs::exists(path)) << name << ": " << ReadText(error);
        return ReadText(path);
    }

    static inline std::unique_ptr<TempDir> Dir;
    static inline std::vector<fs::path> Files;
};

} // namespace

TEST_F(OpensAndSavesInterop, XlrdReadsTheCopiesAsTheOriginals)
{
    for (const std::string& name : Fixtures) {
        std::string original = Result("xlrd", name, ".xlrd");
        const std::string copy = Result("xlrd", "copy_" + name, ".xlrd");
        if (name == "number_nan.xls") {
            const std::string nan = "1\t1\tn\tNAN\n";
            ASSERT_NE(original.find(nan), std::string::npos);
            original.replace(original.find(nan), nan.size(), "1\t1\te\t#NUM!\n");
        }
        EXPECT_EQ(copy, original) << name;
    }
}

TEST_F(OpensAndSavesInterop, LibreOfficeComputesTheSameValuesOnTheCopies)
{
    for (const std::string& name : Fixtures) {
        const auto original = Cells(Result("lo",
            name == "summary_stream_4gb.xls" ? std::string("summary_stream_past_the_end.xls") : name, ".lo"));
        const auto copy = Cells(Result("lo", "copy_" + name, ".lo"));
        ASSERT_FALSE(original.empty()) << name;
        EXPECT_EQ(copy.size(), original.size()) << name;
        for (const auto& [position, value] : original) {
            const auto found = copy.find(position);
            ASSERT_NE(found, copy.end()) << name << " " << position;
            if (name == "number_nan.xls" && value.find("NAN") != std::string::npos) {
                EXPECT_EQ(found->second, "f\terror 503") << position;
            } else if (name == "number_nan.xls" && value == "f\terror 1") {
                // The formulas over the NaN: LibreOffice's own error on the
                // original, #NUM! (503) on the copy.
                EXPECT_EQ(found->second, "f\terror 503") << position;
            } else {
                EXPECT_EQ(found->second, value) << name << " " << position;
            }
        }
    }
}

TEST_F(OpensAndSavesInterop, XlrdFindsEveryCommentInTheCopy)
{
    int status = 0;
    const auto notes = [&](const fs::path& file) {
        return RunCommand(Oracle("xls_oracle.py") + " notes " + Quote(file.string()) + " 2>&1", status);
    };
    const std::string original = notes(Fixture("comment_shape_in_continue.xls"));
    ASSERT_EQ(status, 0) << original;
    EXPECT_NE(original.find("Second note"), std::string::npos) << original;
    EXPECT_EQ(notes(*Dir / "copy_comment_shape_in_continue.xls"), original);
}
