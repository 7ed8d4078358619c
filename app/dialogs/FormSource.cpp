#include "app/dialogs/FormSource.h"

#include "app/MessageService.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "model/Source.h"

#include <QGridLayout>

#include <algorithm>
#include <tuple>

namespace app {

TFormSource::TFormSource(TDialogContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setWindowTitle(QStringLiteral("Источник питания"));
    auto* layout = new QGridLayout(this);

    layout->addWidget(NewLabel(QStringLiteral("Наименование"), this), 0, 0);
    Name = new TVcEdit(this);
    Name->SetMaxLength(NameTypedLength);
    layout->addWidget(Name, 0, 1);
    layout->addWidget(NewLabel(QStringLiteral("Номинальное напряжение"), this), 1, 0);
    Napr = new TVcNumericEdit(this);
    Napr->SetDisplayFormat(QStringLiteral(",0;(,0)"));
    Napr->SetAllowBlank(true);
    // A fraction typed is refused at OK rather than rounded on the way out.
    Napr->SetKeepTypedNumber(true);
    layout->addWidget(Napr, 1, 1);

    auto* resistance = NewGroup(QStringLiteral("Сопротивление системы (Ом)"), this);
    auto* rl = new QHBoxLayout(resistance);
    // Each field is named with its mode, as its refusal names it, and its
    // label reads the same: a screen reader heard "R", "X", "R", "X".
    auto addField = [](QGridLayout* grid, int row, const QString& letter, const QString& mode) {
        auto* label = NewLabel(letter, grid->parentWidget());
        auto* edit = NewFloatEdit(grid->parentWidget(), 0.5);
        const QString name = QStringLiteral("%1 (%2)").arg(letter, mode.toLower());
        label->setAccessibleName(name);
        edit->setAccessibleName(name);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    for (const auto& [mode, r, x] : { std::tuple { QStringLiteral("Максимальный режим"), &R_Max, &X_Max },
             std::tuple { QStringLiteral("Минимальный режим"), &R_Min, &X_Min } }) {
        auto* group = NewGroup(mode, resistance);
        auto* gl = new QGridLayout(group);
        *r = addField(gl, 0, QStringLiteral("R"), mode);
        *x = addField(gl, 1, QStringLiteral("X"), mode);
        rl->addWidget(group);
    }
    layout->addWidget(resistance, 2, 0, 1, 2);

    Buttons = NewOkCancel(this, layout, 3, 2);
    Buttons.Ok->OnClick = [this](QObject*) { OkClick(); };
    FocusFirstFieldOnShow(*this, [this] { return Name; });
    resize(420, 260);
}

void TFormSource::ShowElement(const model::TSource& source, int /*index*/)
{
    // The limit is for typing: a longer stored name (the model keeps 50
    // characters) comes back whole instead of cut by the edit.
    loaded_.Clear();
    const QString name = Q(source.Name.str());
    Name->SetMaxLength(std::max<int>(NameTypedLength, name.size()));
    loaded_.ShowText(Name, name);
    loaded_.ShowNumber(Napr, source.U);
    loaded_.ShowNumber(R_Max, source.RMax);
    loaded_.ShowNumber(X_Max, source.XMax);
    loaded_.ShowNumber(R_Min, source.RMin);
    loaded_.ShowNumber(X_Min, source.XMin);
}

void TFormSource::StoreElement(model::TSource& source) const
{
    if (loaded_.Changed(Name))
        source.Name = S(Name->GetText());
    if (loaded_.Changed(Napr))
        source.U = static_cast<double>(Napr->GetValue());
    if (loaded_.Changed(R_Max))
        source.RMax = static_cast<double>(R_Max->GetValue());
    if (loaded_.Changed(X_Max))
        source.XMax = static_cast<double>(X_Max->GetValue());
    if (loaded_.Changed(R_Min))
        source.RMin = static_cast<double>(R_Min->GetValue());
    if (loaded_.Changed(X_Min))
        source.XMin = static_cast<double>(X_Min->GetValue());
}

void TFormSource::OkClick()
{
    TFieldCheck check;
    // The name has a line of its own in the project file.
    check.Field(Name, NameStorageProblem(Name->GetText(), QStringLiteral("наименование"), false));
    // A typed 10.5 kV was once stored as 11, and 15 kV stored to be refused
    // by the calculation. 0, as an empty field, is the voltage of the source
    // before it (10 kV for the first).
    if (loaded_.Changed(Napr))
        check.Field(Napr,
            WholeNumberProblem(*Napr, QStringLiteral("Номинальное напряжение"),
                { QStringLiteral("6, 10, 20 или 35 кВ"), { 0, 6, 10, 20, 35 } }));
    // A resistance that reads as no number was once stored as 0.
    for (TFlatSpinEditFloat* edit : { R_Max, X_Max, R_Min, X_Min })
        if (loaded_.Changed(edit))
            check.Field(edit, NumberProblem(*edit, edit->accessibleName()));
    check.Refuse(*this);
}

} // namespace app
