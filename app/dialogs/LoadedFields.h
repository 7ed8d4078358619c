#pragma once
// What each field of a record dialog showed when a record was loaded into it,
// so that OK writes back only what the user changed. A field left alone keeps
// the record's value exactly as it was read, also where the field cannot show
// it as it is: more digits than a spin edit shows, a number outside its
// range, a fraction in a whole-number edit, a value missing from a list. The
// rules that cut, round or refuse a value on storing apply to what the user
// typed, never to what the file held (an OK meant as "close" once turned a
// 20 % VDT into a 15 % one, and a load of 12,000 kVA into 10,000).
//
// Such a value stays visible as what it is: the number in full, in a range or
// a display format widened to hold it until the user leaves the field changed
// (the field's own range and format apply from then on), a list value as an
// extra item captioned by its number.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TVcCustomComboBox;
class TVcCustomEdit;
class TVcImageComboBox;
class TVcNumericEdit;
class TFlatSpinEditFloat;
class TFlatSpinEditInteger;

namespace app {

class TLoadedFields : public QObject {
public:
    TLoadedFields() = default;
    ~TLoadedFields() override;

    // Forgets every field and gives widened ranges and formats and extra list
    // items back. A field not loaded since counts as changed: a new record
    // holds nothing read from a file.
    void Clear();

    void ShowText(TVcCustomEdit* edit, const QString& text);
    void ShowText(TVcCustomComboBox* combo, const QString& text);
    void ShowNumber(TFlatSpinEditFloat* edit, double value);
    void ShowNumber(TFlatSpinEditInteger* edit, int value);
    void ShowNumber(TVcNumericEdit* edit, double value);
    // An index outside the list is shown as an extra item, its number as caption.
    void ShowIndex(TVcImageComboBox* combo, int index);
    // Takes what a field the dialog filled itself (a radio button) shows now
    // as the record's value.
    void Remember(QWidget* field);

    // True unless the field shows what it was loaded with.
    bool Changed(const QWidget* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TLoaded {
        const QWidget* field;
        QString shown;
    };
    // A range or format widened for a loaded value, and how to give it back.
    struct TWidened {
        QPointer<QWidget> field;
        std::function<void()> restore;
    };
    struct TExtraItem {
        QPointer<TVcImageComboBox> combo;
        int index;
    };

    void Widen(QWidget* field, std::function<void()> restore);
    void Restore(QWidget* field);

    std::vector<TLoaded> loaded_;
    std::vector<TWidened> widened_;
    std::vector<TExtraItem> extraItems_;
};

} // namespace app
