// What a screen reader reads of the aligned grid and how it drives it: a
// table of the movable rows and columns, the fixed row's texts (or the
// captions a window set) as column headers, the fixed column's as row
// headers, the current row's cells selected, rows chosen through the table,
// cells edited through the table with the grid's edit events.
#include "controls/grid/AlignedGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QAccessibleTableInterface* Table(TAlignedStringGrid& grid)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&grid);
    return a ? a->tableInterface() : nullptr;
}

QStringList Headers(QAccessibleTableInterface* table)
{
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->columnDescription(c);
    return headers;
}

// The load-graph chooser's grid: one fixed row of captions, row selection.
TEST(AlignedGridAccessibility, AFixedHeaderRowGivesTheColumnHeaders)
{
    QWidget window;
    auto* grid = new TAlignedStringGrid(&window);
    grid->setGeometry(0, 0, 400, 200);
    grid->SetColCount(2);
    grid->SetFixedCols(0);
    grid->SetRowCount(4);
    grid->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
        TGridOption::goHorzLine, TGridOption::goRowSelect });
    const QStringList captions { QStringLiteral("Шифр"), QStringLiteral("Наименование объекта") };
    for (int c = 0; c < 2; ++c)
        grid->SetCells(c, 0, captions[c]);
    for (int r = 1; r < 4; ++r) {
        grid->SetCells(0, r, QString::number(r));
        grid->SetCells(1, r, QStringLiteral("График %1").arg(r));
    }
    window.show();
    grid->SetRow(2);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Table);
    QAccessibleTableInterface* table = a->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(Headers(table), captions);
    // The header row comes first among the children, as header cells.
    ASSERT_EQ(a->childCount(), 8);
    EXPECT_EQ(a->child(1)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(a->child(1)->text(QAccessible::Name), captions[1]);
    EXPECT_EQ(a->indexOfChild(a->child(5)), 5);
    QAccessibleInterface* cell = table->cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("График 2"));
    EXPECT_EQ(cell, a->child(5));
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 1);
    EXPECT_EQ(place->columnIndex(), 1);
    ASSERT_EQ(place->columnHeaderCells().size(), 1);
    EXPECT_EQ(place->columnHeaderCells().front()->text(QAccessible::Name), captions[1]);
    EXPECT_TRUE(place->rowHeaderCells().isEmpty());
    EXPECT_EQ(
        cell->rect(), QRect(grid->mapToGlobal(grid->CellRect(1, 2).topLeft()), grid->CellRect(1, 2).size()));
    // The current row's cells are the selected ones.
    EXPECT_TRUE(cell->state().selected);
    EXPECT_TRUE(cell->state().readOnly);
    EXPECT_FALSE(table->cellAt(0, 1)->state().selected);
    EXPECT_EQ(table->selectedRows(), QList<int> { 1 });
    EXPECT_EQ(table->selectedCellCount(), 2);
    const QList<QAccessibleInterface*> selected = table->selectedCells();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0]->text(QAccessible::Name), QStringLiteral("2"));
    EXPECT_EQ(selected[1]->text(QAccessible::Name), QStringLiteral("График 2"));
}

TEST(AlignedGridAccessibility, CaptionsStandInForHeadersThatAreNoGridRows)
{
    TAlignedStringGrid grid;
    grid.SetColCount(3);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetRowCount(2);
    grid.SetOptions(grid.GetOptions() + TGridOptions { TGridOption::goRowSelect });
    QAccessibleTableInterface* table = Table(grid);
    ASSERT_NE(table, nullptr);
    // Without captions there are no headers, and the numbers the table view read are gone.
    EXPECT_EQ(Headers(table), (QStringList { "", "", "" }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&grid)->childCount(), 6);
    grid.SetColumnCaptions(
        { QStringLiteral("Начало"), QStringLiteral("Конец"), QStringLiteral("Длина, км") });
    EXPECT_EQ(Headers(table), (QStringList { "Начало", "Конец", "Длина, км" }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&grid)->childCount(), 9);
    EXPECT_EQ(table->cellAt(0, 2)->tableCellInterface()->columnHeaderCells().front()->text(QAccessible::Name),
        QStringLiteral("Длина, км"));
}

