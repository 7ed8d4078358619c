/*
 * Declares the VDT table window and the dialog for one of its records. The window gets its list
 * handling from a shared template and adds the row texts and the dialog to use; the dialog shows a
 * record, checks it and stores the changed fields back.
 */
#pragma once
// The VDT catalogue window "Справочник ВДТ" and its record dialog.
// FormTransVdtBase->List is the program-wide VDT catalogue.

#include "app/catalogues/OvCatalogueFormOf.h"
#include "model/TransVdtList.h"

class TVcEdit;
class TFlatSpinEditFloat;

class TFormTransVdtEdit : public TOvRecordForm {
    Q_OBJECT
public:
    explicit TFormTransVdtEdit(QWidget* mainWindow = nullptr);
    ~TFormTransVdtEdit() override;

    void ShowRecord(const model::TTransVdt& record);
    // Needs an earlier ShowRecord: only fields changed since then are written to `record`.
    void StoreRecord(model::TTransVdt& record) const;

    TVcEdit* Name;
    TFlatSpinEditFloat* R;
    TFlatSpinEditFloat* X;
    TFlatSpinEditFloat* Id;

protected:
    void Check(app::TFieldCheck& check) const override;

private:
    model::TTransVdt shown_; // the record ShowRecord showed
};

class TFormTransVdtBase
    : public TOvCatalogueFormOf<model::TTransVdtList, model::TTransVdt, TFormTransVdtEdit> {
public:
    TFormTransVdtBase(const std::filesystem::path& programFolder, QWidget* mainWindow = nullptr);
    ~TFormTransVdtBase() override;

    // Returns a copy, so changing it does not change the catalogue.
    model::TTransVdt CurrentTransVdt() const { return CurrentRecord(); }

protected:
    QStringList RowTexts(int index) const override;
    TFormTransVdtEdit* GlobalEditForm() const override;
};

extern TFormTransVdtBase* FormTransVdtBase;
extern TFormTransVdtEdit* FormTransVdtEdit;
