#pragma once
// Text input as the engine reads it: one record per line, at most 80 characters.

#include <cstddef>
#include <string_view>

namespace ovt10 {

// Width of every text record the engine reads ("(A80)").
inline constexpr std::size_t kRecordWidth = 80;

// Walks the lines of a text file held in memory. A record is the first 80
// characters of a line (a longer line is cut, the rest of it skipped); a
// shorter record stands for one filled with blanks. Lines end at LF, with an
// optional CR before it; a last line without a line end is still a record
// (its CR, if any, dropped too).
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes)
        : bytes_(bytes)
    {
    }

    // The next record; false at the end of the file.
    bool Next(std::string_view& record);

    // Records handed out so far.
    int Count() const { return count_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int count_ = 0;
};

// Length of a record without its trailing blanks (LEN_TRIM).
std::size_t TrimmedLength(std::string_view record);

// True when the record is blank to its end.
inline bool IsBlankRecord(std::string_view record)
{
    return TrimmedLength(record) == 0;
}

// The record without its trailing blanks.
inline std::string_view TrimRight(std::string_view record)
{
    return record.substr(0, TrimmedLength(record));
}

} // namespace ovt10
