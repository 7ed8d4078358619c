// The three catalogue windows and their record dialogs: create, edit, delete,
// the change counter and the save on demand, select mode, an empty catalogue,
// files that cannot be read, and records the file could not hold.
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "controls/buttons/VcButtons.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "resources/catalogues/FirstInstallCatalogues.h"
#include "tests/app/AppTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <tuple>

namespace {

// Decodes the file from code page 866, so a line can be compared directly with the Cyrillic
// literals of the tests. Heading lines are returned along with the records, and the indices used
// below count both: the first wire stands at index 9, after nine heading lines.
std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    platform::TextReader reader = platform::TextReader::FromFile(path, platform::CodePage::Cp866);
    std::vector<std::string> lines;
    while (!reader.Eof())
        lines.push_back(reader.ReadLine());
    return lines;
}

// Fills the record dialog's controls and clicks OK; returns the dialog's result.
template<class TEdit> auto FillAndOk(std::function<void(TEdit&)> fill)
{
    // The returned script owns a copy of fill, so it can wait in ui.Dialogs after this call has
    // ended and run when the window opens its dialog. If another kind of dialog opens, the cast to
    // a reference throws std::bad_cast. When OK refuses the input, the result handed back is still
    // mrNone and the window stores nothing.
    return [fill](QDialog& dialog) {
        auto& form = dynamic_cast<TEdit&>(dialog);
        fill(form);
        form.ButOK()->Click();
        return form.result();
    };
}

// Positions are counted from 1 and in characters, not bytes. A Cyrillic letter takes two bytes in
// UTF-8, so in "АС-50    :" the colon is at column 10, though it is the twelfth byte; hence the
// conversion to QString before the search.
std::vector<int> Columns(const std::string& utf8, char c)
{
    const QString text = QString::fromStdString(utf8);
    std::vector<int> columns;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QChar::fromLatin1(c))
            columns.push_back(i + 1);
    return columns;
}

// Gives each test its own empty temporary folder and a scripted user. Scripts are queued in
// ui.Dialogs and replies in ui.Answers before the action that needs them; the messages and dialog
// titles that result are read back from ui.Messages and ui.DialogTitles.
class Catalogues : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return ToPath(folder_); }
    // Deleted with its contents when the test ends. Windows are locals of the test body, so they
    // are gone before the folder is.
    QTemporaryDir folder_;
    ScriptedUi ui;
};

