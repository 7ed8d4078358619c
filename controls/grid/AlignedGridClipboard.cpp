// The aligned grid's copy, cut and paste as separated text, and its sorting.
#include "controls/grid/AlignedGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIODevice>

#include <algorithm>

// ---- Clipboard -------------------------------------------------------------------------------

QString TAlignedStringGrid::ClipboardText(TGridRect range, QChar separator) const
{
    // The range is a copy and is trimmed here. A right or bottom edge that lies before its start
    // or beyond the grid becomes the last column or row, so Left 2 with Right -1 in a five-column
    // grid gives columns 2 to 4.
    const int lastCol = GetColCount() - 1, lastRow = GetRowCount() - 1;
    range.Left = std::max(0, range.Left);
    range.Top = std::max(0, range.Top);
    if (range.Right < range.Left || range.Right > lastCol)
        range.Right = lastCol;
    if (range.Bottom < range.Top || range.Bottom > lastRow)
        range.Bottom = lastRow;
    QString text;
    for (int r = range.Top; r <= range.Bottom; ++r) {
        for (int c = range.Left; c <= range.Right; ++c) {
            text += GetCells(c, r);
            // The separator follows the last cell of a row too, so two cells "a" and "" give "a",
            // separator, separator. PasteText relies on it to get an empty last cell back.
            text += separator;
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Splits the text into lines, then each line into fields, and writes them from the top left of the
// range. A right or bottom edge before its start leaves that side open, and the grid then grows as
// far as the text needs.
void TAlignedStringGrid::PasteText(const QString& text, TGridRect range, QChar separator)
{
    // Lines as a string list takes them: CR LF, LF or CR end a line, and a
    // break at the end starts no further line.
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QChar(u'\r') || ch == QChar(u'\n')) {
            lines << line;
            line.clear();
            if (ch == QChar(u'\r') && i + 1 < text.size() && text[i + 1] == QChar(u'\n'))
                ++i;
        } else {
            line += ch;
        }
    }
    if (!line.isEmpty())
        lines << line;

    const int left = std::max(0, range.Left), top = std::max(0, range.Top);
    const bool openRight = range.Right < range.Left, openDown = range.Bottom < range.Top;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int row = top + static_cast<int>(i);
        if (!openDown && row > range.Bottom)
            break;
        // The added separator closes the last field, so indexOf finds an end for every field. What
        // ClipboardText wrote as "a|b|" becomes "a|b||" with '|' as separator: it yields a and b,
        // and the single separator left over stops the loop. An empty line is just that one
        // separator and writes no cell.
        QString rest = lines[i] + separator;
        int col = left;
        while (rest.size() > 1 && (openRight || col <= range.Right)) {
            const qsizetype end = rest.indexOf(separator);
            const QString field = rest.left(end);
            rest.remove(0, end + 1);
            // The grid grows just before a field is placed, so empty lines at the end of the text
            // add no rows.
            if (row >= GetRowCount())
                SetRowCount(row + 1);
            if (col >= GetColCount())
                SetColCount(col + 1);
            if (!protection_ || CellEditable(col, row))
                SetCells(col, row, field);
            // The column advances past a protected cell as well; its field is dropped and the
            // following ones keep their columns.
            ++col;
        }
    }
}

void TAlignedStringGrid::CopyToStream(QIODevice& stream, TGridRect range, QChar separator) const
{
    stream.write(ClipboardText(range, separator).toUtf8());
}

void TAlignedStringGrid::CopyToClipboard(TGridRect range, QChar separator) const
{
    QGuiApplication::clipboard()->setText(ClipboardText(range, separator));
}

void TAlignedStringGrid::PasteFromStream(QIODevice& stream, TGridRect range, QChar separator)
{
    // Reads from the stream's current position to its end as UTF-8, the encoding CopyToStream
    // writes.
    PasteText(QString::fromUtf8(stream.readAll()), range, separator);
}

void TAlignedStringGrid::PasteFromClipboard(TGridRect range, QChar separator)
{
    PasteText(QGuiApplication::clipboard()->text(), range, separator);
}

