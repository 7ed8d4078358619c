/*
 * Builds the catalogue window and the frame of its record dialog, and runs the create, edit and
 * delete commands. A command calls a virtual method of the derived class, which changes the list;
 * the grid is then rewritten from RowTexts and ChangeCount grows, which SaveIfChanged tests later.
 * SelectedRow ties grid and list together: the grid's OnSelectCell writes it, and code that moves
 * the grid's row itself takes that handler off first. LoadCatalogue needs those virtual methods
 * too, so it has to be called on the finished derived object, not from this constructor.
 */
#include "app/catalogues/OvCatalogueForm.h"

#include "app/MessageService.h"
#include "controls/buttons/VcButtons.h"
#include "controls/drawing/VcCommon.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "model/CatalogueList.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>

namespace {

constexpr std::array<int, 4> ColumnWidths { 89, 67, 67, 74 };
constexpr int GridLeft = 10;
constexpr int HeaderTop = 22;
constexpr int HeaderHeight = 34;
constexpr int GridHeight = 240;

// The name column is at least as wide as the longest brand a catalogue keeps,
// written in the widest letters it may hold, with the cell's margins of 2 on
// each side: at its width of 89 a wide name showed only its first characters
// in the fonts the program finds here.
std::array<int, 4> ColumnWidthsFor(const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    const auto widen = [&](char16_t first, char16_t last) {
        // The last character is included, so it must lie below U+FFFF: c would wrap to 0 there and
        // the loop would not end.
        for (char16_t c = first; c <= last; ++c)
            widest = std::max(widest, metrics.horizontalAdvance(QChar(c)));
    };
    widen(u' ', u'~');
    widen(u'А', u'я');
    // Ё and ё lie outside the unbroken range from А to я, so they are measured by themselves.
    widen(u'Ё', u'Ё');
    widen(u'ё', u'ё');
    widen(u'№', u'№');
    std::array<int, 4> widths = ColumnWidths;
    // With a widest letter of 12 pixels and a name length of 10 this gives 12 * 10 + 5 = 125,
    // which replaces 89; a smaller result leaves 89.
    widths[0] = std::max(widths[0], widest * static_cast<int>(model::CatalogueNameLength) + 2 * 2 + 1);
    return widths;
}

// Without a visible owner the window keeps the position it has.
void CentreOn(QWidget& window, QWidget* on)
{
    if (on && on->isVisible())
        window.move(on->frameGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

TVcButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int top, TModalResult result)
{
    auto* button = new TVcButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    button->SetModalResult(result);
    button->setGeometry(8, top, 92, 25);
    return button;
}

} // namespace

TOvCatalogueForm::TOvCatalogueForm(
    const TLayout& layout, const std::filesystem::path& programFolder, QWidget* mainWindow)
    : QDialog(mainWindow)
    , layout_(layout)
    , filePath_(programFolder / layout.FileName.toStdString())
{
    setWindowTitle(layout.Caption);
    setModal(false);
    const std::array<int, 4> columnWidths = ColumnWidthsFor(font());
    int gridWidth = 0;
    // Columns count one pixel more than their width, here and in the headers, which keeps the
    // captions over their columns. At the smallest widths the sum is 297 + 4 = 301, the grid 321,
    // the group 341 and the window 467 wide.
    for (int w : columnWidths)
        gridWidth += w + 1;
    gridWidth += 20; // room for the vertical scroll bar
    const int groupWidth = gridWidth + 2 * GridLeft;
    const int groupHeight = HeaderTop + HeaderHeight + GridHeight + 10;
    setFixedSize(groupWidth + 16 + 110, groupHeight + 16);

    group_ = new TVcGroupBox(this);
    group_->setObjectName(QStringLiteral("GroupBox1"));
    group_->SetCaption(layout.GroupCaption);
    group_->setGeometry(8, 8, groupWidth, groupHeight);

    const QFont bold = MakeFont(QStringLiteral("Arial"), -12, true);
    int x = GridLeft;
    for (std::size_t i = 0; i < columnWidths.size(); ++i) {
        auto* header = new TVcLabel(group_);
        header->SetAutoSize(false);
        header->setObjectName(QStringLiteral("Header%1").arg(i));
        header->SetCaption(layout.Headers[i]);
        header->setFont(bold);
        header->SetAlignment(TAlignment::taCenter);
        header->SetLayout(TTextLayout::tlCenter);
        header->SetBorderWidth(1);
        header->SetBorderColor(clBtnShadow);
        // At the smallest widths the headers start at 10, 100, 168 and 236.
        header->setGeometry(x, HeaderTop, columnWidths[i] + 1, HeaderHeight);
        x += columnWidths[i] + 1;
    }

    grid_ = new TAlignedStringGrid(group_);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->SetFixedCols(0);
    grid_->SetFixedRows(0);
    grid_->SetColCount(4);
    grid_->SetRowCount(1);
    grid_->SetDefaultRowHeight(20);
    grid_->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
        TGridOption::goHorzLine, TGridOption::goRowSelect });
    grid_->SetSelectedCellColor(clInfoBk);
    grid_->SetSelectedFontColor(clBlack);
    grid_->SetEditable(false);
    for (int c = 0; c < 4; ++c)
        grid_->SetColWidths(c, columnWidths[static_cast<std::size_t>(c)]);
    for (int c = 1; c < 4; ++c)
        grid_->SetAlignCol(c, TMyAlign::alRight);
    // The header labels above the grid name its columns to a screen reader.
    grid_->SetColumnCaptions(QStringList(layout.Headers.begin(), layout.Headers.end()));
    // and its group's title names the table ("Провод"), as on the data page.
    grid_->setAccessibleName(layout.GroupCaption);
    grid_->setGeometry(GridLeft, HeaderTop + HeaderHeight, gridWidth, GridHeight);
    // Set after the row and column counts, so that building the grid cannot change SelectedRow.
    grid_->OnSelectCell = [this](QObject*, int, int row, bool&) { SelectedRow = row; };
    grid_->OnDblClick = [this](QObject*) { RunGuarded([this] { GridDblClick(); }); };

    const int panelLeft = groupWidth + 16;
    // Both panels take the same rectangle, so one of them has to be hidden; showEvent chooses by
    // SelectMode.
    panelSelect_ = new TVcPanel(this);
    panelSelect_->setObjectName(QStringLiteral("PanelSelect"));
    panelSelect_->SetBorderOuter(TFrameStyleEx::fsNone);
    panelSelect_->setGeometry(panelLeft, 8, 108, groupHeight);
    butSelect_ = MakeButton(panelSelect_, "ButSelect", QStringLiteral("Выбрать"), 30, mrOk);
    butSelect_->SetDefault(true);
    butCancelSelect_ = MakeButton(panelSelect_, "ButCancelSelect", QStringLiteral("Отменить"), 62, mrCancel);
    butCancelSelect_->SetCancel(true);

    panelEdit_ = new TVcPanel(this);
    panelEdit_->setObjectName(QStringLiteral("PanelEdit"));
    panelEdit_->SetBorderOuter(TFrameStyleEx::fsNone);
    panelEdit_->setGeometry(panelLeft, 8, 108, groupHeight);
    butCreate_ = MakeButton(panelEdit_, "ButCreate", QStringLiteral("Создать"), 30, mrNone);
    butCreate_->SetDefault(true);
    butEdit_ = MakeButton(panelEdit_, "ButEdit", QStringLiteral("&Исправить"), 62, mrNone);
    butDelete_ = MakeButton(panelEdit_, "ButDelete", QStringLiteral("Удалить"), 94, mrNone);
    butClose_ = MakeButton(panelEdit_, "ButClose", QStringLiteral("Закрыть"), groupHeight - 40, mrCancel);
    butClose_->SetCancel(true);
    butCreate_->OnClick = [this](QObject*) { RunGuarded([this] { ButCreateClick(); }); };
    butEdit_->OnClick = [this](QObject*) { RunGuarded([this] { ButEditClick(); }); };
    butDelete_->OnClick = [this](QObject*) { RunGuarded([this] { ButDeleteClick(); }); };
    panelSelect_->hide();
}