TEST_F(Catalogues, MissingFileIsReportedAndTheCatalogueIsEmpty)
{
    // Loading happens in the constructor, so the message about the missing file is there before
    // the window has been shown.
    TFormWiresBase wires(Folder());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(wires.List.Count(), 0);
    wires.show();
    // QRect::bottom() is the last pixel row inside the rectangle. In a parent 200 high the grid
    // may reach row 196 at most, which leaves rows 197 to 199 free below it.
    EXPECT_LE(wires.Grid()->geometry().bottom(), wires.Grid()->parentWidget()->height() - 4);
    // An empty catalogue still shows one blank row, so the grid's row count cannot tell zero
    // records from one. List.Count() can.
    EXPECT_EQ(wires.Grid()->GetRowCount(), 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(wires.Grid()->GetCells(c, 0), QString());
    EXPECT_FALSE(wires.ButEdit()->isEnabled());
    EXPECT_FALSE(wires.ButDelete()->isEnabled());
    EXPECT_FALSE(wires.ButSelect()->isEnabled());
    // With no records there is no valid index, yet the call must answer with an empty record.
    EXPECT_TRUE(wires.CurrentWire().Name.empty());
    // Calling the handler directly goes past the disabled button, so the handler itself has to
    // notice that there is no record to edit.
    wires.ButEditClick();
    EXPECT_TRUE(ui.DialogTitles.empty());
}

TEST_F(Catalogues, NewWireIsSavedInItsColumnsAndListedAfterARestart)
{
    {
        // The inner block destroys this window before the second one is built, so what the second
        // one lists can have come from the file alone.
        TFormWiresBase wires(Folder());
        ui.Dialogs.push_back(FillAndOk<TFormWireEdit>([](TFormWireEdit& f) {
            f.Name->SetText(QStringLiteral("АС-50"));
            f.R->SetValue(0.6);
            f.X->SetValue(0.4);
            f.Tok->SetValue(0.21);
        }));
        // The whole exchange takes place inside this call: the queued script fills the dialog and
        // presses OK, and by the return the list, the grid and the counter are up to date.
        wires.ButCreateClick();
        ASSERT_EQ(ui.DialogTitles, std::vector<QString> { QStringLiteral("Добавление") });
        EXPECT_EQ(wires.ChangeCount, 1);
        // The new record takes the place of the blank row instead of going below it, so the count
        // stays 1.
        EXPECT_EQ(wires.Grid()->GetRowCount(), 1);
        EXPECT_EQ(wires.Grid()->GetCells(0, 0), QStringLiteral("АС-50"));
        EXPECT_EQ(wires.Grid()->GetCells(1, 0), QStringLiteral("0.6"));
        EXPECT_EQ(wires.Grid()->GetCells(3, 0), QStringLiteral("0.21"));
        EXPECT_TRUE(wires.ButEdit()->isEnabled());
        // Creating a record changes the window's list only. The file appears with SaveIfChanged,
        // which also sets the counter back to 0.
        EXPECT_FALSE(std::filesystem::exists(Folder() / "spravp.dat"));
        wires.SaveIfChanged();
        EXPECT_EQ(wires.ChangeCount, 0);
    }
    const auto lines = FileLines(Folder() / "spravp.dat");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "1000");
    // The name fills columns 1 to 9 with its colon at 10. The numbers then have 8, 8 and 7
    // characters: columns 11 to 18, 20 to 27 and 29 to 35.
    EXPECT_EQ(Columns(lines[9], ':'), (std::vector<int> { 10, 19, 28, 36 }));
    EXPECT_TRUE(lines[9].starts_with("АС-50    :"));
    EXPECT_NE(lines[9].find(" 0.6"), std::string::npos);

    // The first window reported the missing file. That message has to go, or the check that
    // reopening is silent would fail.
    ui.Messages.clear();
    TFormWiresBase again(Folder());
    EXPECT_TRUE(ui.Messages.empty());
    ASSERT_EQ(again.List.Count(), 1);
    // Names come back padded to the full nine characters: "АС-50" has five, so four blanks follow.
    // Comparisons with a loaded name must include them.
    EXPECT_EQ(again.List.Items(0).Name, "АС-50    ");
    EXPECT_DOUBLE_EQ(again.List.Items(0).CurrentLimit, 0.21);
}

// The file keeps a brand's 9 characters, and so does what the user sees of
// it: the grid's name column cut a wide name after its first few letters.
TEST_F(Catalogues, ANineCharacterBrandIsKeptAndShownWholeAfterAReopen)
{
    // Each name is exactly nine characters long, so no padding is added and the loaded name can be
    // compared as typed. The last one is made of wide capitals, the hardest case for the column's
    // width.
    const QString names[]
        = { QStringLiteral("АпвПуг-95"), QStringLiteral("ААШвУ-240"), QStringLiteral("ЖШЮЩМШЖЮЩ") };
    {
        TFormWiresBase wires(Folder());
        for (const QString& name : names) {
            ui.Dialogs.push_back(FillAndOk<TFormWireEdit>([name](TFormWireEdit& f) {
                f.Name->SetText(name);
                f.R->SetValue(0.5);
            }));
            wires.ButCreateClick();
        }
        wires.SaveIfChanged();
    }
    ui.Messages.clear();
    TFormWiresBase again(Folder());
    // Shown before measuring, so that the cell rectangles below are those of a laid-out window.
    again.show();
    EXPECT_TRUE(ui.Messages.empty());
    ASSERT_EQ(again.List.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(QString::fromStdString(again.List.Items(i).Name.str()), names[i]);
        EXPECT_EQ(again.Grid()->GetCells(0, i), names[i]);
        // The cell's text is drawn 2 pixels in from each side and clipped there.
        const int room = again.Grid()->CellRect(0, i).width() - 4;
        EXPECT_LE(QFontMetrics(again.Grid()->font()).horizontalAdvance(names[i]), room);
    }
}

