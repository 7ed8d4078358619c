#pragma once
// Text and string helpers shared by the model, the project file, the engine
// input files, the report import, the catalogues and the scheme painter.
// Texts are UTF-8; lengths and positions count characters, as the original
// counts bytes of its 8-bit code page.

#include "platform/TextFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace model {

using TStrArray = std::vector<std::string>;

// Pieces of S between separators: leading separators are skipped, a run of
// separators counts as one, an empty last piece is dropped. So empty fields
// cannot be represented, and "" or ";;;" give no piece at all.
TStrArray SplitToStrArray(std::string_view S, char Sep);

// Lines of at most W characters where possible; a word of W characters or more
// gets a line of its own and is never cut.
TStrArray WrapWords(std::string_view S, int W);

// The file name without its folder ("\", "/" or a drive's ":") and without
// everything from its first "." on.
std::string FileBaseName(std::string_view FileName);

// Every run of blanks reduced to one blank (leading and trailing runs too).
std::string CollapseBlanks(std::string_view Text);

// Every blank (character 32) removed; other white space stays.
std::string RemoveBlanks(std::string_view Text);

// The text followed by blanks up to 21 characters; never cut.
std::string PadRight21(std::string_view Text);

// Blanks added on the right up to `width` characters; never cut.
std::string PadRight(std::string_view Text, std::size_t width);

// The zero-padded line code: n div 100 and n mod 100, each given a leading "0"
// when it has one character ("101" gives "0101", "7" gives "0007"). An empty
// text stays empty; a text that is not an integer fails with EConvertError.
std::string LineCodeText(std::string_view T);

// The trimmed text, in plain decimal when it is an integer ("007" gives "7");
// never fails.
std::string NormalizeIntText(std::string_view Text);

// The load-graph code of a category text: its absolute value, less 3000 when
// 3000 or more. Empty stays empty; a non-integer fails with EConvertError.
std::string CategoryText(std::string_view T);

// Drops the first character of S, then cuts the rest after each blank: each
// piece keeps its trailing blank, the last piece has none. A is filled with the
// pieces; K is the index of the last piece, or the number of pieces when S ends
// with a blank (0 for nothing). A grows as needed: there is no limit of 100.
void SplitAtBlanks(std::string_view S, TStrArray& A, int& K);

// Trimmed of leading and trailing white space and control characters.
std::string Trim(std::string_view Text);

// Why a text cannot be stored in a file that keeps one value a line and splits
// some lines at separators: it holds a line break or one of `forbidden` (for
// example ";" for names that share a line with another value). Empty when it
// can be stored.
std::string StoredTextProblem(std::string_view Text, std::string_view forbidden = "");

// Conversions with the model's errors: EConvertError naming the text.
int StrToInt(std::string_view Text);
double StrToFloat(std::string_view Text);

// The run-time's general number form (15 digits, "." separator).
std::string FloatToStr(double Value);

// Text-file readers: each reads exactly one line. At the end of the file a read
// yields an empty line, so the number readers then fail with EConvertError.
std::string ReadStrLine(platform::TextReader& F);
// The line with every "," replaced by ".".
std::string ReadDotLine(platform::TextReader& F);
int ReadIntLine(platform::TextReader& F);
// Reads "2,5" and "2.5" alike.
double ReadFloatLine(platform::TextReader& F);

// The contact paragraph of the About box: lines joined by CR LF, a short or a
// long variant; one line follows the language (English when `english`).
std::string GetAboutContactText(bool Short, bool english = false);

} // namespace model
