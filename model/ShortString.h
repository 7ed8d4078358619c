#pragma once
// A text field that holds at most N characters, as the original's fixed-size
// strings do: storing a longer text keeps its first N characters. Characters,
// not UTF-8 bytes, are counted (the original holds one byte a character).

#include "platform/CodePage.h"

#include <ostream>
#include <string>
#include <string_view>

namespace model {

template<std::size_t N> class ShortString {
public:
    static constexpr std::size_t MaxLength = N;

    ShortString() = default;
    ShortString(std::string_view text)
        : text_(platform::Utf8Left(text, N))
    {
    }
    ShortString(const char* text)
        : ShortString(std::string_view(text))
    {
    }
    ShortString(const std::string& text)
        : ShortString(std::string_view(text))
    {
    }

    ShortString& operator=(std::string_view text)
    {
        text_ = platform::Utf8Left(text, N);
        return *this;
    }
    ShortString& operator=(const char* text) { return *this = std::string_view(text); }
    ShortString& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }
    bool empty() const { return text_.empty(); }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.text_ == b.text_; }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const ShortString& a, const std::string& b) { return a.text_ == b; }
    friend bool operator==(const ShortString& a, const char* b) { return a.text_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const ShortString& a) { return out << a.text_; }
    friend std::string operator+(const ShortString& a, std::string_view b)
    {
        return a.text_ + std::string(b);
    }
    friend std::string operator+(std::string_view a, const ShortString& b)
    {
        return std::string(a) + b.text_;
    }

private:
    std::string text_;
};

} // namespace model
