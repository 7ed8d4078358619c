// The data page: the grids filled from the model, the add, edit and delete
// actions with their dialogs, confirmations and prerequisite messages, the
// selected rows kept within their lists, and the header resize rules.
#include "app/datapage/DataPage.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcComboBox.h"
#include "controls/drawing/VcColors.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/labels/VcLabel.h"
#include "model/Project.h"
#include "tests/app/ScriptedUser.h"

#include <QAccessible>
#include <QApplication>
#include <QLineSeries>
#include <QTest>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Each test gets an empty project, a page showing it and a count of the page's change reports. The
// base fixture supplies the dialogs, the runner that plays scripts into them, the message log with
// its prepared answers, and the choosers. Tests queue scripts first and then trigger an action,
// because the dialogs are answered while the action is running.
class DataPage : public TElementDialogsTest {
protected:
    // The base goes first, since the page is built on the dialogs_ that must already exist by
    // then.
    void SetUp() override
    {
        TElementDialogsTest::SetUp();
        page_ = std::make_unique<app::TDataPage>(*dialogs_);
        page_->resize(875, 600);
        page_->SetProject(&project_);
        // Hooked up after SetProject, so changes_ starts at zero whatever the first filling of the
        // page reports.
        page_->OnChanged = [this] { ++changes_; };
    }
    void TearDown() override
    {
        // The page was given a reference to *dialogs_, so it is destroyed before them. The project
        // is a plain member and outlives both.
        page_.reset();
        dialogs_.reset();
    }

    // A script for the next dialog shown: cast to its type, fill, press OK.
    template<class D> void Next(std::function<void(D&)> fill, bool ok = true)
    {
        // The script runs long after Next has returned, so fill and ok are captured by value.
        // Scripts are appended, so several calls to Next line up for several dialogs.
        runner_.scripts.push_back([fill, ok](QDialog& dialog) {
            // A failed ASSERT leaves only this lambda: with a dialog of another type neither fill
            // nor the click takes place, and the test itself goes on.
            auto* d = dynamic_cast<D*>(&dialog);
            ASSERT_NE(d, nullptr) << "another dialog was shown";
            fill(*d);
            // The casts give both arms of the conditional one type.
            Click(ok ? static_cast<QWidget*>(d->Buttons.Ok) : static_cast<QWidget*>(d->Buttons.Cancel));
        });
    }
    // Builds a source straight in the model, without dialogs. Lines are named "1", "2" and so on,
    // and the sections of a line form a chain that starts at the line's name: line "2" with three
    // sections gets 2 to 1, 1 to 2 and 2 to 3. The modes start from line "1" and have no To, even
    // when the source has no line.
    model::TSource& AddSource(const char* name, int lines, int sectionsPerLine, int modes = 0)
    {
        auto s = std::make_unique<model::TSource>();
        s->Name = name;
        // Numbered like a source made through the page, one past the largest number in use, so the
        // first source of a test is number 1.
        s->Number = sources_.MaxNumber() + 1;
        for (int l = 0; l < lines; ++l) {
            auto line = std::make_unique<model::TLine>();
            line->Name = std::to_string(l + 1);
            for (int p = 0; p < sectionsPerLine; ++p) {
                auto parcel = std::make_unique<model::TParcel>();
                parcel->StartName = p == 0 ? line->Name.str() : std::to_string(p);
                parcel->EndName = std::to_string(p + 1);
                parcel->Length = 1;
                line->Parcels.Add(std::move(parcel));
            }
            s->Lines.Add(std::move(line));
        }
        for (int m = 0; m < modes; ++m) {
            auto mode = std::make_unique<model::TModeWork>();
            mode->From = "1";
            s->ModeWorks.Add(std::move(mode));
        }
        sources_.Add(std::move(s));
        // The model was changed behind the page's back, so the grids must be refilled before a
        // test reads or clicks them. This does not count as a change: the delete test still
        // expects changes_ to be 0 after two calls.
        page_->RefreshDataPage();
        return sources_.Items(sources_.GetCount() - 1);
    }
    // Unlike AddSource this does not refresh the page, so the tests call RefreshDataPage after
    // their last mode.
    static void AddMode(model::TSource& source, const char* from, const char* to = "")
    {
        auto mode = std::make_unique<model::TModeWork>();
        mode->From = from;
        mode->To = to;
        source.ModeWorks.Add(std::move(mode));
    }
    // Runs the line action with its dialog given `typed` as the line's number
    // and OK pressed; true when the dialog stayed open (OK refused it).
    bool LineDialogStaysOpen(QAction* action, const char* typed)
    {
        // Captured by reference by the script below, which is possible because the script runs
        // inside trigger(), before this method returns.
        bool stayedOpen = false;
        runner_.scripts.push_back([&](QDialog& dialog) {
            // A cast to a reference throws when another dialog is shown, so the typed text cannot
            // end up in the wrong one.
            auto& d = dynamic_cast<app::TFormLine&>(dialog);
            d.LineName->SetText(QString::fromUtf8(typed));
            Click(d.Buttons.Ok);
            // Read straight after the click: an accepted OK has hidden the dialog by now, a
            // refused one has left it on the screen.
            stayedOpen = d.isVisible();
        });
        // Cleared here so that afterwards the log holds the messages of this one run and can be
        // compared as a whole.
        messages_.log.clear();
        action->trigger();
        return stayedOpen;
    }
    TAlignedStringGrid* SourcesGrid() { return page_->FrameSourse->Grid; }
    TAlignedStringGrid* LinesGrid() { return page_->FrameParcel->LinesGrid; }
    TAlignedStringGrid* ParcelGrid() { return page_->FrameParcel->ParcelGrid; }
    TAlignedStringGrid* ModesGrid() { return page_->FrameModeWork->ModeWorkGrid; }
    // One grid row as text, in column order, so that a test compares all the cells at once.
    static QStringList Row(TAlignedStringGrid* grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->GetColCount(); ++c)
            cells << grid->GetCells(c, row);
        return cells;
    }

    model::TProject project_;
    // Bound to a part of project_, which therefore has to be declared before it.
    model::TSourceList& sources_ = project_.Sources;
    std::unique_ptr<app::TDataPage> page_;
    int changes_ = 0;
};

