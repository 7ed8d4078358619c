#include "ModelErrors.h"

#include "platform/CodePage.h"

namespace model {

std::string MessageExcerpt(std::string_view text)
{
    // Only the first characters are counted: a long text is not walked whole.
    std::size_t pos = 0;
    for (std::size_t n = 0; n < MessageExcerptLength && pos < text.size(); ++n)
        platform::DecodeUtf8(text, pos);
    if (pos >= text.size())
        return std::string(text);
    return std::string(text.substr(0, pos)) + "…";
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

ECatalogueError::ECatalogueError(std::string fileName, int lineNumber, const std::string& what)
    : EModelError(lineNumber > 0
            ? "Файл \"" + fileName + "\", строка " + std::to_string(lineNumber) + ": " + what
            : "Файл \"" + fileName + "\": " + what)
    , fileName_(std::move(fileName))
    , lineNumber_(lineNumber)
{
}

} // namespace model
