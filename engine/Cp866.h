#pragma once
// The engine's own conversion between UTF-8 and the OEM code page 866 of its
// trail, report and catalogue rows. It shares no code with the windowed program.

#include <string>
#include <string_view>

namespace ovt10 {

// UTF-8 text to CP866 bytes; a character the code page lacks (and an invalid
// UTF-8 sequence) becomes '?'.
std::string Utf8ToCp866(std::string_view utf8);

// CP866 bytes to UTF-8 text; every byte converts.
std::string Cp866ToUtf8(std::string_view bytes);

} // namespace ovt10
