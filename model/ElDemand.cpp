/*
 * Loads a table of named, coded coefficient rows from semicolon-separated CP1251 text and looks
 * rows up by code. Both the file and the byte loader end in LoadFromText, which empties the list
 * and adds one item per record line.
 */
#include "ElDemand.h"

#include "model/ModelErrors.h"
#include "model/StrUtils.h"
#include "platform/CodePage.h"

namespace model {

// Expects the name, the integer code and 12 coefficients in pieces 2 to 13; further pieces are
// ignored. Members are set only after every number has parsed.
void TElDemand::LoadFromLine(std::string_view Line)
{
    const TStrArray pieces = SplitToStrArray(Line, ';');
    if (pieces.size() < 14)
        throw EConvertError::TooFewFields(Line, 14, static_cast<int>(pieces.size()));
    const int code = StrToInt(pieces[1]);
    std::array<double, 12> coefficients {};
    for (std::size_t m = 0; m < 12; ++m)
        coefficients[m] = StrToFloat(pieces[m + 2]);
    Name = pieces[0];
    Code = code;
    Coefficients = coefficients;
}

void TElDemandList::LoadFromFile(const std::filesystem::path& FileName)
{
    // The table the program carries is 2,747 bytes.
    constexpr std::uintmax_t maxSize = 1u << 20;
    // The file is read before the list is cleared, so a failed read keeps the old rows.
    platform::TextReader reader(platform::ReadFileBytes(FileName, maxSize), platform::CodePage::Cp1251);
    LoadFromText(reader);
}

void TElDemandList::LoadFromBytes(std::string_view bytes)
{
    platform::TextReader reader(std::string(bytes), platform::CodePage::Cp1251);
    LoadFromText(reader);
}

void TElDemandList::LoadFromText(platform::TextReader& F)
{
    Clear();
    while (!F.Eof()) {
        const std::string line = F.ReadLine();
        // A record needs 13 separators, so a line this short cannot be one and is skipped; a
        // longer line that does not parse ends the load with the earlier rows kept.
        if (platform::Utf8Length(line) <= 10)
            continue;
        auto item = std::make_unique<TElDemand>();
        item->LoadFromLine(line);
        Add(std::move(item));
    }
}

int TElDemandList::Add(std::unique_ptr<TElDemand> Item)
{
    items_.push_back(std::move(Item));
    return GetCount() - 1;
}

const TElDemand& TElDemandList::Items(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(index);
    return *items_[static_cast<std::size_t>(index)];
}

// With duplicate codes the first row in file order wins.
int TElDemandList::IndexOfCode(int Code) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Code == Code)
            return static_cast<int>(i);
    return -1;
}

std::string TElDemandList::NameOfCode(std::string_view CodeText) const
{
    if (CodeText.empty())
        return {};
    // An unknown code gives an empty name, but text that is not an integer fails with
    // EConvertError.
    const int index = IndexOfCode(StrToInt(CodeText));
    return index < 0 ? std::string() : items_[static_cast<std::size_t>(index)]->Name;
}

} // namespace model