TOvCatalogueForm::~TOvCatalogueForm() = default;

void TOvCatalogueForm::LoadCatalogue()
{
    try {
        LoadFrom(filePath_);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    // The rows stay: the user decides which go.
    if (RecordCount() > model::EngineCatalogueRows)
        MessageDlg(QStringLiteral("В справочнике \"%1\" %2 строк, а программа расчёта читает не более %3.")
                       .arg(layout_.FileName)
                       .arg(RecordCount())
                       .arg(model::EngineCatalogueRows),
            TMsgDlgType::mtWarning, { TMsgDlgBtn::mbOK });
    // Set before FillGrid, which ends by selecting this row.
    SelectedRow = 0;
    FillGrid();
}

void TOvCatalogueForm::SaveIfChanged()
{
    if (ChangeCount <= 0)
        return;
    SaveTo(filePath_);
    // Reached after a successful write; when SaveTo throws, the next call tries again.
    ChangeCount = 0;
}

bool TOvCatalogueForm::ChooseEntry()
{
    // The window may be open for editing. Hiding it lets it reopen as modal, and the new show
    // event swaps the button panels.
    if (isVisible())
        hide();
    SelectMode = true;
    // The chosen row is left in SelectedRow for the caller.
    return ShowModal(*this) == mrOk;
}

void TOvCatalogueForm::ShowForEditing()
{
    // A choice is in progress: switching to the edit panel now would take away the buttons that
    // end it.
    if (isVisible() && isModal())
        return;
    SelectMode = false;
    setModal(false);
    // show() sends no show event to a window already visible, so the panels are swapped here; a
    // hidden window gets them from showEvent.
    if (isVisible())
        panelSelect_->hide(), panelEdit_->show();
    show();
    raise();
    activateWindow();
}

void TOvCatalogueForm::showEvent(QShowEvent* event)
{
    panelSelect_->setVisible(SelectMode);
    panelEdit_->setVisible(!SelectMode);
    // A spontaneous event comes from the window system, as after minimising; the window then stays
    // where the user put it.
    if (!event->spontaneous())
        CentreOn(*this, parentWidget());
    SelectGridRow(SelectedRow);
    QDialog::showEvent(event);
}

void TOvCatalogueForm::FillGrid()
{
    const int count = RecordCount();
    // Changing the row count can move the grid's current row, and the handler would then overwrite
    // SelectedRow.
    const auto handler = std::exchange(grid_->OnSelectCell, nullptr);
    if (count == 0) {
        // An empty catalogue still has one blank grid row, so RecordCount, not the grid's row
        // count, tells whether there is a record.
        grid_->SetRowCount(1);
        for (int c = 0; c < 4; ++c)
            grid_->SetCells(c, 0, QString());
    } else {
        grid_->SetRowCount(count);
        for (int r = 0; r < count; ++r) {
            const QStringList texts = RowTexts(r);
            // Missing texts become blanks, or the cell would keep what another record left there.
            for (int c = 0; c < 4; ++c)
                grid_->SetCells(c, r, c < texts.size() ? texts[c] : QString());
        }
    }
    grid_->OnSelectCell = handler;
    SelectGridRow(SelectedRow);
    UpdateButtons();
}

void TOvCatalogueForm::SelectGridRow(int row)
{
    const auto handler = std::exchange(grid_->OnSelectCell, nullptr);
    // The grid must have at least one row, or the upper bound would fall below the lower. Row 7 of
    // a 5-row grid becomes 4; SelectedRow itself is not corrected here.
    row = std::clamp(row, 0, grid_->GetRowCount() - 1);
    grid_->SetRow(row);
    // In view also when it was the current row already and the grid had been
    // scrolled away from it.
    const int visible = std::max(1, grid_->GetVisibleRowCount());
    // The row becomes the last one in view: with 10 visible rows, row 14 makes row 5 the top. For
    // row 3 the result would be negative, so the top is 0.
    if (row < grid_->GetTopRow() || row >= grid_->GetTopRow() + visible)
        grid_->SetTopRow(std::max(0, row - visible + 1));
    grid_->OnSelectCell = handler;
}

void TOvCatalogueForm::UpdateButtons()
{
    // "Создать" is left out because an empty catalogue needs it; its limit is checked on the
    // click.
    const bool any = RecordCount() > 0;
    butSelect_->setEnabled(any);
    butEdit_->setEnabled(any);
    butDelete_->setEnabled(any);
}

void TOvCatalogueForm::ButCreateClick()
{
    // Checked before the dialog opens, so the user does not fill in a record that is then refused.
    if (RecordCount() >= model::EngineCatalogueRows) {
        MessageDlg(QStringLiteral("В справочнике уже %1 строк: программа расчёта читает не более %1 строк "
                                  "справочника.")
                       .arg(model::EngineCatalogueRows),
            TMsgDlgType::mtWarning, { TMsgDlgBtn::mbOK });
        return;
    }
    if (!CreateRecord())
        return;
    // The grid needs its new last row before that row can be selected. FillGrid first selects the
    // old row, then SelectedRow moves to the appended record.
    FillGrid();
    SelectedRow = RecordCount() - 1;
    SelectGridRow(SelectedRow);
    ++ChangeCount;
}

void TOvCatalogueForm::ButEditClick()
{
    // In an empty catalogue SelectedRow is 0 while RecordCount is 0, so there is nothing to edit.
    if (SelectedRow < 0 || SelectedRow >= RecordCount())
        return;
    if (!EditRecord(SelectedRow))
        return;
    // An edit changes neither the number of records nor their order, so one row is rewritten and
    // the scroll position stays.
    const QStringList texts = RowTexts(SelectedRow);
    for (int c = 0; c < 4; ++c)
        grid_->SetCells(c, SelectedRow, c < texts.size() ? texts[c] : QString());
    ++ChangeCount;
}

void TOvCatalogueForm::ButDeleteClick()
{
    if (!ConfirmWarning(layout_.DeleteQuestion))
        return;
    if (SelectedRow >= 0 && SelectedRow < RecordCount()) {
        DeleteRecord(SelectedRow);
        FillGrid();
    }
    // With the last of three records deleted, SelectedRow is still 2 while the grid has two rows;
    // it becomes 1. After the only record goes, the blank row keeps it at 0.
    if (SelectedRow > grid_->GetRowCount() - 1)
        SelectedRow = grid_->GetRowCount() - 1;
    SelectGridRow(SelectedRow);
    UpdateButtons();
    ++ChangeCount;
}

// A double click does the main job of the current mode. The button states are asked first, so the
// blank row of an empty catalogue neither ends the choice nor opens the record dialog.
void TOvCatalogueForm::GridDblClick()
{
    if (SelectMode) {
        if (butSelect_->isEnabled())
            done(mrOk);
    } else if (butEdit_->isEnabled()) {
        ButEditClick();
    }
}

TOvRecordForm::TOvRecordForm(const QString& designCaption, const QString& groupCaption, QWidget* mainWindow)
    : QDialog(mainWindow)
{
    setWindowTitle(designCaption);
    setFixedSize(300, 200);
    group_ = new TVcGroupBox(this);
    group_->setObjectName(QStringLiteral("GroupBox1"));
    group_->SetCaption(groupCaption);
    group_->setGeometry(8, 8, 284, 144);
    ok_ = new TVcButton(this);
    ok_->setObjectName(QStringLiteral("ButOK"));
    ok_->SetCaption(QStringLiteral("OK"));
    ok_->SetModalResult(mrOk);
    ok_->SetDefault(true);
    ok_->setGeometry(60, 164, 85, 27);
    ok_->OnClick = [this](QObject*) { OkClick(); };
    cancel_ = new TVcButton(this);
    cancel_->setObjectName(QStringLiteral("ButCancel"));
    cancel_->SetCaption(QStringLiteral("Отмена"));
    cancel_->SetModalResult(mrCancel);
    cancel_->SetCancel(true);
    cancel_->setGeometry(155, 164, 85, 27);
}

void TOvRecordForm::AddRow(
    const QString& caption, QWidget* control, const QString& unit, const QString& subscript)
{
    // Rows start at 24, 53, 82 and 111. The fourth ends at 132, inside the group's height of 144;
    // a fifth would not fit.
    const int top = 24 + rows_ * 29;
    auto* label = new TVcLabel(group_);
    label->SetAutoSize(false);
    label->SetCaption(caption);
    label->SetFocusControl(control);
    label->setGeometry(12, top + 2, subscript.isEmpty() ? 80 : 20, 20);
    if (!subscript.isEmpty()) {
        auto* sub = new TVcLabel(group_);
        sub->SetAutoSize(false);
        sub->SetCaption(subscript);
        sub->setFont(MakeFont(QStringLiteral("Arial"), -10));
        // The subscript follows the measured end of the caption and sits 7 pixels lower than it.
        sub->setGeometry(12 + label->fontMetrics().horizontalAdvance(caption) + 1, top + 9, 40, 14);
    }
    // The group takes ownership of the control. This comes before setTabOrder, which needs both
    // widgets in the same window.
    control->setParent(group_);
    control->setGeometry(96, top, 130, 21);
    // A caption split for its subscript was read in pieces ("S", "ном"): the
    // label and its field are named by the whole of it, unit included.
    if (!subscript.isEmpty()) {
        const QString whole
            = caption + u' ' + subscript + (unit.isEmpty() ? QString() : QStringLiteral(", ") + unit);
        label->setAccessibleName(whole);
        control->setAccessibleName(whole);
    }
    // Tab runs through the fields in their order, then OK and "Отмена" (the
    // fields, placed after the buttons were made, once came after them).
    QWidget::setTabOrder(fields_.empty() ? static_cast<QWidget*>(cancel_) : fields_.back(), control);
    // The new field goes between the previous one and OK: after two rows the order is first field,
    // second field, OK, "Отмена", and round again.
    QWidget::setTabOrder(control, ok_);
    QWidget::setTabOrder(ok_, cancel_);
    fields_.push_back(control);
    if (!unit.isEmpty()) {
        auto* unitLabel = new TVcLabel(group_);
        unitLabel->SetAutoSize(false);
        unitLabel->SetCaption(unit);
        unitLabel->setGeometry(232, top + 2, 40, 20);
    }
    ++rows_;
}

// Here the values are just checked. The catalogue window stores them after the dialog has returned
// mrOk, so cancelling leaves the record as it was.
void TOvRecordForm::OkClick()
{
    app::TFieldCheck check;
    Check(check);
    check.Refuse(*this);
}

void TOvRecordForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        CentreOn(*this, parentWidget());
    QDialog::showEvent(event);
    // Typing goes into the first field (it once went to OK).
    if (!event->spontaneous() && !fields_.empty()) {
        // The same dialog object serves many records, so the focus is set on each opening, not
        // once in the constructor.
        fields_.front()->setFocus(Qt::OtherFocusReason);
        // A first field of another type gets the focus without a selection.
        if (auto* edit = qobject_cast<QLineEdit*>(fields_.front()))
            edit->selectAll();
    }
}