TEST_F(Catalogues, NewTransformerAndVdtAreSavedAndListedAfterARestart)
{
    {
        TFormTransBase trans(Folder());
        ui.Dialogs.push_back(FillAndOk<TFormTransEdit>([](TFormTransEdit& f) {
            f.Name->SetText(QStringLiteral("ТМ-400"));
            f.S->SetValue(400);
            f.U->SetValue(4.5);
            f.dP->SetValue(5500);
        }));
        trans.ButCreateClick();
        EXPECT_EQ(trans.Grid()->GetCells(1, 0), QStringLiteral("400"));
        trans.SaveIfChanged();
        TFormTransVdtBase vdt(Folder());
        ui.Dialogs.push_back(FillAndOk<TFormTransVdtEdit>([](TFormTransVdtEdit& f) {
            f.Name->SetText(QStringLiteral("ВДТ-10"));
            f.R->SetValue(0.1);
            f.X->SetValue(0.2);
            f.Id->SetValue(0.3);
        }));
        vdt.ButCreateClick();
        vdt.SaveIfChanged();
    }
    const auto transLines = FileLines(Folder() / "spravt.dat");
    ASSERT_EQ(transLines.size(), 6u);
    // The transformer's numbers have five characters each: the name ends at 9, and the fields take
    // columns 11 to 15, 17 to 21 and 23 to 27. Five heading lines come before the first record
    // here, and six in the VDT file.
    EXPECT_EQ(Columns(transLines[5], ':'), (std::vector<int> { 10, 16, 22, 28 }));
    const auto vdtLines = FileLines(Folder() / "spravdt.dat");
    ASSERT_EQ(vdtLines.size(), 7u);
    EXPECT_EQ(Columns(vdtLines[6], ':'), (std::vector<int> { 10, 19, 28, 36 }));

    TFormTransBase trans(Folder());
    TFormTransVdtBase vdt(Folder());
    ASSERT_EQ(trans.List.Count(), 1);
    EXPECT_EQ(trans.List.Items(0).RatedPower, 400);
    // No row has been selected since the window opened, so this also shows that the first row is
    // the current one from the start. The name is padded: six characters and three blanks.
    EXPECT_EQ(trans.CurrentTrans().Name, "ТМ-400   ");
    ASSERT_EQ(vdt.List.Count(), 1);
    EXPECT_DOUBLE_EQ(vdt.CurrentTransVdt().X, 0.2);
}

TEST_F(Catalogues, CancelledCreateAddsNothing)
{
    TFormWiresBase wires(Folder());
    ui.Messages.clear();
    // The script types a name and then returns mrCancel without pressing a button. The window goes
    // by this result, so the text left in the dialog must not reach the list.
    ui.Dialogs.push_back([](QDialog& d) {
        dynamic_cast<TFormWireEdit&>(d).Name->SetText(QStringLiteral("АС-70"));
        return static_cast<int>(mrCancel);
    });
    wires.ButCreateClick();
    EXPECT_EQ(wires.List.Count(), 0);
    EXPECT_EQ(wires.ChangeCount, 0);
}

// Starts with three wires on disk, written through the model before any window exists. Rows 0, 1
// and 2 are АС-35, АС-50 and АС-70. The other two catalogue files are not created, so a
// transformer or VDT window opened in these tests starts empty.
class FilledCatalogue : public Catalogues {
protected:
    void SetUp() override
    {
        model::TWireList list;
        for (const char* name : { "АС-35", "АС-50", "АС-70" })
            list.Add(model::TWire { name, 0.5, 0.4, 0.2 });
        list.SaveToFile(Folder() / "spravp.dat");
    }
};

TEST_F(FilledCatalogue, EditRewritesTheRowAndCounts)
{
    TFormWiresBase wires(Folder());
    // Moving the grid's row must carry SelectedRow with it, since editing and deleting act on that
    // record. The captions are outside the grid, so grid row 1 is also list index 1.
    wires.Grid()->SetRow(1);
    EXPECT_EQ(wires.SelectedRow, 1);
    ui.Dialogs.push_back(FillAndOk<TFormWireEdit>([](TFormWireEdit& f) {
        // The dialog receives the padded name. It is left as it is and still passes OK, because
        // nine characters fit the file.
        EXPECT_EQ(f.Name->GetText(), QStringLiteral("АС-50    "));
        f.R->SetValue(0.65);
    }));
    wires.ButEditClick();
    EXPECT_EQ(ui.DialogTitles.back(), QStringLiteral("Изменение"));
    EXPECT_EQ(wires.Grid()->GetCells(1, 1), QStringLiteral("0.65"));
    EXPECT_DOUBLE_EQ(wires.List.Items(1).R, 0.65);
    EXPECT_EQ(wires.ChangeCount, 1);
}

