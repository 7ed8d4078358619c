// The program from the keyboard alone, as a screen reader's user drives it:
// keys to the focus widget, windows found and read through accessibility.
// Mended here: Enter, F2 and Space on the data grids open the record's
// dialog, as a double click does (a line, source or load could not be edited
// without the mouse); a closed record dialog gives the keyboard back to the
// control that opened it (it went to the modes grid); a catalogue chooser
// opens on the field's record (it opened on the first row).
#include "app/UFormMain.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/datapage/DataPage.h"
#include "app/dialogs/ElementDialogs.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/app/RunningProgram.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace apptest;

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Start();
        main_ = &program_.Main();
    }

    void OpenTwoSources()
    {
        main_->CurrentProject.LoadFromFile(
            std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        main_->SavedProject.Assign(main_->CurrentProject);
        main_->RefreshDataPage();
    }

    TRunningProgram program_;
    TFormMain* main_ = nullptr;
    TModalDriver driver_;
};

// The keyboard is in the field (or in the edit of a combo box).
bool Holds(const QWidget* field)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == field || field->isAncestorOf(focus));
}

TEST_F(Keyboard, EnterF2AndSpaceOnADataGridOpenTheRecordsDialog)
{
    main_->CurrentProject.LoadFromFile(
        std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    main_->SavedProject.Assign(main_->CurrentProject);
    main_->RefreshDataPage();
    struct Case {
        const char* grid;
        const char* dialog;
    };
    const Case cases[] = { { "Источники питания", "Источник питания" }, { "Линии", "Линия" },
        { "Описание линий", "Участок" }, { "Режимы работы", "Режимы работы" } };
    for (const Case& c : cases) {
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_F2, Qt::Key_Space }) {
            SCOPED_TRACE(std::string(c.grid) + ", key " + std::to_string(key));
            ASSERT_TRUE(TabTo(QAccessible::Table, QString::fromUtf8(c.grid))) << FocusName().toStdString();
            QString shown;
            driver_.Next([&](QWidget& dialog) {
                shown = dialog.windowTitle();
                Key(Qt::Key_Escape);
            });
            Key(key);
            EXPECT_EQ(shown, QString::fromUtf8(c.dialog));
            EXPECT_EQ(driver_.Pending(), 0);
        }
    }
    EXPECT_FALSE(main_->ProjectChanged());
}

TEST_F(Keyboard, AClosedRecordDialogGivesTheKeyboardBackToItsOpener)
{
    OpenTwoSources();
    auto typeEndAndOk = [](QWidget&) {
        Key(Qt::Key_Tab); // from "Начало" to "Конец"
        Type(QStringLiteral("77"));
        Key(Qt::Key_Return);
    };
    auto cancel = [](QWidget&) { Key(Qt::Key_Escape); };
    auto ok = [](QWidget&) { Key(Qt::Key_Return); };
    struct Case {
        const char* opener;
        QAccessible::Role role;
        const char* name;
        const char* within;
        Qt::Key key;
        const char* dialog;
        std::function<void(QWidget&)> step;
    };
    const Case cases[] = {
        { "sections' Добавить, OK", QAccessible::Button, "Добавить", "Описание линий", Qt::Key_Space,
            "Участок", typeEndAndOk },
        { "sections' Добавить, Отмена", QAccessible::Button, "Добавить", "Описание линий", Qt::Key_Space,
            "Участок", cancel },
        { "sources' Добавить", QAccessible::Button, "Добавить", "Источники питания", Qt::Key_Space,
            "Источник питания", cancel },
        { "lines' Создать", QAccessible::Button, "Создать", "Линии", Qt::Key_Space, "Линия", cancel },
        { "modes' Добавить", QAccessible::Button, "Добавить", "Режимы работы", Qt::Key_Space, "Режимы работы",
            cancel },
        { "sections' Изменить", QAccessible::Button, "Изменить", "Описание линий", Qt::Key_Space, "Участок",
            ok },
        // Its dialog starts in the VDT's name.
        { "sections' Вставить ВДТ", QAccessible::Button, "Вставить ВДТ", "Описание линий", Qt::Key_Space,
            "Участок",
            [this](QWidget&) {
                EXPECT_TRUE(Holds(main_->ElementDialogs().Parcel.VdtName)) << FocusName().toStdString();
                Key(Qt::Key_Escape);
            } },
        { "sections' grid row", QAccessible::Table, "Описание линий", "", Qt::Key_Return, "Участок", ok },
        { "sources' grid row", QAccessible::Table, "Источники питания", "", Qt::Key_Return,
            "Источник питания", ok },
        { "lines' grid row", QAccessible::Table, "Линии", "", Qt::Key_Return, "Линия", ok },
        { "modes' grid row", QAccessible::Table, "Режимы работы", "", Qt::Key_Return, "Режимы работы", ok },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        ASSERT_TRUE(TabTo(c.role, QString::fromUtf8(c.name), QString::fromUtf8(c.within)))
            << FocusName().toStdString();
        QWidget* opener = QApplication::focusWidget();
        QString shown;
        driver_.Next([&](QWidget& dialog) {
            shown = dialog.windowTitle();
            c.step(dialog);
        });
        Key(c.key);
        EXPECT_EQ(shown, QString::fromUtf8(c.dialog));
        EXPECT_EQ(driver_.Pending(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == opener; }, 5000))
            << "the keyboard is on " << FocusName().toStdString();
    }
}

