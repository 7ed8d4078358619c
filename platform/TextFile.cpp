#include "TextFile.h"

#include "platform/Errors.h"

#include <atomic>
#include <fstream>
#include <random>
#include <system_error>

namespace platform {

namespace {

std::string ErrnoText(int err)
{
    return std::generic_category().message(err);
}

} // namespace

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EInOutError(path, "Не удалось открыть файл \"" + path.string() + "\": " + ErrnoText(errno));
    std::string bytes;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        throw EInOutError(path, "Ошибка чтения файла \"" + path.string() + "\"");
    return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    // Two running copies may save beside each other: the name carries a
    // per-process random salt and a counter.
    static const unsigned salt = std::random_device {}();
    static std::atomic<unsigned> counter { 0 };
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const fs::path temp = folder
        / (path.filename().string() + ".~" + std::to_string(salt) + "-" + std::to_string(counter.fetch_add(1))
            + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw EInOutError(path, "Не удалось создать файл \"" + temp.string() + "\": " + ErrnoText(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw EInOutError(path, "Ошибка записи файла \"" + path.string() + "\"");
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw EInOutError(path, "Не удалось записать файл \"" + path.string() + "\": " + ec.message());
    }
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
    if (Eof())
        return {};
    ++lineNumber_;
    const std::size_t start = pos_;
    const std::size_t lf = bytes_.find('\n', start);
    std::size_t end = lf == std::string::npos ? bytes_.size() : lf;
    pos_ = lf == std::string::npos ? bytes_.size() : lf + 1;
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

void TextWriter::SaveToFile(const std::filesystem::path& path) const
{
    WriteFileAtomically(path, bytes_);
}

} // namespace platform