// Walks from an empty project to a complete one: source, line, two sections and a mode. Every step
// relies on the element made by the one before it, so the order cannot be changed.
TEST_F(DataPage, ANewUsersPath)
{
    // A source.
    Next<app::TFormSource>([](app::TFormSource& d) {
        d.Name->SetText("ПС-1");
        d.Napr->SetText("10");
        d.R_Max->SetValue(0.5);
        d.X_Max->SetValue(1.2);
        d.R_Min->SetValue(0.7);
        d.X_Min->SetValue(1.5);
    });
    page_->FrameSourse->ActSourceCreate->trigger();
    ASSERT_EQ(sources_.GetCount(), 1);
    EXPECT_EQ(Row(SourcesGrid(), 0), QStringList({ "ПС-1", "10", "0.5", "1.2", "0.7", "1.5" }));
    EXPECT_EQ(sources_.Items(0).Number, 1);

    // A line, prefilled "1".
    QString prefilled;
    // Only reads the prefilled number; the OK that Next presses then accepts it unchanged.
    Next<app::TFormLine>([&](app::TFormLine& d) { prefilled = d.LineName->GetText(); });
    page_->FrameParcel->ActLineCreate->trigger();
    EXPECT_EQ(prefilled, "1");
    EXPECT_EQ(Row(LinesGrid(), 0), QStringList({ "1" }));

    // The first section starts at the line head; its start cannot be chosen.
    choosers_.wires.push_back(std::string("АС-50    "));
    // Both scripted choices carry blanks around the name. The section's row below expects "АС-50"
    // and "ТМ-250", so the blanks must be gone by the time the names reach the grid.
    choosers_.trans.push_back(std::string(" ТМ-250"));
    int chartPoints = 0;
    Next<app::TFormParcel>([&](app::TFormParcel& d) {
        EXPECT_FALSE(d.L_Begin->isEnabled());
        EXPECT_EQ(d.L_Begin->GetText(), "1");
        d.L_End->SetText("1-1");
        d.Dlina->SetValue(1.5);
        d.ProvodButEdit->ButtonClick();
        d.Max_Nagr->SetValue(250);
        d.TransButEdit->ButtonClick();
        d.Gr_Nagr->ButtonClick(); // the chooser, scripted below
    });
    Next<app::TFormElDemand>([&](app::TFormElDemand& d) {
        // Selects row 5 before OK; the section's fifth cell is then expected to read "5".
        d.Grid->SetRow(5);
        chartPoints = d.Series->count();
    });
    // The chooser is shown from inside the section dialog: scripts go in the
    // order the dialogs are shown.
    page_->FrameParcel->ActParcelCreate->trigger();
    EXPECT_EQ(chartPoints, 12);
    // An ASSERT, because the following steps would work on a section that does not exist.
    ASSERT_EQ(sources_.Items(0).Lines.Items(0).Parcels.GetCount(), 1);
    EXPECT_EQ(Row(ParcelGrid(), 0), QStringList({ "1", "1-1", "1.5", "АС-50", "5", "250", "ТМ-250", "" }));

    // A second section: the start chooser is open; a duplicate end is refused.
    Next<app::TFormParcel>([&](app::TFormParcel& d) {
        EXPECT_TRUE(d.L_Begin->isEnabled());
        d.L_End->SetText("1-1");
        // This click is the test's own and is refused, since the first section already ends at
        // "1-1". The same script then corrects the end, and the OK pressed by Next after fill
        // closes the dialog.
        Click(d.Buttons.Ok);
        EXPECT_TRUE(d.isVisible());
        d.L_End->SetText("1-2");
        d.L_Begin->SetText("1");
        d.ProvodButEdit->SetText("АС-35");
    });
    page_->FrameParcel->ActParcelCreate->trigger();
    EXPECT_TRUE(messages_.Texts().contains("С таким наименованием конца уже есть участки на данной линии."));
    EXPECT_EQ(Row(ParcelGrid(), 1).mid(0, 2), QStringList({ "1", "1-2" }));
    // The new section becomes the selected row.
    EXPECT_EQ(ParcelGrid()->GetRow(), 1);

    // A back-up mode from the selected line.
    Next<app::TFormModeWork>([](app::TFormModeWork& d) {
        EXPECT_EQ(d.L_begin->GetText(), "1");
        // Start and end are the same line here: the mode joins two nodes of line "1", the ends of
        // its two sections.
        d.L_End->SetText("1");
        d.Uzel_Begin->SetText("1-1");
        d.Uzel_End->SetText("1-2");
    });
    page_->FrameModeWork->ActModeWorkCreate->trigger();
    ASSERT_EQ(sources_.Items(0).ModeWorks.GetCount(), 1);
    EXPECT_EQ(Row(ModesGrid(), 0), QStringList({ "1", "1", "1-1", "1-2", "0", "", "", "0" }));
    // One change for each accepted element: source, line, two sections, mode. Neither the chooser
    // opened inside the section dialog nor the refused OK adds to the count.
    EXPECT_EQ(changes_, 5);
}

// One row of the table in PrerequisiteMessages: what the project holds, the action to trigger and
// the message expected in answer.
struct Prerequisite {
    const char* name;
    // Passed on to AddSource: lines and modes are counted per source, sections per line.
    int sources, lines, sections, modes;
    // A function of the page instead of a pointer to the action, so a row of the table is not tied
    // to one page.
    QAction* (*action)(app::TDataPage&);
    const char* message; // empty: a dialog opens
};

