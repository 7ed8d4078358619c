/*
 * Shows a project's supply sources, lines, line sections and operating modes in linked tables and
 * edits them through dialogs. Selecting a source refills the other tables; selecting a line
 * refills its sections. The frames keep the selected rows as plain indexes, which are clamped to
 * the current lists before use. A command runs inside TDataPage::Guarded, which needs a project:
 * it finds its record by the clamped index, shows a dialog, changes the model, refills the tables
 * from it and reports the change through OnChanged.
 */
#include "app/datapage/DataPage.h"

#include "app/MessageService.h"
#include "controls/buttons/VcButtons.h"
#include "controls/drawing/VcColors.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcGrips.h"
#include "controls/panels/VcPanels.h"
#include "model/ModelErrors.h"
#include "model/Project.h"
#include "model/Source.h"
#include "model/StrUtils.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// The names proposed for a new line, for the start of a line's first section and for a new mode
// are cut to this width.
constexpr int LineNameWidth = 10;

std::string Cut(std::string_view text, std::size_t width)
{
    return platform::Utf8Left(text, width);
}

// The selected row kept within the list: a source with fewer lines or
// modes than the row stored for the one before never indexes past a list.
int Clamp(int row, int count)
{
    // std::clamp needs an upper bound not below the lower one, and an empty list would give it -1.
    // The 0 returned instead is no valid index there, so callers test the count before they index.
    return count <= 0 ? 0 : std::clamp(row, 0, count - 1);
}

// The row after a delete: the same index, or the new last row.
int RowAfterDelete(int row, int newCount)
{
    // Of three rows, deleting row 2 leaves two and gives 1; deleting row 0 gives 0 again, now the
    // record that followed.
    return Clamp(row, newCount);
}

void EmptyGrid(TAlignedStringGrid* grid)
{
    // An empty table still has one blank row that can be selected or double-clicked. Commands
    // therefore test the count of the list and not that of the grid.
    grid->SetRowCount(1);
    for (int c = 0; c < grid->GetColCount(); ++c)
        grid->SetCells(c, 0, QString());
}

// Sets the current row without asking OnSelectCell's handlers to refill.
void ShowRow(TAlignedStringGrid* grid, int row)
{
    // Callers store the row as their selected index first, so if SetRow reports a selection, the
    // handlers of the sources and lines find nothing new and return.
    if (row >= 0 && row < grid->GetRowCount() && grid->GetRow() != row)
        grid->SetRow(row);
}

// Column widths from the header's leaf labels: label width less 2 for the
// first column, less 20 for the last (room for the scroll bar), else less 1.
void FitColumns(TAlignedStringGrid* grid, const THeaderBand* header)
{
    const int last = grid->GetColCount() - 1;
    for (int c = 0; c <= last; ++c) {
        const int less = c == 0 ? 2 : c == last ? 20 : 1;
        // Three leaf labels of 80 pixels give columns of 78, 79 and 60. No column is set narrower
        // than 4.
        grid->SetColWidths(c, std::max(4, header->LeafWidth(c) - less));
    }
}

// Leaf widths where the `scaled` columns share what the fixed ones leave,
// each in proportion to its stored width, rounded halves to even.
std::vector<int> ScaledWidths(int total, const std::vector<int>& stored, const std::vector<bool>& scaled)
{
    // In a band of 300 with one fixed column of 60, scaled columns stored as 100 and 50 share 240:
    // the scale is 240 / 150 = 1.6 and they become 160 and 80.
    int fixedSum = 0, scaledSum = 0;
    for (std::size_t i = 0; i < stored.size(); ++i)
        (scaled[i] ? scaledSum : fixedSum) += stored[i];
    // A band narrower than the fixed columns gives scale 0. With no scaled column the 1.0 avoids a
    // division by zero.
    const double scale = scaledSum > 0 ? std::max(0, total - fixedSum) / static_cast<double>(scaledSum) : 1.0;
    std::vector<int> widths(stored.size());
    int sum = 0;
    for (std::size_t i = 0; i < stored.size(); ++i)
        sum += widths[i] = scaled[i] ? RoundHalfEven(stored[i] * scale) : stored[i];
    // The roundings may add up to a pixel or two past the band, where the last
    // label's right border was then cut off: the last scaled label gives them up.
    for (std::size_t i = stored.size(); i-- > 0 && sum > total;)
        if (scaled[i]) {
            // Three scaled columns of 10 in a band of 101 come to 33.67 and round to 34 each, 102
            // together; the last one drops to 33. It keeps at least one pixel, so in a very narrow
            // band the sum can stay above the total.
            const int less = std::min(sum - total, widths[i] - 1);
            widths[i] -= less;
            sum -= less;
            break;
        }
    return widths;
}

} // namespace

// Proposes a number for a new line. The remainder by 100 drops the source's part of a code: "203"
// and "0207" count as 3 and 7, so the next is 8. Names that are no number are passed over, and a
// list without numbers gives 1.
int NextLineNumber(const model::TLineList& lines)
{
    int result = 0;
    for (int i = 0; i < lines.GetCount(); ++i) {
        if (const auto n = platform::ParseInt32(lines.Items(i).Name.str()))
            result = std::max(result, *n % 100);
    }
    return result + 1;
}

// Brings the line names of a source in step with source.Number, which must already hold the new
// value. The old and new names are gathered on the way and handed to the source list once, after
// the last line.
void ApplySourceNumber(model::TSource& source, model::TSourceList& sources)
{
    std::vector<std::pair<std::string, std::string>> renames;
    for (int i = 0; i < source.Lines.GetCount(); ++i) {
        model::TLine& line = source.Lines.Items(i);
        const std::string oldName = line.Name.str();
        const auto oldCode = platform::ParseInt32(oldName);
        if (!oldCode)
            continue; // a name that is no number cannot carry the source number
        // The new name is tried on a spare line, so a name passed over below leaves the real line
        // as it was.
        model::TLine renamed;
        renamed.Name = line.Name;
        renamed.SetSourceNumber(source.Number);
        // A name that already is the code ("101" as a file gives back "0101")
        // stays as it is: OK with nothing changed rewrote it, and the modes
        // naming it, in the project saved next.
        if (platform::ParseInt32(renamed.Name.str()) == oldCode)
            continue;
        // Nor does a name that would read back as another line's ("5" beside
        // "105" of source 1 would become "0105"): the two could no longer be
        // told apart.
        if (!source.Lines.IndexesAlike(renamed.Name.str(), &line).empty())
            continue;
        line.SetSourceNumber(source.Number);
        // The modes still hold the old name, which the line itself has just lost; both are needed
        // to match them.
        renames.emplace_back(oldName, line.Name.str());
    }
    // The modes that named the lines follow them: the source dialog's OK (even
    // with nothing changed) turned "1" into "0101" and left every mode of the
    // source naming a line that no longer existed.
    sources.FollowLineRenames(renames);
}

