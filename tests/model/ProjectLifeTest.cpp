// The project's life: a new project, the snapshot copy compared on closing, the
// confirmed deletes and the removal of the engine's work files.
#include "model/Project.h"

#include "ProjectFixtures.h"
#include "ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using fixtures::ScriptedUserInterface;
using model::TAnswer;
using model::TProject;
using model::TSchemeHit;

namespace {

// Adds the sample source and a small second one with a single line and section. The tests below
// rely on the sample having two lines, two modes, and three sections on its first line, the second
// of which carries a VDT.
void TwoSources(TProject& project)
{
    project.Sources.Add(fixtures::SampleSource());
    auto second = fixtures::Source("ПС Южная", 3);
    second->Lines.Add(fixtures::Line("0301", { { "0301", "1" } }));
    project.Sources.Add(std::move(second));
}

TEST(ProjectLife, ANewProjectIsEmptyWithItsWorkbook)
{
    TProject project;
    EXPECT_EQ(project.Sources.GetCount(), 0);
    EXPECT_FALSE(project.VdtMode);
    EXPECT_EQ(project.ReportCounter, 0);
    EXPECT_EQ(project.Workbook, nullptr);
    EXPECT_EQ(project.Sheet, nullptr);
    // The two pointers above are still null, yet XLSFile already offers a workbook with one sheet.
    EXPECT_EQ(project.XLSFile().Workbook().Sheets().Count(), 1);
    // Without a user interface nothing is ever confirmed.
    TwoSources(project);
    // No user interface has been set, so the question counts as refused and the source stays.
    // Clear, by contrast, asks nothing.
    EXPECT_FALSE(project.DeleteSource({ 0, 0, 0, 0, 0 }));
    EXPECT_EQ(project.Sources.GetCount(), 2);
    project.Clear();
    EXPECT_EQ(project.Sources.GetCount(), 0);
}

TEST(ProjectLife, TheSnapshotSharesNothingWithTheProject)
{
    TProject project;
    TwoSources(project);
    // The links are made before the copy on purpose: Assign must not carry over Parent pointers,
    // which would lead into the project's own elements.
    project.LinkParcelDrawItems();
    TProject snapshot;
    snapshot.Assign(project);
    EXPECT_TRUE(snapshot.IsEqual(project));

    // Moving a mode label in the project is a change the snapshot sees.
    auto& label = *project.Sources.Items(0).ModeWorks.Items(1).DrawItem;
    label.Selected = true;
    project.MoveSelected(2, 0);
    EXPECT_FALSE(snapshot.IsEqual(project));
    // Taking back the two steps restores equality although the label is still selected, so the
    // move was the only difference that counted.
    label.X -= 2;
    EXPECT_TRUE(snapshot.IsEqual(project));

    // The snapshot outlives the project's elements: no reference into them.
    const auto& copied = snapshot.Sources.Items(0).Lines.Items(0).Parcels.Items(1).DrawItem;
    EXPECT_EQ(copied.Parent, nullptr);
    // Destroys the elements the snapshot was copied from. Linking afterwards must find the parent
    // among the snapshot's own sections.
    project.Clear();
    EXPECT_EQ(snapshot.Sources.GetCount(), 2);
    snapshot.LinkParcelDrawItems();
    EXPECT_EQ(copied.Parent, &snapshot.Sources.Items(0).Lines.Items(0).Parcels.Items(0).DrawItem);
}

// Links and selection belong to the view of the scheme, not to the stored data. If they counted,
// merely selecting something would make the project look changed on closing.
TEST(ProjectLife, IsEqualIgnoresSchemeState)
{
    TProject project;
    TwoSources(project);
    TProject snapshot;
    snapshot.Assign(project);
    project.LinkParcelDrawItems();
    project.SelectAll();
    project.Sources.Items(0).LinkDrawItems(0);
    EXPECT_TRUE(snapshot.IsEqual(project));
    EXPECT_TRUE(project.IsEqual(snapshot));
}

TEST(ProjectLife, IsEqualSeesVdtFields)
{
    TProject project;
    TwoSources(project);
    TProject snapshot;
    snapshot.Assign(project);
    project.Sources.Items(0).Lines.Items(0).Parcels.Items(1).Vdt->Setting = 4;
    EXPECT_FALSE(snapshot.IsEqual(project));
}

// One row of the table: the delete to call, the exact question it must ask, and a check that the
// element has gone. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct DeleteCase {
    const char* name;
    std::function<bool(TProject&)> remove;
    std::string question;
    std::function<bool(const TProject&)> removed;
};

class ProjectDelete : public testing::TestWithParam<DeleteCase> { };

TEST_P(ProjectDelete, AsksFirstAndRemovesOnlyOnYes)
{
    // Every answer gets a fresh project, since a Yes changes it. A No must still ask the question
    // but leave the element in place.
    for (const TAnswer answer : { TAnswer::No, TAnswer::Yes }) {
        TProject project;
        TwoSources(project);
        ScriptedUserInterface ui;
        ui.Answer(answer);
        project.SetUserInterface(ui);
        EXPECT_EQ(GetParam().remove(project), answer == TAnswer::Yes);
        // Stops the test here if no question came, because the checks below read the first event.
        ASSERT_EQ(ui.Events().size(), 1u);
        EXPECT_EQ(ui.Events()[0].call, ScriptedUserInterface::Call::YesNo);
        EXPECT_EQ(ui.Events()[0].kind, model::TMessageKind::Warning);
        EXPECT_EQ(ui.Events()[0].text, GetParam().question);
        EXPECT_EQ(GetParam().removed(project), answer == TAnswer::Yes);
    }
}

