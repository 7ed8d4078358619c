// The aligned grid's stored form: its own entries in the window layouts and
// the retired names older layouts still carry.
#include "controls/grid/AlignedGrid.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

namespace {

// Column and row indexes of the property lists are 16-bit numbers in the
// stored form.
int Index16(std::int64_t value)
{
    // Keeps the low 16 bits: 65539 becomes 3, and -1 becomes 65535.
    return static_cast<int>(value & 0xFFFF);
}

// Highest index the property lists can hold. StoredEntries leaves out anything above it, since
// Index16 would read it back as a different column or row.
constexpr int MaxIndex16 = 0xFFFF;

// Returns the value it was given, without a copy, so that a reader can be built on it in one
// expression; any other kind throws before anything has been changed.
const TStoredValue& ListOf(std::string_view name, const TStoredValue& value)
{
    if (!value.IsList())
        throw EStoredValueError(std::string(name) + ": a list is expected", 0);
    return value;
}

const std::vector<std::uint8_t>& BytesOf(std::string_view name, const TStoredValue& value)
{
    if (value.Kind != TStoredKind::Binary)
        throw EStoredValueError(std::string(name) + ": binary data is expected", 0);
    return value.Bytes;
}

QString TextOf(TStoredListReader& reader)
{
    return QString::fromStdString(reader.ReadString());
}

// (col, row, text) entries.
std::map<std::pair<int, int>, QString> ReadCellTexts(std::string_view name, const TStoredValue& value)
{
    TStoredListReader reader(ListOf(name, value));
    std::map<std::pair<int, int>, QString> texts;
    // An entry cut short by the end of the list is dropped: (1, 2, "a", 3) gives just the text of
    // column 1, row 2. If a cell occurs twice, the later text wins.
    while (!reader.EndOfList()) {
        const int col = static_cast<int>(reader.ReadInteger(0, 0x7fffffff));
        if (reader.EndOfList())
            break;
        const int row = static_cast<int>(reader.ReadInteger(0, 0x7fffffff));
        if (reader.EndOfList())
            break;
        texts[{ col, row }] = TextOf(reader);
    }
    return texts;
}

void AppendEntry(std::vector<TStoredValue>& items, int col, int row, const QString& text)
{
    items.push_back(TStoredValue::MakeInteger(col));
    items.push_back(TStoredValue::MakeInteger(row));
    items.push_back(TStoredValue::MakeString(text.toStdString()));
}

} // namespace

// The base grid is asked first, then the aligned grid's present entries, then the retired names.
// False means that nobody knows the name. The entries read here are collected in a local map and
// merged afterwards, so an exception while reading leaves the grid's own maps as they were.
bool TAlignedStringGrid::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    if (TStringGrid::ReadStoredEntry(name, value))
        return true;
    if (SameIdentifier(name, "HintCell")) {
        for (auto& [place, text] : ReadCellTexts(name, value))
            hints_[place] = text;
        // Remembers that the layout had this entry, so StoredEntries writes it again even when no
        // hint is left.
        hintsStored_ = true;
        return true;
    }
    if (SameIdentifier(name, "Cells")) {
        auto texts = ReadCellTexts(name, value);
        // The texts wait here for Loaded, which puts them into the cells. A second entry adds to
        // the first. An empty list still creates the map, and Loaded then empties every cell.
        if (!storedCells_)
            storedCells_.emplace();
        for (auto& [place, text] : texts)
            (*storedCells_)[place] = text;
        cellsStored_ = true;
        return true;
    }
    if (SameIdentifier(name, "PropCell")) {
        TStoredListReader reader(ListOf(name, value));
        TCellPropList read;
        while (!reader.EndOfList()) {
            const int col = Index16(reader.ReadInteger());
            if (reader.EndOfList())
                break;
            const int row = Index16(reader.ReadInteger());
            TCellProperties record;
            // The record takes its items from the same reader and must leave it at the next column
            // number; the list has no separators between entries.
            record.ReadItems(reader);
            read[{ col, row }] = record;
        }
        // Replaces the records of the cells named in the entry and keeps all others.
        for (auto& [place, record] : read)
            propCell_[place] = record;
        RecordChanged();
        return true;
    }
    const std::pair<const char*, TPropList*> lists[] = { { "PropCol", &propCol_ }, { "PropRow", &propRow_ },
        { "PropFixedCol", &propFixedCol_ }, { "PropFixedRow", &propFixedRow_ } };
    // The four lists share one form, an index followed by a record, and differ just in the map
    // they fill.
    for (const auto& [listName, list] : lists) {
        if (!SameIdentifier(name, listName))
            continue;
        TStoredListReader reader(ListOf(name, value));
        TPropList read;
        while (!reader.EndOfList()) {
            const int index = Index16(reader.ReadInteger());
            TCellProperties record;
            record.ReadItems(reader);
            read[index] = record;
        }
        for (auto& [index, record] : read)
            (*list)[index] = record;
        RecordChanged();
        return true;
    }
    return ReadRetiredEntry(name, value);
}

