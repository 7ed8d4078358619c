// A new user's whole path from the keyboard alone, as a screen reader's user
// takes it: a new project; a source, a line, sections with a load, their
// wires, transformer and load graph chosen in the catalogue windows; a VDT;
// an operating mode; the calculation with the VDTs (the report read back with
// python3-xlrd); the DXF drawing; saved, and reopened as it was. Keys go to
// the focus widget; the menus, grids, dialogs, catalogue windows, file forms
// and message boxes are the program's real windows, found and read through
// accessibility.
#include "app/UFormMain.h"
#include "app/datapage/DataPage.h"
#include "controls/grid/AlignedGrid.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/app/ReportReadBack.h"
#include "tests/app/RunningProgram.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace apptest;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// In a dialog: Tab to the field, type the text over what it holds.
void Fill(const char* field, const QString& text)
{
    ASSERT_TRUE(TabTo(QAccessible::EditableText, Text(field)))
        << field << " (at " << FocusName().toStdString() << ")";
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(text);
}

// Tab to the button (inside the group named `within`, when given) and press
// it with Space.
void Press(const char* button, const char* within = "")
{
    ASSERT_TRUE(TabTo(QAccessible::Button, Text(button), Text(within))) << button;
    Key(Qt::Key_Space);
}

// In a catalogue window or the load-graph chooser: the row whose first cell
// is `name`, reached with the arrow keys from the top, and chosen.
void ChooseRow(QWidget& window, const char* name, const char* chooseButton)
{
    auto* grid = window.findChild<TAlignedStringGrid*>();
    ASSERT_NE(grid, nullptr) << window.windowTitle().toStdString();
    ASSERT_TRUE(
        TabTo(QAccessible::Table, QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Name)));
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < grid->GetRowCount() && grid->GetCells(0, grid->GetRow()).trimmed() != Text(name); ++i)
        Key(Qt::Key_Down);
    ASSERT_EQ(grid->GetCells(0, grid->GetRow()).trimmed(), Text(name));
    Press(chooseButton);
}

// What a screen reader reads of a data grid.
QString ReadGrid(QWidget& window, const char* name)
{
    QAccessibleInterface* grid = FindAccessible(window, QAccessible::Table, Text(name));
    EXPECT_NE(grid, nullptr) << name;
    return AccessibleTexts(grid);
}

class KeyboardWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Start();
        main_ = &program_.Main();
        main_->CurrentProject.Engine.WorkFolderParent = ToPath(work_);
    }
    QString Home(const char* name) const { return program_.Home(QString::fromUtf8(name)); }

    TRunningProgram program_;
    QTemporaryDir work_;
    TFormMain* main_ = nullptr;
    TModalDriver driver_;
};