void TAlignedStringGrid::Copy()
{
    if (clipboardHandled_)
        CopyToClipboard(GetSelection());
}

// A grid that only displays keeps its cells: paste wrote into display grids
// and even added rows and columns to them, and cut emptied them.
void TAlignedStringGrid::Cut()
{
    if (!clipboardHandled_)
        return;
    // Taken once, so that the cells emptied below are the very ones copied.
    const TGridRect range = GetSelection();
    CopyToClipboard(range);
    if (!GetOptions().Contains(TGridOption::goEditing))
        return;
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (int c = range.Left; c <= range.Right; ++c)
            if (!protection_ || CellEditable(c, r))
                SetCells(c, r, QString());
}

void TAlignedStringGrid::Paste()
{
    // The selection bounds the paste: where its right edge equals its left, each line gives one
    // field and the rest of the line is ignored.
    if (clipboardHandled_ && GetOptions().Contains(TGridOption::goEditing))
        PasteFromClipboard(GetSelection());
}

// ---- Sorting ---------------------------------------------------------------------------------

t_relation TAlignedStringGrid::CompareCells(int keyColRow, int compare1, int compare2, bool rows) const
{
    const QString a = rows ? GetCells(keyColRow, compare1) : GetCells(compare1, keyColRow);
    const QString b = rows ? GetCells(keyColRow, compare2) : GetCells(compare2, keyColRow);
    // Compares by character code, not by number or language: "10" comes before "9", and "B" before
    // "a".
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? t_relation::rel_less : c == 0 ? t_relation::rel_equal : t_relation::rel_greater;
}

// With rows set, whole rows move and keyColRow is the column compared; otherwise columns move and
// it is a row. A SortMethod replaces the built-in sort entirely and gets the bounds as the caller
// gave them.
void TAlignedStringGrid::Sort(int keyColRow, int first, int last, bool ascending, bool rows)
{
    if (SortMethod)
        SortMethod(this, keyColRow, first, last, ascending, rows);
    else
        QuickSort(keyColRow, first, last, ascending, rows);
}

// Sorts in place by exchanging whole rows or columns, so equal keys may change their order.
void TAlignedStringGrid::QuickSort(int keyColRow, int first, int last, bool ascending, bool rows)
{
    const int count = rows ? GetRowCount() : GetColCount();
    first = std::max(0, first);
    last = std::min(last, count - 1);
    const t_relation before = ascending ? t_relation::rel_less : t_relation::rel_greater;
    auto compare = [&](int a, int b) {
        const TCompareFunction& f = rows ? OnCompareCol : OnCompareRow;
        return f ? f(this, keyColRow, a, b) : CompareCells(keyColRow, a, b, rows);
    };
    auto exchange = [&](int a, int b) {
        if (rows)
            ExchangeRows(a, b);
        else
            ExchangeColumns(a, b);
    };
    // The smaller part is sorted by recursion, the larger one by the loop, so
    // that sorted input does not nest as deep as it is long.
    while (first < last) {
        // The exchanges in the inner loop stay below this index, so the pivot can be compared by
        // position until it is moved.
        const int pivot = last;
        int i = first, j = last - 1;
        for (;;) {
            // Both scans stop at a key equal to the pivot. Keys 3, 1, 2 ascending: the pivot is 2,
            // 3 and 1 are exchanged, i stops at the 3, and exchanging that with the pivot gives 1,
            // 2, 3.
            while (i < pivot && compare(i, pivot) == before)
                ++i;
            while (j > first && compare(pivot, j) == before)
                --j;
            if (j <= i)
                break;
            exchange(i, j);
            ++i;
            --j;
        }
        if (i != pivot)
            exchange(i, pivot);
        if (i - first < last - i) {
            QuickSort(keyColRow, first, i - 1, ascending, rows);
            first = i + 1;
        } else {
            QuickSort(keyColRow, i + 1, last, ascending, rows);
            last = i - 1;
        }
    }
}
