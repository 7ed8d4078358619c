#pragma once
// Line-oriented text files as the original run-time writes them: every line ends
// with CR LF; a reader takes CR LF or a bare LF, and a last line without an end.
// Files are read and written whole; a save goes to a temporary file beside the
// target that replaces it only when everything was written.

#include "platform/CodePage.h"
#include "platform/Files.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The largest file ReadFileBytes takes unless told another size.
constexpr std::uintmax_t DefaultMaxFileSize = 64u << 20;

// The whole content of a regular file of at most maxSize bytes. Fails with
// EInOutError naming the file and the reason: a file that cannot be read, one
// that is not a regular file (a folder, a FIFO, a device) or that is larger.
// The caller gives the size no real file of its kind comes near.
std::string ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxSize = DefaultMaxFileSize);

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target (see ReplaceFileContents in platform/Files.h: through a symbolic
// link the file it names is replaced). On any failure the target stays as it
// was and EInOutError is thrown, naming the target (and the file a link
// names). A file the user may not write is replaced only when `readOnly` says so.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
    TReadOnlyFile readOnly = TReadOnlyFile::Refuse);

// Writes a set of files that belong together (ReplaceFilesContents): on
// failure the older set is left as it was, and EInOutError names the file
// that failed.
void WriteFilesAtomically(std::span<const TFileContents> files);

class TextReader {
public:
    explicit TextReader(std::string bytes, CodePage cp = CodePage::Cp1251);
    static TextReader FromFile(const std::filesystem::path& path, CodePage cp = CodePage::Cp1251);

    // True when every line has been read.
    bool Eof() const { return pos_ >= bytes_.size(); }

    // The next line without its line end, as bytes of the file. At the end of
    // the file a read yields an empty line, as the original run-time does.
    std::string ReadRawLine();

    // The next line converted from the reader's code page to UTF-8.
    std::string ReadLine();

    // Lines read so far (the number of the line last read, from 1).
    int LineNumber() const { return lineNumber_; }
    // True once a line was asked for after the last one (and read as empty).
    bool ReadPastEnd() const { return readPastEnd_; }

    // Where the reader stands, to read on from there again with Seek.
    struct TPlace {
        std::size_t Pos = 0;
        int LineNumber = 0;
        bool ReadPastEnd = false;
    };
    TPlace Place() const { return { pos_, lineNumber_, readPastEnd_ }; }
    void Seek(const TPlace& place)
    {
        pos_ = place.Pos;
        lineNumber_ = place.LineNumber;
        readPastEnd_ = place.ReadPastEnd;
    }

    CodePage Cp() const { return cp_; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    int lineNumber_ = 0;
    bool readPastEnd_ = false;
    CodePage cp_;
};

class TextWriter {
public:
    explicit TextWriter(CodePage cp = CodePage::Cp1251);

    // Converts the UTF-8 text to the writer's code page and ends the line with CR LF.
    void WriteLine(std::string_view utf8);

    // Writes bytes as they are and ends the line with CR LF.
    void WriteRawLine(std::string_view bytes);

    const std::string& Bytes() const { return bytes_; }

    // WriteFileAtomically with what was written so far.
    void SaveToFile(const std::filesystem::path& path, TReadOnlyFile readOnly = TReadOnlyFile::Refuse) const;

    CodePage Cp() const { return cp_; }

private:
    std::string bytes_;
    CodePage cp_;
};

} // namespace platform