// This function and the nine after it exist to have an address that the table can hold; each picks
// one action of the page it is given.
QAction* LineCreate(app::TDataPage& p)
{
    return p.FrameParcel->ActLineCreate;
}
QAction* LineEdit(app::TDataPage& p)
{
    return p.FrameParcel->ActLineEdit;
}
QAction* ParcelCreate(app::TDataPage& p)
{
    return p.FrameParcel->ActParcelCreate;
}
QAction* ParcelInsert(app::TDataPage& p)
{
    return p.FrameParcel->ActParcelInsert;
}
QAction* ParcelEdit(app::TDataPage& p)
{
    return p.FrameParcel->ActParcelEdit;
}
QAction* ParcelDelete(app::TDataPage& p)
{
    return p.FrameParcel->ActParcelDelete;
}
QAction* ParcelVdt(app::TDataPage& p)
{
    return p.FrameParcel->ActParcelInsertVdt;
}
QAction* ModeCreate(app::TDataPage& p)
{
    return p.FrameModeWork->ActModeWorkCreate;
}
QAction* ModeEdit(app::TDataPage& p)
{
    return p.FrameModeWork->ActModeWorkEdit;
}
QAction* ModeDelete(app::TDataPage& p)
{
    return p.FrameModeWork->ActModeWorkDelete;
}

// The prerequisites are asked for from the outside in: a source, then a line, then a section. Each
// row leaves out just the one its message names. The texts are compared exactly, and they differ
// by action: creating or inserting a section without a source answers with a full stop at the end,
// editing or deleting one without it.
TEST_F(DataPage, PrerequisiteMessages)
{
    const Prerequisite cases[] = {
        { "line create", 0, 0, 0, 0, LineCreate, "Необходимо ввести источник питания" },
        { "line edit", 0, 0, 0, 0, LineEdit, "Необходимо ввести источник питания" },
        { "section create", 0, 0, 0, 0, ParcelCreate, "Необходимо ввести источник питания." },
        { "section insert", 0, 0, 0, 0, ParcelInsert, "Необходимо ввести источник питания." },
        { "section edit", 0, 0, 0, 0, ParcelEdit, "Необходимо ввести источник питания" },
        { "section delete", 0, 0, 0, 0, ParcelDelete, "Необходимо ввести источник питания" },
        { "section create, no line", 1, 0, 0, 0, ParcelCreate, "Необходимо создать линию." },
        { "section insert, no line", 1, 0, 0, 0, ParcelInsert, "Необходимо создать линию." },
        { "section edit, no line", 1, 0, 0, 0, ParcelEdit, "Необходимо ввести линию для данного источника" },
        { "insert VDT, no line", 1, 0, 0, 0, ParcelVdt, "Необходимо ввести линию для данного источника" },
        { "mode create", 0, 0, 0, 0, ModeCreate, "Необходимо ввести источник питания" },
        { "mode create, no line", 1, 0, 0, 0, ModeCreate, "Необходимо ввести линию для данного источника" },
        { "mode create, no section", 1, 1, 0, 0, ModeCreate,
            "Необходимо ввести описание линии для данного источника" },
        { "mode edit, no section", 1, 1, 0, 1, ModeEdit,
            "Необходимо ввести описание линии для данного источника" },
        { "mode delete, no section", 1, 1, 0, 1, ModeDelete,
            "Необходимо ввести описание линии для данного источника" },
        { "mode create, all there", 1, 1, 1, 0, ModeCreate, "" },
        { "section create, all there", 1, 1, 0, 0, ParcelCreate, "" },
    };
    for (const Prerequisite& c : cases) {
        SCOPED_TRACE(c.name);
        sources_.Clear();
        // Needed for the rows with no source: AddSource, which refreshes the page by itself, is
        // not called for them, and the grids would still show the previous case.
        page_->RefreshDataPage();
        for (int s = 0; s < c.sources; ++s)
            AddSource("ПС", c.lines, c.sections, c.modes);
        messages_.log.clear();
        // The runner counts through the whole test, so each case compares with the count just
        // before its action.
        const int shown = runner_.shown;
        // The handlers run whether or not the buttons are enabled (the scheme
        // page and double clicks reach them too).
        QAction* action = c.action(*page_);
        // An explicitly disabled QAction ignores trigger(), so the handler would not be reached.
        action->setEnabled(true);
        action->trigger();
        if (*c.message) {
            EXPECT_EQ(runner_.shown, shown);
            ASSERT_FALSE(messages_.log.empty());
            EXPECT_EQ(messages_.log.back().text.toStdString(), c.message);
        } else {
            EXPECT_GT(runner_.shown, shown);
            EXPECT_TRUE(messages_.log.empty());
        }
    }
}

