/*
 * Shows one section of a line in one of three dialogs, a section with an optional VDT, a branch
 * point or a load, and writes the edits back to the record. The base class does the shared work
 * through a table of field pointers, in which a dialog leaves null what it lacks. ShowElement must
 * come first: it notes the record and its list, empties loaded_ and fills the fields. OkClick then
 * checks the entries. StoreElement writes the changed fields, sets the kind from the load and
 * carries a new end name over to the sections that start there.
 */
#include "app/dialogs/SectionDialogs.h"

#include "app/MessageService.h"
#include "app/dialogs/FormElDemand.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "model/ElDemand.h"
#include "model/ModelErrors.h"
#include "model/Parcel.h"
#include "model/SchemeGeometry.h"
#include "model/StrUtils.h"
#include "platform/CodePage.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace app {

namespace {

// Length check, cut on storing and search for duplicates all use this one width; they must stay
// the same, or a name would be tested in another form than it is stored.
constexpr int NameWidth = 10; // start and end names
constexpr int CaptionWidth = 8; // VDT captions
// Bounds only a load the user typed: CheckTypedValues skips a field left alone, so a record read
// with 12,500 kVA is not held against this limit and keeps its value.
constexpr double MaxLoad = 10000; // kVA

// Goes through Utf8Left because a Cyrillic letter takes two bytes in UTF-8: a plain substr could
// end in the middle of one.
std::string Cut(const QString& text, std::size_t width)
{
    return platform::Utf8Left(S(text), width);
}

// A hit at any place counts, as in "A/1". An empty name gives false, so callers test for an empty
// name separately.
bool HasForbiddenChar(const QString& name)
{
    for (QChar c : name)
        if (QStringView(u"/\\?*[]").contains(c))
            return true;
    return false;
}

// Without a range of its own: the edit would put its maximum in place of a
// larger load typed, which OK refuses instead.
TFlatSpinEditFloat* NewLoadEdit(QWidget* parent)
{
    return NewFloatEdit(parent, 1, 0);
}

} // namespace

// ---------------------------------------------------------------------------

TSectionDialog::TSectionDialog(TDialogContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
}

// Must run before any field is shown: Clear drops what the last record left in loaded_, and run
// later it would drop the new record's values too, so that OK would store every field. The section
// and its list are kept as pointers, so both must outlive the dialog's use of them.
void TSectionDialog::Remember(model::TParcel& parcel, model::TParcelList& parcels, bool isNew)
{
    parcel_ = &parcel;
    parcels_ = &parcels;
    isNew_ = isNew;
    // Copied as text, since storing overwrites parcel.EndName and FollowEndName needs the old and
    // the new name side by side.
    oldEndName_ = parcel.EndName.str();
    loaded_.Clear();
}

// Loads each field through loaded_, so that what it shows now becomes what Changed compares with
// later. Begin, category, power, trans and direction may be null; end, length, wire, x and y are
// used untested, so every dialog must supply them.
void TSectionDialog::ShowFields(const TSectionFields& fields, const model::TParcel& parcel)
{
    if (fields.begin)
        loaded_.ShowText(fields.begin, Q(parcel.StartName.str()));
    loaded_.ShowText(fields.end, Q(parcel.EndName.str()));
    loaded_.ShowNumber(fields.length, parcel.Length);
    if (fields.category)
        ShowCategory(fields.category, parcel.Category);
    if (fields.power)
        loaded_.ShowNumber(fields.power, parcel.Power);
    loaded_.ShowText(fields.wire, Q(parcel.Wire));
    if (fields.trans)
        loaded_.ShowText(fields.trans, Q(parcel.Trans));
    loaded_.ShowNumber(fields.x, parcel.DrawItem.X);
    loaded_.ShowNumber(fields.y, parcel.DrawItem.Y);
    if (fields.direction)
        loaded_.ShowIndex(fields.direction, parcel.DrawItem.Direction);
}

// Needs ShowFields to have run for the same record: a field that was not loaded counts as changed
// and would overwrite the record with whatever it happens to show.
void TSectionDialog::StoreFields(const TSectionFields& fields, model::TParcel& parcel) const
{
    // A field the dialog lacks is never changed.
    const auto changed = [this](const QWidget* field) { return field && loaded_.Changed(field); };
    // Trimmed before it is cut, so that blanks do not use up the width: three blanks before
    // "ABCDEFGHIJ" still store all ten letters, while cutting first would leave seven.
    if (changed(fields.begin))
        parcel.StartName = Cut(PointName(fields.begin->GetText()), NameWidth);
    if (changed(fields.end))
        parcel.EndName = Cut(EndText(fields), NameWidth);
    if (changed(fields.length))
        parcel.Length = static_cast<double>(fields.length->GetValue());
    if (changed(fields.category))
        parcel.Category = S(fields.category->GetText());
    if (changed(fields.power))
        parcel.Power = static_cast<double>(fields.power->GetValue());
    if (changed(fields.wire))
        parcel.Wire = S(fields.wire->GetText());
    if (changed(fields.trans))
        parcel.Trans = S(fields.trans->GetText());
    if (changed(fields.x))
        parcel.DrawItem.X = fields.x->GetValue();
    if (changed(fields.y))
        parcel.DrawItem.Y = fields.y->GetValue();
    // With nothing selected the index is -1, which max turns into 0; index 3 is stored as 3. The
    // cast narrows to eight bits, so the list must not offer an index above 127.
    if (changed(fields.direction))
        parcel.DrawItem.Direction = static_cast<std::int8_t>(std::max(0, fields.direction->GetItemIndex()));
}

