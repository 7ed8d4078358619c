#pragma once
// TFormSource: the supply source dialog ("Источник питания").

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/DialogServices.h"
#include "app/dialogs/LoadedFields.h"

#include <QDialog>

class TVcEdit;
class TVcNumericEdit;
class TFlatSpinEditFloat;

namespace model {
class TSource;
}

namespace app {

class TFormSource : public QDialog {
    Q_OBJECT
public:
    explicit TFormSource(TDialogContext& context, QWidget* parent = nullptr);

    // Fills the fields from the source; `index` is its place in the project,
    // -1 for a new one.
    void ShowElement(const model::TSource& source, int index);
    void StoreElement(model::TSource& source) const;

    // The characters a name may be typed to.
    static constexpr int NameTypedLength = 20;

    TVcEdit* Name;
    TVcNumericEdit* Napr;
    TFlatSpinEditFloat* R_Max;
    TFlatSpinEditFloat* X_Max;
    TFlatSpinEditFloat* R_Min;
    TFlatSpinEditFloat* X_Min;
    TOkCancel Buttons;

private:
    void OkClick();

    TDialogContext& context_;
    TLoadedFields loaded_;
};

} // namespace app
