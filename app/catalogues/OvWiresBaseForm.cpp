/*
 * Shows the wire catalogue as a table and edits a record in a dialog that checks what was typed.
 * The window passes its texts and file name to the shared base class, then reads the list from the
 * program folder. In the dialog a record travels from ShowRecord into the edits, through Check,
 * and back by StoreRecord, which writes the changed fields alone. The global pointers lead other
 * code to the first window and the first dialog.
 */
#include "app/catalogues/OvWiresBaseForm.h"

#include "app/catalogues/OvRecordChecks.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "platform/Numbers.h"

TFormWiresBase* FormWiresBase = nullptr;
TFormWireEdit* FormWireEdit = nullptr;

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

TFormWireEdit::TFormWireEdit(QWidget* mainWindow)
    : TOvRecordForm(
        QStringLiteral("Добавление/исправление марки провода"), QStringLiteral("Провод"), mainWindow)
{
    setObjectName(QStringLiteral("FormWireEdit"));
    Name = new TVcEdit;
    Name->setObjectName(QStringLiteral("Name"));
    R = ValueEdit("R");
    X = ValueEdit("X");
    Tok = ValueEdit("Tok");
    AddRow(QStringLiteral("Марка"), Name);
    AddRow(QStringLiteral("R"), R, QStringLiteral("Ом"));
    AddRow(QStringLiteral("X"), X, QStringLiteral("Oм"));
    AddRow(QStringLiteral("Доп. ток"), Tok, QStringLiteral("кА"));
    // Just the first dialog registers; the pointer stays with it until it is destroyed.
    if (!FormWireEdit)
        FormWireEdit = this;
}

TFormWireEdit::~TFormWireEdit()
{
    if (FormWireEdit == this)
        FormWireEdit = nullptr;
}

void TFormWireEdit::ShowRecord(const model::TWire& record)
{
    // Without this the fields noted for the previous record would still be in loaded_ when the new
    // ones are added.
    loaded_.Clear();
    shown_ = record;
    loaded_.ShowText(Name, QString::fromStdString(record.Name.str()));
    loaded_.ShowNumber(R, record.R);
    loaded_.ShowNumber(X, record.X);
    loaded_.ShowNumber(Tok, record.CurrentLimit);
}

// A field left alone is skipped, so its value in `record` stays exactly as it was and takes no
// rounding from the edit.
void TFormWireEdit::StoreRecord(model::TWire& record) const
{
    if (loaded_.Changed(Name))
        record.Name = Name->GetText().toStdString();
    if (loaded_.Changed(R))
        record.R = static_cast<double>(R->GetValue());
    if (loaded_.Changed(X))
        record.X = static_cast<double>(X->GetValue());
    if (loaded_.Changed(Tok))
        record.CurrentLimit = static_cast<double>(Tok->GetValue());
}

void TFormWireEdit::Check(app::TFieldCheck& check) const
{
    CheckCatalogueName<model::TWire>(check, loaded_, Name);
    // A copy of the loaded record takes the typed fields, so the checks see what OK would store
    // while shown_ stays unchanged for comparison.
    model::TWire record = shown_;
    StoreRecord(record);
    const auto& captions = model::WireValueCaptions;
    // Places 0 to 2 match both the captions and the values WireValueProblem is asked about;
    // reordering one means reordering the others.
    CheckCatalogueValues<model::WireFileLayout>(check, loaded_, shown_, record,
        { { R, captions[0], &model::TWire::R, 0 }, { X, captions[1], &model::TWire::X, 1 },
            { Tok, captions[2], &model::TWire::CurrentLimit, 2 } },
        &model::WireValueProblem);
}

TFormWiresBase::TFormWiresBase(const std::filesystem::path& programFolder, QWidget* mainWindow)
    : TOvCatalogueFormOf(
        TLayout { QStringLiteral("Справочник проводов"), QStringLiteral("Провод"),
            { QStringLiteral("Марка"), QStringLiteral("R,\nОм"), QStringLiteral("X,\nОм"),
                QStringLiteral("Доп. ток,\nкА") },
            QStringLiteral("Вы уверены, что хотите удалить провод?"),
            QString::fromUtf8(model::WireFileName.data(), static_cast<int>(model::WireFileName.size())) },
        programFolder, mainWindow)
{
    setObjectName(QStringLiteral("FormWiresBase"));
    if (!FormWiresBase)
        FormWiresBase = this;
    // Needs the file name and folder already passed to the base class above.
    LoadCatalogue();
}

TFormWiresBase::~TFormWiresBase()
{
    if (FormWiresBase == this)
        FormWiresBase = nullptr;
}

// The order matches the column captions in the constructor: name, then the three values.
QStringList TFormWiresBase::RowTexts(int index) const
{
    const model::TWire& wire = List.Items(index);
    return { QString::fromStdString(wire.Name.str()), Number(wire.R), Number(wire.X),
        Number(wire.CurrentLimit) };
}

// The base class gets the registered dialog here, or null if there is none.
TFormWireEdit* TFormWiresBase::GlobalEditForm() const
{
    return FormWireEdit;
}