// After the first value of a hit come the indexes of source, line, section and mode, so { 0, 0, 1,
// 0, 0 } is the second line of the first source. For a section the caller supplies the name that
// goes into the question.
INSTANTIATE_TEST_SUITE_P(Table, ProjectDelete,
    testing::Values(DeleteCase { "source",
                        [](TProject& p) {
                            return p.DeleteSource({ 0, 1, 0, 0, 0 });
                        },
                        "Вы уверены, что хотите удалить источник питания?\r\n"
                        "Будут удалены все данные по подстанции и отходящим линиям.",
                        [](const TProject& p) { return p.Sources.GetCount() == 1; } },
        DeleteCase { "line",
            [](TProject& p) {
                return p.DeleteLine({ 0, 0, 1, 0, 0 });
            },
            "Вы уверены, что хотите удалить линию?\r\nБудут удалены все данные по этой линии.",
            [](const TProject& p) { return p.Sources.Items(0).Lines.GetCount() == 1; } },
        DeleteCase { "mode",
            [](TProject& p) {
                return p.DeleteModeWork({ 0, 0, 0, 0, 1 });
            },
            "Вы уверены, что хотите удалить участок резервирования?",
            [](const TProject& p) { return p.Sources.Items(0).ModeWorks.GetCount() == 1; } },
        DeleteCase { "section",
            [](TProject& p) {
                return p.DeleteParcel({ 2, 0, 0, 2, 0 }, "узел 3");
            },
            "Вы уверены, что хотите удалить узел 3 ?",
            [](const TProject& p) { return p.Sources.Items(0).Lines.Items(0).Parcels.GetCount() == 2; } }),
    [](const auto& info) { return info.param.name; });

TEST(ProjectDeletes, EmptyListsOnTheWayRemoveNothing)
{
    TProject project;
    ScriptedUserInterface ui;
    // One answer for each of the seven delete calls below. That none is left over shows that every
    // call asks first, even where there is nothing to delete.
    ui.AnswerAll(TAnswer::Yes, 7);
    project.SetUserInterface(ui);
    const TSchemeHit hit { 2, 0, 0, 0, 0 };
    EXPECT_FALSE(project.DeleteSource(hit));
    project.Sources.Add(fixtures::Source("A", 1));
    EXPECT_FALSE(project.DeleteLine(hit));
    EXPECT_FALSE(project.DeleteModeWork(hit));
    EXPECT_FALSE(project.DeleteParcel(hit, "x"));
    project.Sources.Items(0).Lines.Add(fixtures::Line("0101"));
    EXPECT_FALSE(project.DeleteParcel(hit, "x"));
    // An index past a list that is not empty is a list error, after the question.
    EXPECT_THROW(project.DeleteLine({ 1, 0, 5, 0, 0 }), model::EListError);
    EXPECT_TRUE(project.DeleteSource(hit));
    EXPECT_EQ(ui.UnusedAnswers(), 0);
}

// Deleting does not repair names that refer to the deleted element. Only the parent links are
// brought up to date, without another call to LinkParcelDrawItems, so no section keeps a pointer
// to the one removed.
TEST(ProjectDeletes, NothingElseIsAdjusted)
{
    TProject project;
    TwoSources(project);
    ScriptedUserInterface ui;
    ui.AnswerAll(TAnswer::Yes, 2);
    project.SetUserInterface(ui);
    project.LinkParcelDrawItems();
    // Deleting line 0202 keeps the mode that names it; deleting section "0201-1"
    // keeps the sections starting at "1", which lose their parent.
    ASSERT_TRUE(project.DeleteLine({ 1, 0, 1, 0, 0 }));
    EXPECT_EQ(project.Sources.Items(0).ModeWorks.Items(1).To, "0202");
    ASSERT_TRUE(project.DeleteParcel({ 2, 0, 0, 0, 0 }, "1"));
    const auto& parcels = project.Sources.Items(0).Lines.Items(0).Parcels;
    ASSERT_EQ(parcels.GetCount(), 2);
    EXPECT_EQ(parcels.Items(0).StartName, "1");
    EXPECT_EQ(parcels.Items(0).DrawItem.Parent, nullptr);
}

TEST(ProjectDeletes, DeleteWorkFilesRemovesTheEngineFilesOnly)
{
    const auto folder = fixtures::TempPath("o10_work_files");
    // Clears what an interrupted run with the same process number may have left, as the final
    // listing must match exactly.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : { "ip", "REG", "PRINT", "lin", "print.tmp", "err.txt", "spravp.dat" })
        std::ofstream(folder / name) << "x";
    // Needs a file system that tells "Lin" from the file "lin" created above.
    std::filesystem::create_directories(folder / "Lin" / "sub"); // a folder is not a work file
    TProject::DeleteWorkFiles(folder);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // The directory is listed in no particular order. Sorting goes by byte value, so the capital
    // in "Lin" puts it first.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "Lin", "err.txt", "print.tmp", "spravp.dat" }));
    TProject::DeleteWorkFiles(folder); // nothing left to remove: no error
    TProject::DeleteWorkFiles(folder / "missing");
    std::filesystem::remove_all(folder);
}

} // namespace
