// Fuzzes the catalogue file reader: any bytes either load or fail with
// ECatalogueError; what loads and can be written reads back to the same bytes.
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template<class List> void Check(std::string_view bytes)
{
    List list;
    try {
        list.LoadFromBytes(bytes, "fuzz");
    } catch (const model::ECatalogueError&) {
        return;
    }
    std::string first;
    try {
        first = list.SaveToBytes();
    } catch (const model::ECatalogueError&) {
        return; // a value or name the file cannot hold: refused, not written
    }
    List back;
    back.LoadFromBytes(first, "fuzz");
    if (back.Count() != list.Count() || back.SaveToBytes() != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check<model::TWireList>(bytes);
    Check<model::TTransList>(bytes);
    Check<model::TTransVdtList>(bytes);
    return 0;
}
