#include "xls/CFile.h"

#include "platform/CodePage.h"
#include "xls/CompoundFile.h"
#include "xls/EasyStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace xls {

namespace {

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t ch = platform::DecodeUtf8(text, pos);
        if (ch >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(ch));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            ch = 0xFFFD;
        }
        platform::AppendUtf8(out, ch);
    }
    return out;
}

std::string ErrnoText()
{
    return std::strerror(errno);
}

std::filesystem::path TempNameBeside(const std::filesystem::path& target)
{
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~%08x.tmp", static_cast<unsigned>(random()));
    std::filesystem::path temp = target;
    temp += suffix;
    return temp;
}

// Creates a new temporary file beside the target; empty path on failure.
std::filesystem::path CreateTempBeside(const std::filesystem::path& target, std::string& reason)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path temp = TempNameBeside(target);
        std::FILE* f = std::fopen(temp.c_str(), "wbx");
        if (f != nullptr) {
            if (std::fclose(f) == 0)
                return temp;
            reason = ErrnoText();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return {};
        }
        reason = ErrnoText();
        if (errno != EEXIST)
            break;
    }
    return {};
}

cfb::Node ToNode(const TCFileStorage& storage)
{
    cfb::Node node;
    node.Kind = cfb::NodeKind::Storage;
    node.Name = Utf8ToUtf16(storage.Name());
    for (const auto& child : storage.Children()) {
        if (child->IsStorage()) {
            node.Children.push_back(ToNode(static_cast<const TCFileStorage&>(*child)));
        } else {
            cfb::Node stream;
            stream.Kind = cfb::NodeKind::Stream;
            stream.Name = Utf8ToUtf16(child->Name());
            stream.Data = static_cast<const TCFileStream&>(*child).Data();
            node.Children.push_back(std::move(stream));
        }
    }
    return node;
}

} // namespace

// ---------------------------------------------------------------------------

const char* ECFileError::MessageOf(std::uint8_t code)
{
    switch (code) {
    case CannotCreateFile:
        return "Can not create a file";
    case CannotCreateStream:
        return "Can not create a stream";
    case CannotCreateStorage:
        return "Can not create a storage";
    case CannotOpenFile:
        return "Can not open a file (probably it is already opened or does not exist)";
    case CannotOpenStream:
        return "Can not open a stream";
    case CannotOpenStorage:
        return "Can not open a storage";
    case CannotSetPosition:
        return "Can not set stream position";
    case CannotCommit:
        return "Can not commit a storage";
    default:
        return "Compound file error";
    }
}

ECFileError::ECFileError(std::uint8_t code, std::string reason)
    : std::runtime_error(MessageOf(code))
    , FErrorCode(code)
    , FReason(std::move(reason))
{
}

// ---------------------------------------------------------------------------

TCFileStream::TCFileStream(std::string name, std::vector<std::uint8_t> data, bool readOnly)
    : TCFileItem(std::move(name))
    , FData(std::move(data))
    , FReadOnly(readOnly)
{
}

std::int32_t TCFileStream::Read(void* Buffer, std::int32_t Count)
{
    if (Buffer == nullptr || Count <= 0 || FPosition >= Size())
        return 0;
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(Count, Size() - FPosition));
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(count));
    FPosition += count;
    return count;
}

std::int32_t TCFileStream::Write(const void* Buffer, std::int32_t Count)
{
    if (FReadOnly || Buffer == nullptr || Count <= 0)
        return 0;
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(Count, MaxSize - FPosition));
    if (count <= 0)
        return 0;
    const std::int64_t end = FPosition + count;
    const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
    if (FPosition == Size()) {
        // At the end: appended, not zero-filled first.
        FData.insert(FData.end(), bytes, bytes + count);
        FPosition = end;
        return count;
    }
    if (end > Size())
        FData.resize(static_cast<std::size_t>(end), 0);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(count));
    FPosition = end;
    return count;
}

bool TCFileStream::TakeData(std::vector<std::uint8_t>&& data)
{
    if (FReadOnly || static_cast<std::int64_t>(data.size()) > MaxSize)
        return false;
    FData = std::move(data);
    FPosition = Size();
    return true;
}