// Translates a retired entry into calls of the present setters, queued in sets and run at the end.
// Three forms are told apart by name: binary records for a cell, binary records for a column or
// row, and lists of fonts, brushes or colours.
bool TAlignedStringGrid::ReadRetiredEntry(std::string_view name, const TStoredValue& value)
{
    // Every item is read before the first is set, so that a malformed entry
    // changes nothing.
    std::vector<std::function<void()>> sets;
    auto is = [&](const char* n) { return SameIdentifier(name, n); };

    // Binary records: col and row (or an index) as 16-bit little-endian, a value byte.
    const bool alignCell = is("AlignCell"), editCell = is("EditCell");
    if (alignCell || editCell) {
        const auto& bytes = BytesOf(name, value);
        // Five bytes make a record, and a shorter rest at the end is ignored. The bytes 44, 1, 5,
        // 0, 2 give column 44 + 256 = 300, row 5 and value 2.
        for (std::size_t i = 0; i + 5 <= bytes.size(); i += 5) {
            const int col = bytes[i] | bytes[i + 1] << 8, row = bytes[i + 2] | bytes[i + 3] << 8;
            const int v = bytes[i + 4];
            // An alignment byte above the last enumerator is skipped, so no invalid TMyAlign
            // arises; for editing any value other than zero means true.
            if (alignCell && v <= static_cast<int>(TMyAlign::alDefault))
                sets.push_back([=, this] { SetAlignCell(col, row, static_cast<TMyAlign>(v)); });
            else if (editCell)
                sets.push_back([=, this] { SetEditCell(col, row, v != 0); });
        }
    } else if (is("AlignCol") || is("FixedAlignCol") || is("AlignRow") || is("FixedAlignRow") || is("EditCol")
        || is("EditRow")) {
        const auto& bytes = BytesOf(name, value);
        const std::string which(name);
        // Three bytes make a record here: 7, 0, 1 is index 7 with value 1.
        for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
            const int index = bytes[i] | bytes[i + 1] << 8;
            const int v = bytes[i + 2];
            // The two editing names come before the range test because their byte is a truth value
            // and not an alignment.
            if (SameIdentifier(which, "EditCol"))
                sets.push_back([=, this] { SetEditCol(index, v != 0); });
            else if (SameIdentifier(which, "EditRow"))
                sets.push_back([=, this] { SetEditRow(index, v != 0); });
            else if (v > static_cast<int>(TMyAlign::alDefault))
                continue;
            else if (SameIdentifier(which, "AlignCol"))
                sets.push_back([=, this] { SetAlignCol(index, static_cast<TMyAlign>(v)); });
            else if (SameIdentifier(which, "FixedAlignCol"))
                sets.push_back([=, this] { SetFixedAlignCol(index, static_cast<TMyAlign>(v)); });
            else if (SameIdentifier(which, "AlignRow"))
                sets.push_back([=, this] { SetAlignRow(index, static_cast<TMyAlign>(v)); });
            else
                sets.push_back([=, this] { SetFixedAlignRow(index, static_cast<TMyAlign>(v)); });
        }
    } else {
        // Lists of (col, row, item) or (index, item).
        enum class Item { Font, Brush, Color, SelectedColor };
        // One row of the table below. Cell tells whether two indexes precede the item or one. Set
        // gets font, brush and colour alike and uses the one its Kind has filled; for a column or
        // row the second index is 0 and ignored.
        struct Retired {
            const char* Name;
            Item Kind;
            bool Cell;
            std::function<void(TAlignedStringGrid&, int, int, const TMyFont&, const TMyBrush&, TColor)> Set;
        };
        using G = TAlignedStringGrid;
        // Built once and shared by all grids, which is why each setter gets its grid as a
        // parameter instead of capturing one.
        static const Retired retired[] = {
            { "FontCell", Item::Font, true,
                [](G& g, int c, int r, auto& f, auto&, TColor) { g.SetFontCell(c, r, f); } },
            { "FontCol", Item::Font, false,
                [](G& g, int i, int, auto& f, auto&, TColor) { g.SetFontCol(i, f); } },
            { "FontFixedCol", Item::Font, false,
                [](G& g, int i, int, auto& f, auto&, TColor) { g.SetFontFixedCol(i, f); } },
            { "FontRow", Item::Font, false,
                [](G& g, int i, int, auto& f, auto&, TColor) { g.SetFontRow(i, f); } },
            { "FontFixedRow", Item::Font, false,
                [](G& g, int i, int, auto& f, auto&, TColor) { g.SetFontFixedRow(i, f); } },
            { "BrushCell", Item::Brush, true,
                [](G& g, int c, int r, auto&, auto& b, TColor) { g.SetBrushCell(c, r, b); } },
            { "BrushCol", Item::Brush, false,
                [](G& g, int i, int, auto&, auto& b, TColor) { g.SetBrushCol(i, b); } },
            { "BrushFixedCol", Item::Brush, false,
                [](G& g, int i, int, auto&, auto& b, TColor) { g.SetBrushFixedCol(i, b); } },
            { "BrushRow", Item::Brush, false,
                [](G& g, int i, int, auto&, auto& b, TColor) { g.SetBrushRow(i, b); } },
            { "BrushFixedRow", Item::Brush, false,
                [](G& g, int i, int, auto&, auto& b, TColor) { g.SetBrushFixedRow(i, b); } },
            { "ColorCell", Item::Color, true,
                [](G& g, int c, int r, auto&, auto&, TColor v) { g.SetColorCell(c, r, v); } },
            { "ColorCol", Item::Color, false,
                [](G& g, int i, int, auto&, auto&, TColor v) { g.SetColorCol(i, v); } },
            { "ColorFixedCol", Item::Color, false,
                [](G& g, int i, int, auto&, auto&, TColor v) { g.SetColorFixedCol(i, v); } },
            { "ColorRow", Item::Color, false,
                [](G& g, int i, int, auto&, auto&, TColor v) { g.SetColorRow(i, v); } },
            { "ColorFixedRow", Item::Color, false,
                [](G& g, int i, int, auto&, auto&, TColor v) { g.SetColorFixedRow(i, v); } },
            { "SelectedColorCell", Item::SelectedColor, true,
                [](G& g, int c, int r, auto&, auto&, TColor v) { g.SetSelectedColorCell(c, r, v); } },
            { "SelectedColorCol", Item::SelectedColor, false,
                [](G& g, int i, int, auto&, auto&, TColor v) { g.SetSelectedColorCol(i, v); } },
            { "SelectedColorRow", Item::SelectedColor, false,
                [](G& g, int i, int, auto&, auto&, TColor v) { g.SetSelectedColorRow(i, v); } },
        };
        const Retired* entry = nullptr;
        for (const Retired& r : retired)
            if (is(r.Name))
                entry = &r;
        // An unknown name is reported as not read, and nothing has been queued at this point.
        if (!entry)
            return false;
        // The font and brush lists' indexes are 16-bit numbers; the colour lists' whole integers.
        const bool index16 = entry->Kind == Item::Font || entry->Kind == Item::Brush;
        auto readIndex = [&](TStoredListReader& reader) {
            const std::int64_t v = reader.ReadInteger();
            // Clamping keeps a negative index negative, so the test below can drop it, and brings
            // 3000000000 down to 2147483647 instead of letting it wrap in the conversion to int.
            return index16 ? Index16(v) : static_cast<int>(std::clamp<std::int64_t>(v, -1, 0x7fffffff));
        };
        TStoredListReader reader(ListOf(name, value));
        while (!reader.EndOfList()) {
            const int first = readIndex(reader);
            int second = 0;
            if (entry->Cell) {
                if (reader.EndOfList())
                    break;
                second = readIndex(reader);
            }
            if (reader.EndOfList())
                break;
            TMyFont font;
            TMyBrush brush;
            TColor color = 0;
            if (entry->Kind == Item::Font) {
                // A font or brush that cannot be read ends the list, but the entries before it are
                // still set.
                if (!ReadStoredFont(reader, font))
                    break;
            } else if (entry->Kind == Item::Brush) {
                if (!ReadStoredBrush(reader, brush))
                    break;
            } else {
                color = ReadStoredColor(reader);
            }
            // Tested after the item has been read: skipping earlier would leave the reader on the
            // item and take it for the next index.
            if (first < 0 || second < 0)
                continue;
            // Font, brush and colour are captured by value, as they are gone after this pass;
            // entry points into the static table and stays valid.
            sets.push_back([=, this] { entry->Set(*this, first, second, font, brush, color); });
        }
    }
    // Reached when all reading has succeeded; an exception above leaves before any setter has run.
    for (const auto& set : sets)
        set();
    return true;
}

