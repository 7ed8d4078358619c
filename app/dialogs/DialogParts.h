#pragma once
// What the element dialogs share: text conversion between the model's UTF-8
// and Qt, the direction chooser with its four arrows, labelled rows, the
// OK / Cancel pair, and the checks of names that the project file stores.

#include "app/MessageService.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QGridLayout;
class QLineEdit;
class QWidget;
class TVcBitBtn;
class TVcImageComboBox;
class TVcGroupBox;
class TVcLabel;
class TFlatSpinEditFloat;
class TFlatSpinEditInteger;
class TVcNumericEdit;

namespace app {

struct TDialogContext;
class ICatalogueChoosers;

inline QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string S(const QString& text)
{
    return text.toStdString();
}

// The run-time's general number form with "." (as the grids show numbers).
QString FloatText(double value);

// A combo box of four arrows: directions 0 right, 1 down, 2 left, 3 up.
TVcImageComboBox* NewDirectionCombo(QWidget* parent);

// A two-frame bit-button glyph (normal, disabled) of an arrow pointing right,
// turned by quarter turns clockwise (0 right, 1 down, 2 left, 3 up).
QPixmap ArrowGlyph(int quarterTurns);
TVcGroupBox* NewGroup(const QString& caption, QWidget* parent);
TVcLabel* NewLabel(const QString& caption, QWidget* parent);
// Gives each label of the window's grids the field it captions as its
// FocusControl: the field right of it, else the one below it. A screen reader
// then names the field by the label, and the label's accelerator focuses it.
void LinkCaptionLabels(QWidget& window);
// A floating spin edit with a step (and, when max > min, a range).
TFlatSpinEditFloat* NewFloatEdit(QWidget* parent, double step, int digits = 2, double max = 0);
TFlatSpinEditInteger* NewIntEdit(QWidget* parent);

// The "OK" and "Отмена" buttons at the foot of a dialog, OK the default button.
struct TOkCancel {
    TVcBitBtn* Ok;
    TVcBitBtn* Cancel;
};
TOkCancel NewOkCancel(QDialog* dialog, QGridLayout* layout, int row, int columnSpan);

// Why a name cannot stand in the project file: a line break, or, for a name
// that shares its line with a second value (`sharesLine`), ";", which the file
// puts between the two. Empty when it can. `what` names the field in the
// message ("наименование точки").
QString NameStorageProblem(const QString& name, const QString& what, bool sharesLine = true);

// Opens a catalogue chooser on the record the edit names and, when a record
// with a name was chosen, puts its name into the edit (trimmed of blanks and
// control characters when `trim`).
void ChooseInto(TDialogContext& context, QWidget* owner, QLineEdit* edit,
    std::optional<std::string> (ICatalogueChoosers::*choose)(QWidget*, const std::string&), bool trim);

// Each showing of the dialog starts with the keyboard in the field `first`
// gives (its text selected), not where the focus was when the dialog last
// closed: a reflex Enter once stored whatever that field's neighbours held.
void FocusFirstFieldOnShow(QDialog& dialog, std::function<QWidget*()> first);

// The keyboard to the field, its text selected (in a combo box, its edit's),
// so that what is typed next replaces it.
void FocusAndSelect(QWidget* field);

// The check at OK of a record dialog. Its fields are asked in their order and
// the first problem found wins; Refuse then keeps the dialog open, says the
// problem and puts the keyboard on that field with its text selected, so that
// the correction replaces the refused text (it once overwrote the field that
// had the focus, or went nowhere).
class TFieldCheck {
public:
    // Notes the field's problem (an empty one is none) unless an earlier
    // field's was noted. Information rather than an error with `type`.
    void Field(QWidget* field, const QString& problem, TMsgDlgType type = TMsgDlgType::mtError);
    bool Passed() const { return problem_.isEmpty(); }
    const QString& Problem() const { return problem_; }
    // With a problem noted: the dialog's result becomes 0 (OK does not close
    // it), the problem is shown and the keyboard goes to its field. True when
    // it refused.
    bool Refuse(QDialog& dialog) const;

private:
    QPointer<QWidget> field_;
    QString problem_;
    TMsgDlgType type_ = TMsgDlgType::mtError;
};

// Why a typed value cannot be stored as it reads, naming the field by its
// label and saying what it takes; empty when it can. A value is refused, never
// cut, clamped or read as 0 in its place.
QString TextLengthProblem(const QString& text, const QString& field, int maxChars);
// A number in a spin edit; the range is checked when `min` < `max`.
// A number written with an exponent, which the field does not read, is told
// the form it takes: "«Длина, км»: введите число в обычной записи: 0.002, а
// не 2e-3.".
QString NumberProblem(const TFlatSpinEditFloat& edit, const QString& field, double min = 0, double max = 0,
    const QString& unit = QString());
// What a whole-number field takes: listed values (`Listed`, said "6, 10, 20
// или 35 кВ") or a range (`Min` to `Max`, said "от 0 до 100 %"). A field
// takes what the check before a calculation (or the project file, for a
// scheme position) takes; a value read from a file is not asked, as it was
// not typed. Without `Said` the refusal says "введите целое число" alone.
struct TWholeNumbers {
    QString Said;
    std::vector<int> Listed;
    int Min = std::numeric_limits<int>::min();
    int Max = std::numeric_limits<int>::max();
    bool Takes(int value) const;
};
// A whole number that the field takes.
QString WholeNumberProblem(
    const TFlatSpinEditInteger& edit, const QString& field, const TWholeNumbers& takes = {});
// A scheme position (X, Y): a project file holds at most
// model::MaxGridCoordinate cells either way, and is refused beyond it.
TWholeNumbers SchemePositions();
// A whole number written plainly in a numeric edit whose format shows whole
// numbers, one that the field takes; an empty text is the edit's blank value.
QString WholeNumberProblem(const TVcNumericEdit& edit, const QString& field, const TWholeNumbers& takes = {});

} // namespace app