std::int64_t TCFileStream::Seek(std::int32_t Offset, int Origin)
{
    std::int64_t base = 0;
    if (Origin == 1)
        base = FPosition;
    else if (Origin == 2)
        base = Size();
    else if (Origin != 0)
        return FPosition;
    const std::int64_t target = base + Offset;
    if (target < 0 || target > MaxSize || (FReadOnly && target > Size()))
        return FPosition;
    FPosition = target;
    return FPosition;
}

void TCFileStream::SetPosition(std::int64_t Position)
{
    const bool fits = Position >= 0 && Position <= MaxSize;
    if (!fits || Seek(static_cast<std::int32_t>(Position), 0) != Position)
        throw ECFileError(ECFileError::CannotSetPosition, "position " + std::to_string(Position));
}

bool TCFileStream::WriteByte(std::uint8_t Value)
{
    return Write(&Value, 1) == 1;
}

bool TCFileStream::WriteWord(std::uint16_t Value)
{
    const std::uint8_t bytes[2] = { static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8) };
    return Write(bytes, 2) == 2;
}

bool TCFileStream::WriteDWord(std::uint32_t Value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(Value >> (8 * i));
    return Write(bytes, 4) == 4;
}

bool TCFileStream::WriteBuffer(const void* Buffer, std::int32_t Count)
{
    if (Buffer == nullptr)
        return false;
    return Count == 0 || Write(Buffer, Count) == Count;
}

