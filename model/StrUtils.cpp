/*
 * Helpers for splitting, wrapping, padding and checking text, and for reading numbers from text
 * and from the lines of a file. Lengths that matter for layout are counted in UTF-8 characters,
 * while searches for separators and blanks go byte by byte. StrToInt and StrToFloat turn a failed
 * parse into EConvertError, and the line readers and code formatters that call them pass it on to
 * their caller.
 */
#include "StrUtils.h"

#include "model/ModelErrors.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"

#include <cstdlib>

namespace model {

// Runs of separators count as one, and those at either end give no empty pieces: ";a;;b;" split at
// ";" gives "a" and "b". Text that is empty or all separators gives an empty array.
TStrArray SplitToStrArray(std::string_view S, char Sep)
{
    TStrArray result(1);
    std::size_t i = 0;
    while (i < S.size() && S[i] == Sep)
        ++i;
    for (; i < S.size(); ++i) {
        const char ch = S[i];
        if (ch != Sep) {
            result.back().push_back(ch);
        } else if (i + 1 >= S.size() || S[i + 1] != Sep) {
            // Only the last separator of a run opens a new piece. One at the very end of the text
            // opens an empty piece too, which is removed after the loop.
            result.emplace_back();
        }
    }
    if (result.back().empty())
        result.pop_back();
    return result;
}

TStrArray WrapWords(std::string_view S, int W)
{
    const TStrArray words = SplitToStrArray(S, ' ');
    const std::size_t width = W < 0 ? 0 : static_cast<std::size_t>(W);
    TStrArray result;
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool last = i + 1 == words.size();
        const std::size_t wordLength = platform::Utf8Length(word);
        // A word as wide as the line or wider is never cut: the pending line is written out first
        // to keep the order, then the word gets a line of its own. A negative W counts as 0, so
        // each word lands here.
        if (wordLength >= width) {
            if (i > 0 && !line.empty())
                result.push_back(line);
            result.push_back(word);
            // The 1 stands for the joining blank. With W = 8, "aaa bbb cc" first makes "aaa bbb"
            // (3 + 3 + 1 = 7); "cc" would need 10, so it starts the next line. An empty line
            // cannot be pushed here, because the word is already known to be shorter than the
            // width.
            line.clear();
        } else if (platform::Utf8Length(line) + wordLength + 1 > width) {
            result.push_back(line);
            if (last)
                result.push_back(word);
            line = word;
        } else {
            line = line.empty() ? word : line + " " + word;
            if (last)
                result.push_back(line);
        }
    }
    return result;
}

