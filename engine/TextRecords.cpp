/*
 * Cuts text held in memory into records that are views of it, so the bytes must outlive them.
 */
#include "engine/TextRecords.h"

namespace ovt10 {

bool RecordReader::Next(std::string_view& record)
{
    if (pos_ >= bytes_.size())
        return false;
    const std::size_t lf = bytes_.find('\n', pos_);
    const std::size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
    std::string_view line = bytes_.substr(pos_, end - pos_);
    // The CR goes before the cut to 80 characters, so it never takes up a column of the record.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    pos_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
    record = line.substr(0, kRecordWidth);
    ++count_;
    return true;
}

std::size_t TrimmedLength(std::string_view record)
{
    std::size_t n = record.size();
    while (n > 0 && record[n - 1] == ' ')
        --n;
    return n;
}

} // namespace ovt10