TEST_F(FilledCatalogue, DeleteAsksAndNoChangesNothing)
{
    TFormWiresBase wires(Folder());
    wires.Grid()->SetRow(2);
    // The reply must be in place before the click, since the question is asked and answered inside
    // the handler.
    ui.Answers = { mrNo };
    wires.ButDeleteClick();
    EXPECT_EQ(ui.Texts(), std::vector<QString> { QStringLiteral("Вы уверены, что хотите удалить провод?") });
    EXPECT_EQ(wires.List.Count(), 3);
    EXPECT_EQ(wires.ChangeCount, 0);

    ui.Answers = { mrYes };
    wires.ButDeleteClick();
    ASSERT_EQ(wires.List.Count(), 2);
    // The last row went: the new last row is selected.
    EXPECT_EQ(wires.SelectedRow, 1);
    EXPECT_EQ(wires.Grid()->GetRow(), 1);
    EXPECT_EQ(wires.ChangeCount, 1);

    // One reply for each of the two deletions that follow. The counter then stands at 3, one for
    // each confirmed deletion, while the refused one added nothing.
    ui.Answers = { mrYes, mrYes };
    wires.ButDeleteClick();
    wires.ButDeleteClick();
    EXPECT_EQ(wires.List.Count(), 0);
    wires.show();
    EXPECT_LE(wires.Grid()->geometry().bottom(), wires.Grid()->parentWidget()->height() - 4);
    EXPECT_EQ(wires.Grid()->GetRowCount(), 1);
    EXPECT_FALSE(wires.ButDelete()->isEnabled());
    EXPECT_EQ(wires.ChangeCount, 3);
}

TEST_F(FilledCatalogue, SelectModeOffersARowForChoice)
{
    TFormWiresBase wires(Folder());
    // In select mode the catalogue window is itself the modal dialog, so the script receives the
    // same object the test holds. The script shows it explicitly, because isVisible() is false for
    // panels of a hidden window.
    ui.Dialogs.push_back([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, &wires);
        wires.show();
        EXPECT_TRUE(wires.PanelSelect()->isVisible());
        EXPECT_FALSE(wires.PanelEdit()->isVisible());
        wires.Grid()->SetRow(2);
        wires.ButSelect()->Click();
        return wires.result();
    });
    // True means that OK was pressed, and CurrentWire() then gives the chosen row. Cancelling, as
    // in the second script, gives false.
    ASSERT_TRUE(wires.ChooseEntry());
    EXPECT_EQ(wires.CurrentWire().Name, "АС-70    ");

    ui.Dialogs.push_back([&](QDialog&) {
        wires.ButCancelSelect()->Click();
        return wires.result();
    });
    EXPECT_FALSE(wires.ChooseEntry());

    // Follows two calls in select mode on purpose: the mode and its panel must be switched back,
    // and the window must no longer be modal.
    wires.ShowForEditing();
    EXPECT_FALSE(wires.SelectMode);
    EXPECT_TRUE(wires.PanelEdit()->isVisible());
    EXPECT_FALSE(wires.PanelSelect()->isVisible());
    EXPECT_FALSE(wires.isModal());
}

// A screen reader reads each catalogue as a table under the header labels'
// captions, with the selected row's cells selected.
TEST_F(FilledCatalogue, AScreenReaderReadsTheRowsUnderTheHeaderCaptions)
{
    TFormWiresBase wires(Folder());
    TFormTransBase trans(Folder());
    TFormTransVdtBase vdts(Folder());
    // Window, accessible name of its table, then the column captions in grid order. The captions
    // differ between windows in wording and brackets, and are compared exactly.
    const std::tuple<TOvCatalogueForm*, QString, QStringList> windows[] = {
        { &wires, "Провод", { "Марка", "R, Ом", "X, Ом", "Доп. ток, кА" } },
        { &trans, "Трансформатор", { "Марка", "S ном", "U k, %", "dP k" } },
        { &vdts, "Вольтодобавочный трансформатор", { "Марка", "R (Ом)", "X (Ом)", "Доп. ток (kA)" } },
    };
    for (const auto& [window, group, captions] : windows) {
        // The table by its group's title, as the data page's tables.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(window->Grid())->text(QAccessible::Name), group);
        QAccessibleTableInterface* table
            = QAccessible::queryAccessibleInterface(window->Grid())->tableInterface();
        // Stops the test here if the grid offers no table interface, as the calls below go through
        // this pointer.
        ASSERT_NE(table, nullptr);
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->columnDescription(c);
        EXPECT_EQ(headers, captions);
    }
    wires.Grid()->SetRow(2);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(wires.Grid())->tableInterface();
    ASSERT_EQ(table->rowCount(), 3);
    // The accessible text is the cell's text unchanged, so the padding blanks are part of it.
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("АС-50    "));
    EXPECT_EQ(table->selectedRows(), QList<int> { 2 });
}

