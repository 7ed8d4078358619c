#pragma once
// What the three reference catalogues (wires, transformers, VDTs) share: an
// ordered list of records whose order is the row order of the file and the
// engine's 1-based row numbers; look-up by name with every blank removed; and
// the file, whose header lines are CP1251 and whose record lines are CP866.
//
// Record lines put each value into the fixed column range that the engine
// reads: "name:" then per value a field of the engine's width holding ": " and
// the value padded with blanks, or ":" and the value when it uses the whole
// field. The ":" therefore always stand in the same columns. A value is written
// so that the engine reads back the same number as the program: within its
// field (rounded to the digits that fit) and, where the engine would otherwise
// assume decimals, with a decimal point ("1.0", never "1").
//
// The program's own reader splits record lines at ":", so hand-written files
// with narrower fields load too. A file that failed to load part-way is never
// overwritten by a later save of the rows that were read, unless the caller
// says so explicitly.

#include "model/ModelErrors.h"
#include "model/StrUtils.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The longest brand name a catalogue holds, in characters.
constexpr std::size_t CatalogueNameLength = 9;
// The largest catalogue file read: thousands of rows, where the engine reads
// 99 of them.
constexpr std::uintmax_t MaxCatalogueFileSize = 1u << 20;

// The most rows of a catalogue the engine reads: it stops on a longer wire or
// transformer catalogue, and leaves out the VDT rows beyond.
constexpr int EngineCatalogueRows = 99;

// The value's text for an engine field of `width` characters: the general form
// when it fits, else the fixed form with as many decimals as fit; with a
// decimal point when `needsPoint`. Fails with EConvertError when the value
// cannot be written in the field at all (too large, INF, NAN).
std::string CatalogueValueText(double value, int width, bool needsPoint);

// One value field of a record line: ": " and the text padded to `width` - 1, or
// ":" and the text when it is exactly `width` characters long.
std::string CatalogueField(std::string_view valueText, int width);

// The value as its field of the file holds it, and so as the engine reads it
// (rounded to the digits that fit); the value itself when the field cannot
// hold it at all.
double CatalogueWrittenValue(double value, int width, bool needsPoint);

// A value of a catalogue record that no such equipment has, or that the
// calculation cannot take: what the value must be ("больше 0"), after the
// other values of the record it depends on, when it does ("при S ном 63 кВА
// и U k 4.5 %"). The record dialogs refuse it as typed; the check before a
// calculation refuses a mode whose equipment has it.
struct TValueProblem {
    std::string Given;
    std::string Wanted;
};

// A resistance, a reactance or a permissible current: never below 0 (a
// negative one gave negative voltage losses and, summed to zero, a division
// by zero in the currents).
std::optional<TValueProblem> BelowZeroProblem(double value);

// The problem as the check before a calculation says it of a record's value:
// "«U k%» равно -5, а допустимы числа больше 0."
std::string ValueProblemText(std::string_view caption, std::string_view value, const TValueProblem& problem);

// Why a brand name cannot be stored in a catalogue file (it holds ":", a line
// break, or a character that code page 866 lacks); empty when it can.
std::string CatalogueNameProblem(std::string_view name);

// The parts of a record line: the name before the first ":" (cut to 9
// characters, blanks kept) and the texts of the next three fields. Empty when
// the line is no record (no ":", or ":" in column 1). Fails with EConvertError
// when a field lacks its closing ":".
struct CatalogueLineFields {
    std::string name;
    std::array<std::string, 3> values;
};
std::optional<CatalogueLineFields> SplitCatalogueLine(std::string_view line);