TEST_F(KeyboardWalk, ANewNetworkFromTheKeyboardAlone)
{
    const TFakeDesktopOpener opener(0);
    ASSERT_TRUE(MenuCommand(*main_, Text("Проект"), Text("Новый проект")));

    // The source.
    driver_.Next([](QWidget& d) {
        EXPECT_EQ(d.windowTitle(), Text("Источник питания"));
        Fill("Наименование", Text("ПС Лесная"));
        Fill("Номинальное напряжение", Text("10"));
        Key(Qt::Key_Tab);
        for (const char* value : { "0.5", "1.2", "0.7", "1.5" }) {
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(Text(value));
            Key(Qt::Key_Tab);
        }
        Key(Qt::Key_Return);
    });
    Press("Добавить", "Источники питания");

    // The line, as the dialog names it.
    driver_.Next([](QWidget& d) {
        EXPECT_EQ(d.windowTitle(), Text("Линия"));
        Key(Qt::Key_Return);
    });
    Press("Создать", "Линии");

    // The first section, its wire chosen in the wire catalogue (F4).
    driver_.Next([&](QWidget& d) {
        EXPECT_EQ(d.windowTitle(), Text("Участок"));
        Fill("Конец", Text("1-1"));
        Fill("Длина участка, км", Text("2.5"));
        ASSERT_TRUE(TabTo(QAccessible::EditableText, Text("Провод, кабель")));
        driver_.Next([](QWidget& w) { ChooseRow(w, "АС-50", "Выбрать"); });
        Key(Qt::Key_F4);
        Key(Qt::Key_Return);
    });
    Press("Добавить", "Описание линий");

    // The second section from point 1-1 (chosen in the open list), ending in a
    // load whose load graph and transformer come from their choosers.
    driver_.Next([&](QWidget&) {
        ASSERT_TRUE(TabTo(QAccessible::ComboBox, Text("Начало")));
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        Key(Qt::Key_Home);
        Key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        Fill("Конец", Text("1-2"));
        Fill("Длина участка, км", Text("1.5"));
        Fill("Провод, кабель", Text("АС-35"));
        Fill("Максимальная нагрузка, кВА", Text("250"));
        ASSERT_TRUE(TabTo(QAccessible::EditableText, Text("Шифр графика нагрузок")));
        driver_.Next([](QWidget& w) { ChooseRow(w, "8", "OK"); });
        Key(Qt::Key_F4);
        ASSERT_TRUE(TabTo(QAccessible::EditableText, Text("Марка трансформатора")));
        driver_.Next([](QWidget& w) { ChooseRow(w, "ТМ-250", "Выбрать"); });
        Key(Qt::Key_F4);
        Key(Qt::Key_Return);
    });
    Press("Добавить", "Описание линий");

    app::TDataPage* page = main_->DataPage();
    const auto& sections = main_->CurrentProject.Sources.Items(0).Lines.Items(0).Parcels;
    ASSERT_EQ(sections.GetCount(), 2);
    EXPECT_EQ(sections.Items(1).StartName, "1-1");

    // A VDT on the second section: its row, then "Вставить ВДТ".
    ASSERT_TRUE(TabTo(QAccessible::Table, Text("Описание линий")));
    Key(Qt::Key_Down);
    ASSERT_EQ(page->FrameParcel->ParcelGrid->GetRow(), 1);
    driver_.Next([&](QWidget&) {
        Fill("Расстояние от начала\nучастка до ВДТ, км", Text("0.5"));
        ASSERT_TRUE(TabTo(QAccessible::EditableText, Text("Марка трансформатора ВДТ")));
        driver_.Next([](QWidget& w) { ChooseRow(w, "ВДТ-630", "Выбрать"); });
        Key(Qt::Key_F4);
        // The rise of 15 % instead of 10 %, by the arrow keys.
        ASSERT_TRUE(TabTo(QAccessible::RadioButton, Text("10")));
        Key(Qt::Key_Right);
        Key(Qt::Key_Return);
    });
    Press("Вставить ВДТ", "Описание линий");
    ASSERT_TRUE(sections.Items(1).HasVdt());
    EXPECT_EQ(sections.Items(1).Vdt->Setting, 1);
    EXPECT_DOUBLE_EQ(sections.Items(1).Vdt->Position, 0.5);

    // The operating mode of the line.
    driver_.Next([](QWidget& d) {
        EXPECT_EQ(d.windowTitle(), Text("Режимы работы"));
        Key(Qt::Key_Return);
    });
    Press("Добавить", "Режимы работы");
    ASSERT_EQ(main_->CurrentProject.Sources.Items(0).ModeWorks.GetCount(), 1);

    // The calculation with the VDTs into a report, opened on the desktop.
    driver_.Next([&](QWidget&) { EnterStandardFileName(Text("отчёт")); });
    ASSERT_TRUE(MenuCommand(*main_, Text("Расчёты"), Text("Расчёт режима c ВДТ")));
    ASSERT_TRUE(QFile::exists(Home("отчёт.xls")));

    // The drawing.
    driver_.Next([&](QWidget&) { EnterStandardFileName(Text("схема")); });
    ASSERT_TRUE(MenuCommand(*main_, Text("CAD"), Text("Электрическая схема")));
    EXPECT_TRUE(QFile::exists(Home("схема.dxf")));
    EXPECT_EQ(opener.Opened(), (QStringList { Home("отчёт.xls"), Home("схема.dxf") }));

    // Saved, a new project, and the saved one reopened as it was.
    QString said;
    driver_.Next([](QWidget&) { EnterFileName(Text("сеть")); });
    driver_.Next([&](QWidget& box) {
        said = AccessibleTexts(box);
        Key(Qt::Key_Return);
    });
    ASSERT_TRUE(MenuCommand(*main_, Text("Проект"), Text("Сохранить проект")));
    EXPECT_TRUE(said.contains(Home("сеть.o10") + Text(" успешно сохранен."))) << said.toStdString();
    model::TProject saved;
    saved.Assign(main_->CurrentProject);
    const QString shownBefore = ReadGrid(*main_, "Описание линий");
    EXPECT_TRUE(shownBefore.contains(Text("ТМ-250"))) << shownBefore.toStdString();
    ASSERT_TRUE(MenuCommand(*main_, Text("Проект"), Text("Новый проект")));
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 0);
    driver_.Next([](QWidget&) { EnterFileName(Text("сеть")); });
    ASSERT_TRUE(MenuCommand(*main_, Text("Проект"), Text("Открыть проект")));
    EXPECT_TRUE(main_->CurrentProject.IsEqual(saved));
    EXPECT_EQ(ReadGrid(*main_, "Описание линий"), shownBefore);
    EXPECT_EQ(driver_.Pending(), 0);

    // The report holds the line with the VDT's two halves.
    const TReadBack book = ReadWithXlrd(program_.HomeFolder() / "отчёт.xls");
    bool vdtRow = false;
    for (const auto& [ref, value] : book.Cells)
        vdtRow = vdtRow || value == "ВДТ";
    EXPECT_TRUE(vdtRow);
}

} // namespace