TEST_F(FilledCatalogue, DoubleClickEditsOrChooses)
{
    TFormWiresBase wires(Folder());
    wires.Grid()->SetRow(0);
    // No script is queued for the dialog this opens; what counts is that it was opened, which its
    // recorded title shows.
    wires.GridDblClick();
    EXPECT_EQ(ui.DialogTitles, std::vector<QString> { QStringLiteral("Изменение") });
    wires.SelectMode = true;
    // Clears the result first, so that the mrOk found below can only come from the second double
    // click. The title count staying at 1 shows that choosing opened no edit dialog.
    wires.setResult(mrNone);
    wires.GridDblClick();
    EXPECT_EQ(wires.result(), mrOk);
    EXPECT_EQ(ui.DialogTitles.size(), 1u);
}

TEST_F(FilledCatalogue, RecordsTheFileCannotHoldAreRefusedInTheDialog)
{
    TFormWiresBase wires(Folder());
    TFormWireEdit edit;
    // Loads an empty record without running the dialog modally, so OK can be pressed several times
    // on the same form and its result read after each press.
    edit.ShowRecord(model::TWire {});
    // The colon separates the fields in the file, so a name containing one would be split when
    // read back.
    edit.Name->SetText(QStringLiteral("АС:50"));
    edit.ButOK()->Click();
    EXPECT_EQ(edit.result(), mrNone);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_TRUE(ui.Messages[0].Text.contains(QStringLiteral(":")));

    // "√" is in code page 866 but not in 1251, which the project file uses.
    edit.Name->SetText(QStringLiteral("АС√50"));
    edit.ButOK()->Click();
    EXPECT_EQ(edit.result(), mrNone);
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_TRUE(ui.Messages[1].Text.contains(QStringLiteral("1251")));

    edit.Name->SetText(QStringLiteral("АС-50"));
    // Written out, 1e12 has thirteen digits, against the eight characters the file has for R.
    edit.R->SetValue(1e12);
    edit.ButOK()->Click();
    EXPECT_EQ(edit.result(), mrNone);

    TFormTransEdit trans;
    trans.ShowRecord(model::TTrans {});
    trans.Name->SetText(QStringLiteral("ТМ"));
    trans.S->SetValue(70000);
    trans.ButOK()->Click();
    EXPECT_EQ(trans.result(), mrNone);
    // The other fields stay as they were, so the acceptance that follows shows that S alone caused
    // the refusal.
    trans.S->SetValue(1000);
    trans.ButOK()->Click();
    EXPECT_EQ(trans.result(), mrOk);
}

// "Справочник трансформаторов" → ТМ-63 → "&Исправить" → «U k%» -5 → OK was
// taken, and the next calculation reported a negative current as a success.
// OK now refuses it, naming the field; a file that already holds such a
// record opens as it is, and OK on it untouched keeps it (the check before a
// calculation names it).
TEST_F(Catalogues, AValueNoTransformerHasIsRefusedAtOkAndAFileHoldingOneOpens)
{
    {
        // The list is saved through the model, which bypasses the dialog's check; this is how a
        // file can come to hold the value -5.
        model::TTransList list;
        list.Add({ "ТМ-40", 40, -5, 880 });
        list.Add({ "ТМ-63", 63, 4.5, 1280 });
        list.SaveToFile(Folder() / "spravt.dat");
    }
    TFormTransBase trans(Folder());
    EXPECT_TRUE(ui.Messages.empty());
    ASSERT_EQ(trans.List.Count(), 2);
    EXPECT_EQ(trans.Grid()->GetCells(2, 0), QStringLiteral("-5"));

    trans.Grid()->SetRow(1);
    QString refusal;
    ui.Dialogs.push_back([&](QDialog& dialog) {
        auto& form = dynamic_cast<TFormTransEdit&>(dialog);
        form.show();
        // Keyboard focus belongs to the active window, so the form is activated and waited for
        // before anything is typed or focusWidget() is read.
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.U->setFocus(Qt::TabFocusReason);
        // Selects the old text, so that "-5" replaces 4.5 instead of being added to it.
        QTest::keyClick(form.U, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.U, QStringLiteral("-5"));
        form.ButOK()->Click();
        // Refused: the dialog stays open, the keyboard on the field refused.
        EXPECT_EQ(form.result(), static_cast<int>(mrNone));
        EXPECT_EQ(QApplication::focusWidget(), form.U);
        // Copied out so that the test can compare it after the dialog has closed. The check for an
        // empty list matters, since back() on an empty vector is undefined.
        refusal = ui.Messages.empty() ? QString() : ui.Messages.back().Text;
        // Leaves by cancelling, so the row must still hold 4.5 and the counter 0.
        form.ButCancel()->Click();
        return form.result();
    });
    trans.ButEditClick();
    EXPECT_EQ(refusal, QStringLiteral("«U k%»: введите число больше 0."));
    EXPECT_EQ(trans.List.Items(1).Uk, 4.5);
    EXPECT_EQ(trans.ChangeCount, 0);

    trans.Grid()->SetRow(0);
    ui.Messages.clear();
    ui.Dialogs.push_back([](QDialog& dialog) {
        auto& form = dynamic_cast<TFormTransEdit&>(dialog);
        form.ButOK()->Click();
        return form.result();
    });
    trans.ButEditClick();
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(trans.List.Items(0).Uk, -5);
    // OK counts as a change even when no field was touched, so the window will want to save
    // although the record is the same.
    EXPECT_EQ(trans.ChangeCount, 1);
}