// F4 in a field that names a catalogue record opens the catalogue on that
// record, in view (the last rows of the first-install catalogues are below
// the first screen of the grid); closed, the chooser gives the keyboard back
// to the field.
TEST_F(Keyboard, ACatalogueChooserOpensOnTheFieldsRecord)
{
    OpenTwoSources();
    app::TElementDialogs& dialogs = main_->ElementDialogs();
    model::TParcel& section = main_->CurrentProject.Sources.Items(0).Lines.Items(0).Parcels.Items(1);
    section.AddVdt();
    auto lastName = [](const auto& list) {
        return QString::fromStdString(list.Items(list.Count() - 1).Name.str()).trimmed();
    };
    struct Case {
        const char* field;
        TVcButtonEdit* edit;
        TOvCatalogueForm* catalogue;
        QString current;
    };
    const Case cases[] = {
        { "section's wire", dialogs.Parcel.ProvodButEdit, FormWiresBase, lastName(FormWiresBase->List) },
        { "section's transformer", dialogs.Parcel.TransButEdit, FormTransBase,
            lastName(FormTransBase->List) },
        { "section's VDT", dialogs.Parcel.TransVdtButEdit, FormTransVdtBase,
            lastName(FormTransVdtBase->List) },
        { "second wire of the list", dialogs.Parcel.ProvodButEdit, FormWiresBase,
            QString::fromStdString(FormWiresBase->List.Items(1).Name.str()).trimmed() },
    };
    auto& d = dialogs.Parcel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        d.SetStartChoiceEnabled(true);
        d.ShowElement(section, main_->CurrentProject.Sources.Items(0).Lines.Items(0).Parcels, false, true);
        int row = -1;
        bool inView = false;
        driver_.Next([&](QWidget&) {
            c.edit->setFocus(Qt::TabFocusReason);
            c.edit->setText(c.current);
            driver_.Next([&](QWidget& chooser) {
                EXPECT_EQ(&chooser, c.catalogue);
                TAlignedStringGrid* grid = c.catalogue->Grid();
                row = grid->GetRow();
                inView = row >= grid->GetTopRow() && row < grid->GetTopRow() + grid->GetVisibleRowCount();
                Key(Qt::Key_Escape);
            });
            Key(Qt::Key_F4);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Holds(c.edit); }, 5000))
                << "the keyboard is on " << FocusName().toStdString();
            Key(Qt::Key_Escape);
        });
        ShowModal(d);
        EXPECT_EQ(driver_.Pending(), 0);
        const auto expected = c.catalogue == FormWiresBase
            ? FormWiresBase->List.IndexOfName(c.current.toStdString())
            : c.catalogue == FormTransBase ? FormTransBase->List.IndexOfName(c.current.toStdString())
                                           : FormTransVdtBase->List.IndexOfName(c.current.toStdString());
        EXPECT_GE(expected, 1);
        EXPECT_EQ(row, expected);
        EXPECT_TRUE(inView);
    }
}

} // namespace
