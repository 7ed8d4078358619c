// Every workbook of the fixture folders (tests/xls/fixtures/*/) is read, saved
// and read again; what the copy holds is what the original holds: the formula
// tokens of each cell (their link-table indexes taken for what they point at),
// the bits of each number, the pictures with their anchors (the anchor records
// with their flags, as the files hold them), the sheets' states, the
// hyperlinks with their display texts, tooltips, locations and target frames,
// the comments' flags, the protection of the workbook and of each sheet
// (PROTECT, the password hash, FILEPASS), the font heights in twips and the
// bits of every cell format (XF) the original has.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/CFile.h"
#include "xls/XLSFile.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSStrings.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

using namespace xls;
using namespace xlstest;

namespace {

const fs::path FixturesDir = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures";

std::vector<fs::path> FixtureFiles()
{
    std::vector<fs::path> files;
    for (const auto& folder : fs::directory_iterator(FixturesDir))
        if (folder.is_directory())
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().extension() == ".xls")
                    files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<BiffRecord> StreamRecords(const fs::path& path)
{
    TCFile file(TCFile::cfOpenRead, path);
    for (const char* name : { "Workbook", "Book" })
        if (const TCFileStream* stream = file.Root().FindStream(name))
            return WalkStream(Copy(stream->Data()));
    return {};
}

std::string HexOf(std::string_view bytes)
{
    return Hex({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() });
}

double RkValue(std::uint32_t rk)
{
    double value = 0;
    if (rk & 2) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

std::string Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// What a workbook file holds that a copy must keep, each fact keyed by sheet
// and cell.
struct TFacts {
    std::map<std::string, std::string> Formulas;
    std::map<std::string, std::string> Numbers;
    std::vector<std::string> SheetStates;
    std::map<std::string, std::string> Hyperlinks;
    std::map<std::string, std::string> CommentFlags;
    // "globals" or the sheet -> PROTECT and the hash (0 for a record not
    // there), where either is not 0.
    std::map<std::string, std::pair<int, int>> Protection;
    bool FilePass = false;
    std::vector<int> FontHeights;
    // Each XF body past its font and format indexes, in hex.
    std::vector<std::string> XFBits;
    // The sheet -> the client anchors of its pictures: flags, then the two
    // corners with their offsets.
    std::map<int, std::vector<std::string>> PictureAnchors;
};

std::string CellKey(int sheet, int row, int column)
{
    return std::to_string(sheet) + "!" + CellText(row, column, false, false);
}

// The link table of a stream: what each EXTERNSHEET entry and each name
// index stands for.
struct TLinks {
    std::vector<std::string> Documents;
    std::vector<std::vector<std::string>> ExternalNames;
    std::vector<std::array<std::uint16_t, 3>> Xtis;
    std::vector<std::string> Names;

    explicit TLinks(const std::vector<BiffRecord>& records)
    {
        for (const BiffRecord& r : records) {
            if (r.Number == 0x000A)
                break;
            if (r.Number == 0x01AE) {
                Documents.push_back(r.Body.substr(2) == std::string("\x01\x04", 2) ? "this workbook"
                        : r.Body.size() == 4                                       ? "add-ins"
                                                                                   : HexOf(r.Body.substr(2)));
                ExternalNames.emplace_back();
            }
            if (r.Number == 0x0023 && !ExternalNames.empty() && r.Body.size() < 8)
                ExternalNames.back().push_back("(cut short)");
            else if (r.Number == 0x0023 && !ExternalNames.empty()) {
                // Options, scope, then the name: the cached values after it
                // may be laid out anew.
                const std::size_t length = static_cast<unsigned char>(r.Body[6]);
                const bool wide = r.Body[7] & 1;
                ExternalNames.back().push_back(std::to_string(WordOf(r.Body, 0)) + " of "
                    + std::to_string(WordOf(r.Body, 2)) + " "
                    + DecodeBiffChars(r.Body.substr(8, length * (wide ? 2 : 1)), wide));
            }
            if (r.Number == 0x0017)
                for (std::size_t at = 2; at + 6 <= r.Body.size(); at += 6)
                    Xtis.push_back({ WordOf(r.Body, at), WordOf(r.Body, at + 2), WordOf(r.Body, at + 4) });
            if (r.Number == 0x0018 && r.Body.size() < 16)
                Names.push_back("(cut short)");
            else if (r.Number == 0x0018) {
                const std::size_t length = static_cast<unsigned char>(r.Body[3]);
                const bool wide = r.Body[14] & 1;
                std::string text = (WordOf(r.Body, 0) & 0x20)
                    ? "built-in " + std::to_string(static_cast<unsigned char>(r.Body[15]))
                    : DecodeBiffChars(r.Body.substr(15, length * (wide ? 2 : 1)), wide);
                Names.push_back(text + " of " + std::to_string(WordOf(r.Body, 8)));
            }
        }
    }

    // The tokens with every link-table index replaced by its meaning, the
    // operand classes left out (a compiler picks them by the operator) and
    // the spaces and jumps of attribute tokens left out.
    std::string Meaning(std::string_view tokens) const
    {
        std::vector<std::size_t> starts;
        ForEachToken(tokens, [&](std::uint8_t, std::size_t data) { starts.push_back(data - 1); });
        starts.push_back(tokens.size());
        std::map<std::size_t, std::string> indexes;
        int document = -1;
        WalkTokenIndexes(tokens, [&](TTokenIndex kind, std::size_t offset) {
            const std::uint16_t value = WordOf(tokens, offset);
            std::string meaning;
            if (kind == TTokenIndex::SheetLink) {
                if (value < Xtis.size()) {
                    const auto& xti = Xtis[value];
                    document = xti[0];
                    meaning = (document < static_cast<int>(Documents.size()) ? Documents[document] : "?")
                        + " " + std::to_string(static_cast<std::int16_t>(xti[1])) + ".."
                        + std::to_string(static_cast<std::int16_t>(xti[2]));
                } else {
                    meaning = "xti " + std::to_string(value);
                }
            } else if (kind == TTokenIndex::Name
                || (document >= 0 && document < static_cast<int>(Documents.size())
                    && Documents[document] == "this workbook")) {
                meaning = value >= 1 && value <= Names.size() ? Names[value - 1u]
                                                              : "name " + std::to_string(value);
            } else {
                const auto* names = document >= 0 && document < static_cast<int>(ExternalNames.size())
                    ? &ExternalNames[document]
                    : nullptr;
                meaning = names && value >= 1 && value <= names->size() ? (*names)[value - 1u]
                                                                        : "external " + std::to_string(value);
            }
            indexes[offset] = "[" + meaning + "]";
        });
        std::string out;
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            const std::size_t at = starts[i];
            std::uint8_t code = static_cast<std::uint8_t>(tokens[at]);
            if (code == 0x19) { // attributes: only a one-argument SUM counts
                if (tokens[at + 1] & 0x10)
                    out += " sum";
                continue;
            }
            // A number as the value it stands for, whether a 16-bit integer or
            // a double; a SUM of one argument whichever way it is written.
            if (code == 0x1E) {
                out += " number " + Bits(WordOf(tokens, at + 1));
                continue;
            }
            if (code == 0x1F) {
                double value = 0;
                std::memcpy(&value, tokens.data() + at + 1, sizeof value);
                out += " number " + Bits(value);
                continue;
            }
            if ((code == 0x22 || code == 0x42 || code == 0x62)
                && tokens.substr(at + 1, 3) == std::string_view("\x01\x04\x00", 3)) {
                out += " sum";
                continue;
            }
            if (code >= 0x20)
                code = static_cast<std::uint8_t>((code & 0x1F) | 0x20);
            out += " " + HexOf(std::string_view(reinterpret_cast<const char*>(&code), 1));
            for (std::size_t p = at + 1; p < starts[i + 1]; ++p) {
                if (const auto found = indexes.find(p); found != indexes.end()) {
                    out += found->second;
                    ++p;
                    continue;
                }
                out += HexOf(tokens.substr(p, 1));
            }
        }
        return out;
    }
};

// The client anchors of the pictures (shape type 75) in a sheet's drawing
// data, walked through its containers.
void WalkAnchors(std::string_view data, std::vector<std::string>& anchors, int& shapeType)
{
    std::size_t at = 0;
    while (at + 8 <= data.size()) {
        const std::uint16_t head = WordOf(data, at);
        const std::uint16_t type = WordOf(data, at + 2);
        const std::size_t length = std::min<std::size_t>(DWordOf(data, at + 4), data.size() - at - 8);
        const std::string_view content = data.substr(at + 8, length);
        if ((head & 0x0F) == 0x0F) {
            WalkAnchors(content, anchors, shapeType);
        } else if (type == 0xF00A) {
            shapeType = head >> 4;
        } else if (type == 0xF010 && shapeType == 75 && content.size() >= 18) {
            std::string anchor = "flags " + std::to_string(WordOf(content, 0));
            for (std::size_t v = 2; v < 18; v += 2)
                anchor += " " + std::to_string(WordOf(content, v));
            anchors.push_back(anchor);
        }
        at += 8 + length;
    }
}

TFacts FileFacts(const fs::path& path)
{
    const std::vector<BiffRecord> records = StreamRecords(path);
    const TLinks links(records);
    TFacts facts;
    int depth = 0;
    int sheet = -1;
    // The drawing data of each sheet: its drawing records and the CONTINUE
    // records that go on with them (after an OBJ too), not the text of a TXO.
    std::map<int, std::string> drawings;
    bool inDrawing = false;
    int textParts = 0;
    const auto number = [&](std::string_view body, std::size_t at, double value) {
        // A NaN or an infinity is no number a cell holds: it reads as #NUM!.
        if (std::isfinite(value))
            facts.Numbers[CellKey(sheet, WordOf(body, 0), WordOf(body, 2) + static_cast<int>(at))]
                = Bits(value);
    };
    for (const BiffRecord& r : records) {
        const std::string_view body = r.Body;
        if (r.Number == 0x0809) {
            if (depth++ == 0 && WordOf(body, 2) != 0x0005)
                ++sheet;
            continue;
        }
        if (r.Number == 0x000A) {
            --depth;
            continue;
        }
        if (r.Number == 0x0085)
            facts.SheetStates.push_back(
                std::to_string(WordOf(body, 4) & 3) + " type " + std::to_string(WordOf(body, 4) >> 8));
        if (depth == 1 && (r.Number == 0x0012 || r.Number == 0x0013) && body.size() >= 2) {
            auto& [protect, hash] = facts.Protection[sheet < 0 ? "globals" : std::to_string(sheet)];
            (r.Number == 0x0012 ? protect : hash) = WordOf(body, 0);
        }
        if (sheet < 0 && depth == 1) {
            if (r.Number == 0x002F)
                facts.FilePass = true;
            if (r.Number == 0x0031 && body.size() >= 2)
                facts.FontHeights.push_back(WordOf(body, 0));
            if (r.Number == 0x00E0 && body.size() >= 20)
                facts.XFBits.push_back(HexOf(body.substr(4, 16)));
        }
        if (sheet >= 0 && depth == 1) {
            const bool drawingContinues = r.Number == 0x003C && textParts == 0 && body.size() >= 8
                && (inDrawing || (WordOf(body, 2) >= 0xF000 && WordOf(body, 2) <= 0xF122));
            if (r.Number == 0x00EC || drawingContinues)
                drawings[sheet] += body;
            if (r.Number == 0x01B6)
                textParts = 2;
            else if (r.Number == 0x003C && textParts > 0)
                --textParts;
            inDrawing = r.Number == 0x00EC || r.Number == 0x005D || drawingContinues;
        }
        if (sheet < 0 || depth != 1)
            continue;
        switch (r.Number) {
        case 0x0203:
            number(body, 0, [&] {
                double value = 0;
                std::memcpy(&value, body.data() + 6, sizeof value);
                return value;
            }());
            break;
        case 0x027E:
            number(body, 0, RkValue(DWordOf(body, 6)));
            break;
        case 0x00BD:
            for (std::size_t at = 4, i = 0; at + 6 + 2 <= body.size(); at += 6, ++i)
                number(body, i, RkValue(DWordOf(body, at + 2)));
            break;
        case 0x0006:
        case 0x0206:
        case 0x0406:
            if (body.size() > 22 && static_cast<unsigned char>(body[22]) != 0x01)
                facts.Formulas[CellKey(sheet, WordOf(body, 0), WordOf(body, 2))]
                    = links.Meaning(body.substr(22, WordOf(body, 20)));
            break;
        case 0x01B8: {
            const THyperlinkData link = ParseHyperlinkData(body, platform::CodePage::Cp1252);
            for (int row = link.FirstRow; row <= link.LastRow; ++row)
                for (int column = link.FirstColumn; column <= link.LastColumn; ++column)
                    facts.Hyperlinks[CellKey(sheet, row, column)] = std::to_string(link.Kind) + " "
                        + link.Address + " | " + link.DisplayText + " | at " + link.Location + " | in "
                        + link.TargetFrame;
            break;
        }
        case 0x0800: {
            std::string tooltip;
            const THyperlinkData range = ParseHyperlinkTooltip(body, tooltip);
            for (int row = range.FirstRow; row <= range.LastRow; ++row)
                for (int column = range.FirstColumn; column <= range.LastColumn; ++column)
                    facts.Hyperlinks[CellKey(sheet, row, column)] += " | tip " + tooltip;
            break;
        }
        case 0x001C:
            facts.CommentFlags[CellKey(sheet, WordOf(body, 0), WordOf(body, 2))]
                = std::to_string(WordOf(body, 4));
            break;
        default:
            break;
        }
    }
    std::erase_if(facts.Protection, [](const auto& entry) { return entry.second == std::make_pair(0, 0); });
    for (const auto& [s, data] : drawings) {
        int shapeType = 0;
        WalkAnchors(data, facts.PictureAnchors[s], shapeType);
    }
    return facts;
}

// The pictures of each sheet with their anchors, and the formula texts the
// library reads (the cells of shared formulas, whose tokens a copy writes in
// each cell, are compared by them).
std::vector<std::string> Pictures(const TXLSFile& file)
{
    std::vector<std::string> out;
    const TSheets& sheets = file.Workbook().Sheets();
    for (int s = 0; s < sheets.Count(); ++s) {
        const TXLSImages& images = sheets.GetItem(s).Images();
        for (int i = 0; i < images.Count(); ++i) {
            const TXLSImage& image = images.Get(i);
            out.push_back(std::to_string(s) + ": " + std::to_string(image.Column) + ","
                + std::to_string(image.Row) + " +" + std::to_string(image.OffsetX) + ",+"
                + std::to_string(image.OffsetY) + " " + std::to_string(image.Width) + "x"
                + std::to_string(image.Height) + " last " + std::to_string(image.LastColumn) + ","
                + std::to_string(image.LastRow));
        }
    }
    return out;
}

std::map<std::string, std::string> FormulaTexts(const TXLSFile& file)
{
    std::map<std::string, std::string> out;
    const TSheets& sheets = file.Workbook().Sheets();
    for (int s = 0; s < sheets.Count(); ++s) {
        const TSheet& sheet = sheets.GetItem(s);
        int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
        sheet.GetUsedRange(firstRow, lastRow, firstColumn, lastColumn);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
                if (const TCell* cell = sheet.Cells().Find(row, column); cell && !cell->GetFormula().empty())
                    out[CellKey(s, row, column)] = cell->GetFormula();
    }
    return out;
}

class FixtureRoundTrip : public testing::TestWithParam<fs::path> { };

TEST_P(FixtureRoundTrip, CopyKeepsWhatTheOriginalHolds)
{
    const fs::path original = GetParam();
    TXLSFile file;
    file.OpenFile(original);
    TempDir dir;
    const fs::path copy = dir / "copy.xls";
    file.SaveAs(copy);
    TXLSFile again;
    again.OpenFile(copy);

    const TFacts before = FileFacts(original);
    const TFacts after = FileFacts(copy);
    // A cell of a shared formula has its own tokens only in the copy.
    std::map<std::string, std::string> formulas = after.Formulas;
    for (auto it = formulas.begin(); it != formulas.end();)
        it = before.Formulas.count(it->first) ? std::next(it) : formulas.erase(it);
    EXPECT_EQ(formulas, before.Formulas);
    EXPECT_EQ(FormulaTexts(again), FormulaTexts(file));
    EXPECT_EQ(after.Numbers, before.Numbers);
    EXPECT_EQ(Pictures(again), Pictures(file));
    EXPECT_EQ(after.SheetStates, before.SheetStates);
    EXPECT_EQ(after.Hyperlinks, before.Hyperlinks);
    EXPECT_EQ(after.CommentFlags, before.CommentFlags);
    EXPECT_EQ(after.Protection, before.Protection);
    EXPECT_EQ(after.FilePass, before.FilePass);
    EXPECT_EQ(after.PictureAnchors, before.PictureAnchors);
    // The copy may add fonts and formats of its own after the file's.
    ASSERT_GE(after.FontHeights.size(), before.FontHeights.size());
    EXPECT_EQ(
        std::vector<int>(after.FontHeights.begin(), after.FontHeights.begin() + before.FontHeights.size()),
        before.FontHeights);
    ASSERT_GE(after.XFBits.size(), before.XFBits.size());
    for (std::size_t i = 0; i < before.XFBits.size(); ++i)
        EXPECT_EQ(after.XFBits[i], before.XFBits[i]) << "XF " << i;
}

std::string FixtureName(const testing::TestParamInfo<fs::path>& info)
{
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRoundTrip, testing::ValuesIn(FixtureFiles()), FixtureName);