// Looks up the name as it would be stored, cut to NameWidth: the full text of a longer name would
// miss its stored form. Without a remembered list the answer is false.
bool TSectionDialog::EndNameUsed(const QString& name) const
{
    return parcels_ && parcels_->IndexOfEnd(Cut(name, NameWidth)) >= 0;
}

// Takes the kind from the record as it stands, so it must follow the last change to the load;
// called earlier, it would store the kind that fitted the old load.
void TSectionDialog::KeepKindInStep(model::TParcel& parcel)
{
    // The scheme draws a section by its load; a kind stored otherwise was set
    // right by the first look at the scheme and made the project "changed".
    parcel.DrawItem.Kind = model::ParcelKind(parcel);
}

// Keeps the sections joined after a rename: if the end "A5" became "A7", the other sections in the
// list that start at "A5" now start at "A7". It compares with the name in the record, so it must
// run after EndName is stored; if the name is still the same, it returns at once.
void TSectionDialog::FollowEndName(const model::TParcel& parcel) const
{
    // A new section had no end name before: nothing starts at it.
    if (!parcels_ || oldEndName_.empty() || parcel.EndName == oldEndName_)
        return;
    for (int i = 0; i < parcels_->GetCount(); ++i) {
        model::TParcel& other = parcels_->Items(i);
        // The stored section is skipped by its address: its own start is what the dialog has just
        // written or kept, even where it equals the old end name.
        if (&other != &parcel && other.StartName == oldEndName_)
            other.StartName = parcel.EndName.str();
    }
}

// Checking and storing both use this trim, so the name OK tests is the name that gets stored. An
// end name of blanks alone comes out empty and is reported as missing.
QString TSectionDialog::PointName(const QString& typed)
{
    return typed.trimmed();
}

QString TSectionDialog::EndText(const TSectionFields& fields)
{
    return PointName(fields.end->GetText());
}

// Looks only at changed fields, so an old value outside the limits does not stop an OK meant for
// something else. The power caption matters only where there is a power field; TFormKnot has none
// and passes no caption.
void TSectionDialog::CheckTypedValues(TFieldCheck& check, const TSectionFields& fields,
    const QString& endCaption, const QString& powerCaption) const
{
    const auto changed = [this](const QWidget* field) { return field && loaded_.Changed(field); };
    if (changed(fields.end))
        check.Field(fields.end, TextLengthProblem(EndText(fields), endCaption, NameWidth));
    if (changed(fields.length))
        check.Field(fields.length, NumberProblem(*fields.length, QStringLiteral("Длина участка, км")));
    if (changed(fields.power))
        check.Field(
            fields.power, NumberProblem(*fields.power, powerCaption, 0, MaxLoad, QStringLiteral("кВА")));
    if (changed(fields.x))
        check.Field(fields.x, WholeNumberProblem(*fields.x, QStringLiteral("X"), SchemePositions()));
    if (changed(fields.y))
        check.Field(fields.y, WholeNumberProblem(*fields.y, QStringLiteral("Y"), SchemePositions()));
}

// The catalogue is picked by a pointer to a member of ICatalogueChoosers, so one helper,
// ChooseInto, serves wires, transformers and VDT transformers alike.
void TSectionDialog::ChooseWire(TVcButtonEdit* edit)
{
    ChooseInto(context_, this, edit, &ICatalogueChoosers::ChooseWire, true);
}

void TSectionDialog::ChooseTrans(TVcButtonEdit* edit)
{
    ChooseInto(context_, this, edit, &ICatalogueChoosers::ChooseTrans, true);
}

// Shows the code in the edit and the graph's name as its tooltip. The tooltip is set in every
// case, to an empty text when there are no load graphs or the code is no number; otherwise the
// name from the previous record would stay.
void TSectionDialog::ShowCategory(TVcButtonEdit* edit, const std::string& category)
{
    loaded_.ShowText(edit, Q(category));
    QString hint;
    if (context_.LoadGraphs) {
        try {
            hint = Q(context_.LoadGraphs->NameOfCode(category));
        } catch (const model::EConvertError&) {
            // A code that is not a number names no graph.
        }
    }
    edit->setToolTip(hint);
}

// ---------------------------------------------------------------------------