// Enter, F2 and Space on a grid open its record's dialog, as a double click
// does: without them a record could not be edited without the mouse.
class TOpenRecordKeys : public QObject {
public:
    // The grid is the parent, so the filter is destroyed with it and nobody has to keep a pointer.
    explicit TOpenRecordKeys(TAlignedStringGrid* grid)
        : QObject(grid)
        , grid_(grid)
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != grid_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_F2 || key->key() == Qt::Key_Space;
        // The Enter key of the keypad comes with KeypadModifier, which is masked out; with Ctrl,
        // Shift or Alt the key is left to the grid. OnDblClick is looked at when a key is pressed,
        // because the frames assign it after NewDataGrid has installed this filter.
        if (!opens || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !grid_->OnDblClick)
            return false;
        grid_->OnDblClick(grid_);
        // The key counts as handled and does not reach the grid, which might act on it as well.
        return true;
    }

private:
    TAlignedStringGrid* grid_;
};

// Builds an empty table that selects whole rows and is not edited in place. The headings stand
// outside the grid and no row is fixed, so a grid row has the same index as its record in the
// list.
TAlignedStringGrid* NewDataGrid(int columns, QWidget* parent)
{
    auto* grid = new TAlignedStringGrid(parent);
    grid->SetColCount(columns);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetRowCount(1);
    grid->SetDefaultRowHeight(20);
    grid->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
        TGridOption::goHorzLine, TGridOption::goRowSelect });
    grid->SetSelectedCellColor(clInfoBk);
    grid->SetSelectedFontColor(clBlack);
    grid->SetEditable(false);
    // With this policy Qt makes the context menu from the actions added to the grid, which is what
    // NewAction does.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    new TOpenRecordKeys(grid);
    // A screen reader names each grid by its group ("Линии", "Режимы работы").
    if (const auto* group = qobject_cast<TVcGroupBox*>(parent))
        grid->setAccessibleName(group->GetCaption());
    return grid;
}

// ---------------------------------------------------------------------------

TDataFrame::TDataFrame(TDataPage& page, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , page_(page)
{
    // The layout must stay a QHBoxLayout: TFrameParcel casts it back to that type to put the group
    // of lines to the left of box_.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    box_ = NewGroup(caption, this);
    layout->addWidget(box_);
}

// The buttons go into an inner widget that NewAction and CentreButtons find by the name "buttons".
// No layout places that widget in the panel, so the frame watches the panel's events and moves it
// at a resize.
TVcPanel* TDataFrame::NewButtonPanel(QWidget* parent)
{
    auto* panel = new TVcPanel(parent);
    panel->SetBorderOuter(TFrameStyleEx::fsNone);
    panel->setFixedHeight(34);
    auto* inner = new QWidget(panel);
    inner->setObjectName(QStringLiteral("buttons"));
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    panel->installEventFilter(this);
    return panel;
}

bool TDataFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // The event is not consumed, so the panel still handles its own resize.
        if (auto* panel = qobject_cast<TVcPanel*>(watched))
            CentreButtons(panel);
    }
    return QWidget::eventFilter(watched, event);
}

void TDataFrame::CentreButtons(TVcPanel* panel)
{
    auto* inner = panel->findChild<QWidget*>(QStringLiteral("buttons"));
    if (!inner)
        return;
    // The buttons were added after the inner widget was made; its size has to be taken from them
    // before it can be centred.
    inner->adjustSize();
    // Buttons 300 wide in a panel of 400 start at 50. In a panel narrower than the buttons the
    // position is negative and both ends are cut off alike.
    inner->move((panel->width() - inner->width()) / 2, 0);
}

// Makes one command available in the context menu of `grid` and as a button in `buttons`; either
// may be null. ActLineEdit is given neither and is started by the lines grid's double click or its
// keys.
QAction* TDataFrame::NewAction(
    const QString& caption, std::function<void()> execute, TAlignedStringGrid* grid, TVcPanel* buttons)
{
    auto* action = new QAction(caption, this);
    // Whichever way the action is started, its body runs in Guarded: nothing happens without a
    // project, and an exception ends in a message instead of leaving the Qt slot.
    connect(action, &QAction::triggered, this, [this, execute] { page_.Guarded(execute); });
    if (buttons) {
        auto* inner = buttons->findChild<QWidget*>(QStringLiteral("buttons"));
        auto* button = new TVcButton(inner);
        button->SetAction(action);
        // "Вставить ВДТ" has 12 characters and gets a minimum width of 112; "Добавить" has 8 and
        // gets 92.
        button->setMinimumSize(caption.size() > 9 ? 112 : 92, 26);
        inner->layout()->addWidget(button);
    }
    if (grid)
        grid->addAction(action);
    return action;
}

// ---------------------------------------------------------------------------