bool TCFileStream::ReadWord(std::uint16_t& Value)
{
    std::uint8_t bytes[2];
    if (Read(bytes, 2) != 2)
        return false;
    Value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool TCFileStream::ReadBuffer(void* Buffer, std::int32_t Count)
{
    if (Buffer == nullptr)
        return false;
    return Read(Buffer, Count) > 0;
}

// ---------------------------------------------------------------------------

TCFileStorage::TCFileStorage(std::string name, bool readOnly)
    : TCFileItem(std::move(name))
    , FReadOnly(readOnly)
{
}

TCFileItem* TCFileStorage::FindItem(std::string_view Name) const
{
    const std::u16string wanted = Utf8ToUtf16(Name);
    for (const auto& child : FChildren)
        if (cfb::NamesEqualNoCase(Utf8ToUtf16(child->Name()), wanted))
            return child.get();
    return nullptr;
}

TCFileStream* TCFileStorage::FindStream(std::string_view Name) const
{
    TCFileItem* item = FindItem(Name);
    return item != nullptr && !item->IsStorage() ? static_cast<TCFileStream*>(item) : nullptr;
}

TCFileStream& TCFileStorage::CreateStream(std::string_view Name)
{
    if (FReadOnly)
        throw ECFileError(ECFileError::CannotCreateStream, "the file is open read-only");
    if (!cfb::IsValidName(Utf8ToUtf16(Name)))
        throw ECFileError(ECFileError::CannotCreateStream, "invalid name");
    if (FindItem(Name) != nullptr)
        throw ECFileError(ECFileError::CannotCreateStream, "an element of that name exists");
    auto* stream = new TCFileStream(std::string(Name), {}, false);
    FChildren.emplace_back(stream);
    return *stream;
}

// ---------------------------------------------------------------------------

TCFile::TCFile(int Mode, const std::filesystem::path& FileName)
    : FMode(Mode)
    , FFileName(FileName)
{
    switch (Mode) {
    case cfCreate: {
        std::string reason;
        FTempName = CreateTempBeside(FileName, reason);
        if (FTempName.empty())
            throw ECFileError(ECFileError::CannotCreateFile, reason);
        FRoot.reset(new TCFileStorage("Root Entry", false));
        break;
    }
    case cfOpenRead: {
        std::ifstream in(FileName, std::ios::binary);
        std::error_code ec;
        if (!in || std::filesystem::is_directory(FileName, ec))
            throw ECFileError(ECFileError::CannotOpenFile, "cannot read the file");
        // One read of the size the file has, into a buffer not filled first;
        // then whatever the file grew by since.
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t count = 0;
        const std::uintmax_t size = std::filesystem::file_size(FileName, ec);
        if (!ec && size > 0) {
            bytes.reset(new std::uint8_t[static_cast<std::size_t>(size)]);
            in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
            count = static_cast<std::size_t>(in.gcount());
        }
        std::vector<std::uint8_t> more;
        if (!in.bad())
            more.assign(std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>());
        if (in.bad())
            throw ECFileError(ECFileError::CannotOpenFile, "cannot read the file");
        if (more.empty()) {
            Build(std::span<const std::uint8_t>(bytes.get(), count), false);
        } else {
            more.insert(more.begin(), bytes.get(), bytes.get() + count);
            Build(more, false);
        }
        break;
    }
    case cfMemory:
        FFileName.clear();
        FRoot.reset(new TCFileStorage("Root Entry", false));
        break;
    default:
        throw ECFileError(ECFileError::CannotCreateFile, "unknown mode");
    }
}

TCFile::~TCFile()
{
    RemoveTemp();
}

void TCFile::RemoveTemp() noexcept
{
    if (FTempName.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(FTempName, ec);
    FTempName.clear();
}

std::unique_ptr<TCFile> TCFile::CreateFromStream(std::span<const std::uint8_t> Source)
{
    std::unique_ptr<TCFile> file(new TCFile());
    file->FMode = cfOpenRead;
    file->Build(Source, true);
    return file;
}

std::unique_ptr<TCFile> TCFile::CreateFromStream(const TEasyStream& Source)
{
    return CreateFromStream(std::span<const std::uint8_t>(Source.Data()));
}

void TCFile::Build(std::span<const std::uint8_t> bytes, bool fromMemory)
{
    cfb::Node root;
    try {
        root = cfb::Read(bytes);
    } catch (const cfb::FormatError& e) {
        std::uint8_t code = ECFileError::CannotOpenFile;
        if (fromMemory)
            code = ECFileError::CannotCreateFile;
        else if (e.Part() == cfb::FormatErrorPart::Stream)
            code = ECFileError::CannotOpenStream;
        else if (e.Part() == cfb::FormatErrorPart::Storage)
            code = ECFileError::CannotOpenStorage;
        throw ECFileError(code, e.what());
    } catch (const std::bad_alloc&) {
        throw ECFileError(
            fromMemory ? ECFileError::CannotCreateFile : ECFileError::CannotOpenFile, "out of memory");
    }
    FRoot.reset(new TCFileStorage("Root Entry", true));
    // Enumerate iteratively, storage by storage; the reader bounds the depth.
    struct Pending {
        cfb::Node* node;
        TCFileStorage* storage;
    };
    std::vector<Pending> pending { { &root, FRoot.get() } };
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        for (cfb::Node& child : p.node->Children) {
            if (child.Kind == cfb::NodeKind::Storage) {
                auto* storage = new TCFileStorage(Utf16ToUtf8(child.Name), true);
                p.storage->FChildren.emplace_back(storage);
                pending.push_back({ &child, storage });
            } else {
                p.storage->FChildren.emplace_back(
                    new TCFileStream(Utf16ToUtf8(child.Name), std::move(child.Data), true));
            }
        }
    }
}

std::vector<std::uint8_t> TCFile::Bytes() const
{
    try {
        return cfb::Write(ToNode(*FRoot));
    } catch (const std::exception& e) {
        throw ECFileError(ECFileError::CannotCommit, e.what());
    }
}

void TCFile::Commit()
{
    if (FMode != cfCreate)
        return;
    const std::vector<std::uint8_t> bytes = Bytes();
    std::string reason;
    if (FTempName.empty()) {
        FTempName = CreateTempBeside(FFileName, reason);
        if (FTempName.empty())
            throw ECFileError(ECFileError::CannotCommit, reason);
    }
    std::FILE* f = std::fopen(FTempName.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok && !bytes.empty())
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (ok)
        ok = std::fflush(f) == 0;
    if (!ok)
        reason = ErrnoText();
    if (f != nullptr && std::fclose(f) != 0 && ok) {
        ok = false;
        reason = ErrnoText();
    }
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(FTempName, FFileName, ec);
        if (ec) {
            ok = false;
            reason = ec.message();
        } else {
            FTempName.clear();
        }
    }
    if (!ok) {
        RemoveTemp();
        throw ECFileError(ECFileError::CannotCommit, reason);
    }
}

} // namespace xls