// First each delete is declined and must leave the model as it was, then two are confirmed to see
// where the selection goes.
TEST_F(DataPage, ConfirmedDeletesAndNoChangesNothing)
{
    // Enough of everything for source A to offer each delete something to remove; B has a single
    // line, which the last part empties.
    AddSource("A", 2, 3, 2);
    AddSource("B", 1, 1);
    struct Case {
        QAction* action;
        const char* question;
    };
    const Case cases[] = {
        { page_->FrameSourse->ActSourceDelete,
            "Вы уверены, что хотите удалить источник питания? Будут удалены все данные по подстанции и "
            "отходящим "
            "линиям." },
        { page_->FrameParcel->ActLineDelete,
            "Вы уверены, что хотите удалить линию? Будут удалены все данные по линии." },
        { page_->FrameParcel->ActParcelDelete, "Вы уверены, что хотите удалить участок линии?" },
        { page_->FrameModeWork->ActModeWorkDelete, "Вы уверены, что хотите удалить режим работы?" },
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a difference is reported for the action that caused it.
        model::TSourceList before;
        before.Assign(sources_);
        // The answer to the next confirmation: false is No. It is assigned, not appended, so
        // nothing left from an earlier case can answer this one.
        messages_.answers = { false };
        c.action->trigger();
        ASSERT_FALSE(messages_.log.empty());
        EXPECT_EQ(messages_.log.back().kind, TMessageRecord::Confirm);
        EXPECT_EQ(messages_.log.back().text.toStdString(), c.question);
        EXPECT_TRUE(sources_.IsEqual(before)) << c.question;
    }
    EXPECT_EQ(changes_, 0);

    // Yes on the last section row selects the new last row.
    ParcelGrid()->SetRow(2);
    // Line "1" of source A has sections in rows 0 to 2 and the last one is selected. After the
    // delete rows 0 and 1 remain, and the selection moves from 2 to 1.
    messages_.answers = { true };
    page_->FrameParcel->ActParcelDelete->trigger();
    EXPECT_EQ(sources_.Items(0).Lines.Items(0).Parcels.GetCount(), 2);
    EXPECT_EQ(ParcelGrid()->GetRowCount(), 2);
    // The page's own index and the grid's row are both checked, since edit and delete would hit
    // another section than the marked one if they drifted apart.
    EXPECT_EQ(page_->SelectedParcelIndex(), 1);
    EXPECT_EQ(ParcelGrid()->GetRow(), 1);

    // Deleting the only row of a grid leaves one empty row.
    SourcesGrid()->SetRow(1);
    messages_.answers = { true };
    page_->FrameParcel->ActLineDelete->trigger();
    EXPECT_EQ(sources_.Items(1).Lines.GetCount(), 0);
    EXPECT_EQ(LinesGrid()->GetRowCount(), 1);
    EXPECT_EQ(LinesGrid()->GetCells(0, 0), "");
    // With its only line gone the source has no sections to show either, so the sections grid is
    // blank as well: one row of eight empty cells.
    EXPECT_EQ(Row(ParcelGrid(), 0), QStringList(8, QString()));
}

// The selections made in a large source are beyond the ends of the small one. Of rows 4, 3 and 2
// for line, section and mode, one line, two sections and one mode leave 0, 1 and 0.
TEST_F(DataPage, SelectedRowsAreClampedWhenSwitchingSources)
{
    AddSource("Many", 5, 4, 3);
    AddSource("Few", 1, 2, 1);
    LinesGrid()->SetRow(4);
    ParcelGrid()->SetRow(3);
    ModesGrid()->SetRow(2);
    // Makes sure the rows really were selected in "Many"; without it the clamping below could pass
    // with nothing to clamp.
    ASSERT_EQ(page_->SelectedLineIndex(), 4);
    SourcesGrid()->SetRow(1);
    EXPECT_EQ(LinesGrid()->GetRowCount(), 1);
    EXPECT_EQ(page_->SelectedLineIndex(), 0);
    EXPECT_EQ(page_->SelectedModeIndex(), 0);
    // Row 3 becomes 1, the last of two sections, not 0: the selection is kept as near as the list
    // allows instead of starting over.
    EXPECT_EQ(page_->SelectedParcelIndex(), 1);
    EXPECT_EQ(ParcelGrid()->GetRowCount(), 2);
    // Edit reaches the section that is shown.
    Next<app::TFormParcel>([](app::TFormParcel& d) { EXPECT_EQ(d.L_End->GetText(), "2"); }, false);
    page_->FrameParcel->ActParcelEdit->trigger();
    // The check of the section's end sits in the script, so it counts only if the dialog was
    // really shown.
    EXPECT_EQ(runner_.shown, 1);
}

// Checks the enabled state of the actions in three projects: an empty one, one with a single
// section and no mode, and one with two sections and a mode.
TEST_F(DataPage, ActionsFollowWhatExists)
{
    auto& p = *page_->FrameParcel;
    EXPECT_TRUE(page_->FrameSourse->ActSourceCreate->isEnabled());
    EXPECT_FALSE(page_->FrameSourse->ActSourceEdit->isEnabled());
    EXPECT_FALSE(p.ActLineCreate->isEnabled());
    // Stays enabled with no source at all, unlike line creation: its handler answers with a
    // message instead, as PrerequisiteMessages checks.
    EXPECT_TRUE(p.ActLineEdit->isEnabled());
    AddSource("A", 1, 1);
    EXPECT_TRUE(p.ActParcelEdit->isEnabled());
    EXPECT_FALSE(p.ActParcelInsertVdt->isEnabled()); // one section
    EXPECT_TRUE(page_->FrameModeWork->ActModeWorkCreate->isEnabled());
    EXPECT_FALSE(page_->FrameModeWork->ActModeWorkEdit->isEnabled());
    // The page is not refreshed here, but by the AddSource that follows.
    sources_.Clear();
    AddSource("B", 1, 2, 1);
    EXPECT_TRUE(p.ActParcelInsertVdt->isEnabled());
    EXPECT_TRUE(page_->FrameModeWork->ActModeWorkEdit->isEnabled());
}

TEST_F(DataPage, VdtColumnAndInsertVdtCancelled)
{
    auto& source = AddSource("A", 1, 2);
    auto& parcels = source.Lines.Items(0).Parcels;
    // Setting holds a choice, not the number shown: 2 appears in the grid as "20".
    parcels.Items(0).AddVdt().Setting = 2;
    page_->RefreshDataPage();
    EXPECT_EQ(ParcelGrid()->GetCells(7, 0), "20");
    EXPECT_EQ(ParcelGrid()->GetCells(7, 1), "");

    // Insert VDT on a section that has one: the message, then the dialog anyway.
    Next<app::TFormParcel>([](app::TFormParcel& d) { EXPECT_TRUE(d.VdtPanelShown()); }, false);
    page_->FrameParcel->ActParcelInsertVdt->trigger();
    EXPECT_EQ(messages_.log.back().text, "Данные ВДТ на данном участке уже есть.");
    // Cancel takes back only a VDT that the action itself has added; the one that was there before
    // stays.
    EXPECT_TRUE(parcels.Items(0).HasVdt());

    // On a section without one, Cancel takes the new VDT away again.
    ParcelGrid()->SetRow(1);
    Next<app::TFormParcel>([](app::TFormParcel& d) { EXPECT_EQ(d.VdtName->GetText(), "ВДТ"); }, false);
    page_->FrameParcel->ActParcelInsertVdt->trigger();
    EXPECT_FALSE(parcels.Items(1).HasVdt());
    // The same section again, this time with OK: the VDT stays, and the chosen button shows up as
    // "15" in the grid.
    Next<app::TFormParcel>([](app::TFormParcel& d) { d.RbVdt_15->SetChecked(true); });
    page_->FrameParcel->ActParcelInsertVdt->trigger();
    ASSERT_TRUE(parcels.Items(1).HasVdt());
    EXPECT_EQ(ParcelGrid()->GetCells(7, 1), "15");
}

