#pragma once
// TVcButtonEdit: an edit with up to two small buttons inside its right edge:
// the main button (a lookup glyph unless another kind or glyph is chosen) and
// an alternate one. A click on the main button, or its shortcut (F4), fires
// OnButtonClick; the alternate button fires OnAltBtnClick. The text never
// runs under the buttons. A read-only button edit hides its buttons unless
// HideButtonsOnReadOnly is off.

#include "controls/edits/VcEdits.h"

#include <QKeySequence>

class TVcControlButton;

enum class TButtonKind {
    bkCustom,
    bkLookup,
    bkDropDown,
    bkCalendar,
    bkAccept,
    bkReject,
    bkFolder,
    bkFind,
    bkSearch
};

// The windowed holder of the two buttons; the main button comes first.
class TVcButtonPair : public QWidget {
    Q_OBJECT
public:
    explicit TVcButtonPair(QWidget* parent = nullptr);

    TVcControlButton* MainButton() const { return main_; }
    TVcControlButton* AltButton() const { return alt_; }
    // The width the visible buttons need.
    int ButtonsWidth() const;
    void SetFlat(bool value);
    void SetColor(TColor value);

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnAltBtnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceButtons();

    TVcControlButton* main_;
    TVcControlButton* alt_;
};

class TVcCustomButtonEdit : public TVcEdit {
    Q_OBJECT
public:
    explicit TVcCustomButtonEdit(QWidget* parent = nullptr);

    TVcButtonPair* Buttons() const { return pair_; }

    TButtonKind GetButtonKind() const { return buttonKind_; }
    void SetButtonKind(TButtonKind value);
    TButtonKind GetAltBtnKind() const { return altBtnKind_; }
    void SetAltBtnKind(TButtonKind value);
    // Setting a glyph makes the button's kind bkCustom.
    void SetButtonGlyph(const QPixmap& glyph);
    void SetAltBtnGlyph(const QPixmap& glyph);
    bool GetButtonVisible() const;
    void SetButtonVisible(bool value);
    bool GetAltBtnVisible() const;
    void SetAltBtnVisible(bool value);
    int GetButtonWidth() const;
    void SetButtonWidth(int value);
    int GetAltBtnWidth() const;
    void SetAltBtnWidth(int value);
    QString GetButtonHint() const;
    void SetButtonHint(const QString& value);
    QString GetAltBtnHint() const;
    void SetAltBtnHint(const QString& value);
    QKeySequence GetButtonShortCut() const { return buttonShortCut_; }
    void SetButtonShortCut(const QKeySequence& value) { buttonShortCut_ = value; }
    QKeySequence GetAltBtnShortCut() const { return altBtnShortCut_; }
    void SetAltBtnShortCut(const QKeySequence& value) { altBtnShortCut_ = value; }
    bool GetAllowKeyEdit() const { return allowKeyEdit_; }
    void SetAllowKeyEdit(bool value) { allowKeyEdit_ = value; }
    bool GetHideButtonsOnReadOnly() const { return hideButtonsOnReadOnly_; }
    void SetHideButtonsOnReadOnly(bool value);
    bool GetFlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool value);
    void SetReadOnly(bool value);

    // The stock two-frame glyph of a kind (empty for bkCustom and bkDropDown).
    static QPixmap KindGlyph(TButtonKind kind);

    // Places the buttons and sets the text margins again.
    void PositionButtons();
    void ButtonClick();
    void AltBtnClick();

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnAltBtnClick;

protected:
    void UpdateTextMargins() override { PositionButtons(); }
    bool KeyPress(QChar& key) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyKind(TVcControlButton* button, TButtonKind kind);

    TVcButtonPair* pair_;
    TButtonKind buttonKind_ = TButtonKind::bkLookup;
    TButtonKind altBtnKind_ = TButtonKind::bkLookup;
    QKeySequence buttonShortCut_ = QKeySequence(Qt::Key_F4);
    QKeySequence altBtnShortCut_;
    bool allowKeyEdit_ = true;
    bool hideButtonsOnReadOnly_ = true;
    bool flatButtons_ = false;
};

class TVcButtonEdit : public TVcCustomButtonEdit {
    Q_OBJECT
public:
    explicit TVcButtonEdit(QWidget* parent = nullptr);
};
