// Fuzzes the stored-value reader: any text either reads or fails with
// EStoredValueError; what reads prints to a text that reads back to the same
// value and prints the same again.
#include "controls/stored/StoredValue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TStoredValue v;
    try {
        v = ParseStoredValue(text);
    } catch (const EStoredValueError&) {
        return 0;
    }
    const std::string printed = PrintStoredValue(v);
    try {
        const TStoredValue again = ParseStoredValue(printed);
        if (!(again == v) || PrintStoredValue(again) != printed)
            std::abort();
    } catch (const EStoredValueError&) {
        std::abort(); // what the printer wrote must read back
    }
    return 0;
}