// The record dialogs once opened with the focus on OK: typing went nowhere and
// Tab reached the fields only after OK and "Отмена".
TEST_F(Catalogues, RecordDialogsOpenInTheirFirstFieldAndTabRunsThroughTheFields)
{
    TFormWireEdit wire;
    TFormTransEdit trans;
    TFormTransVdtEdit vdt;
    // Each form with its fields in the order Tab must visit them. The first one must also hold the
    // focus when the dialog opens.
    const std::pair<TOvRecordForm*, std::vector<QWidget*>> cases[] = {
        { &wire, { wire.Name, wire.R, wire.X, wire.Tok } },
        { &trans, { trans.Name, trans.S, trans.U, trans.dP } },
        { &vdt, { vdt.Name, vdt.R, vdt.X, vdt.Id } },
    };
    for (const auto& [form, fields] : cases) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(QApplication::focusWidget(), fields.front());
        // Typed into whatever has the focus instead of into the name field directly, so misplaced
        // focus shows up as missing text.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A-95"));
        EXPECT_EQ(static_cast<QLineEdit*>(fields.front())->text(), QStringLiteral("A-95"));
        // The full circle: four fields, OK, cancel, then the first field again. The focus already
        // stands on entry 0, so the loop starts at 1 and presses Tab six times.
        std::vector<QWidget*> order = fields;
        order.push_back(form->ButOK());
        order.push_back(form->ButCancel());
        order.push_back(fields.front());
        for (std::size_t i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
        }
        // Closes this dialog before the next one has to become the active window.
        form->reject();
    }
}

// Enter right after "Создать" once added a record with an empty name, which
// the file cannot hold (a line that begins with ":" is no record).
TEST_F(Catalogues, EnterRightAfterCreateRefusesTheEmptyNameWithAMessage)
{
    TFormWiresBase wires(Folder());
    TFormTransBase trans(Folder());
    TFormTransVdtBase vdts(Folder());
    ui.Messages.clear();
    // What is typed after the name, field by field: a transformer needs its
    // rated power and U k (none has 0).
    const std::tuple<TOvCatalogueForm*, std::function<int()>, QStringList> cases[] = {
        { &wires, [&] { return wires.List.Count(); }, {} },
        { &trans, [&] { return trans.List.Count(); }, { QStringLiteral("63"), QStringLiteral("4.5") } },
        { &vdts, [&] { return vdts.List.Count(); }, {} },
    };
    for (const auto& [form, records, afterName] : cases) {
        SCOPED_TRACE(form->objectName().toStdString());
        const QStringList values = afterName;
        // An untouched name and one made of blanks must be refused with the same message, so
        // blanks alone do not count as a name.
        for (const QString& typed : { QString(), QStringLiteral("   ") }) {
            ui.Messages.clear();
            // Capturing by reference is sound here because the script runs inside ButCreateClick()
            // below, while typed and the loop's other variables still exist.
            ui.Dialogs.push_back([&](QDialog& dialog) {
                dialog.show();
                QApplication::setActiveWindow(&dialog);
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                QTest::keyClicks(QApplication::focusWidget(), typed);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                // Refused: the dialog stays open with the reason said.
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(dialog.result(), static_cast<int>(mrNone));
                EXPECT_EQ(ui.Texts(),
                    std::vector<QString> {
                        QStringLiteral("Запись нельзя сохранить в справочнике: не задано название") });
                // Escape ends the refused dialog as a cancellation, which is why no record is
                // added and the counter stays 0.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return dialog.result();
            });
            form->ButCreateClick();
            EXPECT_EQ(records(), 0);
            EXPECT_EQ(form->ChangeCount, 0);
        }
        // A name typed into the first field is taken by Enter.
        ui.Messages.clear();
        ui.Dialogs.push_back([&](QDialog& dialog) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("M-1"));
            // For the transformer this gives Tab, 63, Tab, 4.5 and then Enter. The other two have
            // no values here, so Enter comes straight after the name.
            for (const QString& value : values) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClicks(QApplication::focusWidget(), value);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        form->ButCreateClick();
        EXPECT_TRUE(ui.Messages.empty());
        ASSERT_EQ(records(), 1);
        EXPECT_EQ(form->Grid()->GetCells(0, 0), QStringLiteral("M-1"));
        EXPECT_EQ(form->ChangeCount, 1);
    }
}