TEST_F(DataPage, LineNamesFollowEditsAndSourceNumbers)
{
    // The mode AddSource makes starts from line "1" of this source, so it has to follow the
    // renaming.
    auto& a = AddSource("A", 1, 1, 1);
    auto& b = AddSource("B", 0, 0);
    auto mode = std::make_unique<model::TModeWork>();
    // From names no line in the project, To names the line of the other source, so renaming must
    // reach beyond the source being edited.
    mode->From = "7";
    mode->To = "1";
    b.ModeWorks.Add(std::move(mode));
    Next<app::TFormLine>([](app::TFormLine& d) { d.LineName->SetText("0105"); });
    // Source A is selected, so its line "1" becomes "0105". The name is held in four places that
    // must agree: the line, the start of its first section and the modes of both sources.
    page_->FrameParcel->ActLineEdit->trigger();
    EXPECT_EQ(a.Lines.Items(0).Name, "0105");
    EXPECT_EQ(a.Lines.Items(0).Parcels.Items(0).StartName, "0105");
    EXPECT_EQ(a.ModeWorks.Items(0).From, "0105");
    EXPECT_EQ(b.ModeWorks.Items(0).To, "0105");

    // A line whose name is no number breaks neither line creation nor the
    // source's renumbering.
    a.Lines.Items(0).Name = "Северная";
    page_->RefreshDataPage();
    QString prefilled;
    Next<app::TFormLine>([&](app::TFormLine& d) { prefilled = d.LineName->GetText(); });
    page_->FrameParcel->ActLineCreate->trigger();
    // The named line does not count towards the next number, so the proposal is the same as for a
    // source without lines.
    EXPECT_EQ(prefilled, "1");
    EXPECT_EQ(a.Lines.GetCount(), 2);
    Next<app::TFormSource>([](app::TFormSource&) {});
    // Set in the model before the dialog opens, so that its OK renumbers for source 3: line "1"
    // becomes "0301", the source and the line in two digits each. The name that is no number is
    // left alone.
    a.Number = 3;
    page_->FrameSourse->ActSourceEdit->trigger();
    EXPECT_EQ(a.Lines.Items(0).Name, "Северная");
    EXPECT_EQ(a.Lines.Items(1).Name, "0301");
    EXPECT_TRUE(messages_.log.empty());
}

// The source dialog's OK (even with nothing changed) renumbers the lines; the
// modes of every source kept the old names and each then failed with
// "Линия 1 отсутствует.".
TEST_F(DataPage, SourceOkTakesTheModesAlongWithTheLineNames)
{
    auto& a = AddSource("A", 2, 1);
    auto& b = AddSource("B", 0, 0);
    AddMode(a, "1", "2");
    // A mode without a To, which must still have none after the renaming.
    AddMode(a, "2");
    AddMode(b, "9", "1");
    page_->RefreshDataPage();

    Next<app::TFormSource>([](app::TFormSource&) {});
    page_->FrameSourse->ActSourceEdit->trigger();
    EXPECT_EQ(a.Lines.Items(0).Name, "0101");
    EXPECT_EQ(a.Lines.Items(1).Name, "0102");
    EXPECT_EQ(a.ModeWorks.Items(0).From, "0101");
    EXPECT_EQ(a.ModeWorks.Items(0).To, "0102");
    EXPECT_EQ(a.ModeWorks.Items(1).From, "0102");
    // An empty To stands for no line and must not be given a name.
    EXPECT_TRUE(a.ModeWorks.Items(1).To.empty());
    EXPECT_EQ(b.ModeWorks.Items(0).From, "9");
    EXPECT_EQ(b.ModeWorks.Items(0).To, "0101");
    // The grid is checked besides the model, since the renamed modes also have to be shown again.
    EXPECT_EQ(Row(ModesGrid(), 0).mid(0, 2), QStringList({ "0101", "0102" }));
}