TFrameSourse::TFrameSourse(TDataPage& page, QWidget* parent)
    : TDataFrame(page, QStringLiteral("Источники питания"), parent)
{
    auto* layout = new QVBoxLayout(box_);
    layout->setSpacing(0);
    Header = new THeaderBand(6, 3, 18, box_);
    // After the caption come the first header row, the number of rows covered, and the first and
    // last column. The resistance label lies in row 0 over columns 2 to 5, with the two regimes in
    // row 1 and their R and X in row 2.
    Header->AddLabel(QStringLiteral("Наименование источника питания"), 0, 3, 0, 0);
    Header->AddLabel(QStringLiteral("Номин. напряже-\nние (кВ)"), 0, 3, 1, 1);
    Header->AddLabel(QStringLiteral("Сопротивление системы (Ом)"), 0, 1, 2, 5);
    Header->AddLabel(QStringLiteral("Максимальный режим"), 1, 1, 2, 3);
    Header->AddLabel(QStringLiteral("Минимальный режим"), 1, 1, 4, 5);
    Header->AddLabel(QStringLiteral("R"), 2, 1, 2, 2);
    Header->AddLabel(QStringLiteral("X"), 2, 1, 3, 3);
    Header->AddLabel(QStringLiteral("R"), 2, 1, 4, 4);
    Header->AddLabel(QStringLiteral("X"), 2, 1, 5, 5);
    layout->addWidget(Header);
    Grid = NewDataGrid(6, box_);
    // The grid has no header of its own, so it is given the column captions of the band. They are
    // read after the last label is added.
    Grid->SetColumnCaptions(Header->ColumnCaptions());
    Grid->SetAlignCol(0, TMyAlign::alLeft);
    Grid->SetAlignCol(1, TMyAlign::alCenter);
    for (int c = 2; c <= 5; ++c)
        Grid->SetAlignCol(c, TMyAlign::alRight);
    layout->addWidget(Grid, 1);
    PanelButtons = NewButtonPanel(box_);
    layout->addWidget(PanelButtons);

    // The buttons and menu entries stand in the order of these calls.
    ActSourceCreate = NewAction(
        QStringLiteral("Добавить"), [this] { ActSourceCreateExecute(); }, Grid, PanelButtons);
    ActSourceEdit = NewAction(
        QStringLiteral("Изменить"), [this] { ActSourceEditExecute(); }, Grid, PanelButtons);
    ActSourceDelete = NewAction(
        QStringLiteral("Удалить"), [this] { ActSourceDeleteExecute(); }, Grid, PanelButtons);

    Grid->OnSelectCell = [this](QObject*, int, int row, bool&) {
        // Fill sets the current row of the grid itself. Returning when the row is already stored
        // keeps that from starting another refill.
        if (selected_ == row)
            return;
        selected_ = row;
        page_.Guarded([this] { page_.RefreshSourceData(); });
    };
    // Goes through the action and not straight to its method: a disabled action ignores trigger(),
    // and an enabled one passes through Guarded.
    Grid->OnDblClick = [this](QObject*) { ActSourceEdit->trigger(); };
    Header->OnResize = [this] { FrameResize(); };
}

void TFrameSourse::FrameResize()
{
    std::vector<int> widths { 0, 70, 80, 80, 80, 100 };
    // The other five columns take 70 + 3 * 80 + 100 = 410 pixels. A header of 800 leaves 390 for
    // the name; below 470 the name stays at 60.
    widths[0] = std::max(60, Header->width() - 410);
    Header->SetLeafWidths(widths);
    FitColumns(Grid, Header);
    CentreButtons(PanelButtons);
}

// RefreshDataPage calls this for a list with at least one source and uses Empty otherwise.
void TFrameSourse::Fill(const model::TSourceList& sources)
{
    const int n = sources.GetCount();
    Grid->SetRowCount(n);
    for (int r = 0; r < n; ++r) {
        const model::TSource& s = sources.Items(r);
        Grid->SetCells(0, r, Q(s.Name.str()));
        Grid->SetCells(1, r, FloatText(s.U));
        Grid->SetCells(2, r, FloatText(s.RMax));
        Grid->SetCells(3, r, FloatText(s.XMax));
        Grid->SetCells(4, r, FloatText(s.RMin));
        Grid->SetCells(5, r, FloatText(s.XMin));
    }
    // After sources were removed the stored row can lie past the end. It is corrected before
    // ShowRow, which ignores a row outside the grid.
    selected_ = Clamp(selected_, n);
    ShowRow(Grid, selected_);
}

void TFrameSourse::Empty()
{
    EmptyGrid(Grid);
    selected_ = 0;
}

// The new source belongs to this method until OK; on cancel it is dropped and the project has not
// changed. Sources() is used without a null test because NewAction runs the body in Guarded, which
// has checked the project.
void TFrameSourse::ActSourceCreateExecute()
{
    auto& sources = *page_.Sources();
    auto source = std::make_unique<model::TSource>();
    source->Number = sources.MaxNumber() + 1;
    auto& dialog = page_.Dialogs().Source;
    // The -1 stands where an edit passes the source's row: this source is not in the list yet.
    dialog.ShowElement(*source, -1);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(*source);
    // Add gives the place of the new source, so the refresh below shows it selected together with
    // its still empty tables.
    selected_ = sources.Add(std::move(source));
    page_.RefreshDataPage();
    page_.Changed();
}

void TFrameSourse::ActSourceEditExecute()
{
    auto& sources = *page_.Sources();
    if (sources.GetCount() == 0)
        return;
    // The reference points into the list and stays in use across the modal dialog, so the list
    // must not change while the dialog is open.
    model::TSource& source = sources.Items(Clamp(selected_, sources.GetCount()));
    auto& dialog = page_.Dialogs().Source;
    dialog.ShowElement(source, selected_);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(source);
    // Comes after StoreElement because it works from source.Number, which the dialog may just have
    // changed, and before the refresh, so the tables show the new line names.
    ApplySourceNumber(source, *page_.Sources());
    page_.RefreshDataPage();
    page_.Changed();
}

void TFrameSourse::ActSourceDeleteExecute()
{
    auto& sources = *page_.Sources();
    if (sources.GetCount() == 0)
        return;
    if (!ConfirmWarning(
            QStringLiteral("Вы уверены, что хотите удалить источник питания? Будут удалены все данные по "
                           "подстанции и отходящим линиям.")))
        return;
    // The source is destroyed here with its lines and modes; a reference to it taken earlier must
    // not be used after this.
    sources.Delete(Clamp(selected_, sources.GetCount()));
    // The count is read again after the delete, so the new row fits the shortened list.
    selected_ = RowAfterDelete(selected_, sources.GetCount());
    page_.RefreshDataPage();
    page_.Changed();
}

// ---------------------------------------------------------------------------

