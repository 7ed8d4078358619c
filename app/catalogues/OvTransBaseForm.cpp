/*
 * Shows the transformer catalogue as a table and edits one record at a time in a dialog, which
 * refuses typed values the file could not hold or no such equipment has. The window reads its list
 * while it is built and turns a record into a row of four texts. The dialog keeps a copy of the
 * record it was shown and tracks which fields were changed since, so ShowRecord has to run before
 * StoreRecord or Check. The first window and the first dialog built register themselves in the two
 * global pointers.
 */
#include "app/catalogues/OvTransBaseForm.h"

#include "app/catalogues/OvRecordChecks.h"
#include "controls/drawing/NumberFormat.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "platform/Numbers.h"

TFormTransBase* FormTransBase = nullptr;
TFormTransEdit* FormTransEdit = nullptr;

namespace {

TFlatSpinEditFloat* ValueEdit(const char* name)
{
    auto* edit = new TFlatSpinEditFloat;
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetFloatFormat(TFloatFormat::ffGeneral);
    edit->SetPrecision(9);
    edit->SetDigits(2);
    edit->SetIncrement(0.5);
    return edit;
}

QString Number(double value)
{
    return QString::fromStdString(platform::FloatToStr(value));
}

} // namespace

TFormTransEdit::TFormTransEdit(QWidget* mainWindow)
    : TOvRecordForm(QStringLiteral("Добавление/исправление марки трансформатора"),
        QStringLiteral("Трансформатор"), mainWindow)
{
    setObjectName(QStringLiteral("FormTransEdit"));
    Name = new TVcEdit;
    Name->setObjectName(QStringLiteral("Name"));
    S = new TFlatSpinEditInteger;
    S->setObjectName(QStringLiteral("S"));
    U = ValueEdit("U");
    dP = ValueEdit("dP");
    AddRow(QStringLiteral("Марка"), Name);
    AddRow(QStringLiteral("S"), S, QStringLiteral("кВА"), QStringLiteral("ном"));
    AddRow(QStringLiteral("U"), U, QString(), QStringLiteral("k%"));
    // In watts, as the calculation takes them (ТМ-100: 1970).
    AddRow(QStringLiteral("dP"), dP, QStringLiteral("Вт"), QStringLiteral("k"));
    // A later dialog leaves the pointer alone, and the destructor clears it only if it points to
    // the dialog being destroyed.
    if (!FormTransEdit)
        FormTransEdit = this;
}

TFormTransEdit::~TFormTransEdit()
{
    if (FormTransEdit == this)
        FormTransEdit = nullptr;
}

void TFormTransEdit::ShowRecord(const model::TTrans& record)
{
    // The fields noted for the record shown before are forgotten before the new ones are noted.
    loaded_.Clear();
    shown_ = record;
    loaded_.ShowText(Name, QString::fromStdString(record.Name.str()));
    loaded_.ShowNumber(S, record.RatedPower);
    loaded_.ShowNumber(U, record.Uk);
    loaded_.ShowNumber(dP, record.Pk);
}

// An untouched field keeps what `record` already holds, so a number goes back as loaded and not as
// its edit displays it.
void TFormTransEdit::StoreRecord(model::TTrans& record) const
{
    if (loaded_.Changed(Name))
        record.Name = Name->GetText().toStdString();
    // The cast keeps the low 16 bits: 65536 would become 0. Check therefore asks about S before it
    // uses the stored record.
    if (loaded_.Changed(S))
        record.RatedPower = static_cast<std::uint16_t>(S->GetValue());
    if (loaded_.Changed(U))
        record.Uk = static_cast<double>(U->GetValue());
    if (loaded_.Changed(dP))
        record.Pk = static_cast<double>(dP->GetValue());
}

void TFormTransEdit::Check(app::TFieldCheck& check) const
{
    CheckCatalogueName<model::TTrans>(check, loaded_, Name);
    // The record as OK would leave it: the loaded one with the changed fields on top. Rules that
    // join several values need it whole.
    model::TTrans record = shown_;
    StoreRecord(record);
    // Named as the fields read ("dP k, Вт", not «dPk»).
    const auto& captions = model::TransValueCaptions;
    // A power that reads as no whole number was once stored as 0, and one of
    // 0 is divided by.
    if (loaded_.Changed(S)) {
        const QString caption
            = QString::fromUtf8(captions[0].data(), static_cast<qsizetype>(captions[0].size()));
        check.Field(
            S, app::WholeNumberProblem(*S, caption, { QStringLiteral("от 1 до 65535"), {}, 1, 65535 }));
    }
    // The last number of an entry is its place in the captions and in the rule; place 0, the
    // power, was asked above.
    CheckCatalogueValues<model::TransFileLayout>(check, loaded_, shown_, record,
        { { U, captions[1], &model::TTrans::Uk, 1 }, { dP, captions[2], &model::TTrans::Pk, 2 } },
        &model::TransOwnValueProblem);
    // Losses as large as the impedance leave no reactance: told at the losses
    // when they were typed (the most likely slip), else at U k, else at the
    // power.
    const std::pair<QWidget*, int> related[] = { { dP, 2 }, { U, 1 }, { S, 0 } };
    // The first changed field is asked and the loop ends: with dP and U both typed the message
    // goes to dP, with U alone to U. If none of the three was changed, nothing is asked.
    for (const auto& [field, value] : related)
        if (loaded_.Changed(field)) {
            // Place 0 is the power, so its message asks for a whole number.
            if (const auto problem = model::TransValueProblem(record, value))
                check.Field(field, ValueProblemMessage(captions[value], *problem, value == 0));
            break;
        }
}

TFormTransBase::TFormTransBase(const std::filesystem::path& programFolder, QWidget* mainWindow)
    : TOvCatalogueFormOf(
        TLayout { QStringLiteral("Справочник трансформаторов"), QStringLiteral("Трансформатор"),
            { QStringLiteral("Марка"), QStringLiteral("S ном"), QStringLiteral("U k,\n%"),
                QStringLiteral("dP k") },
            QStringLiteral("Вы уверены, что хотите удалить трансформатор?"),
            QString::fromUtf8(model::TransFileName.data(), static_cast<int>(model::TransFileName.size())) },
        programFolder, mainWindow)
{
    setObjectName(QStringLiteral("FormTransBase"));
    if (!FormTransBase)
        FormTransBase = this;
    LoadCatalogue();
}

TFormTransBase::~TFormTransBase()
{
    if (FormTransBase == this)
        FormTransBase = nullptr;
}

// The texts follow the column captions given in the constructor; the two lists must keep the same
// order and length.
QStringList TFormTransBase::RowTexts(int index) const
{
    const model::TTrans& trans = List.Items(index);
    return { QString::fromStdString(trans.Name.str()), QString::number(trans.RatedPower), Number(trans.Uk),
        Number(trans.Pk) };
}

// The dialog registered by its own constructor, or null when none exists.
TFormTransEdit* TFormTransBase::GlobalEditForm() const
{
    return FormTransEdit;
}
