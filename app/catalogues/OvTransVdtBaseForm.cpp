/*
 * Shows the VDT catalogue as a table and edits a record in a dialog that checks the name and three
 * values before they are accepted. The window hands its captions and file name to the base class,
 * reads the list, and supplies the texts of a row. The dialog remembers the record shown and which
 * fields differ from it; storing and checking start from that memory, so ShowRecord comes first.
 * Both classes publish their first instance in a global pointer.
 */
#include "app/catalogues/OvTransVdtBaseForm.h"

#include "app/catalogues/OvRecordChecks.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "platform/Numbers.h"

TFormTransVdtBase* FormTransVdtBase = nullptr;
TFormTransVdtEdit* FormTransVdtEdit = nullptr;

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

TFormTransVdtEdit::TFormTransVdtEdit(QWidget* mainWindow)
    : TOvRecordForm(QStringLiteral("Добавление/исправление марки трансформатора ВДТ"),
        QStringLiteral("Трансформатор ВДТ"), mainWindow)
{
    setObjectName(QStringLiteral("FormTransVdtEdit"));
    Name = new TVcEdit;
    Name->setObjectName(QStringLiteral("Name"));
    R = ValueEdit("R");
    X = ValueEdit("X");
    Id = ValueEdit("Id");
    AddRow(QStringLiteral("Марка"), Name);
    AddRow(QStringLiteral("R"), R, QStringLiteral("Ом"));
    AddRow(QStringLiteral("X"), X, QStringLiteral("Oм"));
    AddRow(QStringLiteral("Доп. ток"), Id, QStringLiteral("кА"));
    // The first dialog built is the shared one; building a second does not replace it.
    if (!FormTransVdtEdit)
        FormTransVdtEdit = this;
}

TFormTransVdtEdit::~TFormTransVdtEdit()
{
    // A dialog that is not the registered one must not clear the pointer to the one still in use.
    if (FormTransVdtEdit == this)
        FormTransVdtEdit = nullptr;
}

void TFormTransVdtEdit::ShowRecord(const model::TTransVdt& record)
{
    // Cleared before the new record is shown, so Changed compares with this record and not with
    // the last one.
    loaded_.Clear();
    shown_ = record;
    loaded_.ShowText(Name, QString::fromStdString(record.Name.str()));
    loaded_.ShowNumber(R, record.R);
    loaded_.ShowNumber(X, record.X);
    loaded_.ShowNumber(Id, record.CurrentLimit);
}

// Fills in the changed fields alone; the caller passes a record that already holds the others.
void TFormTransVdtEdit::StoreRecord(model::TTransVdt& record) const
{
    if (loaded_.Changed(Name))
        record.Name = Name->GetText().toStdString();
    if (loaded_.Changed(R))
        record.R = static_cast<double>(R->GetValue());
    if (loaded_.Changed(X))
        record.X = static_cast<double>(X->GetValue());
    if (loaded_.Changed(Id))
        record.CurrentLimit = static_cast<double>(Id->GetValue());
}

void TFormTransVdtEdit::Check(app::TFieldCheck& check) const
{
    CheckCatalogueName<model::TTransVdt>(check, loaded_, Name);
    // Starting from shown_ gives the rule a complete record even if a single field was typed.
    model::TTransVdt record = shown_;
    StoreRecord(record);
    const auto& captions = model::TransVdtValueCaptions;
    // The order of the entries is the order of the questions. An entry ties edit, caption, member
    // and place together; a wrong place would apply another value's rule and limits.
    CheckCatalogueValues<model::TransVdtFileLayout>(check, loaded_, shown_, record,
        { { R, captions[0], &model::TTransVdt::R, 0 }, { X, captions[1], &model::TTransVdt::X, 1 },
            { Id, captions[2], &model::TTransVdt::CurrentLimit, 2 } },
        &model::TransVdtValueProblem);
}

TFormTransVdtBase::TFormTransVdtBase(const std::filesystem::path& programFolder, QWidget* mainWindow)
    : TOvCatalogueFormOf(
        TLayout { QStringLiteral("Справочник ВДТ"), QStringLiteral("Вольтодобавочный трансформатор"),
            { QStringLiteral("Марка"), QStringLiteral("R (Ом)"), QStringLiteral("X (Ом)"),
                QStringLiteral("Доп. ток\n(kA)") },
            QStringLiteral("Вы уверены, что хотите удалить трансформатор?"),
            QString::fromUtf8(
                model::TransVdtFileName.data(), static_cast<int>(model::TransVdtFileName.size())) },
        programFolder, mainWindow)
{
    setObjectName(QStringLiteral("FormTransVdtBase"));
    if (!FormTransVdtBase)
        FormTransVdtBase = this;
    // Done last, when the base class already holds the layout and the file name.
    LoadCatalogue();
}

TFormTransVdtBase::~TFormTransVdtBase()
{
    if (FormTransVdtBase == this)
        FormTransVdtBase = nullptr;
}

// Four texts, in the order of the four column captions in the constructor.
QStringList TFormTransVdtBase::RowTexts(int index) const
{
    const model::TTransVdt& vdt = List.Items(index);
    return { QString::fromStdString(vdt.Name.str()), Number(vdt.R), Number(vdt.X), Number(vdt.CurrentLimit) };
}

// Null as long as no TFormTransVdtEdit exists.
TFormTransVdtEdit* TFormTransVdtBase::GlobalEditForm() const
{
    return FormTransVdtEdit;
}