// The calculation reads at most 99 rows of a catalogue.
TEST_F(Catalogues, AHundredthRowIsRefusedAndALongerFileIsSaidToBeTooLong)
{
    // Writes the three catalogues with the same number of rows, replacing the files of an earlier
    // call. Windows already open keep the lists they loaded, so new ones are built after the
    // second call.
    const auto fill = [&](int rows) {
        model::TWireList wires;
        model::TTransList trans;
        model::TTransVdtList vdts;
        for (int i = 1; i <= rows; ++i) {
            const std::string name = "М-" + std::to_string(i);
            wires.Add({ name, 0.5, 0.4, 0.2 });
            trans.Add({ name, 100, 4.5, 1970 });
            vdts.Add({ name, 0.2, 0.4, 0.06 });
        }
        wires.SaveToFile(Folder() / "spravp.dat");
        trans.SaveToFile(Folder() / "spravt.dat");
        vdts.SaveToFile(Folder() / "spravdt.dat");
    };
    // Exactly at the limit: 99 rows open without a warning, and the next row is the first to be
    // refused.
    fill(99);
    TFormWiresBase wires(Folder());
    TFormTransBase trans(Folder());
    TFormTransVdtBase vdts(Folder());
    EXPECT_TRUE(ui.Messages.empty());
    for (TOvCatalogueForm* form : std::initializer_list<TOvCatalogueForm*> { &wires, &trans, &vdts }) {
        SCOPED_TRACE(form->objectName().toStdString());
        ui.Messages.clear();
        // The refusal comes before a record dialog is opened, so no script is queued for one.
        form->ButCreateClick();
        // No record dialog: the message says why.
        EXPECT_TRUE(ui.DialogTitles.empty());
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text,
            QStringLiteral(
                "В справочнике уже 99 строк: программа расчёта читает не более 99 строк справочника."));
        EXPECT_EQ(form->Grid()->GetRowCount(), 99);
        EXPECT_EQ(form->ChangeCount, 0);
    }
    EXPECT_EQ(wires.List.Count(), 99);

    // A longer file is loaded whole, and said to be too long.
    fill(120);
    ui.Messages.clear();
    TFormWiresBase longWires(Folder());
    TFormTransBase longTrans(Folder());
    TFormTransVdtBase longVdts(Folder());
    // One warning for each window, in the order they were built: wires, transformers, VDT. The
    // indices below rely on that order.
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0].Text,
        QStringLiteral("В справочнике \"spravp.dat\" 120 строк, а программа расчёта читает не более 99."));
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(ui.Messages[1].Text.contains(QStringLiteral("\"spravt.dat\" 120 строк")));
    EXPECT_TRUE(ui.Messages[2].Text.contains(QStringLiteral("\"spravdt.dat\" 120 строк")));
    EXPECT_EQ(longWires.List.Count(), 120);
    EXPECT_EQ(longTrans.List.Count(), 120);
    EXPECT_EQ(longVdts.List.Count(), 120);
}

