/*
 * Sends each item to a stream and to a copy in memory, tracking whether a progress mark has left
 * the line open.
 */
#include "engine/Trail.h"

#include "engine/Cp866.h"
#include "engine/TextRecords.h"

namespace ovt10 {

void Trail::Put(std::string_view bytes)
{
    if (closed_)
        return;
    // The copy grows even when there is no stream.
    bytes_ += bytes;
    if (out_) {
        out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out_->flush();
    }
}

void Trail::Mark(std::string_view text)
{
    Put(Utf8ToCp866(text));
    lineOpen_ = true;
}

void Trail::Message(std::string_view text)
{
    Put(" " + Utf8ToCp866(text) + "\r\n");
    lineOpen_ = false;
}

void Trail::Echo(std::string_view record)
{
    if (lineOpen_)
        Put("\r\n");
    Put(" " + std::string(TrimRight(record)) + "\r\n");
    lineOpen_ = false;
}

void Trail::Close()
{
    if (closed_)
        return;
    // Ends the line before closed_ is set, since Put drops whatever comes after that.
    if (lineOpen_)
        Put("\r\n");
    lineOpen_ = false;
    closed_ = true;
    out_.reset();
}

void Stop(Trail& trail, int code, std::string_view message)
{
    trail.Message(message);
    throw EngineStop { code };
}

} // namespace ovt10
