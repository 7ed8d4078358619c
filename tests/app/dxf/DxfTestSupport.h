#pragma once
// Reading back the groups of a drawing the writer made: enough to look at its
// entities in a test without another program.

#include "platform/CodePage.h"
#include "platform/Numbers.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dxf_fixtures {

struct Entity {
    std::string Type;
    std::vector<std::pair<int, std::string>> Groups; // values in UTF-8

    // The value of the first group with this code; empty when there is none.
    std::string Value(int code) const
    {
        for (const auto& [c, v] : Groups)
            if (c == code)
                return v;
        return {};
    }
    bool Has(int code) const
    {
        for (const auto& group : Groups)
            if (group.first == code)
                return true;
        return false;
    }
    double Number(int code) const { return platform::ParseFloat(Value(code)).value_or(-1e300); }
    int Color() const { return Has(62) ? std::stoi(Value(62)) : -1; }
};

// The (code, value) pairs of the file, values converted from CP1251.
inline std::vector<std::pair<int, std::string>> Groups(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string_view::npos)
            break;
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    std::vector<std::pair<int, std::string>> groups;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        groups.emplace_back(std::stoi(lines[i]), platform::ToUtf8(lines[i + 1], platform::CodePage::Cp1251));
    return groups;
}

// The entities of the ENTITIES section, in order.
inline std::vector<Entity> Entities(std::string_view bytes)
{
    std::vector<Entity> entities;
    for (const auto& [code, value] : Groups(bytes)) {
        if (code == 0) {
            if (value == "SECTION" || value == "ENDSEC" || value == "EOF")
                continue;
            entities.push_back({ value, {} });
        } else if (!entities.empty()) {
            entities.back().Groups.emplace_back(code, value);
        }
    }
    return entities;
}

inline std::vector<Entity> OfType(const std::vector<Entity>& entities, std::string_view type)
{
    std::vector<Entity> out;
    for (const Entity& e : entities)
        if (e.Type == type)
            out.push_back(e);
    return out;
}

// The drawing's header as Joined gives it, with its "|" after.
inline const std::string HeaderJoined
    = "0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|9|$DWGCODEPAGE|3|ANSI_1251|0|ENDSEC|";

// The file's text as lines joined by "|", CR LF checked: "0|SECTION|2|ENTITIES|...".
inline std::string Joined(std::string_view bytes)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string_view::npos)
            return out + "<no CR LF at the end>";
        if (!out.empty())
            out += '|';
        out += platform::ToUtf8(bytes.substr(pos, end - pos), platform::CodePage::Cp1251);
        pos = end + 2;
    }
    return out;
}

} // namespace dxf_fixtures