TFrameParcel::TFrameParcel(TDataPage& page, QWidget* parent)
    : TDataFrame(page, QStringLiteral("Описание линий"), parent)
{
    BoxLines = NewGroup(QStringLiteral("Линии"), this);
    BoxLines->setFixedWidth(132);
    // Place 0 puts the lines to the left of the sections' group, which the base constructor has
    // already added.
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, BoxLines);
    auto* ll = new QVBoxLayout(BoxLines);
    ll->setSpacing(0);
    LinesGrid = NewDataGrid(1, BoxLines);
    LinesGrid->SetColumnCaptions({ BoxLines->GetCaption() });
    LinesGrid->SetAlignCol(0, TMyAlign::alCenter);
    ll->addWidget(LinesGrid, 1);
    PanelLineButtons = NewButtonPanel(BoxLines);
    PanelLineButtons->setFixedHeight(64);
    ll->addWidget(PanelLineButtons);
    // The group is 132 wide, and two buttons of at least 92 with a gap of 8 would need 192 side by
    // side. They are stacked instead, in a taller panel.
    static_cast<QHBoxLayout*>(PanelLineButtons->findChild<QWidget*>(QStringLiteral("buttons"))->layout())
        ->setDirection(QBoxLayout::TopToBottom);

    auto* layout = new QVBoxLayout(box_);
    layout->setSpacing(0);
    Header = new THeaderBand(8, 2, 22, box_);
    Header->AddLabel(QStringLiteral("Участок"), 0, 1, 0, 1);
    Header->AddLabel(QStringLiteral("Начало"), 1, 1, 0, 0);
    Header->AddLabel(QStringLiteral("Конец"), 1, 1, 1, 1);
    Header->AddLabel(QStringLiteral("Длина участка \n (км)"), 0, 2, 2, 2);
    Header->AddLabel(QStringLiteral("Провод, \nкабель"), 0, 2, 3, 3);
    Header->AddLabel(QStringLiteral("Шифр графика нагрузок"), 0, 2, 4, 4);
    Header->AddLabel(QStringLiteral("Макс. нагрузка (кВА)"), 0, 2, 5, 5);
    Header->AddLabel(QStringLiteral("Марка трансформа-\nтора"), 0, 2, 6, 6);
    Header->AddLabel(QStringLiteral("ВДТ\n(%)"), 0, 2, 7, 7);
    layout->addWidget(Header);
    ParcelGrid = NewDataGrid(8, box_);
    ParcelGrid->SetColumnCaptions(Header->ColumnCaptions());
    for (int c : { 0, 1, 3, 4, 6, 7 })
        ParcelGrid->SetAlignCol(c, TMyAlign::alCenter);
    for (int c : { 2, 5 })
        ParcelGrid->SetAlignCol(c, TMyAlign::alRight);
    layout->addWidget(ParcelGrid, 1);
    PanelButtons = NewButtonPanel(box_);
    layout->addWidget(PanelButtons);
    parcelBox_ = box_;

    ActLineCreate = NewAction(
        QStringLiteral("Создать"), [this] { ActLineCreateExecute(); }, LinesGrid, PanelLineButtons);
    // With no grid and no button the command is in no menu; the double click set below is its way
    // in.
    ActLineEdit = NewAction(
        QStringLiteral("Изменить"), [this] { ActLineEditExecute(); }, nullptr, nullptr);
    ActLineDelete = NewAction(
        QStringLiteral("Удалить"), [this] { ActLineDeleteExecute(); }, LinesGrid, PanelLineButtons);
    ActParcelCreate = NewAction(
        QStringLiteral("Добавить"), [this] { ActParcelCreateExecute(); }, ParcelGrid, PanelButtons);
    ActParcelInsert = NewAction(
        QStringLiteral("Вставить"), [this] { ActParcelInsertExecute(); }, ParcelGrid, PanelButtons);
    ActParcelEdit = NewAction(
        QStringLiteral("Изменить"), [this] { ActParcelEditExecute(); }, ParcelGrid, PanelButtons);
    ActParcelDelete = NewAction(
        QStringLiteral("Удалить"), [this] { ActParcelDeleteExecute(); }, ParcelGrid, PanelButtons);
    ActParcelInsertVdt = NewAction(
        QStringLiteral("Вставить ВДТ"), [this] { ActParcelInsertVdtExecute(); }, ParcelGrid, PanelButtons);

    LinesGrid->OnSelectCell = [this](QObject*, int, int row, bool&) {
        if (selected_ == row)
            return;
        selected_ = row;
        // Only the sections depend on the line, so the other tables are left alone. CurrentSource
        // is null while the blank row of an empty table is selected.
        page_.Guarded([this] {
            if (auto* source = page_.CurrentSource())
                FillParcels(*source);
        });
    };
    // No other table depends on the section, so the row is just stored for the commands.
    ParcelGrid->OnSelectCell = [this](QObject*, int, int row, bool&) { selectedParcel_ = row; };
    LinesGrid->OnDblClick = [this](QObject*) { ActLineEdit->trigger(); };
    ParcelGrid->OnDblClick = [this](QObject*) { ActParcelEdit->trigger(); };
    Header->OnResize = [this] { PanelParcelsResize(); };
    // The lines have no header band to report a new size, so the grid itself is watched.
    LinesGrid->installEventFilter(this);
}

bool TFrameParcel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LinesGrid && event->type() == QEvent::Resize)
        PanelLinesResize();
    // The base filter is still needed: it centres both button panels of this frame.
    return TDataFrame::eventFilter(watched, event);
}

void TFrameParcel::PanelLinesResize()
{
    LinesGrid->SetColWidths(0, std::max(4, LinesGrid->width() - 25));
    CentreButtons(PanelLineButtons);
}

void TFrameParcel::PanelParcelsResize()
{
    // The fixed columns take 60 + 60 + 70 = 190. The five others have equal stored widths, so in a
    // header of 940 they share 750 and get 150 each.
    const std::vector<int> stored { 60, 60, ParamLabelWidth, ParamLabelWidth, ParamLabelWidth,
        ParamLabelWidth, ParamLabelWidth, 70 };
    const std::vector<bool> scaled { false, false, true, true, true, true, true, false };
    Header->SetLeafWidths(ScaledWidths(Header->width(), stored, scaled));
    FitColumns(ParcelGrid, Header);
    CentreButtons(PanelButtons);
    // The two captions depend on the widths just set: from 108 pixels the longer wording is used,
    // below that the short or hyphenated one.
    Header->Leaf(5)->SetCaption(LoadHeaderCaption());
    Header->Leaf(6)->SetCaption(TransHeaderCaption());
    // The captions may have changed a moment ago, so the grid's copy of them is renewed.
    ParcelGrid->SetColumnCaptions(Header->ColumnCaptions());
    PanelLinesResize();
}

QString TFrameParcel::LoadHeaderCaption() const
{
    return Header->LeafWidth(5) < 108 ? QStringLiteral("Макс. нагрузка (кВА)")
                                      : QStringLiteral("Максимальная нагрузка (кВА)");
}