// An empty line name emptied every mode naming the line; naming it again then
// wrote the name into every empty To. A name another line of the source has
// moved that line's modes over. Both are refused, and nothing changes.
TEST_F(DataPage, EmptyAndDuplicateLineNamesAreRefused)
{
    auto& a = AddSource("A", 2, 1);
    AddMode(a, "1", "2");
    // The second mode has an empty To, so the comparison with the snapshot would show a name
    // written into it.
    AddMode(a, "1");
    page_->RefreshDataPage();
    model::TSourceList before;
    before.Assign(sources_);

    struct Case {
        const char* typed;
        const char* message;
    };
    // The blanks around a number are dropped before it is checked: three blanks count as no
    // number, and " 2 " meets the same refusal as "2", with the message naming it without blanks.
    const Case cases[] = { { "", "Введите номер линии." }, { "   ", "Введите номер линии." },
        { "2", "Линия с номером 2 уже есть у этого источника питания." },
        { " 2 ", "Линия с номером 2 уже есть у этого источника питания." } };
    for (const Case& c : cases) {
        // The first line, "1", is the one selected, so "2" is the name of its neighbour.
        EXPECT_TRUE(LineDialogStaysOpen(page_->FrameParcel->ActLineEdit, c.typed)) << c.typed;
        EXPECT_EQ(messages_.Texts(), QStringList { QString::fromUtf8(c.message) }) << c.typed;
        EXPECT_TRUE(sources_.IsEqual(before)) << c.typed;
    }

    // A new line may not take a name the source has either; its own name is fine.
    messages_.log.clear();
    Next<app::TFormLine>([](app::TFormLine& d) { d.LineName->SetText("1"); });
    page_->FrameParcel->ActLineCreate->trigger();
    // Still two lines: the refused name added none.
    EXPECT_EQ(a.Lines.GetCount(), 2);
    Next<app::TFormLine>([](app::TFormLine& d) { d.LineName->SetText("1"); });
    page_->FrameParcel->ActLineEdit->trigger();
    // The one message comes from the refused creation; giving the line its own name again passes
    // in silence and changes nothing.
    EXPECT_EQ(messages_.log.size(), 1u);
    EXPECT_TRUE(sources_.IsEqual(before));
}

// Line numbers are told apart as the project file reads them back (blanks
// removed, leading zeros dropped): a line "0101" beside "101" was accepted,
// and after a save and an open its mode calculated the other line. Refused
// at OK of the line dialog, new or edited, naming the other line.
TEST_F(DataPage, LineNumbersThatReadBackAlikeAreRefused)
{
    struct Case {
        const char* existing;
        const char* typed;
        const char* message; // empty: accepted
    };
    // Pairs are tried in both orders, because either number may be the one with the leading zero.
    // The message names the existing line first, then both numbers, all without blanks. The last
    // two rows show that only leading zeros are dropped: 101 and 1010 stay different.
    const Case cases[] = {
        { "101", "0101",
            "Линия с номером 101 уже есть у этого источника питания (номера 0101 и 101 в проекте не "
            "различаются: "
            "нули в начале номера не сохраняются)." },
        { "0101", "101",
            "Линия с номером 0101 уже есть у этого источника питания (номера 101 и 0101 в проекте не "
            "различаются: "
            "нули в начале номера не сохраняются)." },
        { "0101", " 101",
            "Линия с номером 0101 уже есть у этого источника питания (номера 101 и 0101 в проекте не "
            "различаются: "
            "нули в начале номера не сохраняются)." },
        { " 101", "0101",
            "Линия с номером 101 уже есть у этого источника питания (номера 0101 и 101 в проекте не "
            "различаются: "
            "нули в начале номера не сохраняются)." },
        { "7", "007",
            "Линия с номером 7 уже есть у этого источника питания (номера 007 и 7 в проекте не различаются: "
            "нули "
            "в начале номера не сохраняются)." },
        { "101", "1010", "" },
        { "1010", "101", "" },
    };
    for (const bool edit : { false, true })
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edit ? "edit " : "new ") + c.existing + " / " + c.typed);
            sources_.Clear();
            // Editing needs a second line to work on; a new line needs only the existing one to
            // collide with.
            model::TSource& source = AddSource("A", edit ? 2 : 1, 1);
            // Written straight into the model, which allows names such as " 101" that carry a
            // blank.
            source.Lines.Items(0).Name = c.existing;
            // An edited line keeps a number of its own until the user types another.
            if (edit)
                source.Lines.Items(1).Name = "5";
            page_->RefreshDataPage();
            // For an edit the line to be renamed has to be selected, not the one it collides with.
            LinesGrid()->SetRow(edit ? 1 : 0);
            // Taken after the names are set, so that it differs from the model only if the dialog
            // changed something.
            model::TSourceList before;
            before.Assign(sources_);
            const bool stayedOpen = LineDialogStaysOpen(
                edit ? page_->FrameParcel->ActLineEdit : page_->FrameParcel->ActLineCreate, c.typed);
            if (*c.message) {
                EXPECT_TRUE(stayedOpen);
                EXPECT_EQ(messages_.Texts(), QStringList { QString::fromUtf8(c.message) });
                EXPECT_TRUE(sources_.IsEqual(before));
            } else {
                EXPECT_FALSE(stayedOpen);
                EXPECT_TRUE(messages_.log.empty());
                // Both ways end with two lines and the typed number in the second: creation
                // appends it, editing renames the one that was "5".
                ASSERT_EQ(source.Lines.GetCount(), 2);
                EXPECT_EQ(source.Lines.Items(1).Name, c.typed);
            }
        }
}

// The source dialog's OK gives a line "5" of source 1 the number "0105": beside
// a line "105" the two could no longer be told apart. Such a line keeps its
// number.
TEST_F(DataPage, SourceOkGivesNoLineANumberAnotherReadsBackAs)
{
    // Source number 1, so its OK would make "0105" of "5" and "0106" of "6". The first reads back
    // as 105, which the second line already has, and is held back; the other is free and is given.
    // One collision therefore does not stop the renumbering of the remaining lines.
    auto& a = AddSource("A", 3, 1);
    a.Lines.Items(0).Name = "5";
    a.Lines.Items(1).Name = "105";
    a.Lines.Items(2).Name = "6";
    AddMode(a, "5");
    page_->RefreshDataPage();
    Next<app::TFormSource>([](app::TFormSource&) {});
    page_->FrameSourse->ActSourceEdit->trigger();
    EXPECT_EQ(a.Lines.Items(0).Name, "5");
    EXPECT_EQ(a.Lines.Items(1).Name, "105");
    EXPECT_EQ(a.Lines.Items(2).Name, "0106");
    // The mode follows the line, which has kept its name; "0105" here would point to a line that
    // does not exist.
    EXPECT_EQ(a.ModeWorks.Items(0).From, "5");
    // The number is kept without a word to the user.
    EXPECT_TRUE(messages_.log.empty());
}

