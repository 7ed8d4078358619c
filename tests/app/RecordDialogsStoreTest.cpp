// What the record dialogs store on OK: what the user changed, and nothing
// else. A project (or catalogue) is opened in the program, a record's dialog
// is opened through the window, Tab passes through every field and Enter
// presses OK, the project (catalogue) is saved: the file is the one opened,
// byte for byte, also where the record holds a value its dialog cannot show
// as it is. Such a value stays visible (and readable to a screen reader) as
// what it is, and a value the user types is stored as before.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/datapage/DataPage.h"
#include "app/dialogs/ElementDialogs.h"
#include "app/dialogs/LoadedFields.h"
#include "app/scheme/SchemeView.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/drawing/VcBeep.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/labels/VcLabel.h"
#include "model/SchemeGeometry.h"
#include "model/Source.h"
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScriptedUser.h"
#include "tests/model/ProjectFixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps line ends untranslated on every platform, which a byte-for-byte comparison
// needs. A file that cannot be opened gives an empty string and no error, so a missing file shows
// up as a mismatch with the expected bytes.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before this returns. The caller can start the program on the file straight away.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Leaves the dialog as it was shown: Tab runs once through every field and
// back to the first, then Enter presses the default button, OK.
int PassThroughAndOk(QDialog& dialog)
{
    // The script is a lambda returning void because the ASSERT macros need that. A failed ASSERT
    // leaves just the script, and the caller learns of it through the result of the dialog, which
    // is then something other than Accepted unless OK was pressed.
    return apptest::RunScript(dialog, [](QDialog& d) {
        d.activateWindow();
        // The focus arrives through the event loop after the window is activated. Without this
        // wait the focus widget could still be null or belong to the main window, and the Tab
        // round below would start from the wrong place.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && d.isAncestorOf(focus);
        }));
        // The round is closed by coming back to this widget, so no count of fields is needed. The
        // limit of 100 stops the loop when a field swallows Tab or the chain never returns here,
        // and the ASSERT after it turns that into a failure.
        QWidget* first = QApplication::focusWidget();
        int stops = 0;
        do {
            // The focus widget is asked for anew on each turn, because the key before has moved
            // it. Entering and leaving a field is the moment when it may reformat or round its
            // text, and that is what the pass is meant to provoke.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ++stops;
        } while (QApplication::focusWidget() != first && stops < 100);
        ASSERT_EQ(QApplication::focusWidget(), first);
        EXPECT_GE(stops, 4); // the fields, OK and "Отмена"
        QTest::keyClick(first, Qt::Key_Return);
    });
}

// The main window on a program folder of its own.
class ProgramWindow : public ::testing::Test {
protected:
    // Ends the program's windows inside the test's own life, while the scripted user, the settings
    // and the folder still exist. main_ points into windows_ and must not be used after this.
    void TearDown() override
    {
        // The hook is set on the class and not on one dialog, so it would otherwise outlast the
        // test and answer the next test's file dialogs with this test's path.
        TVcShellDialog::SetModalHook(nullptr);
        windows_.reset();
    }
    std::filesystem::path Folder() const { return ToPath(folder_); }
    // Call this after the test has written its files into Folder() and before anything that uses
    // main_. The locale is set before the windows are created, so that they are built in Russian,
    // whose texts the tests compare.
    void Start()
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(Folder());
        main_ = windows_->FormMain.get();
        main_->resize(1280, 1000); // every row of the grids in sight
        main_->show();
        // Lets the pending show, layout and resize events run, so that the cell rectangles
        // DoubleClickRow asks for belong to the window as it stands on the screen.
        QApplication::processEvents();
    }
    // Opens a project the way a user does, through the menu action. The file dialog that the
    // action brings up is answered by the hook, which accepts the given name and hands back the
    // form's own result.
    void Open(const std::filesystem::path& path)
    {
        const QString name = QString::fromStdString(path.string());
        // The name is captured by value because the hook stays installed after this function has
        // returned. Capturing it by reference would leave the hook with a dangling string if
        // another file dialog came up.
        TVcShellDialog::SetModalHook([name](TVcShellOpenSaveForm& form) {
            EXPECT_TRUE(form.AcceptFileName(name)) << name.toStdString();
            return form.result();
        });
        main_->ActProjectOpen->trigger();
    }
    // The next dialog shown modally is passed through and closed with OK.
    void NextPassedThrough()
    {
        // Must be queued before the action that opens the dialog: a modal dialog holds up the call
        // that opens it, so there is no later moment to act. The tests then check that ui.Dialogs
        // is empty, which shows that the handler was taken and a dialog really appeared.
        ui.Dialogs.push_back([this](QDialog& dialog) {
            // The title is noted while the dialog is up and compared after it has closed, so a
            // click that opened the wrong record's dialog is told apart from a dialog that stored
            // the wrong thing.
            shownTitle_ = dialog.windowTitle();

            const int result = PassThroughAndOk(dialog);
            // The result is both remembered for the test and returned to the program, which goes
            // on as if the user had closed the dialog.
            closedWithOk_ = result == QDialog::Accepted;
            return result;
        });
    }
    static void DoubleClickRow(TAlignedStringGrid* grid, int row)
    {
        // CellRect counts from the grid's corner while the mouse event counts from the viewport's,
        // so the viewport's offset is taken off. A cell centred at (60, 45) in a grid whose
        // viewport lies at (2, 25) is clicked at (58, 20).
        const QPoint at = grid->CellRect(0, row).center() - grid->viewport()->pos();
        // A click outside the viewport would open nothing and give a puzzling failure later. The
        // ASSERT leaves just this helper; the calling test goes on and stops at its own check that
        // a dialog was shown.
        ASSERT_TRUE(grid->viewport()->rect().contains(at)) << "row " << row << " is not shown";
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    // Borrowed from windows_: null until Start has run, and dangling once TearDown has released
    // the windows.
    TFormMain* main_ = nullptr;
    QString shownTitle_;
    // Starts false, so a dialog that was never shown fails the test in the same way as one that
    // was refused or cancelled.
    bool closedWithOk_ = false;
};

// ---------------------------------------------------------------------------
// Element dialogs over the project of fixtures::RoundTripProject.

model::TSource& North(model::TProject& p)
{
    return p.Sources.Items(0);
}
// The cases below count on the order of the fixture's sections: index 0 opens as a branch point,
// index 1 as a load, and index 3 carries a VDT, which they reach through its pointer. Reordering
// the fixture means renumbering the cases.
model::TParcel& Section(model::TProject& p, int index) // of line 101
{
    return North(p).Lines.Items(0).Parcels.Items(index);
}

// The sources of the rows about the source's own fields are numbered from 10
// on, so their lines' names read back as they were written whatever OK does
// with them; the first row checks that OK leaves a source numbered 1 alone.
void NumberedFromTen(model::TProject& p)
{
    // Gives the source its new number, lets each line take its name from it, and then passes the
    // list of old and new names on, so that records which refer to a line by name can follow it.
    // The three steps depend on one another in this order.
    model::TSource& north = North(p);
    north.Number = 10;
    std::vector<std::pair<std::string, std::string>> renames;
    for (int i = 0; i < north.Lines.GetCount(); ++i) {
        model::TLine& line = north.Lines.Items(i);
        // Copied before SetSourceNumber changes the name. A reference would show the new name, and
        // the pair would map it to itself.
        const std::string old = line.Name.str();
        line.SetSourceNumber(north.Number);
        renames.emplace_back(old, line.Name.str());
    }
    // Handed over in one call, after all the lines have their new names.
    p.Sources.FollowLineRenames(renames);
}

// The way a user reaches the dialog. The four grids are those of the data page; SchemeElement is a
// double click on the drawing, which for the same section leads to the branch point's or load's
// own dialog instead of the section's.
enum class TWay { SourceGrid, LineGrid, SectionGrid, ModeGrid, SchemeElement };

// One row of the test table: how to reach a record, and what odd value to put into it beforehand.
// A new kind of value needs a new row here and no new test.
struct KeptCase {
    const char* name;
    QString dialog; // its title
    TWay way;
    int row; // of the grid; for the scheme, the section of line 101
    // Runs on the model before the project is saved, so it can set values that a dialog would
    // refuse. The program then meets them as data read from a file.
    std::function<void(model::TProject&)> edit;
};

// With 9 significant digits it reads 0.123456789, which is another number. A dialog that stored
// what its field shows would therefore change the file, and the byte comparison would notice.
constexpr double ManyDigits = 0.123456789012; // the spin edits show 9 significant digits

