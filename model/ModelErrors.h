#pragma once
// Exceptions of the model. Callers (the windows) catch them at the edge of an
// action and show the message; the texts are the program's own, in Russian.

#include <stdexcept>
#include <string>
#include <string_view>

namespace model {

// A text of a file or of the user quoted in a message: at most
// MessageExcerptLength characters, longer ones cut with "…", control
// characters shown as "\xNN" (four characters each). A whole line of
// megabytes once made a message box taller than the screen and froze the
// program while it was laid out.
constexpr std::size_t MessageExcerptLength = 80;
std::string MessageExcerpt(std::string_view text);

class EModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should be a number or an integer is not one, or a record has too
// few fields.
class EConvertError : public EModelError {
public:
    using EModelError::EModelError;

    static EConvertError NotInteger(std::string_view text);
    static EConvertError NotNumber(std::string_view text);
    static EConvertError TooFewFields(std::string_view text, int expected, int found);
};

// An index outside a list.
class EListError : public EModelError {
public:
    explicit EListError(long long index);
    long long Index() const { return index_; }

private:
    long long index_;
};

// A project file that cannot be read, or a project that cannot be written
// without corrupting the file.
class EProjectFileError : public EModelError {
public:
    // `lineNumber` is the line of the file at fault, from 1; 0 when the error is
    // not tied to a line.
    EProjectFileError(int lineNumber, const std::string& what);
    int LineNumber() const { return lineNumber_; }
    // The reason alone, without the line.
    const std::string& Reason() const { return reason_; }

private:
    int lineNumber_;
    std::string reason_;
};

// A catalogue file that cannot be read or written as it is.
class ECatalogueError : public EModelError {
public:
    ECatalogueError(std::string fileName, int lineNumber, const std::string& what);
    const std::string& FileName() const { return fileName_; }
    // The line of the file at fault, from 1; 0 when the error is not tied to one.
    int LineNumber() const { return lineNumber_; }

private:
    std::string fileName_;
    int lineNumber_;
};

} // namespace model