TEST_F(DataPage, NewSourcesAreNumberedAfterTheLargest)
{
    AddSource("A", 0, 0);
    // Raised above the count of sources, so that numbering by count, which would give 2, is told
    // apart from numbering after the largest, which gives 4.
    sources_.Items(0).Number = 3;
    for (int expected : { 4, 5 }) {
        // Nothing is filled in: OK accepts the source as the dialog proposes it.
        Next<app::TFormSource>([](app::TFormSource&) {});
        page_->FrameSourse->ActSourceCreate->trigger();
        EXPECT_EQ(sources_.Items(sources_.GetCount() - 1).Number, expected);
        EXPECT_EQ(SourcesGrid()->GetRow(), sources_.GetCount() - 1);
    }
    // Cancel adds nothing.
    Next<app::TFormSource>([](app::TFormSource&) {}, false);
    page_->FrameSourse->ActSourceCreate->trigger();
    EXPECT_EQ(sources_.GetCount(), 3);
}

TEST_F(DataPage, GridsOfferTheirActionsInPopUpsAndEditOnADoubleClick)
{
    AddSource("A", 1, 2, 1);
    page_->show();
    // Lets the layout settle, since the cell positions and the grabbed picture below depend on the
    // real sizes.
    QApplication::processEvents();
    auto& s = *page_->FrameSourse;
    auto& p = *page_->FrameParcel;
    auto& m = *page_->FrameModeWork;
    // The lines grid's pop-up holds create and delete only: edit is its double click.
    const std::pair<TAlignedStringGrid*, QList<QAction*>> popUps[] = {
        { SourcesGrid(), { s.ActSourceCreate, s.ActSourceEdit, s.ActSourceDelete } },
        { LinesGrid(), { p.ActLineCreate, p.ActLineDelete } },
        { ParcelGrid(),
            { p.ActParcelCreate, p.ActParcelInsert, p.ActParcelEdit, p.ActParcelDelete,
                p.ActParcelInsertVdt } },
        { ModesGrid(), { m.ActModeWorkCreate, m.ActModeWorkEdit, m.ActModeWorkDelete } },
    };
    for (const auto& [grid, actions] : popUps) {
        EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
        EXPECT_EQ(grid->actions(), actions);
        // The selected row in the info-background colour with black text.
        EXPECT_TRUE(grid->GetOptions().Contains(TGridOption::goRowSelect));
        EXPECT_EQ(grid->GetSelectedCellColor(), clInfoBk);
        EXPECT_EQ(grid->GetSelectedFontColor(), clBlack);
        EXPECT_EQ(grid->GetDefaultRowHeight(), 20);
    }
    const QImage sources = SourcesGrid()->viewport()->grab().toImage();
    // CellRect counts from the grid's corner but the picture from the viewport's, so the
    // viewport's position is subtracted. Three pixels each way move the sample off the edge of the
    // cell.
    const QPoint selected
        = SourcesGrid()->CellRect(1, 0).topLeft() - SourcesGrid()->viewport()->pos() + QPoint(3, 3);
    EXPECT_EQ(sources.pixelColor(selected), ColorToQColor(clInfoBk));
    // One row height, 20 pixels, further down lies outside the selected row and must not have its
    // colour.
    EXPECT_NE(sources.pixelColor(selected + QPoint(0, 20)), ColorToQColor(clInfoBk));

    // A double click on a row edits the element of that row.
    auto doubleClick = [](TAlignedStringGrid* grid, int row) {
        // The click is sent to the viewport, so the cell's centre is converted to the viewport's
        // coordinates as well.
        const QPoint at = grid->CellRect(0, row).center() - grid->viewport()->pos();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    };
    Next<app::TFormSource>([](app::TFormSource& d) { EXPECT_EQ(d.Name->GetText(), "A"); }, false);
    doubleClick(SourcesGrid(), 0);
    Next<app::TFormLine>([](app::TFormLine& d) { EXPECT_EQ(d.LineName->GetText(), "1"); }, false);
    doubleClick(LinesGrid(), 0);
    Next<app::TFormParcel>([](app::TFormParcel& d) { EXPECT_EQ(d.L_End->GetText(), "2"); }, false);
    doubleClick(ParcelGrid(), 1);
    // The double click has also moved the selection to row 1, so the dialog showed the section
    // that was clicked.
    EXPECT_EQ(page_->SelectedParcelIndex(), 1);
    Next<app::TFormModeWork>([](app::TFormModeWork& d) { EXPECT_EQ(d.L_begin->GetText(), "1"); }, false);
    doubleClick(ModesGrid(), 0);
    EXPECT_EQ(runner_.shown, 4);
    // A script left over would mean that one of the double clicks opened nothing, and its check
    // never ran.
    EXPECT_TRUE(runner_.scripts.empty());
    EXPECT_TRUE(messages_.log.empty());
}

