#pragma once
// TFormModeWork: the operating mode dialog ("Режимы работы"): the second line
// of a back-up mode, the jumper between the two, the disconnection point, the
// load change and the position of the jumper label.

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/DialogServices.h"
#include "app/dialogs/LoadedFields.h"

#include <QDialog>

class TVcButtonEdit;
class TVcComboBox;
class TVcEdit;
class TVcNumericEdit;
class TFlatSpinEditFloat;
class TFlatSpinEditInteger;

namespace model {
class TModeWork;
class TSourceList;
} // namespace model

namespace app {

class TFormModeWork : public QDialog {
    Q_OBJECT
public:
    explicit TFormModeWork(TDialogContext& context, QWidget* parent = nullptr);

    // The "До" list offers every line of every source of `sources`.
    void ShowElement(const model::TModeWork& mode, const model::TSourceList& sources);
    void StoreElement(model::TModeWork& mode) const;

    TVcEdit* L_begin;
    TVcComboBox* L_End;
    TVcEdit* Uzel_Begin;
    TVcEdit* Uzel_End;
    TFlatSpinEditFloat* Dlina;
    TVcButtonEdit* ProvodButEdit;
    TVcEdit* Uzel_Off;
    TVcNumericEdit* Izm_Nagr;
    TFlatSpinEditInteger* pX;
    TFlatSpinEditInteger* pY;
    TOkCancel Buttons;

private:
    void OkClick();

    TDialogContext& context_;
    TLoadedFields loaded_;
};

} // namespace app