QString TFrameParcel::TransHeaderCaption() const
{
    return Header->LeafWidth(6) < 108 ? QStringLiteral("Марка трансформа-\nтора")
                                      : QStringLiteral("Марка трансформатора");
}

void TFrameParcel::EmptyLines()
{
    EmptyGrid(LinesGrid);
}

void TFrameParcel::EmptyParcels()
{
    EmptyGrid(ParcelGrid);
}

// Refills the lines of the source and then the sections of the selected line, so a caller needs no
// separate call for the sections.
void TFrameParcel::FillLines(const model::TSource& source)
{
    const int n = source.Lines.GetCount();
    if (n == 0) {
        // Both stored rows go back to 0, since there is no line to hold a section. This path
        // leaves out FillParcels and its update of the actions; RefreshSourceData makes that
        // update after the call.
        selected_ = 0;
        selectedParcel_ = 0;
        EmptyLines();
        EmptyParcels();
        return;
    }
    LinesGrid->SetRowCount(n);
    for (int r = 0; r < n; ++r)
        LinesGrid->SetCells(0, r, Q(source.Lines.Items(r).Name.str()));
    // The stored row may come from another source: row 4 kept from a longer list becomes 1 when
    // this source has two lines.
    selected_ = Clamp(selected_, n);
    ShowRow(LinesGrid, selected_);
    FillParcels(source);
}

void TFrameParcel::FillParcels(const model::TSource& source)
{
    const int lines = source.Lines.GetCount();
    // Points into the list of the selected line, or is null when the source has no lines; both
    // that and a line without sections end in the blank table.
    const model::TParcelList* parcels
        = lines > 0 ? &source.Lines.Items(Clamp(selected_, lines)).Parcels : nullptr;
    if (!parcels || parcels->GetCount() == 0) {
        selectedParcel_ = 0;
        EmptyParcels();
    } else {
        const int n = parcels->GetCount();
        ParcelGrid->SetRowCount(n);
        for (int r = 0; r < n; ++r) {
            const model::TParcel& p = parcels->Items(r);
            ParcelGrid->SetCells(0, r, Q(p.StartName.str()));
            ParcelGrid->SetCells(1, r, Q(p.EndName.str()));
            ParcelGrid->SetCells(2, r, FloatText(p.Length));
            ParcelGrid->SetCells(3, r, Q(p.Wire));
            ParcelGrid->SetCells(4, r, Q(p.Category));
            ParcelGrid->SetCells(5, r, FloatText(p.Power));
            ParcelGrid->SetCells(6, r, Q(p.Trans));
            // The setting is a step number: 0 shows as 10, 1 as 15, 2 as 20. A section without VDT
            // shows a blank cell, which keeps it apart from one whose setting is 0.
            ParcelGrid->SetCells(7, r, p.Vdt ? QString::number(p.Vdt->Setting * 5 + 10) : QString());
        }
        selectedParcel_ = Clamp(selectedParcel_, n);
        ShowRow(ParcelGrid, selectedParcel_);
    }
    // Another line may have a different number of sections, on which several actions depend. When
    // just the line changes, this is the call that updates them.
    page_.UpdateDataActions();
}

void TFrameParcel::ActLineCreateExecute()
{
    model::TSource* source = page_.CurrentSource();
    if (!source)
        return ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
    auto line = std::make_unique<model::TLine>();
    // The number is a proposal put into the new line before the dialog shows it; StoreElement then
    // takes over what the dialog holds.
    line->Name = Cut(std::to_string(NextLineNumber(source->Lines)), LineNameWidth);
    auto& dialog = page_.Dialogs().Line;
    dialog.ShowElement(*line, *page_.Sources(), page_.SelectedSourceIndex(), false);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(*line);
    // The list takes over the line, so `line` is empty from here on. The section row of the line
    // selected before means nothing for this one and is set to 0.
    selected_ = source->Lines.Add(std::move(line));
    selectedParcel_ = 0;
    page_.RefreshSourceData();
    page_.Changed();
}

void TFrameParcel::ActLineEditExecute()
{
    model::TSource* source = page_.CurrentSource();
    if (!source)
        return ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
    // This action stays enabled without lines, so the empty list is caught here.
    if (source->Lines.GetCount() == 0)
        return;
    model::TLine& line = source->Lines.Items(Clamp(selected_, source->Lines.GetCount()));
    auto& dialog = page_.Dialogs().Line;
    dialog.ShowElement(line, *page_.Sources(), page_.SelectedSourceIndex(), false);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    // An edit passes the whole source list along with the line, unlike the storing of a new line.
    dialog.StoreEdited(line, *page_.Sources());
    // Refills the modes as well as the lines, since a mode shows line names.
    page_.RefreshSourceData();
    page_.Changed();
}

void TFrameParcel::ActLineDeleteExecute()
{
    model::TSource* source = page_.CurrentSource();
    if (!source)
        return ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
    if (source->Lines.GetCount() == 0)
        return;
    if (!ConfirmWarning(
            QStringLiteral("Вы уверены, что хотите удалить линию? Будут удалены все данные по линии.")))
        return;
    source->Lines.Delete(Clamp(selected_, source->Lines.GetCount()));
    selected_ = RowAfterDelete(selected_, source->Lines.GetCount());
    // The stored section belonged to the deleted line.
    selectedParcel_ = 0;
    page_.RefreshSourceData();
    page_.Changed();
}

// The common start of the section commands: the selected line, or null after a message saying what
// has to be entered first. The flag chooses just the wording. The pointer leads into the source's
// list and is good until that list changes.
model::TLine* TFrameParcel::LineFor(bool createOrInsert)
{
    model::TSource* source = page_.CurrentSource();
    if (!source) {
        ShowMessage(createOrInsert ? QStringLiteral("Необходимо ввести источник питания.")
                                   : QStringLiteral("Необходимо ввести источник питания"));
        return nullptr;
    }
    if (source->Lines.GetCount() == 0) {
        ShowMessage(createOrInsert ? QStringLiteral("Необходимо создать линию.")
                                   : QStringLiteral("Необходимо ввести линию для данного источника"));
        return nullptr;
    }
    return &source->Lines.Items(Clamp(selected_, source->Lines.GetCount()));
}

