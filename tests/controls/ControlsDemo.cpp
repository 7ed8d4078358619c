// Draws a window of the library's controls into a PNG, for a look by eye:
//   xvfb-run build/tests/controls/controls_demo demo.png
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcCommon.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "controls/panels/VcToolbar.h"
#include "controls/tabs/VcPageControl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include <cstdio>

namespace {

// Builds a window of controls in code, lets it paint, saves a picture of it and turns the result
// of saving into the exit status. Square makes the small pictures, 12 by 12 outlined squares
// within transparent 16 by 16 pixmaps, and Place creates a control at a given spot in its parent.
// The toolbar is laid out first, because the page control takes the height that is left below it.
// The other controls go on the first page, and no event loop is started.
QPixmap Square(const QColor& color)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(color);
    painter.setPen(Qt::black);
    painter.drawRect(2, 2, 11, 11);
    return p;
}

// T needs a constructor that takes just the parent. The parent owns the control, and the position
// is relative to the parent, not to the window.
template<class T> T* Place(QWidget* parent, int x, int y, int w, int h)
{
    auto* c = new T(parent);
    c->setGeometry(x, y, w, h);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the first pixmap or widget is made.
    QApplication app(argc, argv);
    // Set before the controls and the grid below format their numbers.
    FormatSettings().DecimalSeparator = u'.';
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("controls_demo.png");

    QWidget window;
    window.resize(900, 620);
    window.setAutoFillBackground(true);

    TImageList images(&window);
    // The order fixes the indexes: red 0, green 1, blue 2, yellow 3. The toolbar and the image
    // combo box share this list.
    for (const QColor& c :
        { QColor(Qt::red), QColor(Qt::darkGreen), QColor(Qt::blue), QColor(Qt::darkYellow) })
        images.Add(Square(c));

    auto* bar = new TVcToolbar(&window);
    bar->setGeometry(0, 0, 900, 32);
    bar->SetBorderOuter(TFrameStyleEx::fsGroove);
    bar->SetVisualStyle(TVcVisualStyle::vsGradient);
    bar->SetImages(&images);
    QAction calculate(QStringLiteral("Расчёт"));
    // QAction has no image index of its own, so it travels as a dynamic property; 2 is the blue
    // square.
    calculate.setProperty("ImageIndex", 2);
    QMenu menu;
    menu.addAction(QStringLiteral("Расчёт с ВДТ"));
    for (int i = 0; i < 2; ++i)
        new TVcToolButton(bar);
    // The two buttons are the toolbar's first controls, so they are found at 0 and 1. The cast
    // would give null for a control of another type.
    qobject_cast<TVcToolButton*>(bar->ToolbarControls()[0])->SetImageIndex(0);
    qobject_cast<TVcToolButton*>(bar->ToolbarControls()[1])->SetImageIndex(1);
    auto* spacer = new TVcSpacer(bar);
    spacer->resize(20, 25);
    auto* dropDown = new TVcToolButton(bar);
    dropDown->SetAction(&calculate);
    dropDown->SetToolStyle(TVcToolStyle::tsDropDown);
    dropDown->SetDropDownMenu(&menu);
    // Called once all the buttons and the spacer are in place.
    bar->PositionControls();

    auto* pages = new TVcPageControl(&window);
    // The height is read back after the toolbar was laid out, so the pages begin right below it
    // and end at the window's bottom, 620.
    pages->setGeometry(0, bar->height(), 900, 620 - bar->height());
    pages->setFont(MakeFont(QStringLiteral("Arial"), -13));
    SetFontColor(*pages, clNavy);
    pages->SetTabOrientation(TVcTabOrientation::toLeft);
    pages->SetTextOrientation(TOrientation::orVertical);
    pages->SetTabSequence(TVcTabSequence::tsReverse);
    pages->SetTabStyle(TVcTabStyle::tsBackSlant);
    auto* data = new TVcTabSheet(pages);
    data->SetCaption(QStringLiteral("Данные"));
    auto* scheme = new TVcTabSheet(pages);
    scheme->SetCaption(QStringLiteral("Схема"));
    // This page holds all the controls; the other one is there to show a second tab.
    pages->SetActivePage(data);

    auto* title = Place<TVcPanel>(data, 8, 8, 840, 30);
    title->SetCaption(QStringLiteral("Проект: сеть.o10"));
    title->setFont(MakeFont(QStringLiteral("Arial"), -16, true));
    title->SetVisualStyle(TVcVisualStyle::vsGradient);

    auto* group = Place<TVcGroupBox>(data, 8, 46, 400, 300);
    group->SetCaption(QStringLiteral("Источник питания"));
    group->setFont(MakeFont(QStringLiteral("Arial"), -13));
    SetFontColor(*group, clActiveCaption);
    auto* label = Place<TVcLabel>(group, 10, 24, 120, 20);
    label->SetCaption(QStringLiteral("Наименование"));
    label->SetTextStyle(TTextStyle::tsRecessed);
    label->SetShadowColor(clBtnFace);
    auto* edit = Place<TVcEdit>(group, 140, 22, 240, 21);
    edit->SetText(QStringLiteral("ПС 110/10 кВ Северная"));
    auto* numeric = Place<TVcNumericEdit>(group, 140, 50, 100, 21);
    // The part after the semicolon is for negative numbers, in brackets; 1234567 takes the first
    // part, with its thousands grouped.
    numeric->SetText(FormatFloat(QStringLiteral(",0;(,0)"), 1234567));
    auto* buttonEdit = Place<TVcButtonEdit>(group, 250, 50, 130, 21);
    buttonEdit->SetText(QStringLiteral("АС-50"));
    auto* spinFloat = Place<TFlatSpinEditFloat>(group, 140, 80, 100, 21);
    spinFloat->SetValue(1.5);
    auto* spinInt = Place<TFlatSpinEditInteger>(group, 250, 80, 130, 21);
    spinInt->SetValue(42);
    auto* combo = Place<TVcComboBox>(group, 140, 110, 240, 22);
    for (const char* t : { "ТМ-100", "ТМ-160", "ТМ-250" })
        combo->Add(QString::fromUtf8(t));
    combo->SetItemIndex(1);
    auto* imageCombo = Place<TVcImageComboBox>(group, 140, 140, 100, 24);
    imageCombo->SetImages(&images);
    // Items without captions, one for each picture; the index 2 chosen below is the blue square.
    for (int i = 0; i < 4; ++i)
        imageCombo->AddItem(QString(), i, 0);
    imageCombo->SetItemIndex(2);
    auto* check = new TVcCheckBox(group);
    // Only moved, so the control keeps its own size, as the two radio buttons below do.
    check->move(10, 175);
    check->SetCaption(QStringLiteral("Режим создания схемы"));
    check->SetChecked(true);
    auto* radio10 = new TVcRadioButton(group);
    radio10->move(10, 200);
    radio10->SetCaption(QStringLiteral("10"));
    radio10->SetChecked(true);
    auto* radio15 = new TVcRadioButton(group);
    radio15->move(80, 200);
    radio15->SetCaption(QStringLiteral("15"));
    auto* ok = Place<TVcBitBtn>(group, 140, 240, 90, 27);
    ok->SetKind(TBitBtnKind::bkOK);
    auto* cancel = Place<TVcBitBtn>(group, 240, 240, 90, 27);
    cancel->SetKind(TBitBtnKind::bkCancel);
    // Comes after SetKind so that this caption is the one that stands.
    cancel->SetCaption(QStringLiteral("Отмена"));
    auto* plain = Place<TVcButton>(group, 10, 240, 110, 27);
    plain->SetCaption(QStringLiteral("Создать линию"));

    // A row of header labels above a grid, as the frames build them.
    const int headerTop = 46;
    // Used for the header labels and the grid's columns alike, which keeps the two in line.
    const int widths[] = { 60, 180, 120 };
    const char* captions[] = { "№", "Линия", "Длина, км" };
    int x = 420;
    for (int i = 0; i < 3; ++i) {
        // One pixel wider than the column, for the line beside it. The labels start at 420, 481
        // and 662, and the last one ends at 783.
        auto* header = Place<TVcLabel>(data, x, headerTop, widths[i] + 1, 22);
        header->SetCaption(QString::fromUtf8(captions[i]));
        header->SetAlignment(TAlignment::taCenter);
        header->SetLayout(TTextLayout::tlCenter);
        header->SetBorderWidth(1);
        header->SetBorderColor(clBlack);
        // Neighbours share an edge: a label draws its left and top sides, and just the last one
        // adds the right. None draws the bottom, where the grid begins.
        header->SetBorderSides(i == 2 ? TSides { TSide::sdLeft, TSide::sdTop, TSide::sdRight }
                                      : TSides { TSide::sdLeft, TSide::sdTop });
        x += widths[i] + 1;
    }
    auto* grid = Place<TAlignedStringGrid>(data, 420, headerTop + 22, 370, 180);
    // No fixed columns or rows: the labels above are the header, so row 0 is already data.
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetDefaultRowHeight(20);
    grid->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
        TGridOption::goHorzLine, TGridOption::goRowSelect });
    grid->SetSelectedCellColor(clInfoBk);
    grid->SetSelectedFontColor(clBlack);
    for (int c = 0; c < 3; ++c)
        grid->SetColWidths(c, widths[c]);
    grid->SetAlignCol(0, TMyAlign::alCenter);
    grid->SetAlignCol(2, TMyAlign::alRight);
    // The first row reads 1, 0101, 1.25 and the last 5, 0105, 6.25, with two decimals throughout.
    for (int r = 0; r < 5; ++r) {
        grid->SetCells(0, r, QString::number(r + 1));
        grid->SetCells(1, r, QStringLiteral("010%1").arg(r + 1));
        grid->SetCells(2, r, FloatToStrF(1.25 * (r + 1), TFloatFormat::ffFixed, 15, 2));
    }
    // Selects the third row, so that the selection colours set above appear in the picture.
    grid->SetRow(2);

    window.show();
    // Handles the pending show and layout events before the window is grabbed, as app.exec() is
    // not called.
    app.processEvents();
    // Qt picks the format from the file name's ending. A failed save gives false, which becomes
    // exit status 1.
    const bool saved = window.grab().save(out);
    std::printf("%s %s (fixed tab dimension %d)\n", saved ? "wrote" : "could not write", qPrintable(out),
        pages->GetFixedDimension());
    return saved ? 0 : 1;
}
