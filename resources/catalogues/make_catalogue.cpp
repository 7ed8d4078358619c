// Build-time tool: writes a catalogue file from its rows in tab-separated
// UTF-8 text, with the program's own catalogue writer.
//   make_catalogue <wires|transformers|vdts> <rows.tsv> <output>
// Lines starting with "#" and empty lines are comments.
#include "model/StrUtils.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/TextFile.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

std::vector<std::string> Cells(const std::string& line)
{
    // Starting with one empty cell makes a line with n tabs give n + 1 cells and keeps the empty
    // ones: "a\t\tb" gives "a", "" and "b".
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == '\t')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    return cells;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_catalogue <wires|transformers|vdts> <rows.tsv> <output>\n");
        // Exit code 2 marks a wrong command line, 1 a failure while converting.
        return 2;
    }
    const std::string kind = argv[1];
    try {
        platform::TextReader reader = platform::TextReader::FromFile(argv[2]);
        model::TWireList wires;
        model::TTransList transformers;
        model::TTransVdtList vdts;
        while (!reader.Eof()) {
            // Read raw because the rows are already UTF-8; ReadLine would convert them from the
            // reader's default code page, CP1251, and garble Cyrillic names.
            const std::string line = reader.ReadRawLine();
            // The reader has already counted a skipped line, so the line number in the message
            // below matches the source file.
            if (line.empty() || line[0] == '#')
                continue;
            const auto cells = Cells(line);
            if (cells.size() != 4)
                throw std::runtime_error(std::string(argv[2]) + ":" + std::to_string(reader.LineNumber())
                    + ": four tab-separated cells expected");
            // Only the list named by kind receives rows; the other two stay empty.
            if (kind == "wires")
                wires.Add({ cells[0], model::StrToFloat(cells[1]), model::StrToFloat(cells[2]),
                    model::StrToFloat(cells[3]) });
            else if (kind == "transformers")
                transformers.Add({ cells[0], static_cast<std::uint16_t>(model::StrToInt(cells[1])),
                    model::StrToFloat(cells[2]), model::StrToFloat(cells[3]) });
            else if (kind == "vdts")
                vdts.Add({ cells[0], model::StrToFloat(cells[1]), model::StrToFloat(cells[2]),
                    model::StrToFloat(cells[3]) });
            else
                throw std::runtime_error("unknown catalogue " + kind);
        }
        const std::string bytes = kind == "wires" ? wires.SaveToBytes(argv[2])
            : kind == "transformers"              ? transformers.SaveToBytes(argv[2])
                                                  : vdts.SaveToBytes(argv[2]);
        // Reached only after every row was parsed and the catalogue built, so a bad row leaves an
        // existing output file as it was.
        platform::WriteFileAtomically(argv[3], bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