// Adds a section to the selected line, at the end or, with `insert`, at the selected place. The
// section is held here until OK, so a cancelled dialog leaves the line unchanged.
void TFrameParcel::AddParcel(bool insert)
{
    model::TLine* line = LineFor(true);
    if (!line)
        return;
    auto parcel = std::make_unique<model::TParcel>();
    auto& dialog = page_.Dialogs().Parcel;
    if (line->Parcels.GetCount() > 0) {
        // Set in both branches, because the dialog is shared and would otherwise keep the state
        // left by the previous command.
        dialog.SetStartChoiceEnabled(true);
    } else {
        // The first section starts at the line head.
        parcel->StartName = Cut(line->Name.str(), LineNameWidth);
        dialog.SetStartChoiceEnabled(false);
    }
    dialog.ShowElement(*parcel, line->Parcels, true, parcel->HasVdt());
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(*parcel);
    auto& parcels = line->Parcels;
    if (insert && parcels.GetCount() > 0) {
        // The new section takes the selected place: inserted at 1 among three, it becomes section
        // 1 and the old one moves to 2. In a line without sections an insert is an ordinary add.
        const int at = Clamp(selectedParcel_, parcels.GetCount());
        parcels.Insert(at, std::move(parcel));
        selectedParcel_ = at;
    } else {
        selectedParcel_ = parcels.Add(std::move(parcel));
    }
    // CurrentSource cannot be null here, since LineFor has already found a line in it. The lines
    // and modes do not show sections, so just this table is refilled.
    FillParcels(*page_.CurrentSource());
    page_.Changed();
}

void TFrameParcel::ActParcelCreateExecute()
{
    AddParcel(false);
}

void TFrameParcel::ActParcelInsertExecute()
{
    AddParcel(true);
}

void TFrameParcel::ActParcelEditExecute()
{
    model::TLine* line = LineFor(false);
    if (!line)
        return;
    if (line->Parcels.GetCount() > 0) {
        model::TParcel& parcel = line->Parcels.Items(Clamp(selectedParcel_, line->Parcels.GetCount()));
        auto& dialog = page_.Dialogs().Parcel;
        dialog.SetStartChoiceEnabled(true);
        dialog.ShowElement(parcel, line->Parcels, false, parcel.HasVdt());
        // A cancelled dialog stores nothing and reports no change; the table is refilled either
        // way.
        if (ShowModal(dialog) == QDialog::Accepted) {
            dialog.StoreElement(parcel);
            page_.Changed();
        }
    }
    FillParcels(*page_.CurrentSource());
}

void TFrameParcel::ActParcelInsertVdtExecute()
{
    model::TLine* line = LineFor(false);
    if (!line)
        return;
    if (line->Parcels.GetCount() > 0) {
        model::TParcel& parcel = line->Parcels.Items(Clamp(selectedParcel_, line->Parcels.GetCount()));
        // Remembers whether the VDT was added by this command. On cancel just such a VDT is
        // removed again, and one the section had before is kept.
        const bool attached = !parcel.HasVdt();
        if (attached)
            parcel.AddVdt();
        else
            ShowMessage(QStringLiteral("Данные ВДТ на данном участке уже есть."));
        auto& dialog = page_.Dialogs().Parcel;
        dialog.SetStartChoiceEnabled(true);
        dialog.ShowElement(parcel, line->Parcels, false, true);
        // Called once the section is loaded into the dialog, which was also told to show the VDT
        // part.
        dialog.StartInVdt();
        if (ShowModal(dialog) == QDialog::Accepted)
            dialog.StoreElement(parcel);
        else if (attached)
            parcel.RemoveVdt();
        page_.Changed();
    }
    FillParcels(*page_.CurrentSource());
}

void TFrameParcel::ActParcelDeleteExecute()
{
    model::TLine* line = LineFor(false);
    // LineFor has already told the user about a missing source or line; a line without sections
    // ends the command silently.
    if (!line || line->Parcels.GetCount() == 0)
        return;
    if (!ConfirmWarning(QStringLiteral("Вы уверены, что хотите удалить участок линии?")))
        return;
    line->Parcels.Delete(Clamp(selectedParcel_, line->Parcels.GetCount()));
    // Deleting the last of three sections moves the selection from 2 to 1; after the only one is
    // deleted it is 0 and the table shows its blank row.
    selectedParcel_ = RowAfterDelete(selectedParcel_, line->Parcels.GetCount());
    FillParcels(*page_.CurrentSource());
    page_.Changed();
}

// ---------------------------------------------------------------------------

TFrameModeWork::TFrameModeWork(TDataPage& page, QWidget* parent)
    : TDataFrame(page, QStringLiteral("Режимы работы"), parent)
{
    auto* layout = new QVBoxLayout(box_);
    layout->setSpacing(0);
    Header = new THeaderBand(8, 3, 16, box_);
    // This label covers two of the three header rows, and "От" and "До" fill the third below it.
    // The jumper label takes one row, with its four captions two rows high below.
    Header->AddLabel(QStringLiteral("Источники,\nлинии"), 0, 2, 0, 1);
    Header->AddLabel(QStringLiteral("От"), 2, 1, 0, 0);
    Header->AddLabel(QStringLiteral("До"), 2, 1, 1, 1);
    Header->AddLabel(QStringLiteral("Перемычка"), 0, 1, 2, 5);
    Header->AddLabel(QStringLiteral("Узел начальный"), 1, 2, 2, 2);
    Header->AddLabel(QStringLiteral("Узел  конечный"), 1, 2, 3, 3);
    Header->AddLabel(QStringLiteral("Длина \n(км)"), 1, 2, 4, 4);
    Header->AddLabel(QStringLiteral("Провод,\nкабель"), 1, 2, 5, 5);
    Header->AddLabel(QStringLiteral("Узел\nотключения"), 0, 3, 6, 6);
    Header->AddLabel(QStringLiteral("Изменение\nнагрузки\n%"), 0, 3, 7, 7);
    layout->addWidget(Header);
    ModeWorkGrid = NewDataGrid(8, box_);
    ModeWorkGrid->SetColumnCaptions(Header->ColumnCaptions());
    for (int c : { 0, 1, 2, 3, 5, 6, 7 })
        ModeWorkGrid->SetAlignCol(c, TMyAlign::alCenter);
    ModeWorkGrid->SetAlignCol(4, TMyAlign::alRight);
    layout->addWidget(ModeWorkGrid, 1);
    PanelButtons = NewButtonPanel(box_);
    layout->addWidget(PanelButtons);

    ActModeWorkCreate = NewAction(
        QStringLiteral("Добавить"), [this] { ActModeWorkCreateExecute(); }, ModeWorkGrid, PanelButtons);
    ActModeWorkEdit = NewAction(
        QStringLiteral("Изменить"), [this] { ActModeWorkEditExecute(); }, ModeWorkGrid, PanelButtons);
    ActModeWorkDelete = NewAction(
        QStringLiteral("Удалить"), [this] { ActModeWorkDeleteExecute(); }, ModeWorkGrid, PanelButtons);

    // No table depends on the selected mode, so nothing is refilled.
    ModeWorkGrid->OnSelectCell = [this](QObject*, int, int row, bool&) { selected_ = row; };
    ModeWorkGrid->OnDblClick = [this](QObject*) { ActModeWorkEdit->trigger(); };
    Header->OnResize = [this] { FrameResize(); };
}

