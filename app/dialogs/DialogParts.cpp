#include "app/dialogs/DialogParts.h"

#include "app/MessageService.h"
#include "app/dialogs/DialogServices.h"
#include "model/DrawItem.h"
#include "model/StrUtils.h"

#include "controls/buttons/VcBitBtn.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/drawing/NumberFormat.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "platform/Numbers.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

QString FloatText(double value)
{
    return Q(platform::FloatToStr(value));
}

namespace {

// An arrow pointing right, turned by quarter turns clockwise.
QPixmap Arrow(int quarterTurns)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(8, 8);
    p.rotate(90.0 * quarterTurns);
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(-6, 0), QPointF(4, 0));
    QPainterPath head;
    head.moveTo(6.5, 0);
    head.lineTo(1, -4);
    head.lineTo(1, 4);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
    return pixmap;
}

} // namespace

QPixmap ArrowGlyph(int quarterTurns)
{
    // Normal and disabled frames side by side; the disabled one is the arrow
    // in grey over a white copy one pixel lower right.
    const QPixmap arrow = Arrow(quarterTurns);
    QImage glyph(32, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.drawPixmap(0, 0, arrow);
    auto tinted = [&](const QColor& colour) {
        QImage img = arrow.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter t(&img);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(img.rect(), colour);
        return img;
    };
    p.drawImage(17, 1, tinted(Qt::white));
    p.drawImage(16, 0, tinted(QColor(128, 128, 128)));
    p.end();
    return QPixmap::fromImage(glyph);
}

TVcImageComboBox* NewDirectionCombo(QWidget* parent)
{
    auto* combo = new TVcImageComboBox(parent);
    auto* images = new TImageList(combo, 16, 16);
    for (int d = 0; d < 4; ++d)
        images->Add(Arrow(d));
    combo->SetImages(images);
    // As the element dialogs lay it out: a flat box in its frame that turns
    // the info colour when focused, rows high enough for a whole arrow.
    combo->SetFlatButtons(true);
    combo->SetFrameVisible(true);
    combo->SetFocusColor(clInfoBk);
    combo->SetFrameHotStyle(TFrameStyle::fsFlat);
    combo->SetItemHeight(20);
    // The arrows have no caption: a screen reader reads their directions.
    static const char16_t* const Directions[] = { u"вправо", u"вниз", u"влево", u"вверх" };
    for (int d = 0; d < 4; ++d) {
        combo->AddItem(QString(), d, 0);
        combo->setItemData(d, QString::fromUtf16(Directions[d]), Qt::AccessibleTextRole);
    }
    combo->SetItemIndex(0);
    // A layout squeezes a box down to its minimum: never below a whole arrow.
    combo->setMinimumWidth(combo->sizeHint().width());
    return combo;
}

TVcGroupBox* NewGroup(const QString& caption, QWidget* parent)
{
    auto* group = new TVcGroupBox(parent);
    group->SetCaption(caption);
    return group;
}

TVcLabel* NewLabel(const QString& caption, QWidget* parent)
{
    auto* label = new TVcLabel(parent);
    label->SetAutoSize(false);
    label->SetCaption(caption);
    label->SetLayout(TTextLayout::tlCenter);
    return label;
}

namespace {

QWidget* FieldAt(const QGridLayout& grid, int row, int column)
{
    QLayoutItem* item = grid.itemAtPosition(row, column);
    QWidget* w = item ? item->widget() : nullptr;
    if (!w || qobject_cast<TVcLabel*>(w) || !(w->focusPolicy() & Qt::TabFocus))
        return nullptr;
    return w;
}

} // namespace

void LinkCaptionLabels(QWidget& window)
{
    for (const QGridLayout* grid : window.findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            auto* label = qobject_cast<TVcLabel*>(grid->itemAt(i)->widget());
            if (!label || label->GetFocusControl())
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QWidget* field = FieldAt(*grid, row, column + columnSpan);
            if (!field)
                field = FieldAt(*grid, row + rowSpan, column);
            if (field)
                label->SetFocusControl(field);
        }
    }
}

TFlatSpinEditFloat* NewFloatEdit(QWidget* parent, double step, int digits, double max)
{
    auto* edit = new TFlatSpinEditFloat(parent);
    edit->SetIncrement(step);
    edit->SetDigits(digits);
    edit->SetPrecision(9);
    if (max > 0)
        edit->SetMaxValue(max);
    edit->SetValue(0);
    return edit;
}

