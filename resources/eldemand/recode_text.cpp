// Build-time tool: writes a UTF-8 text file as an 8-bit code page with CR LF
// line ends, the form in which the program carries its text tables.
//   recode_text <cp1251|cp866> <input.txt> <output>
// Fails when a character has no byte in the code page.
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: recode_text <cp1251|cp866> <input.txt> <output>\n");
        return 2;
    }
    const std::string cpName = argv[1];
    if (cpName != "cp1251" && cpName != "cp866") {
        std::fprintf(stderr, "recode_text: unknown code page %s\n", argv[1]);
        return 2;
    }
    const auto cp = cpName == "cp1251" ? platform::CodePage::Cp1251 : platform::CodePage::Cp866;
    try {
        platform::TextReader reader = platform::TextReader::FromFile(argv[2], platform::CodePage::Cp1251);
        platform::TextWriter writer(cp);
        while (!reader.Eof()) {
            const std::string line = reader.ReadRawLine(); // UTF-8 as it stands
            if (!platform::FitsCodePage(line, cp)) {
                std::fprintf(stderr, "%s:%d: a character has no byte in %s\n", argv[2], reader.LineNumber(),
                    cpName.c_str());
                return 1;
            }
            writer.WriteLine(line);
        }
        writer.SaveToFile(argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recode_text: %s\n", e.what());
        return 1;
    }
    return 0;
}