void TFrameModeWork::FrameResize()
{
    // The fixed columns take 60 + 60 + 90 + 90 + 100 = 400, and the three jumper columns share the
    // rest equally: 200 each in a header of 1000.
    const std::vector<int> stored { 60, 60, JumperLabelWidth, JumperLabelWidth, JumperLabelWidth, 90, 90,
        100 };
    const std::vector<bool> scaled { false, false, true, true, true, false, false, false };
    Header->SetLeafWidths(ScaledWidths(Header->width(), stored, scaled));
    FitColumns(ModeWorkGrid, Header);
    CentreButtons(PanelButtons);
}

void TFrameModeWork::Fill(const model::TSource& source)
{
    const int n = source.ModeWorks.GetCount();
    // Tested before the row count is set, so the grid keeps its one blank row instead of getting
    // none.
    if (n == 0)
        return Empty();
    ModeWorkGrid->SetRowCount(n);
    for (int r = 0; r < n; ++r) {
        const model::TModeWork& m = source.ModeWorks.Items(r);
        ModeWorkGrid->SetCells(0, r, Q(m.From.str()));
        ModeWorkGrid->SetCells(1, r, Q(m.To.str()));
        ModeWorkGrid->SetCells(2, r, Q(m.JumperStart));
        ModeWorkGrid->SetCells(3, r, Q(m.JumperEnd));
        ModeWorkGrid->SetCells(4, r, FloatText(m.JumperLength));
        ModeWorkGrid->SetCells(5, r, Q(m.JumperWire));
        ModeWorkGrid->SetCells(6, r, Q(m.CutNode));
        ModeWorkGrid->SetCells(7, r, FloatText(m.LoadChange));
    }
    // The row stored for the previous source is brought into the range of this one's modes before
    // the grid is told.
    selected_ = Clamp(selected_, n);
    ShowRow(ModeWorkGrid, selected_);
}

void TFrameModeWork::Empty()
{
    selected_ = 0;
    EmptyGrid(ModeWorkGrid);
}

// Returns the current source once it is ready for modes, otherwise null after a message. It needs
// a line, and the line selected in the neighbouring frame must have a section. Editing and
// deleting a mode pass through the same test as creating one.
model::TSource* TFrameModeWork::SourceFor()
{
    model::TSource* source = page_.CurrentSource();
    if (!source) {
        ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
        return nullptr;
    }
    if (source->Lines.GetCount() == 0) {
        ShowMessage(QStringLiteral("Необходимо ввести линию для данного источника"));
        return nullptr;
    }
    // The line list was found not empty just above, so the clamped index is valid here.
    if (source->Lines.Items(page_.SelectedLineIndex()).Parcels.GetCount() == 0) {
        ShowMessage(QStringLiteral("Необходимо ввести описание линии для данного источника"));
        return nullptr;
    }
    return source;
}

void TFrameModeWork::ActModeWorkCreateExecute()
{
    model::TSource* source = SourceFor();
    if (!source)
        return;
    auto mode = std::make_unique<model::TModeWork>();
    // The line selected in the neighbouring frame is proposed as the start of the mode.
    mode->From = Cut(source->Lines.Items(page_.SelectedLineIndex()).Name.str(), LineNameWidth);
    auto& dialog = page_.Dialogs().ModeWork;
    dialog.ShowElement(*mode, *page_.Sources());
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(*mode);
    // Add takes over the mode and returns its place, which the refill then selects.
    selected_ = source->ModeWorks.Add(std::move(mode));
    page_.RefreshSourceData();
    page_.Changed();
}

void TFrameModeWork::ActModeWorkEditExecute()
{
    model::TSource* source = SourceFor();
    if (!source || source->ModeWorks.GetCount() == 0)
        return;
    // The clamped index is valid because the empty list was ruled out above. The dialog writes
    // straight into this record on OK.
    model::TModeWork& mode = source->ModeWorks.Items(Clamp(selected_, source->ModeWorks.GetCount()));
    auto& dialog = page_.Dialogs().ModeWork;
    dialog.ShowElement(mode, *page_.Sources());
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(mode);
    page_.RefreshSourceData();
    page_.Changed();
}

void TFrameModeWork::ActModeWorkDeleteExecute()
{
    model::TSource* source = SourceFor();
    if (!source || source->ModeWorks.GetCount() == 0)
        return;
    if (!ConfirmWarning(QStringLiteral("Вы уверены, что хотите удалить режим работы?")))
        return;
    source->ModeWorks.Delete(Clamp(selected_, source->ModeWorks.GetCount()));
    // Uses the count left after the delete, so the row points to the next mode or to the new last
    // one.
    selected_ = RowAfterDelete(selected_, source->ModeWorks.GetCount());
    page_.RefreshSourceData();
    page_.Changed();
}

// ---------------------------------------------------------------------------

TDataPage::TDataPage(TElementDialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Its handles are read by a screen reader as separators that move.
    Splitter = new TVcPaneSplitter(Qt::Vertical, this);
    // The frames get a reference to this page and use it in their handlers, so the page must
    // outlive them; as children of the splitter they are destroyed with it.
    FrameSourse = new TFrameSourse(*this, Splitter);
    FrameParcel = new TFrameParcel(*this, Splitter);
    FrameModeWork = new TFrameModeWork(*this, Splitter);
    // The order from top to bottom, which the indexes of the stretch factors below rely on: extra
    // height is shared 2 : 5 : 3.
    Splitter->addWidget(FrameSourse);
    Splitter->addWidget(FrameParcel);
    Splitter->addWidget(FrameModeWork);
    Splitter->setStretchFactor(0, 2);
    Splitter->setStretchFactor(1, 5);
    Splitter->setStretchFactor(2, 3);
    // A frame is never dragged away whole.
    Splitter->setChildrenCollapsible(false);
    layout->addWidget(Splitter);
    // Must follow the creation of the three frames, since it reaches into their actions.
    UpdateDataActions();
}

