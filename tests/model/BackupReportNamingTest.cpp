// Back-up modes through the real engine, named from the model: for sources 2
// to 9 the line codes (201 ... 916) lie among the node numbers, and a node
// whose number equals either line's code, or whose text equals a line's name,
// is still named after its own point. Only the dead end that the reversed head
// section of the to-line leaves is named after that line.
#include "FirstInstallBooks.h"
#include "ScriptedUserInterface.h"

#include "model/Project.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using NamePair = std::pair<std::string, std::string>;

// A section by its points; the line head is the line's own name.
struct Points {
    std::string start;
    std::string end;
};

// A line of `count` sections in a chain: head, p1, p2, ...
std::vector<Points> Chain(const std::string& head, const std::string& prefix, int count)
{
    std::vector<Points> points;
    for (int j = 1; j <= count; ++j)
        points.push_back({ j == 1 ? head : prefix + std::to_string(j - 1), prefix + std::to_string(j) });
    return points;
}

struct NamingCase {
    const char* name;
    int source; // the number of the source that owns both lines
    std::string fromName, toName;
    std::vector<Points> from, to;
    std::string linkStart, linkEnd;
};

void PrintTo(const NamingCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<NamingCase> Cases()
{
    std::vector<NamingCase> cases;
    // Source 2, two lines of 150: the to-line's nodes 201 and 202 (its 50th
    // and 51st points) equal the two line codes.
    cases.push_back({ "Source2Lines150And150", 2, "Л1", "Л2", Chain("Л1", "a", 150), Chain("Л2", "b", 150),
        "a150", "b150" });
    // Source 2, 210 + 5: the from-line's nodes 201 and 202.
    cases.push_back(
        { "Source2Lines210And5", 2, "Л1", "Л2", Chain("Л1", "a", 210), Chain("Л2", "b", 5), "a210", "b5" });
    // Source 3: the to-line's last node, 301, equals the from-line's code.
    cases.push_back({ "Source3Lines150And150", 3, "Л1", "Л2", Chain("Л1", "a", 150), Chain("Л2", "b", 150),
        "a150", "b150" });
    // Source 1 (codes 3101, 3102) and 9 (901, 902): no node reaches a code.
    cases.push_back({ "Source1Lines150And150", 1, "Л1", "Л2", Chain("Л1", "a", 150), Chain("Л2", "b", 150),
        "a150", "b150" });
    cases.push_back({ "Source9Lines150And150", 9, "Л1", "Л2", Chain("Л1", "a", 150), Chain("Л2", "b", 150),
        "a150", "b150" });
    // A branch of the to-line from its first point (node K + 1) to node 202,
    // the to-line's code: the same two numbers as the dead end's row.
    {
        NamingCase c { "Source2BranchShapedLikeTheDeadEnd", 2, "Л1", "Л2", Chain("Л1", "a", 150),
            Chain("Л2", "b", 49), "a150", "b49" };
        c.to.push_back({ "b1", "x" });
        cases.push_back(c);
    }
    // Points whose texts are the line names "1" and "2" (source 1).
    cases.push_back(
        { "PointsNamedLikeTheLines", 1, "1", "2", { { "1", "2" }, { "2", "ТП-11" }, { "ТП-11", "ТП-12" } },
            { { "2", "1" }, { "1", "ТП-21" } }, "ТП-12", "ТП-21" });
    return cases;
}

std::unique_ptr<model::TLine> MakeLine(const std::string& name, const std::vector<Points>& points)
{
    auto line = std::make_unique<model::TLine>();
    line->Name = name;
    for (const Points& p : points) {
        auto parcel = std::make_unique<model::TParcel>();
        parcel->StartName = p.start;
        parcel->EndName = p.end;
        parcel->Length = 0.1;
        parcel->Wire = "АС-70";
        parcel->Power = 10;
        parcel->Category = "1";
        line->Parcels.Add(std::move(parcel));
    }
    return line;
}

class BackupReportNaming : public testing::TestWithParam<NamingCase> { };

TEST_P(BackupReportNaming, EveryRowIsNamedFromTheModel)
{
    const NamingCase& c = GetParam();
    fixtures::FirstInstallBooks books;
    fixtures::ScriptedUserInterface ui;
    model::TProject project;
    project.SetUserInterface(ui);
    const fs::path work = fs::temp_directory_path() / ("backup-naming-" + std::to_string(::getpid()));
    fs::create_directories(work);
    project.Engine.WorkFolderParent = work;

    auto source = std::make_unique<model::TSource>();
    source->Name = "ПС";
    source->Number = c.source;
    source->U = 10;
    source->RMax = 0.5;
    source->XMax = 1.2;
    source->RMin = 0.8;
    source->XMin = 2.1;
    source->Lines.Add(MakeLine(c.fromName, c.from));
    source->Lines.Add(MakeLine(c.toName, c.to));
    auto mode = std::make_unique<model::TModeWork>();
    mode->From = c.fromName;
    mode->To = c.toName;
    mode->JumperStart = c.linkStart;
    mode->JumperEnd = c.linkEnd;
    mode->JumperLength = 0.5;
    mode->JumperWire = "АС-50";
    source->ModeWorks.Add(std::move(mode));
    project.Sources.Add(std::move(source));

    ASSERT_TRUE(project.OpenTemplate(work / "no-program-folder"));
    model::TSchemeHit hit;
    const bool calculated = project.CalcBackupMode(books.View, hit);
    project.EndCalculation();
    fs::remove_all(work);
    ASSERT_TRUE(calculated) << (ui.Texts(fixtures::ScriptedUserInterface::Call::Message).empty()
            ? std::string()
            : ui.Texts(fixtures::ScriptedUserInterface::Call::Message).front());

    // What a row may read: a section as it runs, a section of the to-line
    // reversed (the back-up chain), the link, and the dead end once.
    std::map<NamePair, int> allowed;
    for (const Points& p : c.from)
        ++allowed[{ p.start, p.end }];
    for (const Points& p : c.to) {
        ++allowed[{ p.start, p.end }];
        ++allowed[{ p.end, p.start }];
    }
    ++allowed[{ c.linkStart, c.linkEnd }];
    const NamePair deadEnd { c.to.front().end, c.toName };
    ++allowed[deadEnd];

    const xls::TSheet& sheet = project.XLSFile().Workbook().Sheets().GetItem(0);
    const auto text = [&](int row, int column) {
        const auto* cell = sheet.Cells().Find(row - 1, column - 1);
        return cell ? cell->GetValue().AsText() : std::string();
    };
    const int expectedRows = static_cast<int>(c.from.size() + c.to.size()) + 1;
    std::set<NamePair> seen;
    for (int row = 15; row < 15 + expectedRows; ++row) {
        const NamePair names { text(row, 1), text(row, 2) };
        SCOPED_TRACE("row " + std::to_string(row) + ": " + names.first + " → " + names.second);
        const auto it = allowed.find(names);
        ASSERT_NE(it, allowed.end());
        ASSERT_GT(it->second, 0) << "named twice";
        --it->second;
        seen.insert(names);
    }
    EXPECT_EQ(text(15 + expectedRows, 1), "");
    EXPECT_TRUE(seen.count(deadEnd));
    // Each section of the from-line and the link is there under its own names.
    for (const Points& p : c.from)
        EXPECT_TRUE(seen.count({ p.start, p.end })) << p.start << " → " << p.end;
    EXPECT_TRUE(seen.count({ c.linkStart, c.linkEnd }));
}

INSTANTIATE_TEST_SUITE_P(Table, BackupReportNaming, testing::ValuesIn(Cases()),
    [](const testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

} // namespace