// A screen reader reads each grid as a table headed by the labels above it,
// row by row, with the selected row's cells selected.
TEST_F(DataPage, AScreenReaderReadsTheGridsUnderTheirHeaders)
{
    AddSource("ПС-7", 2, 3, 1);
    page_->show();
    QApplication::processEvents();
    auto table = [](TAlignedStringGrid* grid) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
        // EXPECT and not ASSERT, which cannot be used in a lambda that returns a value.
        EXPECT_EQ(a->role(), QAccessible::Table);
        return a->tableInterface();
    };
    auto headers = [](QAccessibleTableInterface* t) {
        QStringList h;
        for (int c = 0; c < t->columnCount(); ++c)
            h << t->columnDescription(c);
        return h;
    };
    // Goes through the accessible cells and not the grid's own, so comparing it with Row shows
    // that both give the same text.
    auto row = [](QAccessibleTableInterface* t, int r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->cellAt(r, c)->text(QAccessible::Name);
        return cells;
    };
    // A label under a group is read with the captions above it, from the top down and joined by
    // commas, so that the two R and the two X columns can be told apart.
    EXPECT_EQ(headers(table(SourcesGrid())),
        QStringList({ "Наименование источника питания", "Номин. напряжение (кВ)",
            "Сопротивление системы (Ом), Максимальный режим, R",
            "Сопротивление системы (Ом), Максимальный режим, X",
            "Сопротивление системы (Ом), Минимальный режим, R",
            "Сопротивление системы (Ом), Минимальный режим, X" }));
    EXPECT_EQ(row(table(SourcesGrid()), 0), Row(SourcesGrid(), 0));
    EXPECT_EQ(headers(table(LinesGrid())), QStringList({ "Линии" }));
    EXPECT_EQ(headers(table(ModesGrid())),
        QStringList({ "Источники, линии, От", "Источники, линии, До", "Перемычка, Узел начальный",
            "Перемычка, Узел конечный", "Перемычка, Длина (км)", "Перемычка, Провод, кабель",
            "Узел отключения", "Изменение нагрузки %" }));
    // The sections' headers follow the captions that change with the width.
    for (int width : { 700, 1400 }) {
        page_->resize(width, 600);
        QApplication::processEvents();
        const QStringList h = headers(table(ParcelGrid()));
        // Must stop the test on a wrong count, as the lines below index into the list.
        ASSERT_EQ(h.size(), 8);
        EXPECT_EQ(h[0], "Участок, Начало");
        EXPECT_EQ(h[2], "Длина участка (км)");
        // The same limit of 108 pixels as for the caption on the screen, so that the spoken header
        // and the visible one change together.
        EXPECT_EQ(h[5],
            page_->FrameParcel->Header->LeafWidth(5) < 108 ? "Макс. нагрузка (кВА)"
                                                           : "Максимальная нагрузка (кВА)");
        EXPECT_EQ(h[6], "Марка трансформатора"); // the broken word read whole
    }
    QAccessibleTableInterface* sections = table(ParcelGrid());
    ASSERT_EQ(sections->rowCount(), 3);
    EXPECT_EQ(row(sections, 1), Row(ParcelGrid(), 1));
    // Changes the selection through the grid after the interface was obtained; the table must
    // report the present state and not the one it was created with.
    ParcelGrid()->SetRow(2);
    EXPECT_EQ(sections->selectedRows(), QList<int> { 2 });
    EXPECT_TRUE(sections->cellAt(2, 3)->state().selected);
    EXPECT_FALSE(sections->cellAt(1, 3)->state().selected);
    EXPECT_EQ(page_->SelectedParcelIndex(), 2);
    // Choosing a line through the table refills the sections as a click does.
    table(LinesGrid())->selectRow(1);
    // The selection made through the table has to reach the page itself, whose actions work on
    // this index.
    EXPECT_EQ(page_->SelectedLineIndex(), 1);
}

TEST_F(DataPage, LoadHeaderTurnsLongAt108Pixels)
{
    page_->show();
    auto& frame = *page_->FrameParcel;
    // Back to 700 at the end, so that the change from the long caption to the short one is checked
    // too.
    for (int width : { 700, 1400, 700 }) {
        page_->resize(width, 600);
        QApplication::processEvents();
        const int label = frame.Header->LeafWidth(5);
        EXPECT_EQ(frame.Header->Leaf(5)->GetCaption(),
            label < 108 ? "Макс. нагрузка (кВА)" : "Максимальная нагрузка (кВА)")
            << width;
        EXPECT_EQ(frame.Header->Leaf(6)->GetCaption(),
            label < 108 ? "Марка трансформа-\nтора" : "Марка трансформатора");
        // The columns take their widths from the labels above them, less a fixed amount: 1 pixel
        // for the load column, 20 for the last and 2 for the first.
        EXPECT_EQ(ParcelGrid()->GetColWidths(5), label - 1);
        EXPECT_EQ(ParcelGrid()->GetColWidths(7), frame.Header->LeafWidth(7) - 20);
        EXPECT_EQ(ParcelGrid()->GetColWidths(0), frame.Header->LeafWidth(0) - 2);
    }
    // The loop above accepts whichever caption suits the width, and would pass even if both sizes
    // fell on the same side of 108. These last steps make sure that 1400 gives the long caption
    // and 700 the short one.
    page_->resize(1400, 600);
    QApplication::processEvents();
    EXPECT_GE(frame.Header->LeafWidth(5), 108);
    page_->resize(700, 600);
    QApplication::processEvents();
    EXPECT_LT(frame.Header->LeafWidth(5), 108);
}

} // namespace

namespace {

// The sections' and the modes' last header label once reached past the band's
// right edge, so that its right border was not drawn. Every leaf label lies
// wholly inside its band, which ends where its grid ends.
TEST_F(DataPage, EveryHeaderLabelLiesInsideItsBand)
{
    page_->show();
    // Several widths, because the division of the band among the labels comes out differently at
    // each of them.
    for (int width : { 700, 875, 1013, 1400 }) {
        page_->resize(width, 600);
        QApplication::processEvents();
        for (const app::THeaderBand* header :
            { page_->FrameSourse->Header, page_->FrameParcel->Header, page_->FrameModeWork->Header }) {
            // findChildren does not order the labels by position, so its last one is only a
            // starting point and the loop looks for the rightmost. If that one fits, so do the
            // others on the right-hand side.
            const TVcLabel* last = header->findChildren<TVcLabel*>().back();
            for (const TVcLabel* label : header->findChildren<TVcLabel*>())
                if (label->geometry().right() > last->geometry().right())
                    last = label;
            // QRect::right() is the last pixel inside the rectangle, so a label that ends exactly
            // at the band's edge has width() - 1: in a band of 700 pixels that is 699.
            EXPECT_LE(last->geometry().right(), header->width() - 1)
                << width << " " << last->GetCaption().toStdString() << " " << header->width();
        }
    }
}

} // namespace