std::string FileBaseName(std::string_view FileName)
{
    const std::size_t slash = FileName.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? FileName : FileName.substr(slash + 1);
    // The name ends at its first dot, not its last: "C:\data\net.v2.txt" gives "net".
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string CollapseBlanks(std::string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // Compared with what was already written, so a run shrinks to one blank, also at the start
        // or end. Other white space is copied unchanged.
        if (Text[i] == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out.push_back(Text[i]);
    }
    return out;
}

std::string RemoveBlanks(std::string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (char c : Text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

std::string PadRight(std::string_view Text, std::size_t width)
{
    std::string out(Text);
    // Counted in characters, because a Cyrillic letter takes two bytes and a byte count would pad
    // too little. Text already wide enough is returned uncut.
    const std::size_t length = platform::Utf8Length(Text);
    if (length < width)
        out.append(width - length, ' ');
    return out;
}

std::string PadRight21(std::string_view Text)
{
    return PadRight(Text, 21);
}

namespace {

std::string TwoDigits(long long value)
{
    std::string text = std::to_string(value);
    if (text.size() == 1)
        text.insert(text.begin(), '0');
    return text;
}

} // namespace

std::string LineCodeText(std::string_view T)
{
    if (T.empty())
        return std::string(T);
    const long long n = StrToInt(T);
    // The last two digits are the line and those before them the source: "512" becomes "05" and
    // "12", so "0512".
    return TwoDigits(n / 100) + TwoDigits(n % 100);
}

std::string Trim(std::string_view Text)
{
    std::size_t begin = 0;
    std::size_t end = Text.size();
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative there
    // and be trimmed as blanks.
    while (begin < end && static_cast<unsigned char>(Text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(Text[end - 1]) <= ' ')
        --end;
    return std::string(Text.substr(begin, end - begin));
}

std::string NormalizeIntText(std::string_view Text)
{
    std::string trimmed = Trim(Text);
    if (trimmed.empty())
        return trimmed;
    // Equal numbers come out as the same text however they were written; text that does not parse
    // is kept, only trimmed, and raises no error.
    if (const auto value = platform::ParseInt32(trimmed))
        return std::to_string(*value);
    return trimmed;
}

std::string CategoryText(std::string_view T)
{
    if (T.empty())
        return std::string(T);
    // Widened first, since the absolute value of the smallest int does not fit an int. A value of
    // -3012 gives "12", while 2999 stays as it is.
    long long n = std::llabs(static_cast<long long>(StrToInt(T)));
    if (n >= 3000)
        n -= 3000;
    return std::to_string(n);
}

void SplitAtBlanks(std::string_view S, TStrArray& A, int& K)
{
    A.clear();
    K = 0;
    std::string rest = platform::Utf8Mid(S, 1);
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) {
            A.push_back(rest);
            return;
        }
        // Each piece keeps its blank, so the pieces joined give the text again. K counts the
        // blanks: "ab c" gives "ab " and "c" with K = 1, and "ab " gives one piece, also with K =
        // 1.
        A.push_back(rest.substr(0, blank + 1));
        rest.erase(0, blank + 1);
        ++K;
    }
}

std::string StoredTextProblem(std::string_view Text, std::string_view forbidden)
{
    if (Text.find_first_of("\r\n") != std::string_view::npos)
        return "текст \"" + MessageExcerpt(Text) + "\" содержит перевод строки";
    // Signs are tried one byte at a time in the order given, so `forbidden` must hold ASCII
    // characters; the first one found is reported.
    for (char c : forbidden)
        if (Text.find(c) != std::string_view::npos)
            return "текст \"" + MessageExcerpt(Text) + "\" содержит знак \"" + std::string(1, c) + "\"";
    return {};
}

int StrToInt(std::string_view Text)
{
    if (const auto value = platform::ParseInt32(Text))
        return *value;
    throw EConvertError::NotInteger(Text);
}

double StrToFloat(std::string_view Text)
{
    if (const auto value = platform::ParseFloat(Text))
        return *value;
    throw EConvertError::NotNumber(Text);
}

std::string FloatToStr(double Value)
{
    return platform::FloatToStr(Value);
}

std::string ReadStrLine(platform::TextReader& F)
{
    return F.ReadLine();
}

std::string ReadDotLine(platform::TextReader& F)
{
    std::string line = F.ReadLine();
    for (char& c : line)
        if (c == ',')
            c = '.';
    return line;
}

int ReadIntLine(platform::TextReader& F)
{
    return StrToInt(F.ReadLine());
}

double ReadFloatLine(platform::TextReader& F)
{
    // Going through ReadDotLine lets a file use either decimal sign: "0,4" is parsed as "0.4".
    // StrToFloat itself replaces no comma.
    return StrToFloat(ReadDotLine(F));
}

std::string GetAboutContactText(bool Short, bool english)
{
    std::string text = english ? "Ortamir10: calculation of 6-20 kV distribution networks."
                               : "Ortamir10: расчёт распределительных сетей 6-20 кВ.";
    if (Short)
        return text;
    text += "\r\nРежимы работы, нагрузки, потери напряжения и токи короткого замыкания.";
    text += "\r\nЗамечания и вопросы направляйте разработчикам программы.";
    return text;
}

} // namespace model