// True when the two paths name the same file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Layout supplies: a record type; `static constexpr std::array Header` (the
// header lines, UTF-8, written in CP1251); `static TRecord Parse(const
// CatalogueLineFields&)` and `static std::string Format(const TRecord&)`, both
// failing with EConvertError.
template<class TRecord, class Layout> class TCatalogueList {
public:
    // The path of the file last loaded completely or saved; empty until then.
    std::string FileName;

    int Add(const TRecord& record)
    {
        items_.push_back(record);
        return Count() - 1;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    TRecord& Items(int index)
    {
        Check(index);
        return items_[static_cast<std::size_t>(index)];
    }
    const TRecord& Items(int index) const
    {
        Check(index);
        return items_[static_cast<std::size_t>(index)];
    }
    void Delete(int index)
    {
        Check(index);
        items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }

    // The first record whose name equals `name` once every blank is removed from
    // both (exact and case-sensitive otherwise); -1 when none.
    int IndexOfName(std::string_view name) const
    {
        const std::string wanted = RemoveBlanks(name);
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (RemoveBlanks(items_[i].Name.str()) == wanted)
                return static_cast<int>(i);
        return -1;
    }

    // Reads the catalogue. Clears the list first; on a bad line the rows read
    // before it stay, FileName stays empty and ECatalogueError names the line.
    void LoadFromBytes(std::string_view bytes, std::string_view fileName)
    {
        Clear();
        FileName.clear();
        platform::TextReader reader { std::string(bytes), platform::CodePage::Cp866 };
        while (!reader.Eof()) {
            const std::string line = reader.ReadLine();
            try {
                const auto fields = SplitCatalogueLine(line);
                if (fields)
                    items_.push_back(Layout::Parse(*fields));
            } catch (const EConvertError& e) {
                throw ECatalogueError(std::string(fileName), reader.LineNumber(), e.what());
            }
        }
    }

    // The file's bytes. Fails with ECatalogueError when a name or a value cannot
    // be written so that it reads back the same.
    std::string SaveToBytes(std::string_view fileName = "") const
    {
        platform::TextWriter writer(platform::CodePage::Cp1251);
        for (std::string_view header : Layout::Header)
            writer.WriteLine(header);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const std::string problem = CatalogueNameProblem(items_[i].Name.str());
            if (!problem.empty())
                throw ECatalogueError(std::string(fileName), 0, RowText(i) + problem);
            try {
                writer.WriteRawLine(platform::FromUtf8(Layout::Format(items_[i]), platform::CodePage::Cp866));
            } catch (const EConvertError& e) {
                throw ECatalogueError(std::string(fileName), 0, RowText(i) + e.what());
            }
        }
        return writer.Bytes();
    }

    // Reads the file (its name matched without regard to case). A file that
    // cannot be read or fails part-way is remembered as damaged.
    void LoadFromFile(const std::filesystem::path& path)
    {
        const auto file = platform::ResolveFileNoCase(path);
        const std::string name = file.filename().string();
        std::string bytes;
        try {
            bytes = platform::ReadFileBytes(file, MaxCatalogueFileSize);
        } catch (const platform::EInOutError& e) {
            Clear();
            FileName.clear();
            std::error_code ec;
            if (std::filesystem::exists(file, ec))
                damaged_ = file;
            throw ECatalogueError(name, 0, e.what());
        }
        try {
            LoadFromBytes(bytes, name);
        } catch (const ECatalogueError&) {
            damaged_ = file;
            throw;
        }
        FileName = file.string();
        if (!damaged_.empty() && SameFile(damaged_, file))
            damaged_.clear();
    }

    // Writes the catalogue through a temporary file beside the target. Refuses
    // (ECatalogueError, nothing written) to replace a file whose load failed
    // part-way unless `overwriteDamaged`.
    void SaveToFile(const std::filesystem::path& path, bool overwriteDamaged = false)
    {
        const auto file = platform::ResolveFileNoCase(path);
        const std::string name = file.filename().string();
        const bool isDamaged = !damaged_.empty() && SameFile(damaged_, file);
        if (isDamaged && !overwriteDamaged)
            throw ECatalogueError(
                name, 0, "файл не был прочитан полностью; чтобы не потерять его строки, он не перезаписан");
        const std::string bytes = SaveToBytes(name);
        try {
            platform::WriteFileAtomically(file, bytes);
        } catch (const platform::EInOutError& e) {
            throw ECatalogueError(name, 0, e.what());
        }
        FileName = file.string();
        if (isDamaged)
            damaged_.clear();
    }

    // True when a load of this file failed part-way (and it was not replaced since).
    bool IsDamaged(const std::filesystem::path& path) const
    {
        return !damaged_.empty() && SameFile(damaged_, platform::ResolveFileNoCase(path));
    }

    std::span<const TRecord> Records() const { return items_; }

private:
    void Check(int index) const
    {
        if (index < 0 || index >= Count())
            throw EListError(index);
    }
    static std::string RowText(std::size_t index) { return "запись " + std::to_string(index + 1) + ": "; }

    std::vector<TRecord> items_;
    std::filesystem::path damaged_;
};

} // namespace model