TFlatSpinEditInteger* NewIntEdit(QWidget* parent)
{
    auto* edit = new TFlatSpinEditInteger(parent);
    edit->SetValue(0);
    return edit;
}

TOkCancel NewOkCancel(QDialog* dialog, QGridLayout* layout, int row, int columnSpan)
{
    auto* bar = new QWidget(dialog);
    auto* box = new QHBoxLayout(bar);
    box->setContentsMargins(0, 4, 0, 0);
    auto* ok = new TVcBitBtn(bar);
    ok->SetKind(TBitBtnKind::bkOK);
    ok->SetCaption(QStringLiteral("OK"));
    ok->setMinimumSize(90, 27);
    auto* cancel = new TVcBitBtn(bar);
    cancel->SetKind(TBitBtnKind::bkCancel);
    cancel->SetCaption(QStringLiteral("Отмена"));
    cancel->setMinimumSize(90, 27);
    box->addStretch();
    box->addWidget(ok);
    box->addSpacing(12);
    box->addWidget(cancel);
    box->addStretch();
    layout->addWidget(bar, row, 0, 1, columnSpan);
    return { ok, cancel };
}

QString NameStorageProblem(const QString& name, const QString& what, bool sharesLine)
{
    const bool lineBreak = name.contains(u'\n') || name.contains(u'\r');
    if (sharesLine && (lineBreak || name.contains(u';')))
        return QStringLiteral("Убедитесь что %1 не включает символ ; и переводы строки").arg(what);
    if (lineBreak)
        return QStringLiteral("Убедитесь что %1 не включает переводы строки").arg(what);
    return {};
}

void ChooseInto(TDialogContext& context, QWidget* owner, QLineEdit* edit,
    std::optional<std::string> (ICatalogueChoosers::*choose)(QWidget*, const std::string&), bool trim)
{
    if (!context.Choosers)
        return;
    RunGuarded([&] {
        const auto name = (context.Choosers->*choose)(owner, S(edit->text()));
        if (name && !name->empty())
            edit->setText(Q(trim ? model::Trim(*name) : *name));
    });
}

