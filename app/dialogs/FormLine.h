#pragma once
// TFormLine: the line dialog ("Линия"): the source it belongs to, its
// dispatcher number and the position of its head on the scheme.

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/DialogServices.h"
#include "app/dialogs/LoadedFields.h"

#include <QDialog>

class TVcComboBox;
class TVcEdit;
class TVcImageComboBox;
class TFlatSpinEditInteger;

namespace model {
class TLine;
class TSourceList;
} // namespace model

namespace app {

class TFormLine : public QDialog {
    Q_OBJECT
public:
    explicit TFormLine(TDialogContext& context, QWidget* parent = nullptr);

    // Lists the project's sources, selects `sourceIndex` and enables the choice
    // by `enableSource`.
    void ShowElement(
        const model::TLine& line, const model::TSourceList& sources, int sourceIndex, bool enableSource);
    void StoreElement(model::TLine& line) const;
    // Stores into a line of the project: its first section starts at the
    // (new) name, and the operating modes that named the old name follow it.
    void StoreEdited(model::TLine& line, model::TSourceList& sources) const;
    // The source chosen in the combo box (the one given to ShowElement unless
    // the user changed it).
    int SourceIndex() const { return sourceIndex_; }

    TVcComboBox* ComboBoxSrc;
    // The characters a line's number may be typed to, as its label says.
    static constexpr int NameTypedLength = 9;

    TVcEdit* LineName;
    TFlatSpinEditInteger* pX;
    TFlatSpinEditInteger* pY;
    TVcImageComboBox* dd;
    TOkCancel Buttons;

private:
    void OkClick();

    TDialogContext& context_;
    TLoadedFields loaded_;
    int sourceIndex_ = 0;
    const model::TLine* line_ = nullptr;
    const model::TSourceList* sources_ = nullptr;
};

} // namespace app