namespace {

// The load-graph button: the chooser opens on the edit's code and puts the
// chosen code back.
void RunLoadGraphChooser(TDialogContext& context, TFormElDemand& chooser, TVcButtonEdit* edit)
{
    // Blanks around the code are dropped: " 12 " opens the chooser on 12, and blanks alone count
    // as no code.
    const QString text = edit->GetText().trimmed();
    if (!text.isEmpty()) {
        int code = 0;
        try {
            code = model::StrToInt(S(text));
        } catch (const model::EConvertError& e) {
            // Text that is no number ends the call before the chooser opens; the edit keeps it, so
            // the user can correct it.
            ShowError(Q(e.what()));
            return;
        }
        chooser.SetCode(code);
    } else {
        // The chooser is one form used again and again. Without this call an empty edit could open
        // it on the code from its last use.
        chooser.SetCode(-1);
    }
    if (ShowModal(chooser) != QDialog::Accepted)
        return;
    const QString code = chooser.GetCode();
    // Reached only after the chooser was accepted. Changed looks at what the edit shows, so a code
    // chosen here is stored on OK just like a typed one.
    edit->SetText(code);
    if (context.LoadGraphs) {
        try {
            edit->setToolTip(Q(context.LoadGraphs->NameOfCode(S(code))));
        } catch (const model::EConvertError&) {
            // The tooltip still names the graph of the former code, so it is emptied when the new
            // code yields no name.
            edit->setToolTip(QString());
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------

TFormParcel::TFormParcel(TDialogContext& context, TFormElDemand& loadGraphs, QWidget* parent)
    : TSectionDialog(context, parent)
    , loadGraphs_(loadGraphs)
{
    setWindowTitle(QStringLiteral("Участок"));
    auto* layout = new QGridLayout(this);

    auto* ends = NewGroup(QStringLiteral(" Участок "), this);
    auto* el = new QGridLayout(ends);
    el->addWidget(NewLabel(QStringLiteral("Начало"), ends), 0, 0);
    L_Begin = new TVcComboBox(ends);
    el->addWidget(L_Begin, 0, 1);
    el->addWidget(NewLabel(QStringLiteral("Конец"), ends), 0, 2);
    L_End = new TVcEdit(ends);
    el->addWidget(L_End, 0, 3);
    el->setColumnStretch(1, 1);
    el->setColumnStretch(3, 1);
    layout->addWidget(ends, 0, 0, 1, 2);

    auto* data = NewGroup(QString(), this);
    auto* dl = new QGridLayout(data);
    int row = 0;
    // Captures row by reference, so the order of the calls is the order on screen: Dlina gets row
    // 0, ProvodButEdit row 1 and TransButEdit, the fifth, row 4.
    auto addRow = [&](const QString& caption, QWidget* widget) {
        dl->addWidget(NewLabel(caption, data), row, 0);
        dl->addWidget(widget, row, 1);
        ++row;
    };
    Dlina = NewFloatEdit(data, 0.5);
    addRow(QStringLiteral("Длина участка, км"), Dlina);
    ProvodButEdit = new TVcButtonEdit(data);
    addRow(QStringLiteral("Провод, кабель"), ProvodButEdit);
    Max_Nagr = NewLoadEdit(data);
    addRow(QStringLiteral("Максимальная нагрузка, кВА"), Max_Nagr);
    Gr_Nagr = new TVcButtonEdit(data);
    addRow(QStringLiteral("Шифр графика нагрузок"), Gr_Nagr);
    TransButEdit = new TVcButtonEdit(data);
    addRow(QStringLiteral("Марка трансформатора"), TransButEdit);
    layout->addWidget(data, 1, 0, 1, 2);

    auto* pos = NewGroup(QStringLiteral("Расположение на схеме"), this);
    auto* pl = new QGridLayout(pos);
    pl->addWidget(NewLabel(QStringLiteral("Координаты"), pos), 0, 0, 1, 4);
    pl->addWidget(NewLabel(QStringLiteral("X"), pos), 1, 0);
    pX = NewIntEdit(pos);
    pl->addWidget(pX, 1, 1);
    pl->addWidget(NewLabel(QStringLiteral("Y"), pos), 1, 2);
    pY = NewIntEdit(pos);
    pl->addWidget(pY, 1, 3);
    pl->addWidget(NewLabel(QStringLiteral("Направление"), pos), 0, 4);
    dd = NewDirectionCombo(pos);
    pl->addWidget(dd, 1, 4);
    layout->addWidget(pos, 2, 0, 1, 2);

    // The VDT fields have a panel of their own, so that SetVdtShown can hide them together with
    // their frame in one step.
    PanelVdt = new TVcPanel(this);
    PanelVdt->SetBorderOuter(TFrameStyleEx::fsNone);
    auto* vl = new QVBoxLayout(PanelVdt);
    vl->setContentsMargins(0, 0, 0, 0);
    auto* vdt = NewGroup(QStringLiteral("ВДТ"), PanelVdt);
    auto* gl = new QGridLayout(vdt);
    gl->addWidget(NewLabel(QStringLiteral("Наименование"), vdt), 0, 0);
    VdtName = new TVcEdit(vdt);
    gl->addWidget(VdtName, 0, 1);
    gl->addWidget(NewLabel(QStringLiteral("Расстояние от начала\nучастка до ВДТ, км"), vdt), 1, 0);
    VdtDlina = NewFloatEdit(vdt, 0.1);
    gl->addWidget(VdtDlina, 1, 1);
    gl->addWidget(NewLabel(QStringLiteral("Марка трансформатора ВДТ"), vdt), 2, 0);
    TransVdtButEdit = new TVcButtonEdit(vdt);
    gl->addWidget(TransVdtButEdit, 2, 1);
    const QString rise = QStringLiteral("Увеличение напряжения, %");
    gl->addWidget(NewLabel(rise, vdt), 3, 0);
    // The two buttons' group, named by the label beside it: a screen reader
    // read "10" and "15" and never what they are.
    auto* radios = new TVcPanel(vdt);
    radios->SetBorderOuter(TFrameStyleEx::fsNone);
    radios->setAccessibleName(rise);
    auto* rl = new QHBoxLayout(radios);
    rl->setContentsMargins(0, 0, 0, 0);
    RbVdt_10 = new TVcRadioButton(radios);
    RbVdt_10->SetCaption(QStringLiteral("10"));
    RbVdt_15 = new TVcRadioButton(radios);
    RbVdt_15->SetCaption(QStringLiteral("15"));
    // Stays hidden unless a record is loaded whose setting is neither 0 nor 1; ShowVdtSetting
    // fills it then.
    LbVdtSetting = new TVcLabel(radios);
    LbVdtSetting->hide();
    rl->addWidget(RbVdt_10);
    rl->addWidget(RbVdt_15);
    rl->addWidget(LbVdtSetting);
    rl->addStretch();
    gl->addWidget(radios, 3, 1);
    BtnDeleteVdt = new TVcButton(vdt);
    BtnDeleteVdt->SetCaption(QStringLiteral("Удалить ВДТ"));
    BtnDeleteVdt->setMinimumSize(110, 27);
    gl->addWidget(BtnDeleteVdt, 4, 1, Qt::AlignRight);
    vl->addWidget(vdt);
    layout->addWidget(PanelVdt, 3, 0, 1, 2);
    // The dialog's fixed heights leave room to spare: the groups share it
    // (it once stood as an empty band above the buttons).
    for (int r = 0; r < 3; ++r)
        layout->setRowStretch(r, 1);

    Buttons = NewOkCancel(this, layout, 5, 2);
    Buttons.Ok->OnClick = [this](QObject*) { OkClick(); };
    BtnDeleteVdt->OnClick = [this](QObject*) { DeleteVdtClick(); };
    ProvodButEdit->OnButtonClick = [this](QObject*) { ChooseWire(ProvodButEdit); };
    TransButEdit->OnButtonClick = [this](QObject*) { ChooseTrans(TransButEdit); };
    Gr_Nagr->OnButtonClick
        = [this](QObject*) { RunGuarded([this] { RunLoadGraphChooser(context_, loadGraphs_, Gr_Nagr); }); };
    TransVdtButEdit->OnButtonClick = [this](QObject*) {
        ChooseInto(context_, this, TransVdtButEdit, &ICatalogueChoosers::ChooseTransVdt, true);
    };
    // Choosing "10" or "15" replaces a setting said beside them.
    RbVdt_10->OnClick = [this](QObject*) { LbVdtSetting->hide(); };
    RbVdt_15->OnClick = [this](QObject*) { LbVdtSetting->hide(); };
    // Gives the pair a state before the first load; ShowVdtSetting replaces it when a record has a
    // VDT.
    RbVdt_10->SetChecked(true);
    // The start is chosen for every section but a line's first.
    FocusFirstFieldOnShow(*this, [this]() -> QWidget* {
        // Decided when the dialog is shown, not while it is built, so it sees what ShowElement,
        // StartInVdt and SetStartChoiceEnabled have set by then.
        if (vdtFirst_ && vdtShown_)
            return VdtName;
        // The cast is needed because pointers to a combo box and to an edit have no common type
        // for the conditional operator.
        return L_Begin->isEnabled() ? static_cast<QWidget*>(L_Begin) : L_End;
    });
    resize(430, HeightWithoutVdt);
    // Comes last, as it needs the panel and the layout to exist.
    SetVdtShown(false);
}

// Switching the start off also moves the first focus to the end name, unless the dialog is to open
// in the VDT.
void TFormParcel::SetStartChoiceEnabled(bool enabled)
{
    L_Begin->setEnabled(enabled);
}

// Visibility, row stretch and height change together: a hidden panel whose row still had a stretch
// would leave an empty band in its place. The height is fixed, so the user can change only the
// width. The record's VDT is not touched here.
void TFormParcel::SetVdtShown(bool shown)
{
    vdtShown_ = shown;
    PanelVdt->setVisible(shown);
    static_cast<QGridLayout*>(layout())->setRowStretch(3, shown ? 1 : 0);
    setFixedHeight(shown ? HeightWithVdt : HeightWithoutVdt);
}

// The begin member is left out and so stays null: L_Begin is a combo box in this dialog, and
// ShowElement, StoreElement and OkClick handle it themselves. Designated initialisers must keep
// the order in which TSectionFields declares its members.
TSectionDialog::TSectionFields TFormParcel::Fields() const
{
    return { .end = L_End, .length = Dlina, .category = Gr_Nagr, .power = Max_Nagr, .wire = ProvodButEdit,
        .trans = TransButEdit, .x = pX, .y = pY, .direction = dd };
}

// The panel follows showVdt, while the VDT fields are filled from parcel.Vdt; the two are
// separate, so a caller can load a section that has a VDT and still keep the panel hidden.
void TFormParcel::ShowElement(model::TParcel& parcel, model::TParcelList& parcels, bool isNew, bool showVdt)
{
    vdtFirst_ = false;
    Remember(parcel, parcels, isNew);
    L_Begin->ClearItems();
    for (int i = 0; i < parcels.GetCount(); ++i) {
        const model::TParcel& other = parcels.Items(i);
        // Ends of sections with a load are not offered as a start, nor is the section's own end.
        // If the record has no start and three ends are listed, index 2 is proposed; with an empty
        // list it is -1, no selection. The proposal is not entered in loaded_, so Changed reports
        // it as changed and it gets stored.
        if (other.Power == 0 && other.EndName != parcel.EndName)
            L_Begin->Add(Q(other.EndName.str()));
    }
    // Without a start the last plain node is proposed: it is stored as chosen.
    if (!parcel.StartName.empty())
        loaded_.ShowText(L_Begin, Q(parcel.StartName.str()));
    else
        L_Begin->SetItemIndex(L_Begin->Count() - 1);
    ShowFields(Fields(), parcel);
    // A deletion that ended in Cancel must not carry over to the next record loaded.
    vdtRemoved_ = false;
    // Without a VDT these fields are not loaded and count as changed, so StoreElement and OkClick
    // test for a VDT before they ask Changed about them.
    if (parcel.Vdt) {
        loaded_.ShowText(VdtName, Q(parcel.Vdt->Caption.str()));
        loaded_.ShowNumber(VdtDlina, parcel.Vdt->Position);
        loaded_.ShowText(TransVdtButEdit, Q(parcel.Vdt->Brand));
        ShowVdtSetting(parcel.Vdt->Setting);
    }
    SetVdtShown(showVdt);
}

// Call it after ShowElement, which resets the flag, and before the dialog is shown, when the first
// focus is decided.
void TFormParcel::StartInVdt()
{
    vdtFirst_ = true;
}

void TFormParcel::ShowVdtSetting(int setting)
{
    // Settings 0 and 1 are "10" and "15"; any other (a file may hold one) is
    // said beside them as the per cent the engine makes of it, neither
    // button checked, and kept unless one is chosen.
    RbVdt_10->SetChecked(setting == 0);
    RbVdt_15->SetChecked(setting == 1);
    // Setting 2 reads 20 and setting 3 reads 25. The value is widened before the product: a
    // setting of 500,000,000 gives 2,500,000,010, more than a 32-bit int holds.
    LbVdtSetting->SetCaption(QString::number(static_cast<long long>(setting) * 5 + 10));
    LbVdtSetting->setVisible(setting != 0 && setting != 1);
    // Recorded only once both buttons are set. For a setting of 2 both are remembered as off, so
    // checking either one counts as a change.
    loaded_.Remember(RbVdt_10);
    loaded_.Remember(RbVdt_15);
}

// The order matters: first the fields, then the VDT, then the kind, which depends on the stored
// load, and last the starts of the other sections, which need the stored end name.
void TFormParcel::StoreElement(model::TParcel& parcel) const
{
    // The start is chosen from a list here, or typed.
    if (loaded_.Changed(L_Begin))
        parcel.StartName = Cut(PointName(L_Begin->GetText()), NameWidth);
    StoreFields(Fields(), parcel);
    // Removal comes before the test of parcel.Vdt, so edits made before the deletion are not
    // written to a VDT that is going away.
    if (vdtRemoved_)
        parcel.RemoveVdt();
    if (parcel.Vdt) {
        if (loaded_.Changed(VdtName))
            parcel.Vdt->Caption = Cut(VdtName->GetText(), CaptionWidth);
        if (loaded_.Changed(VdtDlina))
            parcel.Vdt->Position = static_cast<double>(VdtDlina->GetValue());
        if (loaded_.Changed(TransVdtButEdit))
            parcel.Vdt->Brand = S(TransVdtButEdit->GetText());
        // One changed button is enough. From 10 to 15 both change and 1 is stored; from a loaded
        // 2, choosing "10" stores 0. With neither touched the 2 stays, whereas reading the buttons
        // without this test would turn it into 0.
        if (loaded_.Changed(RbVdt_10) || loaded_.Changed(RbVdt_15))
            parcel.Vdt->Setting = RbVdt_15->GetChecked() ? 1 : 0;
    }
    KeepKindInStep(parcel);
    FollowEndName(parcel);
}

void TFormParcel::DeleteVdtClick()
{
    // Part of the dialog's edit like every other field: OK removes the VDT,
    // "Отмена" keeps it (it once went at once, lost on Cancel).
    vdtRemoved_ = true;
    // This also clears vdtShown_, so OkClick no longer checks the name and distance of a VDT that
    // is to be removed.
    SetVdtShown(false);
}

// Collects the findings in check and hands them to Refuse at the end; nothing is written to the
// record here.
void TFormParcel::OkClick()
{
    const QString end = EndText(Fields());
    const QString point = QStringLiteral("наименование точки");
    TFieldCheck check;
    // As the branch-point and load dialogs refuse it: a reflex Enter in a new
    // section's dialog once stored a section to nowhere.
    if (end.isEmpty())
        check.Field(L_End, QStringLiteral("Введите наименование точки"));
    // Asked only for a new section: one already in the list would be found there under its own
    // name and reported as its own duplicate.
    if (isNew_ && EndNameUsed(end))
        check.Field(L_End, QStringLiteral("С таким наименованием конца уже есть участки на данной линии."),
            TMsgDlgType::mtInformation);
    // Runs whether or not the name was changed, unlike the length test further down, which applies
    // to typed text only.
    check.Field(L_End, NameStorageProblem(end, point));
    const QString start = PointName(L_Begin->GetText());
    check.Field(L_Begin, NameStorageProblem(start, point, false));
    if (vdtShown_)
        check.Field(
            VdtName, NameStorageProblem(VdtName->GetText(), QStringLiteral("наименование ВДТ"), false));
    if (loaded_.Changed(L_Begin))
        check.Field(L_Begin, TextLengthProblem(start, QStringLiteral("Начало"), NameWidth));
    CheckTypedValues(check, Fields(), QStringLiteral("Конец"), QStringLiteral("Максимальная нагрузка, кВА"));
    if (vdtShown_ && parcel_ && parcel_->Vdt) {
        if (loaded_.Changed(VdtName))
            check.Field(
                VdtName, TextLengthProblem(VdtName->GetText(), QStringLiteral("Наименование"), CaptionWidth));
        if (loaded_.Changed(VdtDlina))
            check.Field(VdtDlina,
                NumberProblem(*VdtDlina, QStringLiteral("Расстояние от начала участка до ВДТ, км")));
    }
    check.Refuse(*this);
}

// ---------------------------------------------------------------------------

TFormKnot::TFormKnot(TDialogContext& context, QWidget* parent)
    : TSectionDialog(context, parent)
{
    setWindowTitle(QStringLiteral("Узел"));
    auto* layout = new QGridLayout(this);

    auto* knot = NewGroup(QStringLiteral("Узел"), this);
    auto* kl = new QGridLayout(knot);
    kl->addWidget(NewLabel(QStringLiteral("Начало участка"), knot), 0, 0);
    L_Begin = new TVcEdit(knot);
    // The user cannot edit the start here, so it goes on showing its loaded text, Changed stays
    // false and StoreFields leaves StartName alone.
    L_Begin->SetReadOnly(true);
    L_Begin->SetColor(clInfoBk);
    kl->addWidget(L_Begin, 0, 1);
    kl->addWidget(NewLabel(QStringLiteral("Конец участка"), knot), 1, 0);
    L_End = new TVcEdit(knot);
    kl->addWidget(L_End, 1, 1);
    layout->addWidget(knot, 0, 0, 1, 2);

    auto* data = NewGroup(QString(), this);
    auto* dl = new QGridLayout(data);
    dl->addWidget(NewLabel(QStringLiteral("Длина участка, км"), data), 0, 0);
    Dlina = NewFloatEdit(data, 0.5);
    dl->addWidget(Dlina, 0, 1);
    dl->addWidget(NewLabel(QStringLiteral("Провод, кабель"), data), 1, 0);
    ProvodButEdit = new TVcButtonEdit(data);
    dl->addWidget(ProvodButEdit, 1, 1);
    layout->addWidget(data, 1, 0, 1, 2);

    auto* pos = NewGroup(QStringLiteral("Расположение на схеме"), this);
    auto* pl = new QGridLayout(pos);
    pl->addWidget(NewLabel(QStringLiteral("X"), pos), 0, 0);
    pX = NewIntEdit(pos);
    pl->addWidget(pX, 0, 1);
    pl->addWidget(NewLabel(QStringLiteral("Y"), pos), 0, 2);
    pY = NewIntEdit(pos);
    pl->addWidget(pY, 0, 3);
    layout->addWidget(pos, 2, 0, 1, 2);

    Buttons = NewOkCancel(this, layout, 3, 2);
    Buttons.Ok->OnClick = [this](QObject*) { OkClick(); };
    ProvodButEdit->OnButtonClick = [this](QObject*) { ChooseWire(ProvodButEdit); };
    // The start is read-only, so the end name is the first field that can be typed in.
    FocusFirstFieldOnShow(*this, [this] { return L_End; });
    resize(360, 300);
}

// Category, power, trans and direction have no field in this dialog and stay null, so the shared
// methods pass over them. Here begin is given, as L_Begin is a plain edit.
TSectionDialog::TSectionFields TFormKnot::Fields() const
{
    return { .begin = L_Begin, .end = L_End, .length = Dlina, .wire = ProvodButEdit, .x = pX, .y = pY };
}

void TFormKnot::ShowElement(model::TParcel& parcel, model::TParcelList& parcels, bool isNew)
{
    Remember(parcel, parcels, isNew);
    ShowFields(Fields(), parcel);
}

void TFormKnot::StoreElement(model::TParcel& parcel) const
{
    StoreFields(Fields(), parcel);
    // A branch point carries no load.
    parcel.Power = 0;
    // Cleared without asking loaded_, whatever the record held: the dialog has no fields that
    // could show these values or change them.
    parcel.Category.clear();
    parcel.Trans.clear();
    // Follows the zeroing of Power, so the kind is that of a section without load even if the
    // record had one before.
    KeepKindInStep(parcel);
    FollowEndName(parcel);
}

void TFormKnot::OkClick()
{
    const QString end = EndText(Fields());
    TFieldCheck check;
    // Asked on every OK, also for a record that was loaded without a wire; unlike the limits in
    // CheckTypedValues, it does not depend on a change.
    if (ProvodButEdit->GetText().isEmpty())
        check.Field(ProvodButEdit, QStringLiteral("Выберите марку провода (кабеля)"));
    if (end.isEmpty())
        check.Field(L_End, QStringLiteral("Введите наименование точки"));
    if (HasForbiddenChar(end))
        check.Field(
            L_End, QStringLiteral("Убедитесь что наименование точки не включает символы \\ / ? * [  ]"));
    check.Field(L_End, NameStorageProblem(end, QStringLiteral("наименование точки")));
    if (isNew_ && EndNameUsed(end))
        check.Field(L_End, QStringLiteral("С таким наименованием конца уже есть участки на данной линии."));
    CheckTypedValues(check, Fields(), QStringLiteral("Конец участка"));
    check.Refuse(*this);
}

// ---------------------------------------------------------------------------

TFormLoad::TFormLoad(TDialogContext& context, TFormElDemand& loadGraphs, QWidget* parent)
    : TSectionDialog(context, parent)
    , loadGraphs_(loadGraphs)
{
    setWindowTitle(QStringLiteral("Нагрузка"));
    auto* layout = new QGridLayout(this);

    auto* load = NewGroup(QStringLiteral("Нагрузка"), this);
    auto* ll = new QGridLayout(load);
    ll->addWidget(NewLabel(QStringLiteral("Начало участка"), load), 0, 0);
    L_Begin = new TVcEdit(load);
    // Read-only as in TFormKnot, with the same effect: the record's start name is never rewritten
    // from this edit.
    L_Begin->SetReadOnly(true);
    L_Begin->SetColor(clInfoBk);
    ll->addWidget(L_Begin, 0, 1);
    ll->addWidget(NewLabel(QStringLiteral("Конец участка"), load), 1, 0);
    L_End = new TVcEdit(load);
    ll->addWidget(L_End, 1, 1);
    ll->addWidget(NewLabel(QStringLiteral("Наименование"), load), 2, 0);
    NagrNameEdit = new TVcEdit(load);
    ll->addWidget(NagrNameEdit, 2, 1);
    layout->addWidget(load, 0, 0, 1, 2);

    auto* line = NewGroup(QString(), this);
    auto* dl = new QGridLayout(line);
    dl->addWidget(NewLabel(QStringLiteral("Длина участка, км"), line), 0, 0);
    Dlina = NewFloatEdit(line, 0.5);
    dl->addWidget(Dlina, 0, 1);
    dl->addWidget(NewLabel(QStringLiteral("Провод, кабель"), line), 1, 0);
    ProvodButEdit = new TVcButtonEdit(line);
    dl->addWidget(ProvodButEdit, 1, 1);
    layout->addWidget(line, 1, 0, 1, 2);

    auto* data = NewGroup(QString(), this);
    auto* nl = new QGridLayout(data);
    nl->addWidget(NewLabel(QStringLiteral("Максимальная нагрузка"), data), 0, 0);
    Max_Nagr = NewLoadEdit(data);
    nl->addWidget(Max_Nagr, 0, 1);
    nl->addWidget(NewLabel(QStringLiteral("Шифр графика нагрузок"), data), 1, 0);
    Gr_Nagr = new TVcButtonEdit(data);
    nl->addWidget(Gr_Nagr, 1, 1);
    nl->addWidget(NewLabel(QStringLiteral("Марка трансформатора"), data), 2, 0);
    TransButEdit = new TVcButtonEdit(data);
    nl->addWidget(TransButEdit, 2, 1);
    layout->addWidget(data, 2, 0, 1, 2);

    auto* pos = NewGroup(QStringLiteral("Расположение на схеме"), this);
    auto* pl = new QGridLayout(pos);
    pl->addWidget(NewLabel(QStringLiteral("X"), pos), 0, 0);
    pX = NewIntEdit(pos);
    pl->addWidget(pX, 0, 1);
    pl->addWidget(NewLabel(QStringLiteral("Y"), pos), 0, 2);
    pY = NewIntEdit(pos);
    pl->addWidget(pY, 0, 3);
    dd = NewDirectionCombo(pos);
    pl->addWidget(dd, 0, 4);
    layout->addWidget(pos, 3, 0, 1, 2);

    Buttons = NewOkCancel(this, layout, 4, 2);
    Buttons.Ok->OnClick = [this](QObject*) { OkClick(); };
    ProvodButEdit->OnButtonClick = [this](QObject*) { ChooseWire(ProvodButEdit); };
    TransButEdit->OnButtonClick = [this](QObject*) { ChooseTrans(TransButEdit); };
    Gr_Nagr->OnButtonClick
        = [this](QObject*) { RunGuarded([this] { RunLoadGraphChooser(context_, loadGraphs_, Gr_Nagr); }); };
    FocusFirstFieldOnShow(*this, [this] { return L_End; });
    resize(380, 420);
}

// Fills every member that ShowFields and StoreFields look at, so none of their null tests skips
// anything for this dialog.
TSectionDialog::TSectionFields TFormLoad::Fields() const
{
    return { .begin = L_Begin, .end = L_End, .length = Dlina, .category = Gr_Nagr, .power = Max_Nagr,
        .wire = ProvodButEdit, .trans = TransButEdit, .x = pX, .y = pY, .direction = dd };
}

void TFormLoad::ShowElement(model::TParcel& parcel, model::TParcelList& parcels, bool isNew)
{
    Remember(parcel, parcels, isNew);
    ShowFields(Fields(), parcel);
    // The load's name is not part of TSectionFields, so this dialog loads, checks and stores it
    // itself. It must come after Remember, which empties loaded_.
    loaded_.ShowText(NagrNameEdit, Q(parcel.LoadName));
}

void TFormLoad::StoreElement(model::TParcel& parcel) const
{
    StoreFields(Fields(), parcel);
    // Trimmed here just as OkClick trims it for the check. It is stored without the cut to
    // NameWidth that the end name gets.
    if (loaded_.Changed(NagrNameEdit))
        parcel.LoadName = S(NagrNameEdit->GetText().trimmed());
    // Runs after StoreFields, so a load typed as 0, or raised from 0, already counts for the kind.
    KeepKindInStep(parcel);
    // The sections that start at the load point follow its new name, as in the
    // section and branch-point dialogs: left behind, they (and their VDTs) fell
    // off the network without a word.
    FollowEndName(parcel);
}

// Two names are checked. The end must be filled in, hold none of the forbidden characters and, for
// a new section, not be in the list yet; NagrNameEdit goes through NameStorageProblem only.
void TFormLoad::OkClick()
{
    const QString end = EndText(Fields());
    const QString load = QStringLiteral("наименование нагрузки");
    TFieldCheck check;
    if (ProvodButEdit->GetText().isEmpty())
        check.Field(ProvodButEdit, QStringLiteral("Выберите марку провода (кабеля)"));
    if (end.isEmpty())
        check.Field(L_End, QStringLiteral("Введите наименование нагрузки"));
    if (HasForbiddenChar(end))
        check.Field(
            L_End, QStringLiteral("Убедитесь что наименование нагрузки не включает символы \\ / ? * [  ]"));
    check.Field(L_End, NameStorageProblem(end, load));
    check.Field(NagrNameEdit, NameStorageProblem(NagrNameEdit->GetText().trimmed(), load));
    if (isNew_ && EndNameUsed(end))
        check.Field(L_End, QStringLiteral("С таким наименованием конца уже есть участки на данной линии."));
    // Passes a caption for the load, since this dialog has a power field: a changed load is held
    // to the range from 0 to MaxLoad.
    CheckTypedValues(
        check, Fields(), QStringLiteral("Конец участка"), QStringLiteral("Максимальная нагрузка"));
    check.Refuse(*this);
}

} // namespace app
