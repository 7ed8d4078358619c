/*
 * Builds the engine's input files as byte strings, runs the engine on them in a temporary folder
 * and takes its output apart again. Row builders feed the book builders, whose results go into a
 * map from file name to content; RunEngine writes that map out, calls the engine and reads the
 * trail and the report back before the folder is deleted. Two code pages meet inside one
 * catalogue: CP1251 in the header lines, CP866 in the record lines. The column readers count
 * bytes, so they need the report as written and not its UTF-8 form.
 */
#include "EngineTestSupport.h"

#include "ortamir_res_engine_embedded.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace enginetest {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "ovt10-test-XXXXXX").string();
    // mkdtemp replaces the X's in place and creates the folder, so it needs a writable buffer, and
    // the final name is known only after the call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the whole test program.
    fs::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TempFolder::Read(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    // A file that cannot be opened gives no value, which keeps it apart from an empty file, whose
    // value is "".
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Cp1251(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(utf8[i++]);
            continue;
        }
        // Each character outside ASCII is taken as two UTF-8 bytes, which holds for Cyrillic but
        // not for longer sequences. "А" is D0 90: (0x10 << 6) | 0x10 = 0x410, written as 0xC0.
        const char32_t ch = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        i += 2;
        // Only А to я lie in one unbroken run in both codes, ending at 0x44F -> 0xFF. Ё lies
        // outside it and becomes "?".
        if (ch >= 0x410 && ch <= 0x44F)
            out.push_back(static_cast<char>(0xC0 + (ch - 0x410)));
        else
            out.push_back('?');
    }
    return out;
}

// An empty string in the list makes an empty line, which "ip" uses between its groups of rows. An
// empty list gives an empty file, whatever `finalLineEnd` says.
std::string CrLf(const std::vector<std::string>& lines, bool finalLineEnd)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || finalLineEnd)
            out += "\r\n";
    }
    return out;
}

namespace {

std::string PadRight(const std::string& utf8, std::size_t width)
{
    // Converted before it is measured: "АС-50" has 7 bytes in UTF-8 but 5 in CP866, so a width of
    // 9 takes 4 blanks. A longer text is not cut and shifts the columns after it.
    std::string bytes = Cp866(utf8);
    if (bytes.size() < width)
        bytes.append(width - bytes.size(), ' ');
    return bytes;
}

} // namespace

std::string WireLine(
    const std::string& name, const std::string& r, const std::string& x, const std::string& current)
{
    // The values start at columns 12, 21 and 30, and the line is 36 bytes long. The rows of the
    // VDT book have this form too.
    return PadRight(name, 9) + ": " + PadRight(r, 7) + ": " + PadRight(x, 7) + ": " + PadRight(current, 6)
        + ":";
}

std::string TransformerLine(
    const std::string& name, const std::string& power, const std::string& uk, const std::string& pk)
{
    // The values start at columns 12, 18 and 24, and the line is 28 bytes long.
    return PadRight(name, 9) + ": " + PadRight(power, 4) + ": " + PadRight(uk, 4) + ": " + PadRight(pk, 4)
        + ":";
}

std::string WireBook(const std::vector<std::string>& rows)
{
    std::vector<std::string> lines = { ":", "1000", ":", Cp1251(": Справочник проводов"), ":",
        ":----------------------------------:", Cp1251(": Марка  :R(Ом)  :X(Ом)  :Доп. ток.:"),
        ":        :       :       :     (kA):", ":----------------------------------:" };
    lines.insert(lines.end(), rows.begin(), rows.end());
    return CrLf(lines);
}

std::string TransformerBook(const std::vector<std::string>& rows)
{
    std::vector<std::string> lines = { Cp1251(":Справочник трансформаторов"), ":",
        ":----------------------------------:", Cp1251(": Марка  :Sном  :Uk%  :dPk:"),
        ":----------------------------------:" };
    lines.insert(lines.end(), rows.begin(), rows.end());
    return CrLf(lines);
}

std::string VdtBook(const std::vector<std::string>& rows)
{
    std::vector<std::string> lines = { Cp1251(": Справочник вольтодобавочных"), Cp1251(": трансформаторов"),
        ":----------------------------------:", Cp1251(": Марка  :R(Ом)  :X(Ом)  :Доп. ток.:"),
        ":        :       :       :     (kA):", ":----------------------------------:" };
    lines.insert(lines.end(), rows.begin(), rows.end());
    return CrLf(lines);
}

std::string SourceRow(const std::string& name, const std::string& fields)
{
    std::string bytes = Cp1251(name);
    // resize both fills and cuts, so the fields start at column 22 whatever the name's length. It
    // counts characters only because the name is already in a one-byte code.
    bytes.resize(21, ' ');
    return bytes + fields;
}