// The names become parts of the test names, for which GoogleTest takes letters, digits and
// underscores and requires them to be unique. Apart from preparations, each row makes one value
// odd, so that a failure points at one field.
const KeptCase KeptCases[] = {
    { "SourceNumberedOneWithItsLinesAsTheFileNamesThem", "Источник питания", TWay::SourceGrid, 0,
        [](model::TProject&) {} },
    { "SourceVoltageWithAFraction", "Источник питания", TWay::SourceGrid, 0,
        [](model::TProject& p) {
            NumberedFromTen(p);
            // A fraction in a field that takes whole numbers. It can be read and shown but not
            // typed, so rounding on the way out would be a change the user never made.
            North(p).U = 10.5;
        } },
    { "SourceResistanceWithMoreDigitsThanShown", "Источник питания", TWay::SourceGrid, 0,
        [](model::TProject& p) {
            NumberedFromTen(p);
            North(p).RMax = ManyDigits;
        } },
    { "SourceNameLongerThanTyped", "Источник питания", TWay::SourceGrid, 0,
        [](model::TProject& p) {
            NumberedFromTen(p);
            North(p).Name = "Подстанция Северная-Заречная 110/10 кВ";
        } },
    { "LineDirectionOutsideTheList", "Линия", TWay::LineGrid, 0,
        [](model::TProject& p) { North(p).Lines.Items(0).DrawItem.Direction = 7; } },
    { "ModeJumperLengthWithMoreDigitsThanShown", "Режимы работы", TWay::ModeGrid, 1,
        [](model::TProject& p) { North(p).ModeWorks.Items(1).JumperLength = ManyDigits; } },
    { "ModeLoadChangeWithAFraction", "Режимы работы", TWay::ModeGrid, 1,
        [](model::TProject& p) { North(p).ModeWorks.Items(1).LoadChange = -12.5; } },
    // Whole numbers that OK refuses when typed, as the calculation does.
    { "ModeLoadChangeAbove100", "Режимы работы", TWay::ModeGrid, 1,
        [](model::TProject& p) { North(p).ModeWorks.Items(1).LoadChange = 150; } },
    { "SourceVoltageOfNoNetwork", "Источник питания", TWay::SourceGrid, 0,
        [](model::TProject& p) {
            NumberedFromTen(p);
            // A whole number, so its text raises no difficulty. It is the rule of 6, 10, 20 or 35
            // kV that it breaks, and that rule must not be applied to a value the user left alone.
            North(p).U = 15;
        } },
    { "ModeSecondLineNotInTheList", "Режимы работы", TWay::ModeGrid, 1,
        [](model::TProject& p) { North(p).ModeWorks.Items(1).To = "999"; } },
    { "SectionVdtSettingOutsideTenAndFifteen", "Участок", TWay::SectionGrid, 3,
        [](model::TProject& p) { Section(p, 3).Vdt->Setting = 2; } },
    { "SectionVdtPositionWithMoreDigitsThanShown", "Участок", TWay::SectionGrid, 3,
        [](model::TProject& p) {
            // Setting 1 is one that the radio buttons can show, so in this row the position,
            // 1.123456789012, is the odd value.
            Section(p, 3).Vdt->Setting = 1;
            Section(p, 3).Vdt->Position = 1 + ManyDigits;
        } },
    { "SectionLoadAboveTheEditsMaximum", "Участок", TWay::SectionGrid, 1,
        [](model::TProject& p) { Section(p, 1).Power = 12000; } },
    { "SectionLoadWithAFraction", "Участок", TWay::SectionGrid, 1,
        [](model::TProject& p) { Section(p, 1).Power = 250.5; } },
    { "SectionLengthWithMoreDigitsThanShown", "Участок", TWay::SectionGrid, 0,
        [](model::TProject& p) { Section(p, 0).Length = ManyDigits; } },
    { "SectionDirectionOutsideTheList", "Участок", TWay::SectionGrid, 1,
        [](model::TProject& p) { Section(p, 1).DrawItem.Direction = 7; } },
    { "SectionStartNotAPlainNode", "Участок", TWay::SectionGrid, 2,
        [](model::TProject& p) { Section(p, 2).StartName = "2"; } },
    { "SectionCategoryNamingNoLoadGraph", "Участок", TWay::SectionGrid, 1,
        [](model::TProject& p) { Section(p, 1).Category = "99"; } },
    { "BranchPointLengthWithMoreDigitsThanShown", "Узел", TWay::SchemeElement, 0,
        [](model::TProject& p) {
            Section(p, 0).Wire = "АС-70"; // the dialog asks for one
            Section(p, 0).Length = ManyDigits;
        } },
    { "LoadPointLoadAboveTheEditsMaximum", "Нагрузка", TWay::SchemeElement, 1,
        [](model::TProject& p) { Section(p, 1).Power = 12000; } },
    { "LoadPointLoadWithAFraction", "Нагрузка", TWay::SchemeElement, 1,
        [](model::TProject& p) { Section(p, 1).Power = 250.5; } },
    { "LoadPointLengthWithMoreDigitsThanShown", "Нагрузка", TWay::SchemeElement, 1,
        [](model::TProject& p) { Section(p, 1).Length = 1 + ManyDigits; } },
    { "LoadPointDirectionOutsideTheList", "Нагрузка", TWay::SchemeElement, 1,
        [](model::TProject& p) { Section(p, 1).DrawItem.Direction = 7; } },
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type. Without it a
// failure would print the struct as raw bytes.
void PrintTo(const KeptCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joins the program window's fixture with the parameter interface, so each row of the table gets a
// folder, a program and a scripted user of its own.
class UntouchedRecords : public ProgramWindow, public ::testing::WithParamInterface<KeptCase> {
protected:
    // Performs the double click that brings up the record's dialog. The dialog is modal, so by the
    // time this returns it has been shown, passed through and closed by the handler that
    // NextPassedThrough queued.
    void OpenDialog(const KeptCase& c)
    {
        app::TDataPage& page = *main_->DataPage();
        switch (c.way) {
        case TWay::SourceGrid:
            return DoubleClickRow(page.FrameSourse->Grid, c.row);
        case TWay::LineGrid:
            return DoubleClickRow(page.FrameParcel->LinesGrid, c.row);
        case TWay::SectionGrid:
            return DoubleClickRow(page.FrameParcel->ParcelGrid, c.row);
        case TWay::ModeGrid:
            return DoubleClickRow(page.FrameModeWork->ModeWorkGrid, c.row);
        case TWay::SchemeElement: {
            // Taken from the project the program has opened and not from the test's own copy, so
            // the click goes to the place where the program itself keeps the element.
            const model::TDrawItem& item = Section(main_->CurrentProject, c.row).DrawItem;
            // The item's grid position is first turned into pixels, then into the rectangle it
            // covers, and the click goes to the middle: a rectangle from 40 to 80 is hit at 60.
            // The point goes to the viewport as it is, with no scroll offset added.
            const model::TPixelRect r = model::ItemRect(item, model::GridToPixel(item.X, item.Y));
            DoubleClickScheme({ (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 });
            return;
        }
        }
    }
    // Sends the full run of events that a double click consists of. In Qt the second press arrives
    // as MouseButtonDblClick in place of a press, which is why there are two releases but one
    // MouseButtonPress.
    void DoubleClickScheme(QPoint at)
    {
        QWidget* viewport = main_->SchemeView()->viewport();
        auto send = [&](QEvent::Type type, Qt::MouseButton button) {
            // Qt reports the buttons held after the event: a press includes its own button, a
            // release no longer does. The move is sent with NoButton, which gives an empty set
            // too, so the view sees hovering and not dragging.
            const Qt::MouseButtons buttons
                = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
            QMouseEvent event(
                type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
            // Delivered at once and not queued. A dialog that an event opens modally is therefore
            // finished before the next event is sent, and the last release may reach the view
            // after the dialog has gone.
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton);
    }
};

// Follows one odd value through the whole program: written by the model, opened, passed through a
// dialog, saved again over the same file, and compared as bytes. The comparison covers the entire
// project, so damage to a neighbouring record is found as well.
TEST_P(UntouchedRecords, OkWithoutAChangeSavesTheProjectAsItWasOpened)
{
    const KeptCase& c = GetParam();
    model::TProject project;
    fixtures::RoundTripProject(project);
    c.edit(project);
    const auto path = Folder() / "kept.o10";
    project.SaveToFile(path);
    // Taken before the program starts, because the save further down overwrites the same file.
    const std::string opened = ReadBytes(path);

    Start();
    Open(path);
    // The odd value must be accepted on opening without a word. If the program complained here,
    // the rest would be testing another project than the one written.
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text.toStdString();
    NextPassedThrough();
    OpenDialog(c);
    // An entry still in the queue means the double click opened nothing. Without this stop the
    // project would be saved unchanged and the byte comparison would pass for the wrong reason.
    ASSERT_TRUE(ui.Dialogs.empty()) << "no dialog was shown";
    EXPECT_EQ(shownTitle_, c.dialog);
    EXPECT_TRUE(closedWithOk_);
    // A message here would mean that OK objected to a value the user had not touched.
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text.toStdString();
    main_->ActProjectSave->trigger();
    EXPECT_EQ(ReadBytes(path), opened);
}

INSTANTIATE_TEST_SUITE_P(ElementDialogs, UntouchedRecords, ::testing::ValuesIn(KeptCases),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Catalogue record dialogs, the catalogue written by the program itself.

enum class TCatalogue { Wires, Trans, TransVdt };

// One row for the catalogue dialogs. CatalogueFile turns it into a file whose first record holds
// the brand given here, together with values chosen by the catalogue and noEquipment.
struct KeptRecordCase {
    const char* name;
    TCatalogue catalogue;
    const char* brand; // of the first record
    // The first record holds a value no such equipment has (a U k of -5 %),
    // which OK refuses when typed.
    bool noEquipment = false;
};

// Each row makes one thing odd: the brand, the width of the numbers, or one number below zero. The
// rows that test numbers have ordinary brands, and the nine blanks of the wire fill the whole
// length a brand may have.
const KeptRecordCase KeptRecordCases[] = {
    // Code page 866 has it, 1251 not: a name typed so is refused.
    { "WireNameOutsideCodePage1251", TCatalogue::Wires, "АС-50√" },
    { "WireNameOfBlanks", TCatalogue::Wires, "         " },
    { "TransformerNameOutsideCodePage1251", TCatalogue::Trans, "ТМ-100√" },
    { "TransformerNameOfBlanks", TCatalogue::Trans, "   " },
    { "VdtNameOutsideCodePage1251", TCatalogue::TransVdt, "ВДТ-1√" },
    { "VdtNameOfBlanks", TCatalogue::TransVdt, " " },
    // Values as wide as their fields.
    { "WireValuesFillingTheirFields", TCatalogue::Wires, "АС-35" },
    { "TransformerValuesFillingTheirFields", TCatalogue::Trans, "ТМ-10000" },
    { "VdtValuesFillingTheirFields", TCatalogue::TransVdt, "ВДТ-2" },
    { "WireResistanceBelowZero", TCatalogue::Wires, "АС-35", true },
    { "TransformerUkBelowZero", TCatalogue::Trans, "ТМ-63", true },
    { "VdtReactanceBelowZero", TCatalogue::TransVdt, "ВДТ-2", true },
};

void PrintTo(const KeptRecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class UntouchedCatalogueRecords : public ProgramWindow,
                                  public ::testing::WithParamInterface<KeptRecordCase> { };

// The catalogue's file: the case's record, then an ordinary one.
std::string CatalogueFile(const KeptRecordCase& c)
{
    // The file is made by the program's own lists, so it already has the form in which they write.
    // A difference after the dialog then comes from the record and not from another way of writing
    // the same numbers.
    switch (c.catalogue) {
    case TCatalogue::Wires: {
        model::TWireList list;
        // noEquipment turns just this one number negative and leaves the rest of the record as it
        // was, so a change in the file can be traced to it.
        list.Add({ c.brand, c.noEquipment ? -0.5 : 0.12345, 0.4, 0.1234 });
        // An ordinary second record shows whether storing the first one disturbs what follows it.
        list.Add({ "АС-70", 0.42, 0.39, 0.265 });
        return list.SaveToBytes();
    }
    case TCatalogue::Trans: {
        model::TTransList list;
        list.Add({ c.brand, 10000, c.noEquipment ? -5 : 5.5, 12345 });
        list.Add({ "ТМ-160", 160, 4.5, 2650 });
        return list.SaveToBytes();
    }
    case TCatalogue::TransVdt: {
        model::TTransVdtList list;
        list.Add({ c.brand, 1.2345, c.noEquipment ? -1 : 10.125, 0.0125 });
        list.Add({ "ВДТ-630", 0.5, 2, 0.1 });
        return list.SaveToBytes();
    }
    }
    // Every enumerator returns from the switch above; this return serves a value outside the
    // enumeration.
    return {};
}

// Checks the catalogue dialogs as the test above checks the element dialogs. The difference is
// when the file is written: not by a save command, but on leaving the program, after the user has
// answered a question.
TEST_P(UntouchedCatalogueRecords, OkWithoutAChangeSavesTheCatalogueAsItWasRead)
{
    const KeptRecordCase& c = GetParam();
    const std::string_view fileName = c.catalogue == TCatalogue::Wires ? model::WireFileName
        : c.catalogue == TCatalogue::Trans                             ? model::TransFileName
                                                                       : model::TransVdtFileName;
    const auto path = Folder() / std::string(fileName);
    const std::string written = CatalogueFile(c);
    // Written into the program folder before Start, so that the program finds this catalogue there
    // when it reads its own.
    WriteBytes(path, written);

    Start();
    // Read after Start, since these globals refer to windows of the running program. The casts are
    // needed because the operands of a conditional expression must share a type, and three
    // different form classes have none without them.
    TOvCatalogueForm* form = c.catalogue == TCatalogue::Wires ? static_cast<TOvCatalogueForm*>(FormWiresBase)
        : c.catalogue == TCatalogue::Trans                    ? static_cast<TOvCatalogueForm*>(FormTransBase)
                                           : static_cast<TOvCatalogueForm*>(FormTransVdtBase);
    QAction* command = c.catalogue == TCatalogue::Wires ? main_->ActWiresGuide
        : c.catalogue == TCatalogue::Trans              ? main_->ActTransGuide
                                                        : main_->ActTransVdtGuide;
    command->trigger();
    ASSERT_TRUE(form->isVisible());
    NextPassedThrough();
    DoubleClickRow(form->Grid(), 0);
    ASSERT_TRUE(ui.Dialogs.empty()) << "no record dialog was shown";
    EXPECT_EQ(shownTitle_, QStringLiteral("Изменение"));
    EXPECT_TRUE(closedWithOk_);
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().Text.toStdString();
    // OK counts as a change even though nothing was altered. The test needs that: it makes the
    // program write the catalogue anew on leaving, where otherwise the last comparison would be
    // reading back the file the test had written itself.
    EXPECT_EQ(form->ChangeCount, 1);
    // Closing the program writes the changed catalogue.
    ui.Answers.push_back(mrYes);
    // The answer is queued before the action because the question is asked while the action runs.
    // With no answer waiting, the scripted user would have nothing to give.
    main_->ActExit->trigger();
    // Back at 0, which tells that the catalogue was written and not merely left behind, so the
    // bytes read next are the program's.
    EXPECT_EQ(form->ChangeCount, 0);
    EXPECT_EQ(ReadBytes(path), written);
}

INSTANTIATE_TEST_SUITE_P(CatalogueDialogs, UntouchedCatalogueRecords, ::testing::ValuesIn(KeptRecordCases),
    [](const ::testing::TestParamInfo<KeptRecordCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The dialogs by themselves: what an odd stored value looks like, and what a
// typed value becomes.

class RecordDialogs : public apptest::TElementDialogsTest {
protected:
    // After this parcels_ holds the branch point at index 0 and the load with its VDT at index 1.
    // The tests below reach them by these numbers.
    void SetUp() override
    {
        TElementDialogsTest::SetUp();
        OddLine(parcels_);
    }

    // Line 101: a branch point 101-1 and a load 1-2 with a VDT, each holding
    // values their dialogs cannot show as they are.
    static void OddLine(model::TParcelList& parcels)
    {
        // Adds to the list without clearing it. Whoever wants a fresh line in a list already
        // filled has to call Clear first, or the indices 0 and 1 would still mean the old
        // sections.
        auto node = std::make_unique<model::TParcel>();
        node->StartName = "101";
        node->EndName = "1";
        node->Length = ManyDigits;
        node->Wire = "АС-50";
        parcels.Add(std::move(node));
        auto load = std::make_unique<model::TParcel>();
        load->StartName = "1";
        load->EndName = "2";
        load->LoadName = "ТП-12";
        load->Length = 1 + ManyDigits;
        load->Wire = "АС-50";
        // Above the 10000 that the field takes when typed, so showing it requires the field to
        // widen its range for this one value.
        load->Power = 12000;
        load->Category = "5";
        load->Trans = "ТМ-250";
        load->DrawItem.X = 3;
        load->DrawItem.Y = 2;
        // The direction list has four arrows, numbered 0 to 3, so 7 has no entry of its own.
        load->DrawItem.Direction = 7;
        load->DrawItem.Kind = model::dkLoadTrans; // as read: the kind follows the load
        // The VDT belongs to the section. The reference is filled in before the section is moved
        // into the list, and as the move passes on a pointer, the objects themselves stay where
        // they are.
        auto& vdt = load->AddVdt();
        vdt.Brand = "ВДТ-1000";
        vdt.Position = 1 + ManyDigits;
        // Setting 0 is shown as 10, 1 as 15 and 2 as 20. There are buttons for the first two, so
        // this one has to appear in a label beside them.
        vdt.Setting = 2;
        parcels.Add(std::move(load));
    }
    // Makes a new source on each call, so that a test which stores into it cannot spoil the next
    // one's. The voltage and the first resistance are the values that the fields cannot show in
    // their usual form; others are ordinary and must stay equally untouched.
    static std::unique_ptr<model::TSource> OddSource()
    {
        auto source = std::make_unique<model::TSource>();
        source->Name = "ПС Северная";
        source->U = 10.5;
        source->RMax = ManyDigits;
        source->XMax = 1.2;
        source->RMin = 0.41;
        // So small that its short written form needs an exponent, a form OK refuses when it is
        // typed. Read from a file it has to pass.
        source->XMin = 1.5e-8;
        return source;
    }
    static std::unique_ptr<model::TModeWork> OddMode()
    {
        auto mode = std::make_unique<model::TModeWork>();
        mode->From = "101";
        // No source in sources_ has such a line, as the list is empty, so the dialog has to show a
        // name that its list does not offer.
        mode->To = "999";
        mode->JumperStart = "4";
        mode->JumperEnd = "2";
        mode->JumperLength = ManyDigits;
        mode->JumperWire = "АС-35";
        // The leading blank is deliberate. A dialog that trimmed the field without the user having
        // touched it would store another name, and the comparison of whole records would show it.
        mode->CutNode = " 3";
        mode->LoadChange = -12.5;
        mode->DrawItem->X = 4;
        mode->DrawItem->Y = 4;
        return mode;
    }

    model::TParcelList parcels_;
    // Passed to the dialogs empty; the tests here do not fill it.
    model::TSourceList sources_;
};

// Shows the dialog and waits until it has the keyboard focus.
void Activate(QDialog& d)
{
    // Used by the scripts before the first key is sent. Key events go to the focus widget, so
    // without an active window they would reach nothing or another dialog left open by the step
    // before.
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && d.isAncestorOf(focus);
    }));
}

// As a user types a value: into the field, over its whole text, then Tab
// leaves it (and its rules apply).
void Type(QWidget* field, const QString& text)
{
    field->setFocus(Qt::TabFocusReason);
    // The widget that has the focus need not be the one it was given to: a control made of several
    // parts can pass it on to an inner edit. The keys go to whichever widget really has it.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Selecting the whole text makes the first key replace it. This also removes the brackets
    // around a negative number or the digits of a long fraction, so the field holds what was typed
    // and nothing of the old value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // With no characters to type nothing would replace the selection, so the old text is deleted
    // explicitly. This is how the tests leave a field empty.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    for (QChar c : text) {
        // QTest can make a key event from a plain ASCII character. Anything above 127, such as
        // Cyrillic, is sent below as an event with an unknown key that carries the character as
        // its text, which is what an edit inserts.
        if (c.unicode() < 128) {
            QTest::keyClick(editor, static_cast<char>(c.unicode()));
            continue;
        }
        // A letter of a Russian keyboard layout.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
    }
    // Leaving the field is part of typing a value, since that is when its rules for the finished
    // text run. After this call the focus is on the next control, so a second Type has to set it
    // again, as it does.
    QTest::keyClick(editor, Qt::Key_Tab);
}

// A whole-number field shows a fraction read from a file, such as 10.5 or
// (12.5): the user types another last digit over the fraction's, then Tab.
void RetypeLastDigit(QWidget* field, char digit)
{
    // Changes one digit in place, unlike Type, which replaces everything. From 10.5 and the digit
    // 7 comes 10.7; from (12.5) comes (12.7), the closing bracket being stepped over first so that
    // Backspace takes the 5 and not the bracket.
    auto* edit = qobject_cast<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_End);
    if (edit->text().endsWith(u')'))
        QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, digit);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// A screen reader presses the button.
void Press(QWidget* button)
{
    // Goes through the accessibility interface, so it also proves that the button can be operated
    // by a screen reader. No mouse position is involved, and the test on refused records reads the
    // focus straight after it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The dialog shown, the change made, OK pressed: true when it closed with OK.
template<class D> bool ChangeAndOk(D& d, QWidget* ok, const std::function<void(D&)>& change)
{
    // Returns false when OK refused the values, as the dialog then does not end as Accepted.
    // Nothing is written to the record here: the caller has to call StoreElement or StoreRecord
    // itself. Callers name the type D because it cannot be deduced from a lambda passed as a
    // std::function.
    return apptest::RunScript(d, [&](QDialog&) {
        Activate(d);
        change(d);
        Press(ok);
    }) == QDialog::Accepted;
}

// What a screen reader finds below the interface: each visible element's role and name.
void CollectShown(QAccessibleInterface* a, std::vector<std::pair<QAccessible::Role, QString>>& found)
{
    // An invisible element is skipped together with all that lies below it, and a null child ends
    // the branch. The result is what can be found on the screen, not all that the dialog owns.
    if (!a || a->state().invisible)
        return;
    found.emplace_back(a->role(), a->text(QAccessible::Name));
    for (int i = 0; i < a->childCount(); ++i)
        CollectShown(a->child(i), found);
}

bool ScreenReaderFinds(QWidget* window, QAccessible::Role role, const QString& name)
{
    std::vector<std::pair<QAccessible::Role, QString>> found;
    CollectShown(QAccessible::queryAccessibleInterface(window), found);
    // Role and name must both match exactly. A search for "20" thus finds the label with that
    // text, but not an edit with the same content or a longer label containing it.
    return std::find(found.begin(), found.end(), std::make_pair(role, name)) != found.end();
}

// Goes through three states of the same dialog: an odd setting shown and kept, the same setting
// replaced by the user, and the two ordinary ones. The dialog is reused throughout, so the label
// must also disappear again once it has been needed.
TEST_F(RecordDialogs, AVdtSettingOtherThanTenAndFifteenIsSaidBesideThemAndKept)
{
    auto& d = dialogs_->Parcel;
    model::TParcel& section = parcels_.Items(1);
    d.ShowElement(section, parcels_, false, true);
    d.show();
    // Neither button may look chosen. If one did, OK would have a setting to store that the
    // section never had.
    EXPECT_FALSE(d.RbVdt_10->GetChecked());
    EXPECT_FALSE(d.RbVdt_15->GetChecked());
    EXPECT_TRUE(d.LbVdtSetting->isVisible());
    EXPECT_EQ(d.LbVdtSetting->GetCaption(), QStringLiteral("20"));
    EXPECT_TRUE(ScreenReaderFinds(&d, QAccessible::StaticText, QStringLiteral("20")));
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(d.RbVdt_15);
    EXPECT_FALSE(radio->state().checked);
    // Hidden so that the script which follows shows and activates it in its own way.
    d.hide();

    // The change is empty: OK alone must leave the setting at 2.
    ASSERT_TRUE(ChangeAndOk<app::TFormParcel>(d, d.Buttons.Ok, [](app::TFormParcel&) {}));
    d.StoreElement(section);
    EXPECT_EQ(section.Vdt->Setting, 2);

    // Choosing "15" replaces it.
    d.ShowElement(section, parcels_, false, true);
    // From here the section is shown again with its setting of 2, and the user's click has to win
    // over the kept value. The label is checked inside the script, while the dialog is still up.
    ASSERT_TRUE(ChangeAndOk<app::TFormParcel>(d, d.Buttons.Ok, [](app::TFormParcel& p) {
        apptest::Click(p.RbVdt_15);
        EXPECT_TRUE(p.LbVdtSetting->isHidden());
        EXPECT_FALSE(ScreenReaderFinds(&p, QAccessible::StaticText, QStringLiteral("20")));
    }));
    d.StoreElement(section);
    EXPECT_EQ(section.Vdt->Setting, 1);

    // The two settings the buttons show say nothing beside them.
    for (int setting : { 0, 1 }) {
        section.Vdt->Setting = setting;
        d.ShowElement(section, parcels_, false, true);
        EXPECT_EQ(d.RbVdt_10->GetChecked(), setting == 0);
        EXPECT_EQ(d.RbVdt_15->GetChecked(), setting == 1);
        EXPECT_TRUE(d.LbVdtSetting->isHidden());
    }
}

// Compares a field's text before and after the focus has passed through it. The text has to stay
// in full both times, not shortened to 9 digits on leaving and not cut to the field's maximum.
TEST_F(RecordDialogs, NumbersTheFieldsCannotShowStayVisibleInFullAsTheFocusPasses)
{
    const std::unique_ptr<model::TSource> source = OddSource();
    const std::unique_ptr<model::TModeWork> mode = OddMode();
    // All three dialogs are filled before the first is activated. The source and the mode are held
    // by the test, so they outlive the checks on the dialogs that show them.
    dialogs_->Source.ShowElement(*source, 0);
    dialogs_->ModeWork.ShowElement(*mode, sources_);
    dialogs_->Parcel.ShowElement(parcels_.Items(1), parcels_, false, true);
    struct Case {
        QDialog* dialog;
        QLineEdit* field;
        QString shown;
    };
    // The expected texts follow the fields' own formats: -12.5 appears as (12.5), because the
    // whole-number format puts negative numbers in brackets, and 12000 appears in full although
    // the typed maximum is 10000.
    const Case cases[] = {
        { &dialogs_->Source, dialogs_->Source.Napr, QStringLiteral("10.5") },
        { &dialogs_->Source, dialogs_->Source.R_Max, QStringLiteral("0.123456789012") },
        { &dialogs_->ModeWork, dialogs_->ModeWork.Izm_Nagr, QStringLiteral("(12.5)") },
        { &dialogs_->ModeWork, dialogs_->ModeWork.Dlina, QStringLiteral("0.123456789012") },
        { &dialogs_->Parcel, dialogs_->Parcel.Max_Nagr, QStringLiteral("12000") },
        { &dialogs_->Parcel, dialogs_->Parcel.Dlina, QStringLiteral("1.123456789012") },
        { &dialogs_->Parcel, dialogs_->Parcel.VdtDlina, QStringLiteral("1.123456789012") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        Activate(*c.dialog);
        EXPECT_EQ(c.field->text(), c.shown);
        // A screen reader reads the number as it stands.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.field)->text(QAccessible::Value), c.shown);
        c.field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.field, Qt::Key_Tab);
        EXPECT_FALSE(c.field->hasFocus());
        EXPECT_EQ(c.field->text(), c.shown);
        // Hidden before the next turn, so that the following dialog can take the activation and
        // the focus.
        c.dialog->hide();
    }
}

// The counterpart of the tests on kept values: being shown an odd value must not loosen the rules
// for a typed one. Here the field has widened itself to show 12000, yet 15000 typed into it is
// still refused.
TEST_F(RecordDialogs, TheRangeAndTheWholeNumberFormApplyToWhatIsTyped)
{
    // A load beyond the range stays as typed, and OK refuses it.
    auto& d = dialogs_->Parcel;
    model::TParcel& section = parcels_.Items(1);
    d.ShowElement(section, parcels_, false, true);
    EXPECT_FALSE(ChangeAndOk<app::TFormParcel>(d, d.Buttons.Ok, [](app::TFormParcel& p) {
        Type(p.Max_Nagr, QStringLiteral("15000"));
        EXPECT_EQ(p.Max_Nagr->text(), QStringLiteral("15000"));
    }));
    // Nothing has been stored, as the dialog was refused, so the section still holds its original
    // load.
    EXPECT_EQ(section.Power, 12000);

    // A fraction typed into the voltage's whole-number field stays as typed,
    // through leaving and entering the field again, and OK refuses it (10.7
    // once became 11 on the way out).
    messages_.log.clear();
    const std::unique_ptr<model::TSource> source = OddSource();
    auto& s = dialogs_->Source;
    s.ShowElement(*source, 0);
    EXPECT_FALSE(ChangeAndOk<app::TFormSource>(s, s.Buttons.Ok, [](app::TFormSource& f) {
        RetypeLastDigit(f.Napr, '7');
        EXPECT_EQ(f.Napr->text(), QStringLiteral("10.7"));
        // A second visit to the field: the first departure might leave the text alone and the next
        // arrival rewrite it.
        f.Napr->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Napr, Qt::Key_Tab);
        EXPECT_EQ(f.Napr->text(), QStringLiteral("10.7"));
    }));
    // The whole list is compared, so a second message, or one from an earlier step, would fail the
    // test as well. That is why the log was cleared before this part.
    EXPECT_EQ(messages_.Texts(),
        QStringList { QStringLiteral("«Номинальное напряжение»: введите 6, 10, 20 или 35 кВ.") });
}

// A dialog shows its element anew each time; whatever it widened for one
// element, the next starts from the fields' own range and format.
TEST(LoadedFields, WidenedRangesAndFormatsComeBackWhateverWasShownBetween)
{
    // Works on bare fields without a dialog, to pin down what TLoadedFields remembers: the range
    // and format a field had before the first value was shown, not those it had just before the
    // latest one.
    TFlatSpinEditFloat spin;
    spin.SetMaxValue(10000);
    TVcNumericEdit numeric;
    app::TLoadedFields loaded;
    // Two showings without a Clear between them. The maximum goes from 10000 to 12000 and then to
    // 15000; had the second showing noted 12000 as the field's own, Clear would bring back 12000.
    for (double load : { 12000.0, 15000.0 }) {
        loaded.ShowNumber(&spin, load);
        loaded.ShowNumber(&numeric, 10.5);
        EXPECT_EQ(static_cast<double>(spin.GetMaxValue()), load);
    }
    loaded.Clear();
    EXPECT_EQ(static_cast<double>(spin.GetMaxValue()), 10000);
    // The usual format again: whole numbers, the negative ones in brackets. Showing 10.5 had
    // required a format with a fraction.
    EXPECT_EQ(numeric.GetDisplayFormat(), QStringLiteral(",0;(,0)"));
}

TEST_F(RecordDialogs, ADirectionOutsideTheArrowsShowsItsNumberAndIsKept)
{
    model::TLine line;
    line.DrawItem.Direction = 7;
    auto& d = dialogs_->Line;
    d.ShowElement(line, sources_, 0, false);
    // The arrows take the places 0 to 3, so 4 is an entry added at the end for this one value,
    // with the stored number as its text.
    EXPECT_EQ(d.dd->GetItemIndex(), 4);
    EXPECT_EQ(d.dd->currentText(), QStringLiteral("7"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(d.dd)->text(QAccessible::Value), QStringLiteral("7"));
    ASSERT_TRUE(ChangeAndOk<app::TFormLine>(d, d.Buttons.Ok, [](app::TFormLine&) {}));
    d.StoreElement(line);
    EXPECT_EQ(line.DrawItem.Direction, 7);

    // The next showing has the four arrows only.
    line.DrawItem.Direction = 1;
    // Showing the same line with an ordinary direction must take the added entry away. If it
    // stayed, the list would have five entries and the user could choose a direction that does not
    // exist.
    d.ShowElement(line, sources_, 0, false);
    EXPECT_EQ(d.dd->count(), 4);
    EXPECT_EQ(d.dd->GetItemIndex(), 1);
}

// A field the user changes is stored as the dialog's rules say; every other
// field of the element keeps what it held.
template<class D, class E> struct TFieldCase {
    const char* field;
    // What the user does in the dialog.
    std::function<void(D&)> change;
    // The same change made directly on a copy of the element. It describes the expected result, so
    // the fields it does not mention are expected to keep what they held.
    std::function<void(E&)> expect;
};

template<class D, class E>
void CheckFieldCases(D& dialog, QWidget* ok, const std::vector<TFieldCase<D, E>>& cases,
    const std::function<E&()>& element, const std::function<void(E&)>& show,
    const std::function<bool(const E&, const E&)>& equal)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case gets its element anew with all its odd values, so what one case stored cannot
        // hide a loss in the next.
        E& stored = element();
        E expected;
        // The copy has to be taken before StoreElement writes into the element. From then on it
        // differs from the original in just the field the case is about.
        expected.Assign(stored);
        c.expect(expected);
        show(stored);
        // A refusal ends the whole function, so the remaining cases of the table do not run. The
        // trace set above names the field at which it stopped.
        ASSERT_TRUE(ChangeAndOk<D>(dialog, ok, c.change));
        dialog.StoreElement(stored);
        // Compares entire elements. Typing a name, for example, must leave a voltage of 10.5 and a
        // resistance of 12 digits exactly as they were, although both are on the same dialog.
        EXPECT_TRUE(equal(stored, expected));
    }
}

TEST_F(RecordDialogs, TheSourceDialogStoresEachFieldTyped)
{
    using Case = TFieldCase<app::TFormSource, model::TSource>;
    // The numbers are typed in different ways on purpose: 0,25 with a comma and 1.75 with a point
    // must both arrive as fractions, 0.25 and 1.75.
    const std::vector<Case> cases = {
        { "Name", [](auto& d) { Type(d.Name, "ПС-7"); }, [](auto& s) { s.Name = "ПС-7"; } },
        { "Napr", [](auto& d) { Type(d.Napr, "35"); }, [](auto& s) { s.U = 35; } },
        { "R_Max", [](auto& d) { Type(d.R_Max, "0,25"); }, [](auto& s) { s.RMax = 0.25; } },
        { "X_Max", [](auto& d) { Type(d.X_Max, "1.75"); }, [](auto& s) { s.XMax = 1.75; } },
        { "R_Min", [](auto& d) { Type(d.R_Min, "2"); }, [](auto& s) { s.RMin = 2; } },
        { "X_Min", [](auto& d) { Type(d.X_Min, "3.5"); }, [](auto& s) { s.XMin = 3.5; } },
    };
    auto& d = dialogs_->Source;
    std::unique_ptr<model::TSource> source;
    CheckFieldCases<app::TFormSource, model::TSource>(
        d, d.Buttons.Ok, cases,
        [&]() -> model::TSource& {
            // The pointer lives outside the lambda because the reference returned has to stay
            // valid to the end of the case. The next call releases the old source and makes a new
            // one.
            source = OddSource();
            return *source;
        },
        [&](model::TSource& s) { d.ShowElement(s, 0); },
        [](const model::TSource& a, const model::TSource& b) { return a.IsEqual(b); });
}

TEST_F(RecordDialogs, TheLineDialogStoresEachFieldChanged)
{
    using Case = TFieldCase<app::TFormLine, model::TLine>;
    // The name has 9 characters, the most that OK accepts for a line. The position of -3 shows
    // that a scheme coordinate may be negative.
    const std::vector<Case> cases = {
        { "LineName", [](auto& d) { Type(d.LineName, "123456789"); }, [](auto& l) { l.Name = "123456789"; } },
        { "pX", [](auto& d) { Type(d.pX, "5"); }, [](auto& l) { l.DrawItem.X = 5; } },
        { "pY", [](auto& d) { Type(d.pY, "-3"); }, [](auto& l) { l.DrawItem.Y = -3; } },
        { "dd", [](auto& d) { d.dd->SetItemIndex(2); }, [](auto& l) { l.DrawItem.Direction = 2; } },
    };
    auto& d = dialogs_->Line;
    model::TLine line;
    CheckFieldCases<app::TFormLine, model::TLine>(
        d, d.Buttons.Ok, cases,
        [&]() -> model::TLine& {
            // A single line serves all cases, so the fields that the cases change are set back
            // here one by one. A case for another field would need its reset added as well.
            line.Name = "101";
            line.DrawItem.X = 1;
            line.DrawItem.Y = 2;
            line.DrawItem.Direction = 7;
            return line;
        },
        [&](model::TLine& l) { d.ShowElement(l, sources_, 0, false); },
        [](const model::TLine& a, const model::TLine& b) { return a.IsEqual(b); });
}

TEST_F(RecordDialogs, TheModeDialogStoresEachFieldTyped)
{
    using Case = TFieldCase<app::TFormModeWork, model::TModeWork>;
    // The record starts from OddMode, so even the case for the cut node is a real change, from a 3
    // with a blank before it to a plain 3. The load change of 20 replaces the whole of (12.5),
    // brackets included, and is stored as a positive number.
    const std::vector<Case> cases = {
        { "L_End", [](auto& d) { Type(d.L_End, "202"); }, [](auto& m) { m.To = "202"; } },
        { "Uzel_Begin", [](auto& d) { Type(d.Uzel_Begin, "5"); }, [](auto& m) { m.JumperStart = "5"; } },
        { "Uzel_End", [](auto& d) { Type(d.Uzel_End, "7"); }, [](auto& m) { m.JumperEnd = "7"; } },
        { "Dlina", [](auto& d) { Type(d.Dlina, "1.5"); }, [](auto& m) { m.JumperLength = 1.5; } },
        // The wire is stored trimmed.
        { "ProvodButEdit", [](auto& d) { Type(d.ProvodButEdit, " АС-70 "); },
            [](auto& m) { m.JumperWire = "АС-70"; } },
        { "Uzel_Off", [](auto& d) { Type(d.Uzel_Off, "3"); }, [](auto& m) { m.CutNode = "3"; } },
        { "Izm_Nagr", [](auto& d) { Type(d.Izm_Nagr, "20"); }, [](auto& m) { m.LoadChange = 20; } },
        { "pX", [](auto& d) { Type(d.pX, "9"); }, [](auto& m) { m.DrawItem->X = 9; } },
        { "pY", [](auto& d) { Type(d.pY, "8"); }, [](auto& m) { m.DrawItem->Y = 8; } },
    };
    auto& d = dialogs_->ModeWork;
    std::unique_ptr<model::TModeWork> mode;
    CheckFieldCases<app::TFormModeWork, model::TModeWork>(
        d, d.Buttons.Ok, cases,
        [&]() -> model::TModeWork& {
            mode = OddMode();
            return *mode;
        },
        [&](model::TModeWork& m) { d.ShowElement(m, sources_); },
        [](const model::TModeWork& a, const model::TModeWork& b) { return a.IsEqual(b); });
}

TEST_F(RecordDialogs, TheSectionDialogStoresEachFieldChanged)
{
    using Case = TFieldCase<app::TFormParcel, model::TParcel>;
    // The load is typed twice: once as an ordinary value and once as 10000, the limit. The limit
    // has to be accepted even though the field was widened to 12000 to show the stored load.
    const std::vector<Case> cases = {
        { "L_Begin", [](auto& d) { Type(d.L_Begin, "2"); }, [](auto& p) { p.StartName = "2"; } },
        // Names as wide as the section holds them.
        { "L_End", [](auto& d) { Type(d.L_End, "1234567890"); }, [](auto& p) { p.EndName = "1234567890"; } },
        { "Dlina", [](auto& d) { Type(d.Dlina, "2.5"); }, [](auto& p) { p.Length = 2.5; } },
        { "ProvodButEdit", [](auto& d) { Type(d.ProvodButEdit, "АС-95"); },
            [](auto& p) { p.Wire = "АС-95"; } },
        { "Max_Nagr", [](auto& d) { Type(d.Max_Nagr, "630"); }, [](auto& p) { p.Power = 630; } },
        // The largest load the section takes.
        { "Max_Nagr", [](auto& d) { Type(d.Max_Nagr, "10000"); }, [](auto& p) { p.Power = 10000; } },
        { "Gr_Nagr", [](auto& d) { Type(d.Gr_Nagr, "7"); }, [](auto& p) { p.Category = "7"; } },
        { "TransButEdit", [](auto& d) { Type(d.TransButEdit, "ТМ-400"); },
            [](auto& p) { p.Trans = "ТМ-400"; } },
        { "pX", [](auto& d) { Type(d.pX, "6"); }, [](auto& p) { p.DrawItem.X = 6; } },
        { "pY", [](auto& d) { Type(d.pY, "9"); }, [](auto& p) { p.DrawItem.Y = 9; } },
        { "dd", [](auto& d) { d.dd->SetItemIndex(3); }, [](auto& p) { p.DrawItem.Direction = 3; } },
        { "VdtName", [](auto& d) { Type(d.VdtName, "ВДТ-длин"); },
            [](auto& p) { p.Vdt->Caption = "ВДТ-длин"; } },
        { "VdtDlina", [](auto& d) { Type(d.VdtDlina, "0.3"); }, [](auto& p) { p.Vdt->Position = 0.3; } },
        { "TransVdtButEdit", [](auto& d) { Type(d.TransVdtButEdit, "ВДТ-9"); },
            [](auto& p) { p.Vdt->Brand = "ВДТ-9"; } },
        { "RbVdt_10", [](auto& d) { apptest::Click(d.RbVdt_10); }, [](auto& p) { p.Vdt->Setting = 0; } },
        { "RbVdt_15", [](auto& d) { apptest::Click(d.RbVdt_15); }, [](auto& p) { p.Vdt->Setting = 1; } },
    };
    auto& d = dialogs_->Parcel;
    // The first case types into the section's start, which requires that choice to be enabled. It
    // is set once, since it belongs to the dialog and not to the section shown.
    d.SetStartChoiceEnabled(true);
    CheckFieldCases<app::TFormParcel, model::TParcel>(
        d, d.Buttons.Ok, cases,
        [&]() -> model::TParcel& {
            // Rebuilds the line and returns its load section. References from an earlier case are
            // invalid after Clear, so a case has to use the one returned here.
            parcels_.Clear();
            OddLine(parcels_);
            return parcels_.Items(1);
        },
        [&](model::TParcel& p) { d.ShowElement(p, parcels_, false, true); },
        [](const model::TParcel& a, const model::TParcel& b) { return a.IsEqual(b); });
}

TEST_F(RecordDialogs, TheBranchPointAndLoadDialogsStoreEachFieldTyped)
{
    using KnotCase = TFieldCase<app::TFormKnot, model::TParcel>;
    const std::vector<KnotCase> knotCases = {
        { "L_End", [](auto& d) { Type(d.L_End, "K1"); }, [](auto& p) { p.EndName = "K1"; } },
        { "Dlina", [](auto& d) { Type(d.Dlina, "3"); }, [](auto& p) { p.Length = 3; } },
        { "ProvodButEdit", [](auto& d) { Type(d.ProvodButEdit, "АС-120"); },
            [](auto& p) { p.Wire = "АС-120"; } },
        { "pX", [](auto& d) { Type(d.pX, "4"); }, [](auto& p) { p.DrawItem.X = 4; } },
        { "pY", [](auto& d) { Type(d.pY, "5"); }, [](auto& p) { p.DrawItem.Y = 5; } },
    };
    auto& k = dialogs_->Knot;
    // Shared by both dialogs of this test: index 0 is the branch point, index 1 the load. As
    // above, it rebuilds the list, so the reference from one call ends with the next.
    auto section = [&](int index) -> model::TParcel& {
        parcels_.Clear();
        OddLine(parcels_);
        return parcels_.Items(index);
    };
    auto equal = [](const model::TParcel& a, const model::TParcel& b) { return a.IsEqual(b); };
    CheckFieldCases<app::TFormKnot, model::TParcel>(
        k, k.Buttons.Ok, knotCases, [&]() -> model::TParcel& { return section(0); },
        [&](model::TParcel& p) { k.ShowElement(p, parcels_, false); }, equal);

    using LoadCase = TFieldCase<app::TFormLoad, model::TParcel>;
    // The load's dialog offers no VDT, so what the section holds there, the setting of 2 included,
    // has to survive each of these cases untouched. The comparison of whole sections covers that.
    const std::vector<LoadCase> loadCases = {
        { "L_End", [](auto& d) { Type(d.L_End, "T1"); }, [](auto& p) { p.EndName = "T1"; } },
        { "NagrNameEdit", [](auto& d) { Type(d.NagrNameEdit, "Ферма"); },
            [](auto& p) { p.LoadName = "Ферма"; } },
        { "Dlina", [](auto& d) { Type(d.Dlina, "4"); }, [](auto& p) { p.Length = 4; } },
        { "ProvodButEdit", [](auto& d) { Type(d.ProvodButEdit, "АС-35"); },
            [](auto& p) { p.Wire = "АС-35"; } },
        { "Max_Nagr", [](auto& d) { Type(d.Max_Nagr, "10000"); }, [](auto& p) { p.Power = 10000; } },
        { "Gr_Nagr", [](auto& d) { Type(d.Gr_Nagr, "3"); }, [](auto& p) { p.Category = "3"; } },
        { "TransButEdit", [](auto& d) { Type(d.TransButEdit, "ТМ-63"); },
            [](auto& p) { p.Trans = "ТМ-63"; } },
        { "pX", [](auto& d) { Type(d.pX, "7"); }, [](auto& p) { p.DrawItem.X = 7; } },
        { "pY", [](auto& d) { Type(d.pY, "1"); }, [](auto& p) { p.DrawItem.Y = 1; } },
        { "dd", [](auto& d) { d.dd->SetItemIndex(0); }, [](auto& p) { p.DrawItem.Direction = 0; } },
    };
    auto& l = dialogs_->Load;
    CheckFieldCases<app::TFormLoad, model::TParcel>(
        l, l.Buttons.Ok, loadCases, [&]() -> model::TParcel& { return section(1); },
        [&](model::TParcel& p) { l.ShowElement(p, parcels_, false); }, equal);
}

// The catalogue record dialogs: each field typed over a record read from a
// file, the name typed checked as before.
template<class TForm, class TRecord>
void CheckRecordCases(const TRecord& read, const std::vector<TFieldCase<TForm, TRecord>>& cases,
    const std::function<bool(const TRecord&, const TRecord&)>& equal)
{
    // One form is used for all the cases, so it must show each record correctly after another has
    // been edited in it. The records themselves are plain values, copied fresh for every case.
    TForm form;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        TRecord stored = read;
        TRecord expected = read;
        c.expect(expected);
        // The record is shown with its odd brand, and in the cases that type a number that brand
        // has to pass OK unchecked, since the user did not touch it.
        form.ShowRecord(stored);
        ASSERT_TRUE(ChangeAndOk<TForm>(form, form.ButOK(), c.change));
        form.StoreRecord(stored);
        EXPECT_TRUE(equal(stored, expected));
    }
}

TEST_F(RecordDialogs, TheCatalogueRecordDialogsStoreEachFieldTyped)
{
    using WireCase = TFieldCase<TFormWireEdit, model::TWire>;
    // The brand holds a character that a typed name may not contain. The case that types a name
    // replaces it; the other three have to keep it.
    CheckRecordCases<TFormWireEdit, model::TWire>({ "АС-50√", 0.12345, 0.4, 0.1234 },
        std::vector<WireCase> {
            { "Name", [](auto& f) { Type(f.Name, "АС-120"); }, [](auto& w) { w.Name = "АС-120"; } },
            { "R", [](auto& f) { Type(f.R, "0.25"); }, [](auto& w) { w.R = 0.25; } },
            { "X", [](auto& f) { Type(f.X, "0.38"); }, [](auto& w) { w.X = 0.38; } },
            { "Tok", [](auto& f) { Type(f.Tok, "0.39"); }, [](auto& w) { w.CurrentLimit = 0.39; } },
        },
        [](const model::TWire& a, const model::TWire& b) {
            // The numbers are compared exactly and without a tolerance: text typed as 0.25 must
            // give the very number that the literal does, and an untouched 0.12345 must not have
            // passed through a rounded text.
            return a.Name == b.Name && a.R == b.R && a.X == b.X && a.CurrentLimit == b.CurrentLimit;
        });
    using TransCase = TFieldCase<TFormTransEdit, model::TTrans>;
    CheckRecordCases<TFormTransEdit, model::TTrans>({ "ТМ-100√", 100, 4.5, 1970 },
        std::vector<TransCase> {
            { "Name", [](auto& f) { Type(f.Name, "ТМ-400"); }, [](auto& t) { t.Name = "ТМ-400"; } },
            { "S", [](auto& f) { Type(f.S, "400"); }, [](auto& t) { t.RatedPower = 400; } },
            { "U", [](auto& f) { Type(f.U, "5.5"); }, [](auto& t) { t.Uk = 5.5; } },
            { "dP", [](auto& f) { Type(f.dP, "2500"); }, [](auto& t) { t.Pk = 2500; } },
        },
        [](const model::TTrans& a, const model::TTrans& b) {
            return a.Name == b.Name && a.RatedPower == b.RatedPower && a.Uk == b.Uk && a.Pk == b.Pk;
        });
    using VdtCase = TFieldCase<TFormTransVdtEdit, model::TTransVdt>;
    CheckRecordCases<TFormTransVdtEdit, model::TTransVdt>({ "ВДТ-1√", 1.2345, 10.125, 0.0125 },
        std::vector<VdtCase> {
            { "Name", [](auto& f) { Type(f.Name, "ВДТ-630"); }, [](auto& v) { v.Name = "ВДТ-630"; } },
            { "R", [](auto& f) { Type(f.R, "1.5"); }, [](auto& v) { v.R = 1.5; } },
            { "X", [](auto& f) { Type(f.X, "3"); }, [](auto& v) { v.X = 3; } },
            { "Id", [](auto& f) { Type(f.Id, "0.1"); }, [](auto& v) { v.CurrentLimit = 0.1; } },
        },
        [](const model::TTransVdt& a, const model::TTransVdt& b) {
            return a.Name == b.Name && a.R == b.R && a.X == b.X && a.CurrentLimit == b.CurrentLimit;
        });

    // A name typed is checked: one of blanks is refused.
    TFormWireEdit form;
    form.ShowRecord({ "АС-50", 0.5, 0.4, 0.2 });
    EXPECT_FALSE(
        ChangeAndOk<TFormWireEdit>(form, form.ButOK(), [](TFormWireEdit& f) { Type(f.Name, "   "); }));
    // One message and no more: the refusal of the blank name.
    EXPECT_EQ(messages_.log.size(), 1u);
}

// A typed value the record cannot hold as it reads is refused at OK with a
// message that names the field and what it takes, and the dialog stays open:
// it was cut (a line's number to 10 characters under a label saying 9, a
// brand to the catalogue's 9), clamped (99999 kVA became 10000) or read as 0.
TEST_F(RecordDialogs, TypedValuesTheRecordCannotHoldAreRefused)
{
    // The helpers that follow put a dialog on a fresh record, run the typing, press OK and report
    // whether it closed. They do not store, since each case of this test expects a refusal.
    auto& dd = *dialogs_;
    const auto section = [&](int index) -> model::TParcel& {
        parcels_.Clear();
        OddLine(parcels_);
        return parcels_.Items(index);
    };
    const auto parcel = [&](std::function<void(app::TFormParcel&)> type) {
        dd.Parcel.SetStartChoiceEnabled(true);
        dd.Parcel.ShowElement(section(1), parcels_, false, true);
        return ChangeAndOk<app::TFormParcel>(dd.Parcel, dd.Parcel.Buttons.Ok, type);
    };
    const auto knot = [&](std::function<void(app::TFormKnot&)> type) {
        dd.Knot.ShowElement(section(0), parcels_, false);
        return ChangeAndOk<app::TFormKnot>(dd.Knot, dd.Knot.Buttons.Ok, type);
    };
    const auto load = [&](std::function<void(app::TFormLoad&)> type) {
        dd.Load.ShowElement(section(1), parcels_, false);
        return ChangeAndOk<app::TFormLoad>(dd.Load, dd.Load.Buttons.Ok, type);
    };
    // One line is used for all its cases, and its name is set back each time. As nothing is stored
    // after a refusal, no other field of it can have changed.
    model::TLine line;
    const auto lineDialog = [&](std::function<void(app::TFormLine&)> type) {
        line.Name = "101";
        dd.Line.ShowElement(line, sources_, 0, false);
        return ChangeAndOk<app::TFormLine>(dd.Line, dd.Line.Buttons.Ok, type);
    };
    std::unique_ptr<model::TModeWork> mode;
    const auto modeDialog = [&](std::function<void(app::TFormModeWork&)> type) {
        mode = OddMode();
        dd.ModeWork.ShowElement(*mode, sources_);
        return ChangeAndOk<app::TFormModeWork>(dd.ModeWork, dd.ModeWork.Buttons.Ok, type);
    };
    std::unique_ptr<model::TSource> source;
    const auto sourceDialog = [&](std::function<void(app::TFormSource&)> type) {
        source = OddSource();
        dd.Source.ShowElement(*source, 0);
        return ChangeAndOk<app::TFormSource>(dd.Source, dd.Source.Buttons.Ok, type);
    };
    TFormWireEdit wire;
    const auto wireDialog = [&](std::function<void(TFormWireEdit&)> type) {
        wire.ShowRecord({ "АС-50", 0.6, 0.4, 0.21 });
        return ChangeAndOk<TFormWireEdit>(wire, wire.ButOK(), type);
    };
    TFormTransEdit trans;
    const auto transDialog = [&](std::function<void(TFormTransEdit&)> type) {
        trans.ShowRecord({ "ТМ-100", 100, 4.5, 1970 });
        return ChangeAndOk<TFormTransEdit>(trans, trans.ButOK(), type);
    };
    TFormTransVdtEdit vdt;
    const auto vdtDialog = [&](std::function<void(TFormTransVdtEdit&)> type) {
        vdt.ShowRecord({ "ВДТ-1", 1.2, 2, 0.1 });
        return ChangeAndOk<TFormTransVdtEdit>(vdt, vdt.ButOK(), type);
    };
    // A scheme position is told the limits a project file holds.
    const QString wholeNumbers = QStringLiteral("введите целое число от -1000000 до 1000000.");
    // The action is kept as a function and run in the loop below, not while the table is being
    // built, so that each one has its own trace and an empty message log.
    struct Case {
        const char* field;
        std::function<bool()> typeAndOk;
        QString message;
    };
    // Lengths are counted in characters and not in bytes: "ВДТ-длинное" has 11, though in UTF-8 it
    // takes 21 bytes. A message begins with the caption of the field in that dialog, so the same
    // kind of value is reported under different names, as with the load in the section's and in
    // the load point's dialog.
    const Case cases[] = {
        { "section's end of 11", [&] { return parcel([](auto& d) { Type(d.L_End, "12345678901"); }); },
            "«Конец»: не более 10 символов, а введено 11." },
        { "section's start of 11", [&] { return parcel([](auto& d) { Type(d.L_Begin, "12345678901"); }); },
            "«Начало»: не более 10 символов, а введено 11." },
        { "section's load of 99999", [&] { return parcel([](auto& d) { Type(d.Max_Nagr, "99999"); }); },
            "«Максимальная нагрузка, кВА»: введите число от 0 до 10000 кВА." },
        { "section's negative load", [&] { return parcel([](auto& d) { Type(d.Max_Nagr, "-5"); }); },
            "«Максимальная нагрузка, кВА»: введите число от 0 до 10000 кВА." },
        { "section's length of a sign", [&] { return parcel([](auto& d) { Type(d.Dlina, "-"); }); },
            "«Длина участка, км»: введите число." },
        { "section's X of a sign", [&] { return parcel([](auto& d) { Type(d.pX, "-"); }); },
            "«X»: " + wholeNumbers },
        { "section's Y beyond a whole number",
            [&] { return parcel([](auto& d) { Type(d.pY, "99999999999"); }); }, "«Y»: " + wholeNumbers },
        { "VDT's name of 11", [&] { return parcel([](auto& d) { Type(d.VdtName, "ВДТ-длинное"); }); },
            "«Наименование»: не более 8 символов, а введено 11." },
        { "VDT's empty distance", [&] { return parcel([](auto& d) { Type(d.VdtDlina, ""); }); },
            "«Расстояние от начала участка до ВДТ, км»: введите число." },
        { "branch point's end of 12", [&] { return knot([](auto& d) { Type(d.L_End, "123456789012"); }); },
            "«Конец участка»: не более 10 символов, а введено 12." },
        { "branch point's empty length", [&] { return knot([](auto& d) { Type(d.Dlina, ""); }); },
            "«Длина участка, км»: введите число." },
        { "load point's load of 99999", [&] { return load([](auto& d) { Type(d.Max_Nagr, "99999"); }); },
            "«Максимальная нагрузка»: введите число от 0 до 10000 кВА." },
        { "load point's end of 11", [&] { return load([](auto& d) { Type(d.L_End, "Т-123456789"); }); },
            "«Конец участка»: не более 10 символов, а введено 11." },
        { "line's number of 15",
            [&] { return lineDialog([](auto& d) { Type(d.LineName, "123456789012345"); }); },
            "«Дистпетчерский номер линии»: не более 9 символов, а введено 15." },
        { "line's number of 10", [&] { return lineDialog([](auto& d) { Type(d.LineName, "1234567890"); }); },
            "«Дистпетчерский номер линии»: не более 9 символов, а введено 10." },
        { "line's Y of a sign", [&] { return lineDialog([](auto& d) { Type(d.pY, "+"); }); },
            "«Y»: " + wholeNumbers },
        { "mode's second line of 11",
            [&] { return modeDialog([](auto& d) { Type(d.L_End, "12345678901"); }); },
            "«До»: не более 10 символов, а введено 11." },
        { "mode's empty length", [&] { return modeDialog([](auto& d) { Type(d.Dlina, ""); }); },
            "«Длина, км»: введите число." },
        { "mode's X beyond a whole number",
            [&] { return modeDialog([](auto& d) { Type(d.pX, "-3000000000"); }); }, "«X»: " + wholeNumbers },
        { "source's voltage of 10.7",
            [&] { return sourceDialog([](auto& d) { RetypeLastDigit(d.Napr, '7'); }); },
            "«Номинальное напряжение»: введите 6, 10, 20 или 35 кВ." },
        { "mode's load change of -12.7",
            [&] { return modeDialog([](auto& d) { RetypeLastDigit(d.Izm_Nagr, '7'); }); },
            "«Изменение нагрузки»: введите целое число от 0 до 100 %." },
        { "source's empty resistance", [&] { return sourceDialog([](auto& d) { Type(d.R_Min, ""); }); },
            "«R (минимальный режим)»: введите число." },
        { "wire's brand of 10", [&] { return wireDialog([](auto& f) { Type(f.Name, "АС-120/190"); }); },
            "«Марка»: не более 9 символов, а введено 10." },
        { "wire's empty R", [&] { return wireDialog([](auto& f) { Type(f.R, ""); }); },
            "«R»: введите число." },
        { "transformer's brand of 13",
            [&] { return transDialog([](auto& f) { Type(f.Name, "ТМГ-1000/10-У"); }); },
            "«Марка»: не более 9 символов, а введено 13." },
        { "transformer's power of 70000", [&] { return transDialog([](auto& f) { Type(f.S, "70000"); }); },
            "«S ном, кВА»: введите целое число от 1 до 65535." },
        { "transformer's empty power", [&] { return transDialog([](auto& f) { Type(f.S, ""); }); },
            "«S ном, кВА»: введите целое число от 1 до 65535." },
        { "transformer's Uk of a sign", [&] { return transDialog([](auto& f) { Type(f.U, "-"); }); },
            "«U k%»: введите число." },
        { "transformer's dPk of a sign", [&] { return transDialog([](auto& f) { Type(f.dP, "+"); }); },
            "«dP k, Вт»: введите число." },
        { "VDT brand of 10", [&] { return vdtDialog([](auto& f) { Type(f.Name, "ВДТ-630-10"); }); },
            "«Марка»: не более 9 символов, а введено 10." },
        { "VDT brand's empty current", [&] { return vdtDialog([](auto& f) { Type(f.Id, ""); }); },
            "«Доп. ток»: введите число." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.log.clear();
        EXPECT_FALSE(c.typeAndOk()) << "OK closed the dialog";
        // Exactly one message with exactly this text. A refusal that reported two fields, or the
        // same one twice, would fail here.
        EXPECT_EQ(messages_.Texts(), QStringList { c.message });
    }
}

// What a record holds at its limits is taken as typed.
TEST_F(RecordDialogs, TypedValuesAtTheirLimitsAreStored)
{
    // The other side of the refusals above: the longest names and the smallest load that are still
    // allowed have to be stored whole. It also shows that the limits lie where the messages say
    // they do.
    auto& d = dialogs_->Parcel;
    model::TParcel& section = parcels_.Items(1);
    d.ShowElement(section, parcels_, false, true);
    // Three fields are changed in one visit, so they have to be accepted together: 10 characters
    // for the end, a load of 0 and 8 characters for the VDT's name.
    ASSERT_TRUE(ChangeAndOk<app::TFormParcel>(d, d.Buttons.Ok, [](app::TFormParcel& p) {
        Type(p.L_End, "1234567890");
        Type(p.Max_Nagr, "0");
        Type(p.VdtName, "ВДТ-1234");
    }));
    d.StoreElement(section);
    EXPECT_EQ(section.EndName, "1234567890");
    EXPECT_EQ(section.Power, 0);
    EXPECT_EQ(section.Vdt->Caption, "ВДТ-1234");
    EXPECT_TRUE(messages_.log.empty());

    TFormWireEdit wire;
    model::TWire record { "АС-50", 0.6, 0.4, 0.21 };
    wire.ShowRecord(record);
    // Nine characters, the most a brand may have; with one more it is refused.
    ASSERT_TRUE(
        ChangeAndOk<TFormWireEdit>(wire, wire.ButOK(), [](TFormWireEdit& f) { Type(f.Name, "АС-120/19"); }));
    wire.StoreRecord(record);
    EXPECT_EQ(record.Name, "АС-120/19");

    // Whole numbers typed over a fraction read from a file.
    const std::unique_ptr<model::TSource> source = OddSource();
    auto& s = dialogs_->Source;
    s.ShowElement(*source, 0);
    ASSERT_TRUE(
        ChangeAndOk<app::TFormSource>(s, s.Buttons.Ok, [](app::TFormSource& f) { Type(f.Napr, "20"); }));
    s.StoreElement(*source);
    EXPECT_EQ(source->U, 20);
    const std::unique_ptr<model::TModeWork> mode = OddMode();
    auto& m = dialogs_->ModeWork;
    m.ShowElement(*mode, sources_);
    // Type replaces the brackets of (12.5) together with the digits, so the result is 13 and not
    // -13.
    ASSERT_TRUE(ChangeAndOk<app::TFormModeWork>(
        m, m.Buttons.Ok, [](app::TFormModeWork& f) { Type(f.Izm_Nagr, "13"); }));
    m.StoreElement(*mode);
    EXPECT_EQ(mode->LoadChange, 13);
    EXPECT_TRUE(messages_.log.empty());
}

// Each record dialog by itself, shown on an odd record as the tests above
// show it, for a table of typed values.
class TypedRecords : public RecordDialogs {
protected:
    using TChange = std::function<void(QDialog&)>;

    // The dialog shown on its record, `type` run, OK pressed: true when it closed.
    bool Parcel(const std::function<void(app::TFormParcel&)>& type)
    {
        // None of these helpers stores the record. A test sees from them whether OK closed the
        // dialog and, through the message log, what it said.
        auto& d = dialogs_->Parcel;
        // The sections are rebuilt before the dialog is shown, because ShowElement is given a
        // reference into the list that Fresh replaces.
        Fresh();
        d.SetStartChoiceEnabled(true);
        d.ShowElement(parcels_.Items(1), parcels_, false, true);
        return ChangeAndOk<app::TFormParcel>(d, d.Buttons.Ok, type);
    }
    bool Knot(const std::function<void(app::TFormKnot&)>& type)
    {
        auto& d = dialogs_->Knot;
        Fresh();
        d.ShowElement(parcels_.Items(0), parcels_, false);
        return ChangeAndOk<app::TFormKnot>(d, d.Buttons.Ok, type);
    }
    bool Line(const std::function<void(app::TFormLine&)>& type)
    {
        auto& d = dialogs_->Line;
        line_.Name = "101";
        d.ShowElement(line_, sources_, 0, false);
        return ChangeAndOk<app::TFormLine>(d, d.Buttons.Ok, type);
    }
    bool Mode(const std::function<void(app::TFormModeWork&)>& type)
    {
        auto& d = dialogs_->ModeWork;
        // Kept in a member and not in a local variable, so that the mode outlives the whole run of
        // the dialog that was shown it.
        mode_ = OddMode();
        d.ShowElement(*mode_, sources_);
        return ChangeAndOk<app::TFormModeWork>(d, d.Buttons.Ok, type);
    }
    bool Source(const std::function<void(app::TFormSource&)>& type)
    {
        auto& d = dialogs_->Source;
        source_ = OddSource();
        d.ShowElement(*source_, 0);
        return ChangeAndOk<app::TFormSource>(d, d.Buttons.Ok, type);
    }
    bool Wire(const std::function<void(TFormWireEdit&)>& type)
    {
        wire_.ShowRecord({ "АС-50", 0.6, 0.4, 0.21 });
        return ChangeAndOk<TFormWireEdit>(wire_, wire_.ButOK(), type);
    }
    bool Trans(const std::function<void(TFormTransEdit&)>& type)
    {
        trans_.ShowRecord({ "ТМ-100", 100, 4.5, 1970 });
        return ChangeAndOk<TFormTransEdit>(trans_, trans_.ButOK(), type);
    }
    bool Vdt(const std::function<void(TFormTransVdtEdit&)>& type)
    {
        vdt_.ShowRecord({ "ВДТ-1", 1.2, 2, 0.1 });
        return ChangeAndOk<TFormTransVdtEdit>(vdt_, vdt_.ButOK(), type);
    }

    void Fresh()
    {
        // OddLine only adds, so without Clear the old sections would keep the places 0 and 1.
        parcels_.Clear();
        OddLine(parcels_);
    }

    model::TLine line_;
    std::unique_ptr<model::TModeWork> mode_;
    std::unique_ptr<model::TSource> source_;
    // The catalogue dialogs are not among those in dialogs_, so the fixture owns them. They live
    // for one test and are shown a complete record before each use.
    TFormWireEdit wire_;
    TFormTransEdit trans_;
    TFormTransVdtEdit vdt_;
};

// Shared by the tests on typed voltages, so a change of wording is made in one place for them.
const QString Voltages = QStringLiteral("«Номинальное напряжение»: введите 6, 10, 20 или 35 кВ.");

// No key a user types into a number field is dropped: a separator in a
// whole-number field, an exponent or a second separator in any goes in as
// typed, and OK refuses the text with the message that names the field, as
// for other typed values (10,5 kV was stored as 105 and 1e9 km as 19 km,
// without a word). A key no number holds is still left out. The refusal says
// what the field takes: a voltage of 6, 10, 20 or 35 kV, a load change of 0
// to 100 %, a position a project file holds; a number written with an
// exponent is told the plain form ("1e9" was refused with "введите число").
TEST_F(TypedRecords, EveryNumberKeyGoesInAndOkRefusesWhatTheFieldCannotHold)
{
    QString shown;
    // Types the keys into the field and notes what it then shows.
    const auto keys = [&shown](QWidget* field, const char* typed) {
        // Type ends with Tab, so the text noted afterwards is the one the field settled on after
        // being left. Reading it earlier would miss a rewrite on the way out.
        Type(field, QString::fromUtf8(typed));
        shown = qobject_cast<QLineEdit*>(field)->text();
    };
    // Adds to the usual case the text that the field has to show, as a dropped key and a wrong
    // refusal are different failures. The text is checked even where OK accepts the value.
    struct Case {
        const char* field;
        std::function<bool()> typeAndOk;
        const char* shown;
        QString message; // empty: stored
    };
    // The plain form is offered where the number itself would be accepted: 1e3 is a load of 1000
    // and within 0 to 10000, so the message suggests 1000, whereas 2e4 is 20000 and gets just the
    // range. Likewise 1e1 is a voltage of 10, but 1e9 is none. Some fields turn a typed comma into
    // a point, others leave it, and the expected texts follow that.
    const Case cases[] = {
        { "voltage 10,5", [&] { return Source([&](auto& d) { keys(d.Napr, "10,5"); }); }, "10,5", Voltages },
        { "voltage 20.5", [&] { return Source([&](auto& d) { keys(d.Napr, "20.5"); }); }, "20.5", Voltages },
        { "voltage 1e9", [&] { return Source([&](auto& d) { keys(d.Napr, "1e9"); }); }, "1e9", Voltages },
        { "voltage 1e1", [&] { return Source([&](auto& d) { keys(d.Napr, "1e1"); }); }, "1e1",
            "«Номинальное напряжение»: введите 6, 10, 20 или 35 кВ в обычной записи: 10, а не 1e1." },
        { "voltage with a letter", [&] { return Source([&](auto& d) { keys(d.Napr, "1x0"); }); }, "10", "" },
        { "resistance 1e9", [&] { return Source([&](auto& d) { keys(d.R_Max, "1e9"); }); }, "1e9",
            "«R (максимальный режим)»: введите число в обычной записи: 1000000000, а не 1e9." },
        { "section's length 1e9", [&] { return Parcel([&](auto& d) { keys(d.Dlina, "1e9"); }); }, "1e9",
            "«Длина участка, км»: введите число в обычной записи: 1000000000, а не 1e9." },
        { "section's length 1,5,5", [&] { return Parcel([&](auto& d) { keys(d.Dlina, "1,5,5"); }); }, "1.5.5",
            "«Длина участка, км»: введите число." },
        { "section's load 1e3", [&] { return Parcel([&](auto& d) { keys(d.Max_Nagr, "1e3"); }); }, "1e3",
            "«Максимальная нагрузка, кВА»: введите число от 0 до 10000 кВА в обычной записи: 1000, а не "
            "1e3." },
        { "section's load 2e4", [&] { return Parcel([&](auto& d) { keys(d.Max_Nagr, "2e4"); }); }, "2e4",
            "«Максимальная нагрузка, кВА»: введите число от 0 до 10000 кВА." },
        { "VDT's distance 0.1.5", [&] { return Parcel([&](auto& d) { keys(d.VdtDlina, "0.1.5"); }); },
            "0.1.5", "«Расстояние от начала участка до ВДТ, км»: введите число." },
        { "branch point's X 10,5", [&] { return Knot([&](auto& d) { keys(d.pX, "10,5"); }); }, "10.5",
            "«X»: введите целое число от -1000000 до 1000000." },
        { "line's Y 1e2", [&] { return Line([&](auto& d) { keys(d.pY, "1e2"); }); }, "1e2",
            "«Y»: введите целое число от -1000000 до 1000000 в обычной записи: 100, а не 1e2." },
        { "mode's load change 12,5", [&] { return Mode([&](auto& d) { keys(d.Izm_Nagr, "12,5"); }); }, "12,5",
            "«Изменение нагрузки»: введите целое число от 0 до 100 %." },
        { "mode's load change 5e1", [&] { return Mode([&](auto& d) { keys(d.Izm_Nagr, "5e1"); }); }, "5e1",
            "«Изменение нагрузки»: введите целое число от 0 до 100 % в обычной записи: 50, а не 5e1." },
        { "mode's length 2e-3", [&] { return Mode([&](auto& d) { keys(d.Dlina, "2e-3"); }); }, "2e-3",
            "«Длина, км»: введите число в обычной записи: 0.002, а не 2e-3." },
        { "transformer's power 10.5", [&] { return Trans([&](auto& d) { keys(d.S, "10.5"); }); }, "10.5",
            "«S ном, кВА»: введите целое число от 1 до 65535." },
        { "transformer's Uk 1e3", [&] { return Trans([&](auto& d) { keys(d.U, "1e3"); }); }, "1e3",
            "«U k%»: введите число в обычной записи: 1000, а не 1e3." },
        { "wire's R 0,5,1", [&] { return Wire([&](auto& d) { keys(d.R, "0,5,1"); }); }, "0.5.1",
            "«R»: введите число." },
        { "VDT brand's current 1e-1", [&] { return Vdt([&](auto& d) { keys(d.Id, "1e-1"); }); }, "1e-1",
            "«Доп. ток»: введите число в обычной записи: 0.1, а не 1e-1." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.log.clear();
        // Cleared so that a case whose typing failed cannot pass with the text of the case before.
        shown.clear();
        // Run first and kept in a variable, because the lambda fills in the shown text, which is
        // compared before the result.
        const bool closed = c.typeAndOk();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << "a key was dropped or the text rewritten";
        // An empty message stands for acceptance, so this single line checks both directions: the
        // dialog closes where nothing is expected and stays open where a refusal is.
        EXPECT_EQ(closed, c.message.isEmpty());
        EXPECT_EQ(messages_.Texts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
}

// A whole number typed is refused at OK for what the calculation (or, for a
// scheme position, the project file) would refuse: 15 kV and -5 kV, a load
// change of 150 % and of -5 % were stored after the refusal had named what
// the field takes, and an X of 2,000,000 made a project file that did not
// open again. A value read from a file opens as it is (UntouchedRecords).
TEST_F(TypedRecords, AWholeNumberTheCalculationRefusesIsRefusedWhenTyped)
{
    // The messages that occur in several cases; the positions' text lacks the caption, which is
    // put in front of it case by case.
    const QString loadChanges = QStringLiteral("«Изменение нагрузки»: введите целое число от 0 до 100 %.");
    const QString positions = QStringLiteral("введите целое число от -1000000 до 1000000.");
    struct Case {
        const char* field;
        std::function<bool()> typeAndOk;
        QString message; // empty: stored
    };
    // The limits are tried from both sides: 100 is taken and 150 refused, 1000000 and -1000000 are
    // taken and 1000001 and -1000001 refused. For the voltage, 0 and an empty field are accepted,
    // while -5 is not.
    const Case cases[] = {
        { "voltage 15", [&] { return Source([](auto& d) { Type(d.Napr, "15"); }); }, Voltages },
        { "voltage -5", [&] { return Source([](auto& d) { Type(d.Napr, "-5"); }); }, Voltages },
        { "voltage 35", [&] { return Source([](auto& d) { Type(d.Napr, "35"); }); }, "" },
        // As an empty field: the voltage of the source before (10 kV for the first).
        { "voltage 0", [&] { return Source([](auto& d) { Type(d.Napr, "0"); }); }, "" },
        { "voltage empty", [&] { return Source([](auto& d) { Type(d.Napr, ""); }); }, "" },
        { "load change 150", [&] { return Mode([](auto& d) { Type(d.Izm_Nagr, "150"); }); }, loadChanges },
        { "load change -5", [&] { return Mode([](auto& d) { Type(d.Izm_Nagr, "-5"); }); }, loadChanges },
        { "load change 100", [&] { return Mode([](auto& d) { Type(d.Izm_Nagr, "100"); }); }, "" },
        { "load change 0", [&] { return Mode([](auto& d) { Type(d.Izm_Nagr, "0"); }); }, "" },
        { "mode's X 99999999999", [&] { return Mode([](auto& d) { Type(d.pX, "99999999999"); }); },
            "«X»: " + positions },
        { "mode's X 1000001", [&] { return Mode([](auto& d) { Type(d.pX, "1000001"); }); },
            "«X»: " + positions },
        { "mode's Y -1000000", [&] { return Mode([](auto& d) { Type(d.pY, "-1000000"); }); }, "" },
        { "line's Y 2000000", [&] { return Line([](auto& d) { Type(d.pY, "2000000"); }); },
            "«Y»: " + positions },
        { "section's X -1000001", [&] { return Parcel([](auto& d) { Type(d.pX, "-1000001"); }); },
            "«X»: " + positions },
        { "branch point's Y 1000000", [&] { return Knot([](auto& d) { Type(d.pY, "1000000"); }); }, "" },
        { "transformer's power 0", [&] { return Trans([](auto& d) { Type(d.S, "0"); }); },
            "«S ном, кВА»: введите целое число от 1 до 65535." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.log.clear();
        // The result must agree with the message: a case that expects none also expects the dialog
        // to close.
        EXPECT_EQ(c.typeAndOk(), c.message.isEmpty());
        EXPECT_EQ(messages_.Texts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
}

// A catalogue record value typed that no such equipment has is refused at OK
// with the field named, and the keyboard stays in the dialog: "U k%" -5 was
// taken, and the next calculation reported a current of -0.082 kA at the
// 0.4 kV busbars as a success. The record dialogs are shown on ТМ-100 (100
// kVA, 4.5 %, 1970 W), АС-50 (0.6, 0.4, 0.21) and ВДТ-1 (1.2, 2, 0.1).
TEST_F(TypedRecords, AValueNoEquipmentHasIsRefusedNamingTheField)
{
    // Used for the values that may be 0 but not negative. The transformer's U k has a message of
    // its own, because there 0 is refused too.
    const QString notBelowZero = QStringLiteral("введите число не меньше 0.");
    struct Case {
        const char* field;
        std::function<bool()> typeAndOk;
        QString message; // empty: stored
    };
    // The limits come from the three values together: in percent, the losses are dP k divided by
    // ten times S ном, and must stay below U k. For 1970 W at 100 kVA that is 1.97, so 1.971
    // passes and 1.5 does not. With U k 4.5 the losses must be below 4500 W, and S ном above 1970
    // / 45 = 43.8, so 43 is refused and 44 taken.
    const Case cases[] = {
        { "transformer's Uk -5", [&] { return Trans([](auto& d) { Type(d.U, "-5"); }); },
            "«U k%»: введите число больше 0." },
        { "transformer's Uk 0", [&] { return Trans([](auto& d) { Type(d.U, "0"); }); },
            "«U k%»: введите число больше 0." },
        { "transformer's losses -1", [&] { return Trans([](auto& d) { Type(d.dP, "-1"); }); },
            "«dP k, Вт»: " + notBelowZero },
        // Its reactance, the square root of the impedance's square less the
        // resistance's, would be none.
        { "transformer's losses 4500", [&] { return Trans([](auto& d) { Type(d.dP, "4500"); }); },
            "«dP k, Вт»: при S ном 100 кВА и U k 4.5 % введите число меньше 4500." },
        { "transformer's Uk 1.5", [&] { return Trans([](auto& d) { Type(d.U, "1.5"); }); },
            "«U k%»: при S ном 100 кВА и dP k 1970 Вт введите число больше 1.97." },
        { "transformer's power 43", [&] { return Trans([](auto& d) { Type(d.S, "43"); }); },
            "«S ном, кВА»: при U k 4.5 % и dP k 1970 Вт введите целое число больше 43." },
        // Typed with U k: told at the losses.
        { "transformer's Uk 2 and losses 2000",
            [&] {
                // Two fields typed in one visit. At 100 kVA a U k of 2 allows losses below 2 · 10
                // · 100 = 2000 W, so 2000 is just too much. The message must use the U k typed
                // here and not the 4.5 of the record.
                return Trans([](auto& d) {
                    Type(d.U, "2");
                    Type(d.dP, "2000");
                });
            },
            "«dP k, Вт»: при S ном 100 кВА и U k 2 % введите число меньше 2000." },
        { "transformer's losses 4499", [&] { return Trans([](auto& d) { Type(d.dP, "4499"); }); }, "" },
        { "transformer's losses 0", [&] { return Trans([](auto& d) { Type(d.dP, "0"); }); }, "" },
        { "transformer's Uk 1.971", [&] { return Trans([](auto& d) { Type(d.U, "1.971"); }); }, "" },
        { "transformer's power 44", [&] { return Trans([](auto& d) { Type(d.S, "44"); }); }, "" },
        { "wire's R -0.6", [&] { return Wire([](auto& d) { Type(d.R, "-0.6"); }); }, "«R»: " + notBelowZero },
        { "wire's X -0.4", [&] { return Wire([](auto& d) { Type(d.X, "-0.4"); }); }, "«X»: " + notBelowZero },
        { "wire's current -0.21", [&] { return Wire([](auto& d) { Type(d.Tok, "-0.21"); }); },
            "«Доп. ток»: " + notBelowZero },
        { "wire's R 0", [&] { return Wire([](auto& d) { Type(d.R, "0"); }); }, "" },
        { "VDT's R -1.2", [&] { return Vdt([](auto& d) { Type(d.R, "-1.2"); }); }, "«R»: " + notBelowZero },
        { "VDT's current -0.1", [&] { return Vdt([](auto& d) { Type(d.Id, "-0.1"); }); },
            "«Доп. ток»: " + notBelowZero },
        { "VDT's X 0", [&] { return Vdt([](auto& d) { Type(d.X, "0"); }); }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.log.clear();
        EXPECT_EQ(c.typeAndOk(), c.message.isEmpty());
        EXPECT_EQ(messages_.Texts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
}

// A key typed in front of the leading sign of a scheme position is dropped
// with a beep, as the other signed whole-number fields drop it: "3-5" went
// in, and only OK refused it.
TEST_F(TypedRecords, APositionDropsAKeyTypedBeforeItsSign)
{
    // Here the typing is passed into the case instead of being part of it, as it is the same for
    // all four fields and needs single keys, which Type does not offer.
    struct Case {
        const char* field;
        std::function<bool(std::function<void(QLineEdit*)>)> typeAndOk;
    };
    const Case cases[] = {
        { "mode's X", [&](auto keys) { return Mode([&](auto& d) { keys(d.pX); }); } },
        { "line's Y", [&](auto keys) { return Line([&](auto& d) { keys(d.pY); }); } },
        { "section's X", [&](auto keys) { return Parcel([&](auto& d) { keys(d.pX); }); } },
        { "branch point's Y", [&](auto keys) { return Knot([&](auto& d) { keys(d.pY); }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.log.clear();
        QString shown;
        // Starts at -1, a count that cannot occur, so a script that breaks off before the key is
        // pressed fails the check for one beep.
        int beeps = -1;
        const bool closed = c.typeAndOk([&](QLineEdit* field) {
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("-5"));
            // Moves the cursor in front of the minus sign, so that the 3 would give 3-5 if it were
            // let in.
            QTest::keyClick(field, Qt::Key_Home);
            // Created just before the key, so it does not count beeps that the typing of -5 might
            // have caused.
            TBeepCounter counter;
            QTest::keyClick(field, Qt::Key_3);
            // Read inside the script, before OK is pressed and could add a beep of its own.
            beeps = counter.Count();
            shown = field->text();
        });
        EXPECT_EQ(shown, QStringLiteral("-5"));
        EXPECT_EQ(beeps, 1);
        // With the 3 dropped, -5 is a valid position, and OK must take it without a message.
        EXPECT_TRUE(closed);
        EXPECT_TRUE(messages_.log.empty());
    }
}

// A refused record leaves the keyboard on the refused field with its text
// selected, so that the correction replaces it (in a catalogue record it
// stayed where it was: the correction of a power overwrote the brand).
TEST_F(TypedRecords, ARefusedRecordPutsTheKeyboardOnTheFieldRefusedWithItsTextSelected)
{
    // Filled by the script below and compared after it, since the focus has to be read while the
    // refused dialog is still open.
    QWidget* refused = nullptr;
    QWidget* focus = nullptr;
    QString selected;
    QString text;
    // Types into the field (Tab then leaves it), presses OK through the
    // screen reader, and notes where the keyboard is.
    const auto typeAndOk = [&](QDialog& d, QWidget* field, const char* typed, QWidget* ok) {
        return apptest::RunScript(d, [&, field, typed, ok](QDialog& dialog) {
            Activate(dialog);
            Type(field, QString::fromUtf8(typed));
            // Remembers the field the case typed into, which is the one that must get the keyboard
            // back. Tab has moved the focus on by now, so finding it there again is the work of
            // the refusal.
            refused = field;
            Press(ok);
            focus = QApplication::focusWidget();
            auto* edit = qobject_cast<QLineEdit*>(focus);
            // Both texts stay empty when the focus is not on a line edit. The check that the text
            // is not empty catches this, where a comparison of two empty strings would pass.
            selected = edit ? edit->selectedText() : QString();
            text = edit ? edit->text() : QString();
        }) == QDialog::Accepted;
    };
    auto& dd = *dialogs_;
    struct Case {
        const char* field;
        std::function<bool()> run;
    };
    // The cases cover different reasons for a refusal: a number out of range, a lone sign, a
    // number too wide for its column, two separators, a name too long and a fraction in a
    // whole-number field. The focus has to go back for each of them, in catalogue and element
    // dialogs alike.
    const Case cases[] = {
        { "transformer's power",
            [&] {
                trans_.ShowRecord({ "ТМ-100", 100, 4.5, 1970 });
                return typeAndOk(trans_, trans_.S, "70000", trans_.ButOK());
            } },
        { "transformer's Uk",
            [&] {
                trans_.ShowRecord({ "ТМ-100", 100, 4.5, 1970 });
                return typeAndOk(trans_, trans_.U, "-", trans_.ButOK());
            } },
        { "wire's brand",
            [&] {
                wire_.ShowRecord({ "АС-50", 0.6, 0.4, 0.21 });
                return typeAndOk(wire_, wire_.Name, "AC:50", wire_.ButOK());
            } },
        { "wire's R too wide for its column",
            [&] {
                wire_.ShowRecord({ "АС-50", 0.6, 0.4, 0.21 });
                return typeAndOk(wire_, wire_.R, "1000000000000", wire_.ButOK());
            } },
        { "VDT brand's X",
            [&] {
                vdt_.ShowRecord({ "ВДТ-1", 1.2, 2, 0.1 });
                return typeAndOk(vdt_, vdt_.X, "1.2.3", vdt_.ButOK());
            } },
        { "source's resistance",
            [&] {
                source_ = OddSource();
                dd.Source.ShowElement(*source_, 0);
                return typeAndOk(dd.Source, dd.Source.R_Min, "1.2.3", dd.Source.Buttons.Ok);
            } },
        { "section's end",
            [&] {
                Fresh();
                dd.Parcel.SetStartChoiceEnabled(true);
                dd.Parcel.ShowElement(parcels_.Items(1), parcels_, false, true);
                return typeAndOk(dd.Parcel, dd.Parcel.L_End, "12345678901", dd.Parcel.Buttons.Ok);
            } },
        { "mode's load change",
            [&] {
                mode_ = OddMode();
                dd.ModeWork.ShowElement(*mode_, sources_);
                return typeAndOk(dd.ModeWork, dd.ModeWork.Izm_Nagr, "1.5", dd.ModeWork.Buttons.Ok);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.log.clear();
        // Reset so that a script that never reached OK is not judged by the focus of the case
        // before.
        focus = nullptr;
        EXPECT_FALSE(c.run()) << "OK closed the dialog";
        EXPECT_EQ(messages_.log.size(), 1u);
        EXPECT_EQ(focus, refused) << (focus ? focus->metaObject()->className() : "nothing");
        EXPECT_FALSE(text.isEmpty());
        // The entire text is selected, so the next key the user types replaces the refused value.
        EXPECT_EQ(selected, text);
    }
}

} // namespace
