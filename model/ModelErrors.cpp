/*
 * Builds the texts of the model's exceptions. The conversion errors pass the quoted input through
 * MessageExcerpt, which bounds its length. The list, project and catalogue errors compose the
 * message for the base class and also keep its parts in fields, so a handler can use them without
 * parsing the text.
 */
#include "ModelErrors.h"

#include "platform/CodePage.h"

namespace model {

std::string MessageExcerpt(std::string_view text)
{
    // A control character is shown by its code: a zero byte of a binary file
    // once ended the whole message there. Only the first characters are
    // walked: a long text is not walked whole.
    static const char hex[] = "0123456789ABCDEF";
    std::string excerpt;
    std::size_t shown = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t ch = platform::DecodeUtf8(text, pos);
        const bool control = ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
        const std::size_t width = control ? 4 : 1;
        // The test comes before the character is added, so an escape is never split: after 78
        // plain characters a tab would make 82, and the excerpt ends there. The mark comes on top
        // of the 80.
        if (shown + width > MessageExcerptLength)
            return excerpt + "…";
        if (control) {
            excerpt += "\\x";
            // A control character is at most 0x9F, so two digits are enough: 0x0A gives 0 and A.
            excerpt += hex[ch >> 4];
            excerpt += hex[ch & 0xF];
        } else {
            excerpt.append(text.substr(start, pos - start));
        }
        shown += width;
    }
    return excerpt;
}

EConvertError EConvertError::NotInteger(std::string_view text)
{
    return EConvertError("'" + MessageExcerpt(text) + "' не является целым числом");
}

EConvertError EConvertError::NotNumber(std::string_view text)
{
    return EConvertError("'" + MessageExcerpt(text) + "' не является числом");
}

EConvertError EConvertError::TooFewFields(std::string_view text, int expected, int found)
{
    return EConvertError("В строке '" + MessageExcerpt(text) + "' " + std::to_string(found) + " пол. вместо "
        + std::to_string(expected));
}

EListError::EListError(long long index)
    : EModelError("Индекс списка вне границ (" + std::to_string(index) + ")")
    , index_(index)
{
}

EProjectFileError::EProjectFileError(int lineNumber, const std::string& what)
    : EModelError(lineNumber > 0
            ? "Ошибка в файле проекта, строка " + std::to_string(lineNumber) + ": " + what
            : "Ошибка в файле проекта: " + what)
    , lineNumber_(lineNumber)
    , reason_(what)
{
}

// The base class is initialised before the members, so the message has already read fileName when
// it is moved from.
ECatalogueError::ECatalogueError(std::string fileName, int lineNumber, const std::string& what)
    : EModelError(lineNumber > 0
            ? "Файл \"" + fileName + "\", строка " + std::to_string(lineNumber) + ": " + what
            : "Файл \"" + fileName + "\": " + what)
    , fileName_(std::move(fileName))
    , lineNumber_(lineNumber)
{
}

} // namespace model
