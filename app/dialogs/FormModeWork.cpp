/*
 * Edits one operating mode: its second line, the jumper, the disconnection node, the load change
 * and the label position. ShowElement loads the mode and records what each field shows, OkClick
 * checks the input, and StoreElement copies the changed fields back. OkClick itself writes nothing
 * to the mode, so the caller has to call StoreElement after the dialog is accepted. The record in
 * loaded_ ties the three together: it decides which fields are stored and which limits are
 * checked.
 */
#include "app/dialogs/FormModeWork.h"

#include "app/MessageService.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/combos/VcComboBox.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "model/Source.h"
#include "model/StrUtils.h"

#include <QGridLayout>

namespace app {

TFormModeWork::TFormModeWork(TDialogContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setWindowTitle(QStringLiteral("Режимы работы"));
    auto* layout = new QGridLayout(this);

    auto* lines = NewGroup(QStringLiteral("Источники, линии"), this);
    auto* ll = new QGridLayout(lines);
    ll->addWidget(NewLabel(QStringLiteral("От"), lines), 0, 0);
    L_begin = new TVcEdit(lines);
    // Disabled for the user but still loaded and compared like the others, so StoreElement leaves
    // mode.From alone as long as the text stays as shown.
    L_begin->setEnabled(false);
    ll->addWidget(L_begin, 0, 1);
    ll->addWidget(NewLabel(QStringLiteral("До"), lines), 0, 2);
    L_End = new TVcComboBox(lines);
    ll->addWidget(L_End, 0, 3);
    ll->setColumnStretch(1, 1);
    ll->setColumnStretch(3, 1);
    layout->addWidget(lines, 0, 0, 1, 2);

    auto* jumper = NewGroup(QStringLiteral(" Перемычка "), this);
    auto* jl = new QGridLayout(jumper);
    jl->addWidget(NewLabel(QStringLiteral("Узел начальный"), jumper), 0, 0);
    Uzel_Begin = new TVcEdit(jumper);
    jl->addWidget(Uzel_Begin, 0, 1);
    jl->addWidget(NewLabel(QStringLiteral("Узел конечный"), jumper), 1, 0);
    Uzel_End = new TVcEdit(jumper);
    jl->addWidget(Uzel_End, 1, 1);
    jl->addWidget(NewLabel(QStringLiteral("Длина, км"), jumper), 2, 0);
    Dlina = NewFloatEdit(jumper, 0.5);
    jl->addWidget(Dlina, 2, 1);
    jl->addWidget(NewLabel(QStringLiteral("Провод, кабель"), jumper), 3, 0);
    ProvodButEdit = new TVcButtonEdit(jumper);
    jl->addWidget(ProvodButEdit, 3, 1);
    layout->addWidget(jumper, 1, 0, 1, 2);

    auto* cut = NewGroup(QString(), this);
    auto* cl = new QGridLayout(cut);
    cl->addWidget(NewLabel(QStringLiteral("Узел отключения"), cut), 0, 0);
    Uzel_Off = new TVcEdit(cut);
    cl->addWidget(Uzel_Off, 0, 1);
    cl->addWidget(NewLabel(QStringLiteral("Изменение нагрузки"), cut), 1, 0);
    Izm_Nagr = new TVcNumericEdit(cut);
    // Whole numbers with grouped thousands, negatives in brackets: -5 appears as (5). A loaded
    // 12.5 is still shown in full, because ShowNumber extends the format to ",0.#;(,0.#)" for it.
    Izm_Nagr->SetDisplayFormat(QStringLiteral(",0;(,0)"));
    // A fraction typed is refused at OK rather than rounded on the way out.
    Izm_Nagr->SetKeepTypedNumber(true);
    cl->addWidget(Izm_Nagr, 1, 1);
    cl->addWidget(NewLabel(QStringLiteral("%"), cut), 1, 2);
    layout->addWidget(cut, 2, 0);

    auto* pos = NewGroup(QStringLiteral("Расположение на схеме"), this);
    auto* pl = new QGridLayout(pos);
    pl->addWidget(NewLabel(QStringLiteral("X"), pos), 0, 0);
    pX = NewIntEdit(pos);
    pl->addWidget(pX, 0, 1);
    pl->addWidget(NewLabel(QStringLiteral("Y"), pos), 1, 0);
    pY = NewIntEdit(pos);
    pl->addWidget(pY, 1, 1);
    layout->addWidget(pos, 2, 1);

    Buttons = NewOkCancel(this, layout, 3, 2);
    Buttons.Ok->OnClick = [this](QObject*) { OkClick(); };
    // The name goes in as the catalogue holds it; it is trimmed when stored.
    ProvodButEdit->OnButtonClick = [this](QObject*) {
        // Runs at each click, long after construction, so the context must live as long as the
        // dialog.
        ChooseInto(context_, this, ProvodButEdit, &ICatalogueChoosers::ChooseWire, false);
    };
    // "От" is the mode's own line, not typed.
    FocusFirstFieldOnShow(*this, [this] { return L_End; });
    resize(460, 380);
}

void TFormModeWork::ShowElement(const model::TModeWork& mode, const model::TSourceList& sources)
{
    // Comes first because it restores the ranges and the number format that were widened for the
    // mode shown before; the calls below then start from each field's own limits.
    loaded_.Clear();
    L_End->ClearItems();
    // The blank first item lets the user choose no second line.
    L_End->Add(QString());
    // Goes through the sources in project order and lists their lines by name alone, since a name
    // is what mode.To keeps.
    for (int s = 0; s < sources.GetCount(); ++s) {
        const auto& lines = sources.Items(s).Lines;
        for (int l = 0; l < lines.GetCount(); ++l)
            L_End->Add(Q(lines.Items(l).Name.str()));
    }
    // Set after the list is rebuilt, so that the text remembered for comparison is the one the box
    // finally shows.
    loaded_.ShowText(L_End, Q(mode.To.str()));
    loaded_.ShowText(L_begin, Q(mode.From.str()));
    loaded_.ShowText(Uzel_Begin, Q(mode.JumperStart));
    loaded_.ShowText(Uzel_End, Q(mode.JumperEnd));
    // A length with more digits than the edit's precision is shown in full, and one outside its
    // range widens that range until the field is edited and left or another mode is loaded.
    loaded_.ShowNumber(Dlina, mode.JumperLength);
    loaded_.ShowText(ProvodButEdit, Q(mode.JumperWire));
    loaded_.ShowText(Uzel_Off, Q(mode.CutNode));
    loaded_.ShowNumber(Izm_Nagr, mode.LoadChange);
    // DrawItem is used without a test, here and in StoreElement: the mode must already have one.
    loaded_.ShowNumber(pX, mode.DrawItem->X);
    loaded_.ShowNumber(pY, mode.DrawItem->Y);
}

// Call it after ShowElement: a field with no remembered text counts as changed, and its content
// would overwrite the mode. For loaded fields only a difference in the shown text leads to a
// write, so opening the dialog and pressing OK alters no number through rounding or formatting.
void TFormModeWork::StoreElement(model::TModeWork& mode) const
{
    if (loaded_.Changed(L_begin))
        mode.From = S(L_begin->GetText());
    if (loaded_.Changed(L_End))
        mode.To = S(L_End->GetText());
    if (loaded_.Changed(Uzel_Begin))
        mode.JumperStart = S(Uzel_Begin->GetText());
    if (loaded_.Changed(Uzel_End))
        mode.JumperEnd = S(Uzel_End->GetText());
    if (loaded_.Changed(Dlina))
        mode.JumperLength = static_cast<double>(Dlina->GetValue());
    // The chooser may leave blanks around the name; they are removed here and not in the field, so
    // the user sees the text as it was inserted.
    if (loaded_.Changed(ProvodButEdit))
        mode.JumperWire = model::Trim(S(ProvodButEdit->GetText()));
    if (loaded_.Changed(Uzel_Off))
        mode.CutNode = S(Uzel_Off->GetText());
    if (loaded_.Changed(Izm_Nagr))
        mode.LoadChange = static_cast<double>(Izm_Nagr->GetValue());
    if (loaded_.Changed(pX))
        mode.DrawItem->X = pX->GetValue();
    // Position 0 is stored like any other value, since the test is on the text having changed and
    // not on the number.
    if (loaded_.Changed(pY))
        mode.DrawItem->Y = pY->GetValue();
}

void TFormModeWork::OkClick()
{
    TFieldCheck check;
    // These four names are checked even when they were not edited, unlike the fields further down,
    // so a stored name that breaks the rule also has to be corrected before OK. The table pairs
    // each problem text with the field it belongs to.
    const std::pair<QWidget*, QString> names[] = {
        { L_End, NameStorageProblem(L_End->GetText(), QStringLiteral("наименование линии"), false) },
        { Uzel_Begin, NameStorageProblem(Uzel_Begin->GetText(), QStringLiteral("наименование узла"), false) },
        { Uzel_End, NameStorageProblem(Uzel_End->GetText(), QStringLiteral("наименование узла"), false) },
        { Uzel_Off, NameStorageProblem(Uzel_Off->GetText(), QStringLiteral("наименование узла"), false) },
    };
    for (const auto& [field, problem] : names)
        check.Field(field, problem);
    // What the mode cannot hold as typed: a line's name is 10 characters, the
    // load change a whole percentage of 0 to 100 (150 and -5 were stored, to
    // be refused by the calculation), the position one a project file reads.
    if (loaded_.Changed(L_End))
        check.Field(L_End,
            TextLengthProblem(
                L_End->GetText(), QStringLiteral("До"), decltype(model::TModeWork::To)::MaxLength));
    // A length that was only loaded passes unchecked; one that was edited must read as a number
    // before StoreElement converts it.
    if (loaded_.Changed(Dlina))
        check.Field(Dlina, NumberProblem(*Dlina, QStringLiteral("Длина, км")));
    // Typed values of 0 and 100 pass, while 101 and 12.5 are refused. A 12.5 that came with the
    // mode and was not touched is left alone.
    if (loaded_.Changed(Izm_Nagr))
        check.Field(Izm_Nagr,
            WholeNumberProblem(*Izm_Nagr, QStringLiteral("Изменение нагрузки"),
                { QStringLiteral("от 0 до 100 %"), {}, 0, 100 }));
    // Uses the same limits as the position fields of the line dialog, so both kinds of scheme item
    // accept the same coordinates.
    if (loaded_.Changed(pX))
        check.Field(pX, WholeNumberProblem(*pX, QStringLiteral("X"), SchemePositions()));
    if (loaded_.Changed(pY))
        check.Field(pY, WholeNumberProblem(*pY, QStringLiteral("Y"), SchemePositions()));
    // Called once, after every field has been looked at, so the decision rests on the whole form
    // and not on the first field tested.
    check.Refuse(*this);
}

} // namespace app
