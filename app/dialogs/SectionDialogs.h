#pragma once
// The dialogs that edit a line section: TFormParcel (a section with its load
// and an optional VDT, "Участок"), TFormKnot (a section ending in a branch
// point, "Узел") and TFormLoad (a section ending in a load, "Нагрузка").
// Each is shown with the section, the sections of its line and whether the
// section is new (not yet in the list).

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/DialogServices.h"
#include "app/dialogs/LoadedFields.h"

#include <QDialog>

#include <string>

class TVcButton;
class TVcButtonEdit;
class TVcComboBox;
class TVcEdit;
class TVcPanel;
class TVcRadioButton;
class TVcImageComboBox;
class TVcLabel;
class TFlatSpinEditFloat;
class TFlatSpinEditInteger;

namespace model {
class TParcel;
class TParcelList;
} // namespace model

namespace app {

class TFormElDemand;

class TSectionDialog : public QDialog {
    Q_OBJECT
public:
    TSectionDialog(TDialogContext& context, QWidget* parent);

protected:
    // The fields of a section that the dialogs have in common; those a dialog
    // lacks stay null.
    struct TSectionFields {
        TVcEdit* begin = nullptr;
        TVcEdit* end = nullptr;
        TFlatSpinEditFloat* length = nullptr;
        TVcButtonEdit* category = nullptr;
        TFlatSpinEditFloat* power = nullptr;
        TVcButtonEdit* wire = nullptr;
        TVcButtonEdit* trans = nullptr;
        TFlatSpinEditInteger* x = nullptr;
        TFlatSpinEditInteger* y = nullptr;
        TVcImageComboBox* direction = nullptr;
    };

    // Starts a showing: the element, its line and what the fields show.
    void Remember(model::TParcel& parcel, model::TParcelList& parcels, bool isNew);
    // Shows the section in the fields; a field the user then changes is the
    // only one StoreFields writes back.
    void ShowFields(const TSectionFields& fields, const model::TParcel& parcel);
    void StoreFields(const TSectionFields& fields, model::TParcel& parcel) const;
    // True when another section of the line already ends at `name` (cut to the
    // width the model keeps).
    bool EndNameUsed(const QString& name) const;
    // The draw item's kind from the section's load (what the scheme draws).
    static void KeepKindInStep(model::TParcel& parcel);
    // Every section starting at the end name the section had when shown now
    // starts at its new end name.
    void FollowEndName(const model::TParcel& parcel) const;
    // A point's name as typed, the way it is checked and stored: without the
    // blanks around it (a name of blanks was once stored, a point drawn
    // without a name; a start "5 " found no end "5" until the project was
    // saved and read back). Start and end names alike.
    static QString PointName(const QString& typed);
    // The end name as it is checked and stored (PointName).
    static QString EndText(const TSectionFields& fields);
    // Asks each changed field whose typed value the section cannot hold as it
    // reads (a name too long, a load outside 0..10000 kVA, a text that is no
    // number). The captions are the labels of the end and the load, as the
    // messages name them.
    void CheckTypedValues(TFieldCheck& check, const TSectionFields& fields, const QString& endCaption,
        const QString& powerCaption = QString()) const;
    // The wire chooser into an edit (trimmed name).
    void ChooseWire(TVcButtonEdit* edit);
    void ChooseTrans(TVcButtonEdit* edit);
    // The code and, as its hint, the name of its load graph.
    void ShowCategory(TVcButtonEdit* edit, const std::string& category);

    TDialogContext& context_;
    TLoadedFields loaded_;
    model::TParcel* parcel_ = nullptr;
    model::TParcelList* parcels_ = nullptr;
    bool isNew_ = false;
    std::string oldEndName_;
};

class TFormParcel : public TSectionDialog {
    Q_OBJECT
public:
    TFormParcel(TDialogContext& context, TFormElDemand& loadGraphs, QWidget* parent = nullptr);

    // `showVdt`: the VDT panel is shown (the caller's VDT flag).
    void ShowElement(model::TParcel& parcel, model::TParcelList& parcels, bool isNew, bool showVdt);
    void StoreElement(model::TParcel& parcel) const;
    // The "Начало" chooser is open (a section after the first) or locked.
    void SetStartChoiceEnabled(bool enabled);
    bool VdtPanelShown() const { return vdtShown_; }
    // After ShowElement: this showing starts in the VDT's first field ("Вставить ВДТ").
    void StartInVdt();

    static constexpr int HeightWithVdt = 654;
    static constexpr int HeightWithoutVdt = 443;

    TVcComboBox* L_Begin;
    TVcEdit* L_End;
    TFlatSpinEditFloat* Dlina;
    TVcButtonEdit* ProvodButEdit;
    TFlatSpinEditFloat* Max_Nagr;
    TVcButtonEdit* Gr_Nagr;
    TVcButtonEdit* TransButEdit;
    TFlatSpinEditInteger* pX;
    TFlatSpinEditInteger* pY;
    TVcImageComboBox* dd;
    TVcPanel* PanelVdt;
    TVcEdit* VdtName;
    TFlatSpinEditFloat* VdtDlina;
    TVcButtonEdit* TransVdtButEdit;
    TVcRadioButton* RbVdt_10;
    TVcRadioButton* RbVdt_15;
    // A stored setting other than those two, as the per cent it gives.
    TVcLabel* LbVdtSetting;
    TVcButton* BtnDeleteVdt;
    TOkCancel Buttons;

private:
    TSectionFields Fields() const;
    void SetVdtShown(bool shown);
    void ShowVdtSetting(int setting);
    void DeleteVdtClick();
    void OkClick();

    TFormElDemand& loadGraphs_;
    bool vdtShown_ = false;
    bool vdtFirst_ = false;
    // "Удалить ВДТ" was pressed: StoreElement removes the VDT.
    bool vdtRemoved_ = false;
};

class TFormKnot : public TSectionDialog {
    Q_OBJECT
public:
    explicit TFormKnot(TDialogContext& context, QWidget* parent = nullptr);

    void ShowElement(model::TParcel& parcel, model::TParcelList& parcels, bool isNew);
    void StoreElement(model::TParcel& parcel) const;

    TVcEdit* L_Begin;
    TVcEdit* L_End;
    TFlatSpinEditFloat* Dlina;
    TVcButtonEdit* ProvodButEdit;
    TFlatSpinEditInteger* pX;
    TFlatSpinEditInteger* pY;
    TOkCancel Buttons;

private:
    TSectionFields Fields() const;
    void OkClick();
};

class TFormLoad : public TSectionDialog {
    Q_OBJECT
public:
    TFormLoad(TDialogContext& context, TFormElDemand& loadGraphs, QWidget* parent = nullptr);

    void ShowElement(model::TParcel& parcel, model::TParcelList& parcels, bool isNew);
    void StoreElement(model::TParcel& parcel) const;

    TVcEdit* L_Begin;
    TVcEdit* L_End;
    TVcEdit* NagrNameEdit;
    TFlatSpinEditFloat* Dlina;
    TVcButtonEdit* ProvodButEdit;
    TFlatSpinEditFloat* Max_Nagr;
    TVcButtonEdit* Gr_Nagr;
    TVcButtonEdit* TransButEdit;
    TFlatSpinEditInteger* pX;
    TFlatSpinEditInteger* pY;
    TVcImageComboBox* dd;
    TOkCancel Buttons;

private:
    TSectionFields Fields() const;
    void OkClick();

    TFormElDemand& loadGraphs_;
};

} // namespace app
