#pragma once
// The transformer catalogue window "Справочник трансформаторов" and its record
// dialog. FormTransBase->List is the program-wide transformer catalogue.

#include "app/catalogues/OvCatalogueFormOf.h"
#include "model/TransList.h"

class TVcEdit;
class TFlatSpinEditFloat;
class TFlatSpinEditInteger;

class TFormTransEdit : public TOvRecordForm {
    Q_OBJECT
public:
    explicit TFormTransEdit(QWidget* mainWindow = nullptr);
    ~TFormTransEdit() override;

    void ShowRecord(const model::TTrans& record);
    // The rated power is kept in 16 bits: Check refuses values outside 0..65535.
    void StoreRecord(model::TTrans& record) const;

    TVcEdit* Name;
    TFlatSpinEditInteger* S;
    TFlatSpinEditFloat* U;
    TFlatSpinEditFloat* dP;

protected:
    void Check(app::TFieldCheck& check) const override;

private:
    model::TTrans shown_; // the record ShowRecord showed
};

class TFormTransBase : public TOvCatalogueFormOf<model::TTransList, model::TTrans, TFormTransEdit> {
public:
    TFormTransBase(const std::filesystem::path& programFolder, QWidget* mainWindow = nullptr);
    ~TFormTransBase() override;

    model::TTrans CurrentTrans() const { return CurrentRecord(); }

protected:
    QStringList RowTexts(int index) const override;
    TFormTransEdit* GlobalEditForm() const override;
};

extern TFormTransBase* FormTransBase;
extern TFormTransEdit* FormTransEdit;