TEST(AlignedGridAccessibility, AFixedColumnGivesRowHeaders)
{
    TAlignedStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCells(0, 2, QStringLiteral("Фаза B"));
    grid.SetCells(2, 0, QStringLiteral("Ток"));
    QAccessibleTableInterface* table = Table(grid);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->rowDescription(1), QStringLiteral("Фаза B"));
    EXPECT_EQ(table->columnDescription(1), QStringLiteral("Ток"));
    QAccessibleInterface* cell = table->cellAt(1, 0);
    ASSERT_EQ(cell->tableCellInterface()->rowHeaderCells().size(), 1);
    EXPECT_EQ(cell->tableCellInterface()->rowHeaderCells().front()->role(), QAccessible::RowHeader);
    // An editing grid's cells are not read only.
    EXPECT_TRUE(cell->state().readOnly);
    grid.SetOptions(grid.GetOptions() + TGridOptions { TGridOption::goEditing });
    EXPECT_FALSE(cell->state().readOnly);
}

TEST(AlignedGridAccessibility, AScreenReaderChoosesARowAsAClickWould)
{
    TAlignedStringGrid grid;
    grid.SetColCount(2);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetRowCount(5);
    grid.SetOptions(grid.GetOptions() + TGridOptions { TGridOption::goRowSelect });
    std::vector<int> asked;
    grid.OnSelectCell = [&](QObject*, int, int row, bool& canSelect) {
        asked.push_back(row);
        canSelect = row != 4;
    };
    QAccessibleTableInterface* table = Table(grid);
    EXPECT_TRUE(table->selectRow(3));
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_TRUE(table->isRowSelected(3));
    EXPECT_FALSE(table->selectRow(4));
    EXPECT_EQ(grid.GetRow(), 3);
    QAccessibleInterface* cell = table->cellAt(1, 1);
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(asked, (std::vector<int> { 3, 4, 1 }));
}

// A screen reader writes a cell as a user types over it and presses Enter:
// the edit events fire, a refused validation keeps the editor on the cell,
// and cells the user may not edit keep their text.
TEST(AlignedGridAccessibility, AScreenReaderEditsACellWithTheEditEvents)
{
    QWidget window;
    auto* grid = new TAlignedStringGrid(&window);
    grid->setGeometry(0, 0, 300, 150);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetEditCol(2, false);
    std::vector<std::string> events;
    bool accept = true;
    grid->OnBeforeEdit = [&](QObject*, int c, int r) {
        events.push_back("before " + std::to_string(c) + std::to_string(r));
    };
    grid->OnAfterEdit
        = [&](QObject*, int c, int r) { events.push_back("after " + std::to_string(c) + std::to_string(r)); };
    grid->OnValidateEdit = [&](QObject*, int, int, bool& result) { result = accept; };
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QAccessibleTableInterface* table = Table(*grid);
    QAccessibleInterface* cell = table->cellAt(1, 0); // grid cell (1, 2)
    EXPECT_TRUE(cell->state().readOnly); // no goEditing yet
    cell->setText(QAccessible::Value, QStringLiteral("x"));
    EXPECT_EQ(grid->GetCells(1, 2), QString());

    grid->SetOptions(grid->GetOptions() + TGridOptions { TGridOption::goEditing });
    EXPECT_TRUE(cell->state().editable);
    cell->setText(QAccessible::Value, QStringLiteral("Ввод"));
    EXPECT_EQ(grid->GetCells(1, 2), QStringLiteral("Ввод"));
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Ввод"));
    EXPECT_EQ(events, (std::vector<std::string> { "before 12", "after 12" }));
    EXPECT_FALSE(grid->Editor()->isVisible());
    EXPECT_EQ(grid->GetCol(), 1);
    EXPECT_EQ(grid->GetRow(), 2);

    accept = false;
    table->cellAt(0, 0)->setText(QAccessible::Value, QStringLiteral("y"));
    EXPECT_TRUE(grid->Editing());
    EXPECT_TRUE(grid->Editor()->isVisible());
    EXPECT_EQ(grid->Editor()->EditRow(), 1);

    QAccessibleInterface* locked = table->cellAt(0, 1); // grid cell (2, 1)
    EXPECT_TRUE(locked->state().readOnly);
    locked->setText(QAccessible::Value, QStringLiteral("z"));
    EXPECT_EQ(grid->GetCells(2, 1), QString());
}

} // namespace
