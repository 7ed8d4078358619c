/*
 * Declares the wire table window and the dialog that edits one wire. The window takes its list
 * handling from the shared template, while the dialog moves a record between the model and its
 * edits and checks it on the way.
 */
#pragma once
// The wire and cable catalogue window "Справочник проводов" and its record
// dialog. FormWiresBase->List is the program-wide wire catalogue.

#include "app/catalogues/OvCatalogueFormOf.h"
#include "model/WireList.h"

class TVcEdit;
class TFlatSpinEditFloat;

class TFormWireEdit : public TOvRecordForm {
    Q_OBJECT
public:
    explicit TFormWireEdit(QWidget* mainWindow = nullptr);
    ~TFormWireEdit() override;

    void ShowRecord(const model::TWire& record);
    // Call it after ShowRecord, with a record that already holds the unchanged values; the fields
    // left alone are not written.
    void StoreRecord(model::TWire& record) const;

    TVcEdit* Name;
    TFlatSpinEditFloat* R;
    TFlatSpinEditFloat* X;
    TFlatSpinEditFloat* Tok;

protected:
    void Check(app::TFieldCheck& check) const override;

private:
    model::TWire shown_; // the record ShowRecord showed
};

class TFormWiresBase : public TOvCatalogueFormOf<model::TWireList, model::TWire, TFormWireEdit> {
public:
    TFormWiresBase(const std::filesystem::path& programFolder, QWidget* mainWindow = nullptr);
    ~TFormWiresBase() override;

    // The wire is returned by value: edits to it do not reach the list.
    model::TWire CurrentWire() const { return CurrentRecord(); }

protected:
    QStringList RowTexts(int index) const override;
    TFormWireEdit* GlobalEditForm() const override;
};

extern TFormWiresBase* FormWiresBase;
extern TFormWireEdit* FormWireEdit;
