#pragma once
// TSelItemDlg: the scheme editor's element chooser ("Элемент схемы"): what a
// click of the creation mode creates (a new source with its first line, a
// line of an existing source, a section ending in a branch point or a load,
// a back-up link) and, optionally, a direction.

#include <QDialog>

#include <initializer_list>

class TVcBitBtn;
class TVcGroupBox;
class TVcRadioButton;

class TSelItemDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSelItemDlg(QWidget* parent = nullptr);

    // Kinds as the editor numbers them (5 is never chosen).
    enum { kNewSource = 1, kCurrentSource = 2, kKnot = 3, kLoad = 4, kReserve = 6 };

    TVcRadioButton* rbPLineNew;
    TVcRadioButton* rbPLineCur;
    TVcRadioButton* rbKnot;
    TVcRadioButton* rbTP;
    TVcRadioButton* rbReserve;
    TVcGroupBox* GroupBoxDirection;
    TVcBitBtn* BtnDirection[4]; // BtnRight, BtnBottom, BtnLeft, BtnTop: tags 0..3
    TVcBitBtn* BitBtnOk;
    TVcBitBtn* BitBtnCancel;

    // The kind read when the dialog closed with OK or a direction.
    int Kind() const { return kind_; }
    // -1 until a direction button is pressed.
    int Direction() const { return direction_; }

    // Places the top-left corner at a screen point; the direction is reset.
    void ShowAt(QPoint screenPoint);
    // Enables and marks the choices: `enabled` by kind, `marked` the kind marked.
    void SetChoices(std::initializer_list<int> enabled, int marked);

    // OK, Cancel and the direction buttons (tags 0..3).
    void OkClick();
    void DirectionClick(int tag);

private:
    void ReadKind();
    TVcRadioButton* Button(int kind) const;

    int kind_ = kNewSource;
    int direction_ = -1;
};