// Switches the page to another project, or to none with null. The page keeps just the pointer, so
// the project must live until another one is set. The rows go back to 0 before the refill, so no
// row of the old project is applied to the new one.
void TDataPage::SetProject(model::TProject* project)
{
    project_ = project;
    FrameSourse->SetSelected(0);
    FrameParcel->SetSelectedLine(0);
    FrameParcel->SetSelectedParcel(0);
    FrameModeWork->SetSelected(0);
    RefreshDataPage();
}

// Null without a project. Callers outside Guarded have to test it.
model::TSourceList* TDataPage::Sources() const
{
    return project_ ? &project_->Sources : nullptr;
}

// Null both without a project and with an empty source list, so one test covers the two. The
// pointer is good until the list changes.
model::TSource* TDataPage::CurrentSource() const
{
    model::TSourceList* sources = Sources();
    if (!sources || sources->GetCount() == 0)
        return nullptr;
    return &sources->Items(SelectedSourceIndex());
}

// The frame's stored row brought into the range of the list. With no sources the result is 0,
// which is no valid index, as with the three functions below.
int TDataPage::SelectedSourceIndex() const
{
    const model::TSourceList* sources = Sources();
    return Clamp(FrameSourse->Selected(), sources ? sources->GetCount() : 0);
}

// The line is counted within the current source: after a change to a source with fewer lines, the
// stored row gives that source's last line.
int TDataPage::SelectedLineIndex() const
{
    const model::TSource* source = CurrentSource();
    return Clamp(FrameParcel->SelectedLine(), source ? source->Lines.GetCount() : 0);
}

int TDataPage::SelectedModeIndex() const
{
    const model::TSource* source = CurrentSource();
    return Clamp(FrameModeWork->Selected(), source ? source->ModeWorks.GetCount() : 0);
}

int TDataPage::SelectedParcelIndex() const
{
    const model::TSource* source = CurrentSource();
    // Without this test, index 0 of an empty line list would be read below.
    if (!source || source->Lines.GetCount() == 0)
        return 0;
    return Clamp(FrameParcel->SelectedParcel(), source->Lines.Items(SelectedLineIndex()).Parcels.GetCount());
}

// Refills the whole page from the model. It is for changes to the list of sources, a new project
// or a failed command; changes within one source need only RefreshSourceData.
void TDataPage::RefreshDataPage()
{
    if (model::TSourceList* sources = Sources(); sources && sources->GetCount() > 0) {
        FrameSourse->Fill(*sources);
        RefreshSourceData();
    } else {
        FrameModeWork->Empty();
        // The rows are reset along with the tables, so a source added later starts at its first
        // line and section.
        FrameParcel->SetSelectedLine(0);
        FrameParcel->SetSelectedParcel(0);
        FrameParcel->EmptyLines();
        FrameParcel->EmptyParcels();
        FrameSourse->Empty();
        UpdateDataActions();
    }
    // Reported for a filled and for an emptied page alike, after the tables are ready.
    if (OnRefreshed)
        OnRefreshed();
}

// Refills what belongs to the selected source and leaves the table of sources as it is. Without a
// source just the actions are updated; clearing the tables is left to RefreshDataPage.
void TDataPage::RefreshSourceData()
{
    if (model::TSource* source = CurrentSource()) {
        // Writes the clamped row back, so the frame does not go on holding one past the end of the
        // list.
        FrameSourse->SetSelected(SelectedSourceIndex());
        if (source->ModeWorks.GetCount() > 0)
            FrameModeWork->Fill(*source);
        else
            FrameModeWork->Empty();
        // Fills the sections too, for the line that ends up selected.
        FrameParcel->FillLines(*source);
    }
    UpdateDataActions();
}

// Enables the commands that the current selection allows. A handler in OnUpdateActions replaces
// the rules below entirely and has to set the actions itself.
void TDataPage::UpdateDataActions()
{
    if (OnUpdateActions)
        return OnUpdateActions();
    auto* s = FrameSourse;
    auto* p = FrameParcel;
    auto* m = FrameModeWork;
    // Each action is set once: a button disabled on the way loses the focus,
    // which the refill after a dialog then left on the next control.
    const model::TSource* source = CurrentSource();
    const bool lines = source && source->Lines.GetCount() > 0;
    // Counted for the selected line alone. Without lines it is 0, and the list is not indexed.
    const int sections = lines ? source->Lines.Items(SelectedLineIndex()).Parcels.GetCount() : 0;
    const bool modes = source && source->ModeWorks.GetCount() > 0;
    // These two do not depend on the selection: the first source is created while there is none,
    // and ActLineEditExecute itself answers a missing source or line.
    s->ActSourceCreate->setEnabled(true);
    p->ActLineEdit->setEnabled(true);
    s->ActSourceEdit->setEnabled(source);
    s->ActSourceDelete->setEnabled(source);
    p->ActLineCreate->setEnabled(source);
    p->ActLineDelete->setEnabled(lines);
    p->ActParcelCreate->setEnabled(lines);
    // Inserting needs a section to insert before; in a line without sections "Добавить" is the
    // command that stays enabled.
    p->ActParcelInsert->setEnabled(sections > 0);
    p->ActParcelEdit->setEnabled(sections > 0);
    p->ActParcelDelete->setEnabled(sections > 0);
    p->ActParcelInsertVdt->setEnabled(sections > 1);
    m->ActModeWorkCreate->setEnabled(source);
    m->ActModeWorkDelete->setEnabled(modes);
    m->ActModeWorkEdit->setEnabled(modes);
}

// Runs a command or a refill only while a project is set, which is what lets the commands use
// Sources() without testing it. A std::exception from the body is shown to the user and goes no
// further.
void TDataPage::Guarded(const std::function<void()>& body)
{
    if (!project_)
        return;
    try {
        body();
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        // The body may have stopped halfway, with tables that no longer match the model. They are
        // refilled from the model as it now stands; nothing is rolled back.
        RefreshDataPage();
    }
}

// Commands call this after the model and the tables are up to date, so a handler of OnChanged can
// read both.
void TDataPage::Changed()
{
    if (OnChanged)
        OnChanged();
}

} // namespace app
