// Fuzz target: a compound file from untrusted bytes is read whole or refused
// with ECFileError, never a crash, a hang or an allocation beyond its size.
#include "xls/CFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        auto file = xls::TCFile::CreateFromStream({ data, size });
        if (auto* stream = file->Root().FindStream("Workbook")) {
            std::uint8_t buffer[512];
            stream->SetPosition(0);
            while (stream->Read(buffer, sizeof buffer) > 0) { }
        }
    } catch (const xls::ECFileError&) {
    }
    return 0;
}