namespace {

class TFirstFieldFocus : public QObject {
public:
    TFirstFieldFocus(QDialog& dialog, std::function<QWidget*()> first)
        : QObject(&dialog)
        , first_(std::move(first))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the dialog is shown: the window then activates with the
        // focus in the field.
        if (event->type() == QEvent::Show && !event->spontaneous())
            FocusAndSelect(first_());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QWidget*()> first_;
};

QString Quoted(const QString& field)
{
    return QStringLiteral("«") + field + QStringLiteral("»");
}

// A typed text that is a number written with an exponent ("1e9", "2e-3"),
// which the fields do not read: its value.
std::optional<double> NumberWithExponent(const QString& typed)
{
    QString t = typed.trimmed();
    if (!t.contains(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    t.replace(FormatSettings().DecimalSeparator, u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// What the message adds for a number written with an exponent: the form the
// field reads, with the number so written when that is short ("1e9" was
// refused with "введите число" as if it were none).
QString PlainFormTail(const QString& typed, double value, bool whole)
{
    QString plain = whole ? QString::number(static_cast<long long>(value))
                          : QString::number(value, 'f', QLocale::FloatingPointShortest);
    plain.replace(u'.', FormatSettings().DecimalSeparator);
    if (plain.size() > 20)
        return QStringLiteral(" в обычной записи, без порядка");
    return QStringLiteral(" в обычной записи: %1, а не %2").arg(plain, typed.trimmed());
}

bool IsWhole(double value)
{
    return value == std::trunc(value);
}

bool FitsInt(double value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// "«field»: введите целое число ..." for a typed text the field cannot hold.
QString WholeNumberMessage(const QString& field, const QString& typed, const TWholeNumbers& takes)
{
    QString wanted = QStringLiteral("введите целое число");
    if (!takes.Said.isEmpty())
        wanted = takes.Listed.empty() ? wanted + u' ' + takes.Said : QStringLiteral("введите ") + takes.Said;
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const std::optional<double> value = NumberWithExponent(typed);
    if (takes.Said.isEmpty() && digits.match(typed.trimmed()).hasMatch())
        // A whole number the field is too small for: its limits.
        wanted += QStringLiteral(" от %1 до %2")
                      .arg(std::numeric_limits<int>::min())
                      .arg(std::numeric_limits<int>::max());
    else if (value && IsWhole(*value) && FitsInt(*value) && takes.Takes(static_cast<int>(*value)))
        wanted += PlainFormTail(typed, *value, true);
    return QStringLiteral("%1: %2.").arg(Quoted(field), wanted);
}

} // namespace

void FocusAndSelect(QWidget* field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = qobject_cast<QLineEdit*>(field);
    if (auto* combo = qobject_cast<QComboBox*>(field))
        edit = combo->lineEdit();
    if (edit)
        edit->selectAll();
}

void FocusFirstFieldOnShow(QDialog& dialog, std::function<QWidget*()> first)
{
    new TFirstFieldFocus(dialog, std::move(first));
}

void TFieldCheck::Field(QWidget* field, const QString& problem, TMsgDlgType type)
{
    if (!problem_.isEmpty() || problem.isEmpty())
        return;
    field_ = field;
    problem_ = problem;
    type_ = type;
}

bool TFieldCheck::Refuse(QDialog& dialog) const
{
    if (problem_.isEmpty())
        return false;
    dialog.setResult(0);
    if (type_ == TMsgDlgType::mtError)
        ShowError(problem_);
    else
        ShowMessage(problem_);
    // After the message: its closing gives the keyboard back to where it was.
    FocusAndSelect(field_);
    return true;
}

QString TextLengthProblem(const QString& text, const QString& field, int maxChars)
{
    // Characters as the model counts them (a letter outside the BMP is one).
    const qsizetype length = text.toUcs4().size();
    if (length <= maxChars)
        return {};
    return QStringLiteral("%1: не более %2 символов, а введено %3.")
        .arg(Quoted(field))
        .arg(maxChars)
        .arg(length);
}

bool TWholeNumbers::Takes(int value) const
{
    if (!Listed.empty())
        return std::find(Listed.begin(), Listed.end(), value) != Listed.end();
    return value >= Min && value <= Max;
}

QString NumberProblem(
    const TFlatSpinEditFloat& edit, const QString& field, double min, double max, const QString& unit)
{
    const std::optional<double> value = edit.TypedValue();
    const bool ranged = min < max;
    const auto inRange = [&](double v) { return !ranged || (v >= min && v <= max); };
    if (value && inRange(*value))
        return {};
    QString wanted = QStringLiteral("введите число");
    if (ranged)
        wanted += QStringLiteral(" от %1 до %2%3")
                      .arg(FloatText(min), FloatText(max), unit.isEmpty() ? QString() : u' ' + unit);
    if (!value)
        if (const std::optional<double> exponent = NumberWithExponent(edit.text());
            exponent && inRange(*exponent))
            wanted += PlainFormTail(edit.text(), *exponent, false);
    return QStringLiteral("%1: %2.").arg(Quoted(field), wanted);
}

QString WholeNumberProblem(const TFlatSpinEditInteger& edit, const QString& field, const TWholeNumbers& takes)
{
    int value = 0;
    if (TryStrToInt(edit.text(), value) && takes.Takes(value))
        return {};
    return WholeNumberMessage(field, edit.text(), takes);
}

TWholeNumbers SchemePositions()
{
    const int most = model::MaxGridCoordinate;
    return { QStringLiteral("от %1 до %2").arg(-most).arg(most), {}, -most, most };
}

QString WholeNumberProblem(const TVcNumericEdit& edit, const QString& field, const TWholeNumbers& takes)
{
    // The edit's own reading keeps only the characters it knows ("10,5" read
    // as 105, "1e9" as a thousand million, letters as 0) and its format shows
    // a fraction rounded: none of that may stand for what was typed.
    // An empty text is the edit's blank value (or its minimum), 0 in both.
    if (edit.text().trimmed().isEmpty())
        return takes.Takes(0) ? QString() : WholeNumberMessage(field, edit.text(), takes);
    const std::optional<Extended> typed = edit.TypedValue();
    const double value = typed ? static_cast<double>(*typed) : 0;
    if (typed && IsWhole(value) && FitsInt(value) && takes.Takes(static_cast<int>(value)))
        return {};
    return WholeNumberMessage(field, edit.text(), takes);
}

} // namespace app
