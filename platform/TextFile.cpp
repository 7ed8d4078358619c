/*
 * Reads and writes whole files through the platform file calls, turning a reported TFileFault into
 * an EInOutError with a Russian message. TextReader holds the entire content in memory and steps a
 * byte position through it; TextWriter collects encoded lines in memory, and the disk is touched
 * only in SaveToFile. Both keep text in the file's code page and convert only in ReadLine and
 * WriteLine, so the raw variants leave the encoding alone.
 */
#include "TextFile.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace platform {

namespace {

std::string Quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

} // namespace

std::string ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxSize)
{
    std::string bytes;
    TFileFault fault;
    if (ReadRegularFile(path, maxSize, bytes, fault))
        return bytes;
    const std::string reason = FaultReason(fault, maxSize, true);
    // Only a failed read has its own message; each other kind of fault is reported as a failure to
    // open.
    if (fault.Kind == TFileFault::CannotRead)
        throw EInOutError(path, "Ошибка чтения файла " + Quoted(path) + ": " + reason);
    throw EInOutError(path, "Не удалось открыть файл " + Quoted(path) + ": " + reason);
}

namespace {

// Chooses the message by the kind of fault. Every branch has to throw, or [[noreturn]] would no
// longer hold.
[[noreturn]] void ThrowWriteFault(const std::filesystem::path& path, const TFileFault& fault)
{
    // Through a link the file it names is written: said, as that is the
    // file missing, or read-only, or in a folder that is not there.
    const std::string name = Quoted(path)
        + (fault.LinkedFile.empty() ? std::string() : " (ссылка на " + Quoted(fault.LinkedFile) + ")");
    const std::string reason = FaultReason(fault, 0, true);
    switch (fault.Kind) {
    case TFileFault::CannotCreate:
        throw EInOutError(path, "Не удалось создать файл рядом с " + name + ": " + reason);
    case TFileFault::CannotWrite:
        throw EInOutError(path, "Ошибка записи файла " + name + ": " + reason);
    default:
        throw EInOutError(path, "Не удалось записать файл " + name + ": " + reason);
    }
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, TReadOnlyFile readOnly)
{
    TFileFault fault;
    if (!ReplaceFileContents(path, bytes, fault, readOnly))
        ThrowWriteFault(path, fault);
}

void WriteFilesAtomically(std::span<const TFileContents> files)
{
    TFileFault fault;
    // Index into files of the one that failed, filled in by ReplaceFilesContents and read only
    // after a failure.
    std::size_t failed = 0;
    if (!ReplaceFilesContents(files, failed, fault))
        ThrowWriteFault(files[failed].Target, fault);
}

TextReader::TextReader(std::string bytes, CodePage cp)
    : bytes_(std::move(bytes))
    , cp_(cp)
{
}

TextReader TextReader::FromFile(const std::filesystem::path& path, CodePage cp)
{
    return TextReader(ReadFileBytes(path), cp);
}

std::string TextReader::ReadRawLine()
{
    if (Eof()) {
        readPastEnd_ = true;
        return {};
    }
    ++lineNumber_;
    const std::size_t start = pos_;
    const std::size_t lf = bytes_.find('\n', start);
    std::size_t end = lf == std::string::npos ? bytes_.size() : lf;
    pos_ = lf == std::string::npos ? bytes_.size() : lf + 1;
    // The CR is dropped only when an LF follows: for "ab\r\n" read from 0, lf is 3, pos_ becomes 4
    // and end falls to 2, which gives "ab". A last line without an LF keeps a trailing CR.
    if (lf != std::string::npos && end > start && bytes_[end - 1] == '\r')
        --end;
    return bytes_.substr(start, end - start);
}

std::string TextReader::ReadLine()
{
    return ToUtf8(ReadRawLine(), cp_);
}

TextWriter::TextWriter(CodePage cp)
    : cp_(cp)
{
}

void TextWriter::WriteLine(std::string_view utf8)
{
    WriteRawLine(FromUtf8(utf8, cp_));
}

void TextWriter::WriteRawLine(std::string_view bytes)
{
    bytes_.append(bytes);
    bytes_.append("\r\n");
}

void TextWriter::SaveToFile(const std::filesystem::path& path, TReadOnlyFile readOnly) const
{
    WriteFileAtomically(path, bytes_, readOnly);
}

} // namespace platform