std::string SpravFile(const std::vector<SpravRecord>& records)
{
    std::string bytes;
    for (const SpravRecord& r : records) {
        // 62 floats of 4 bytes make the 248 bytes of a record: mean P from 0, maximum P from 15,
        // mean Q from 30, maximum Q from 45, then D(1) and D(2).
        float values[62];
        for (int i = 0; i < 15; ++i) {
            values[i] = r.meanP[i];
            values[15 + i] = r.maxP[i];
            values[30 + i] = r.meanQ[i];
            values[45 + i] = r.maxQ[i];
        }
        values[60] = r.d1;
        values[61] = r.d2;
        char record[248];
        std::memcpy(record, values, sizeof record); // little-endian host
        bytes.append(record, sizeof record);
    }
    return bytes;
}

std::map<std::string, std::string> GoodFiles()
{
    SpravRecord flat;
    for (int i = 0; i < 15; ++i) {
        flat.meanP[i] = 50;
        flat.maxP[i] = 100;
        flat.meanQ[i] = 40;
        flat.maxQ[i] = 80;
    }
    // sqrt(100² + 80²), the apparent power of the maximum P and Q.
    flat.d1 = 128.062485f;
    flat.d2 = 100;
    // In "lin" the byte A8 has a literal of its own, because a hex escape would also take in the
    // digits 3101 after it.
    return {
        { "SPRAVP.DAT",
            WireBook({ WireLine("АС-50", "0.603", "0.392", "0.21"),
                WireLine("АС-70", "0.429", "0.382", "0.265") }) },
        { "SPRAVT.DAT", TransformerBook({ TransformerLine("ТМ-100", "100", "4.5", "1970") }) },
        { "spravdt.dat", VdtBook({ WireLine("ВДТ-1", "0.1", "0.2", "0.1") }) },
        { "HAP.DAT", CrLf({ "header" }) },
        { "SPRAV.DAT", SpravFile({ flat }) },
        { "ip", CrLf({ SourceRow("ПС Южная", "31,0.5,1.2,0.8,2.1,10"), "", "1,1,100,1", "2,1,50" }) },
        { "lin",
            CrLf({ "\xA8"
                   "3101,1,0.5,1",
                     "1,2,0.75" },
                false) },
        { "reg", "3101" },
    };
}

std::map<std::string, std::string> NetworkBooks()
{
    // The header is copied with its explicit size, so a zero byte in it would not end it early.
    const auto hap = res_engine::HapDat();
    return {
        { "SPRAVP.DAT",
            WireBook(
                { WireLine("АС-50", "0.6", "0.4", "0.21"), WireLine("АС-70", "0.429", "0.382", "0.265") }) },
        { "SPRAVT.DAT", TransformerBook({ TransformerLine("ТМ-100", "100", "4.5", "1970") }) },
        { "spravdt.dat", VdtBook({ WireLine("ВДТ-1", "0.1", "0.2", "0.1") }) },
        { "HAP.DAT", std::string(reinterpret_cast<const char*>(hap.data()), hap.size()) },
    };
}

std::string SimpleSprav()
{
    // The Q arrays keep the zeros of their initialisers.
    SpravRecord r;
    for (int i = 0; i < 15; ++i) {
        r.meanP[i] = 50;
        r.maxP[i] = 100;
    }
    r.d1 = 100;
    r.d2 = 100;
    return SpravFile({ r });
}

std::map<std::string, std::string> NetworkFiles(const std::vector<std::string>& ip,
    const std::vector<std::string>& lin, const std::string& reg, const std::string& sprav)
{
    // The books hold neither coefficients nor "ip", "lin" and "reg"; these are added here. "lin"
    // ends without CR LF, and "reg" is stored exactly as given.
    auto files = NetworkBooks();
    files["SPRAV.DAT"] = sprav;
    files["ip"] = CrLf(ip);
    files["lin"] = CrLf(lin, false);
    files["reg"] = reg;
    return files;
}

std::vector<std::string> ReportLines(const std::string& bytes)
{
    // Empty lines are kept, so index n is line n + 1 of the report.
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(pos));
            break;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::string Window(const std::string& line, std::size_t column, std::size_t length)
{
    // Without this check substr would throw for a column beyond the line's end. A window that only
    // partly fits comes back shorter.
    if (column - 1 >= line.size())
        return {};
    return line.substr(column - 1, length);
}

std::string Field(const std::string& line, std::size_t column, std::size_t length)
{
    const std::string text = Window(line, column, length);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string RunResult::LastTrailLine() const
{
    std::string text = trail;
    // All line ends at the end go first, or the search below would find the last of them and
    // return an empty line: "a\r\nb\r\n" gives "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t lf = text.rfind('\n');
    return lf == std::string::npos ? text : text.substr(lf + 1);
}

RunResult RunEngine(const std::map<std::string, std::string>& files)
{
    TempFolder folder;
    for (const auto& [name, bytes] : files)
        folder.Write(name, bytes);
    RunResult result;
    result.code = ovt10::EngineMain(folder.Path());
    // A missing trail reads as empty text, whereas a missing report leaves both `print` and
    // `printBytes` without a value.
    result.trail = FromCp866(folder.Read("err.txt").value_or(""));
    result.printBytes = folder.Read("PRINT");
    if (result.printBytes)
        result.print = FromCp866(*result.printBytes);
    return result;
}

} // namespace enginetest
