#pragma once
// The engine's input files "ip" (sources, consumers, VDT rows), "lin" (line
// topology) and "reg" (the regime record) for one operating mode: a line
// alone, or two lines joined by a back-up link.
//
// Nodes tie the three files together: the end point of section j of the first
// (or only) line is node j + 1, its head 0; every node of the second line of a
// back-up mode is shifted by K = the first line's section count + 1.
//
// Before anything is made the mode is checked for what the engine would
// misread, reject with no more than a missing report, or calculate as if the
// supply had no impedance: a line name that finds more than one line (names
// that read back alike from the project file), unknown points, end names that
// repeat, loads without a load graph, the engine's limits on sources, lines,
// sections and VDTs, a link without length or wire, numbers its fields cannot
// hold, an impedance pair of zero of a source the mode uses, a wire or
// transformer whose catalogue record holds a value no such equipment has
// (the report showed negative currents for a U k of -5 %). Every problem
// found is listed with its place in one EEngineInputError; nothing is written
// then.
//
// Every numeric field holds at most 10 characters, 9 when another field follows
// it: a number keeps the run-time's general text when that fits, and is
// otherwise rounded to the digits that do.

#include "model/ModelErrors.h"
#include "model/Source.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace model {

class TWireList;
class TTransList;
class TTransVdtList;

// The catalogues whose 1-based row numbers the files carry; the engine reads
// the catalogue files written from these same lists.
struct TEngineCatalogues {
    const TWireList& Wires;
    const TTransList& Trans;
    const TTransVdtList& Vdts;
};

// The three files' bytes: "ip" in code page 1251 (the source names), "lin" and
// "reg" plain ASCII but for the header mark 0xA8 of "lin". "reg" has no line end.
struct TEngineInput {
    std::string Ip;
    std::string Lin;
    std::string Reg;
};

// The mode cannot be calculated as it stands. The message lists every problem,
// each naming its item and place; Problems() holds them one by one.
class EEngineInputError : public EModelError {
public:
    explicit EEngineInputError(std::vector<std::string> problems);
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

// Why a line name finds more than one line, among the lines of `Source` or,
// when it is null, of every source (the lines of a back-up mode may belong to
// any): the lines found, each with its source and place in the list. An older
// project file may hold two lines whose names read back alike ("0101" and
// "101" both as "101"); the calculation would take the first, and the user
// may have meant the other. None when the name finds one line or none.
std::optional<std::string> AmbiguousLineProblem(
    const TSourceList& Sources, const TSource* Source, const std::string& Name);

// The line at LineIndex of the source at SourceIndex, alone. With WithVdt, "ip"
// also lists the VDTs of its sections.
TEngineInput MakeLineModeInput(const TSourceList& Sources, int SourceIndex, int LineIndex, bool WithVdt,
    const TEngineCatalogues& Catalogues);

// The back-up mode: Mode.From and Mode.To are looked up by name among the lines
// of all sources (blanks ignored); the two may belong to different sources.
TEngineInput MakeBackupModeInput(
    const TSourceList& Sources, const TModeWork& Mode, bool WithVdt, const TEngineCatalogues& Catalogues);

// The operating mode at ModeIndex of the source at SourceIndex: the back-up
// mode when it has a to-line, else its from-line alone, looked up among that
// source's lines. An index outside its list fails with EListError.
TEngineInput MakeModeInput(const TSourceList& Sources, int SourceIndex, int ModeIndex, bool WithVdt,
    const TEngineCatalogues& Catalogues);

// The characters a numeric field may take: 10, or 9 when another field
// follows it. The engine ends a field at its width or at a ",", whichever comes
// first; a 10-character value followed by "," would leave that "," to begin the
// next field, which would read as 0 and shift every field after it.
std::size_t EngineFieldWidth(bool followed);

// The text of a real number in a field of `width` characters: the run-time's
// general text when it fits ("0.35", "12", "1E-5"), else the value rounded to
// as many decimals as fit, trailing zeros dropped (a third: "0.33333333" in 10
// characters). Empty when not even its integer part fits, and for INF and NAN.
std::optional<std::string> EngineNumberText(double value, std::size_t width);

// Writes "ip", "lin" and "reg" into the folder as one set: all three are
// checked and written beside their targets before any replaces an older
// file, so that a failure (platform::EInOutError, naming the file) leaves an
// older set whole and a newer one never mixes with it.
void SaveEngineInput(const TEngineInput& Input, const std::filesystem::path& Folder);

} // namespace model
