#pragma once
// The progress and error trail "err.txt": CP866 text, CR LF line ends.
//
// The engine writes two kinds of items to it. A progress mark ("***",
// "rs1006") continues the current line without ending it. A message is written
// list-directed: one blank, the text, and the end of the line; after a progress
// mark it continues that mark's line, so a stage that stops leaves its "***"
// followed by its message. Lines are flushed as they are written, so the trail
// of a run that dies stays readable.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace ovt10 {

class Trail {
public:
    // Writes to `out`, which may be null (the trail is then dropped).
    explicit Trail(std::unique_ptr<std::ostream> out)
        : out_(std::move(out))
    {
    }
    ~Trail() { Close(); }
    Trail(const Trail&) = delete;
    Trail& operator=(const Trail&) = delete;

    // A progress item (UTF-8), continuing the current line.
    void Mark(std::string_view text);

    // A list-directed message (UTF-8): " " + text, then the line ends.
    void Message(std::string_view text);

    // A record echoed as it was read ("(1X,80A)"): one blank and the record up to
    // its last non-blank, bytes unchanged.
    void Echo(std::string_view record);

    // Ends an open line; further writes are dropped.
    void Close();

    // The bytes written so far (tests).
    const std::string& Bytes() const { return bytes_; }

private:
    void Put(std::string_view bytes);

    std::unique_ptr<std::ostream> out_;
    std::string bytes_;
    bool lineOpen_ = false;
    bool closed_ = false;
};

// A stop of the engine with its exit code; the stage has written its message.
struct EngineStop {
    int code;
};

// Writes the message to the trail and stops the engine with the code.
[[noreturn]] void Stop(Trail& trail, int code, std::string_view message);

} // namespace ovt10