// The losses are in watts, as the calculation takes them.
TEST_F(Catalogues, TheTransformerDialogGivesTheUnitOfTheLosses)
{
    TFormTransEdit edit;
    edit.show();
    const TVcLabel* unit = nullptr;
    for (const TVcLabel* label : edit.findChildren<TVcLabel*>())
        if (label->GetCaption() == QStringLiteral("Вт"))
            unit = label;
    ASSERT_NE(unit, nullptr);
    // On the row of dP, to its right.
    const QRect dP = edit.dP->geometry();
    // Right of the field and overlapping it vertically. If dP covered rows 100 to 120, a label at
    // 103 to 116 would pass, and one at 125 to 138 would fail because its top lies below the
    // field.
    EXPECT_GT(unit->geometry().left(), dP.right());
    EXPECT_LT(unit->geometry().top(), dP.bottom());
    EXPECT_GT(unit->geometry().bottom(), dP.top());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<TVcLabel*>(unit));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Вт"));
}

TEST_F(Catalogues, DamagedFileKeepsTheRowsBeforeTheFaultAndIsNotOverwritten)
{
    {
        // Binary mode keeps the line ends exactly as written. The names use Latin letters, whose
        // bytes are the same in code page 866.
        std::ofstream out(Folder() / "spravp.dat", std::ios::binary);
        out << ":\r\n1000\r\nA-35     : 0.5   : 0.4   : 0.2  :\r\nA-50     : bad   : 0.4   : 0.2  :\r\n";
    }
    TFormWiresBase wires(Folder());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(wires.List.Count(), 1);
    // Set by hand to make SaveIfChanged() attempt a save. It must throw instead of writing,
    // because the list holds just the row before the fault and a save would lose the rest of the
    // file. The counter stays 1, so the change still counts as unsaved.
    wires.ChangeCount = 1;
    EXPECT_THROW(wires.SaveIfChanged(), std::exception);
    EXPECT_EQ(wires.ChangeCount, 1);
}

// A catalogue file nobody may write (mode 444 in a folder that may be
// written) is not replaced by a save: the file keeps its bytes and its mode,
// the change stays in the window to be saved later, and the message names
// the file and why.
struct ReadOnlyCase {
    const char* FileName;
    // Builds the window that reads FileName from the given folder. The caller owns it, and the
    // loop below destroys each window before opening the next.
    std::function<std::unique_ptr<TOvCatalogueForm>(const std::filesystem::path&)> Open;
};

TEST_F(Catalogues, AReadOnlyCatalogueIsNotReplacedAndTheChangeStays)
{
    const std::vector<ReadOnlyCase> cases {
        { "spravp.dat", [](const auto& folder) { return std::make_unique<TFormWiresBase>(folder); } },
        { "spravt.dat", [](const auto& folder) { return std::make_unique<TFormTransBase>(folder); } },
        { "spravdt.dat", [](const auto& folder) { return std::make_unique<TFormTransVdtBase>(folder); } },
    };
    const auto files = catalogues::FirstInstallCatalogues();
    platform::InstallMissingFiles(Folder(), files);
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.FileName);
        const std::filesystem::path file = Folder() / c.FileName;
        const std::string before = platform::ReadFileBytes(file);
        // Takes the write permission from the file alone. The folder stays writable, so replacing
        // the file by renaming another over it would still succeed, and the save has to respect
        // the file's mode itself.
        std::filesystem::permissions(file,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                | std::filesystem::perms::others_read);
        ui.Messages.clear();
        auto form = c.Open(Folder());
        ASSERT_TRUE(ui.Messages.empty());
        const int rows = form->Grid()->GetRowCount();
        // Needs at least two rows: with one, deleting it would leave the blank row, and the count
        // would stay 1 instead of becoming rows - 1.
        ASSERT_GT(rows, 1);
        ui.Answers = { mrYes };
        form->ButDeleteClick();
        EXPECT_EQ(form->ChangeCount, 1);

        ui.Messages.clear();
        // RunGuarded turns the exception of the failed save into an error message and returns
        // false, so the message can be examined below.
        EXPECT_FALSE(RunGuarded([&] { form->SaveIfChanged(); }));
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtError);
        const QString message = ui.Messages[0].Text;
        EXPECT_TRUE(message.contains(QString::fromStdString(file.string()))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("нет доступа"))) << message.toStdString();
        EXPECT_EQ(platform::ReadFileBytes(file), before);
        EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                | std::filesystem::perms::others_read);
        EXPECT_EQ(form->ChangeCount, 1);
        EXPECT_EQ(form->Grid()->GetRowCount(), rows - 1);
    }
    // Nothing but the three catalogues may remain, so a temporary file left by a failed save would
    // be noticed. The names are sorted because a directory is listed in no fixed order.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "spravdt.dat", "spravp.dat", "spravt.dat" }));
}

} // namespace