// Builds what ReadStoredEntry reads back, after the base grid's entries. Hints and cell texts are
// written if their entry was read before; the property lists are always written, even empty. The
// retired names are not written, so an old layout takes the present form when it is stored again.
std::vector<std::pair<std::string, TStoredValue>> TAlignedStringGrid::StoredEntries() const
{
    auto entries = TStringGrid::StoredEntries();
    const int cols = GetColCount(), rows = GetRowCount();
    if (hintsStored_) {
        std::vector<TStoredValue> items;
        // Hints for places outside the present grid stay in memory but are not stored.
        for (const auto& [place, text] : hints_)
            if (place.first >= 0 && place.first < cols && place.second >= 0 && place.second < rows)
                AppendEntry(items, place.first, place.second, text);
        entries.emplace_back("HintCell", TStoredValue::MakeList(std::move(items)));
    }
    if (cellsStored_) {
        std::vector<TStoredValue> items;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                if (const QString text = GetCells(c, r); !text.isEmpty())
                    AppendEntry(items, c, r, text);
        entries.emplace_back("Cells", TStoredValue::MakeList(std::move(items)));
    }
    {
        std::vector<TStoredValue> items;
        for (const auto& [place, record] : propCell_) {
            const auto [col, row] = place;
            // With 70000 columns the limit is 65536, so records up to column 65535 are stored.
            // Default records are left out too.
            if (col < 0 || col >= std::min(cols, MaxIndex16 + 1) || row < 0
                || row >= std::min(rows, MaxIndex16 + 1) || record.IsDefault())
                continue;
            items.push_back(TStoredValue::MakeInteger(col));
            items.push_back(TStoredValue::MakeInteger(row));
            record.WriteItems(items);
        }
        entries.emplace_back("PropCell", TStoredValue::MakeList(std::move(items)));
    }
    const std::tuple<const char*, const TPropList*, int> lists[]
        = { { "PropCol", &propCol_, cols }, { "PropRow", &propRow_, rows },
              { "PropFixedCol", &propFixedCol_, cols }, { "PropFixedRow", &propFixedRow_, rows } };
    // The last item of each tuple is the count its indexes are checked against: columns for the
    // two column lists, rows for the others.
    for (const auto& [listName, list, count] : lists) {
        std::vector<TStoredValue> items;
        for (const auto& [index, record] : *list) {
            if (index < 0 || index >= std::min(count, MaxIndex16 + 1) || record.IsDefault())
                continue;
            items.push_back(TStoredValue::MakeInteger(index));
            record.WriteItems(items);
        }
        entries.emplace_back(listName, TStoredValue::MakeList(std::move(items)));
    }
    return entries;
}

// Runs after the entries have been read: it moves the waiting cell texts into the grid and
// arranges for the editor to appear on the first focus.
void TAlignedStringGrid::Loaded()
{
    TStringGrid::Loaded();
    if (storedCells_) {
        const auto texts = std::move(*storedCells_);
        // Emptied before the cells are set, so a later call does not overwrite them with the same
        // texts again.
        storedCells_.reset();
        for (int c = 0; c < GetColCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r) {
                const auto it = texts.find({ c, r });
                // Goes over the grid and not over the texts: cells without a text are emptied, and
                // texts for places outside the grid are dropped.
                SetCells(c, r, it == texts.end() ? QString() : it->second);
            }
    }
    if (GetOptions().Contains(TGridOption::goAlwaysShowEditor)) {
        // Acts as if the editor had been showing when the focus was lost, so the next focusInEvent
        // shows it and passes the saved selection to SetSel.
        editorWasShowing_ = true;
        if (selectEditText_) {
            savedSelStart_ = 0;
            savedSelLength_ = -1;
        }
    }
}
