#pragma once
// TVcButtonEdit: an edit with up to two small buttons inside its right edge:
// the main button (a lookup glyph unless another kind or glyph is chosen) and
// an alternate one, at the right of the main one. A click on the main button,
// or its shortcut (F4), fires OnButtonClick; the alternate button fires
// OnAltBtnClick. The text never runs under the buttons. A read-only button
// edit hides its buttons unless HideButtonsOnReadOnly is off.
//
// With FlatButtons the buttons are flat: in the edit's colour while it is
// neither focused nor under the mouse, in FlatButtonColor while it is. A
// screen reader names each button by its hint, else by what its kind does.

#include "controls/edits/VcEdits.h"

#include <QPixmap>

class TVcControlButton;

// The windowed holder of the two buttons; the main button comes first.
class TVcButtonPair : public QWidget {
    Q_OBJECT
public:
    explicit TVcButtonPair(QWidget* parent = nullptr);

    TVcControlButton* MainButton() const { return main_; }
    TVcControlButton* AltButton() const { return alt_; }
    // The edit whose focus a press on a button takes first.
    QWidget* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* value) { focusControl_ = value; }
    // The width the visible buttons need.
    int ButtonsWidth() const;
    bool GetFlat() const;
    void SetFlat(bool value);
    // Both buttons' colour.
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnAltBtnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceButtons();

    TVcControlButton* main_;
    TVcControlButton* alt_;
    QPointer<QWidget> focusControl_;
    TColor color_ = clBtnFace;
};

class TVcCustomButtonEdit : public TVcEdit {
    Q_OBJECT
public:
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
    Q_ENUM(TButtonKind)

    explicit TVcCustomButtonEdit(QWidget* parent = nullptr);

    TVcButtonPair* Buttons() const { return pair_; }

    TButtonKind GetButtonKind() const { return buttonKind_; }
    void SetButtonKind(TButtonKind value);
    TButtonKind GetAltBtnKind() const { return altBtnKind_; }
    void SetAltBtnKind(TButtonKind value);
    // Setting a glyph makes the button's kind bkCustom.
    QPixmap GetButtonGlyph() const;
    void SetButtonGlyph(const QPixmap& glyph);
    QPixmap GetAltBtnGlyph() const;
    void SetAltBtnGlyph(const QPixmap& glyph);
    // Images side by side in the glyph: 1 normal, 2 adds the disabled one.
    int GetButtonNumGlyphs() const;
    void SetButtonNumGlyphs(int value);
    int GetAltBtnNumGlyphs() const;
    void SetAltBtnNumGlyphs(int value);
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
    // Shortcut codes as the layouts store them: the key's code in the low
    // byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 for none.
    int GetButtonShortCut() const { return buttonShortCut_; }
    void SetButtonShortCut(int value) { buttonShortCut_ = value; }
    int GetAltBtnShortCut() const { return altBtnShortCut_; }
    void SetAltBtnShortCut(int value) { altBtnShortCut_ = value; }
    bool GetAllowKeyEdit() const { return allowKeyEdit_; }
    void SetAllowKeyEdit(bool value) { allowKeyEdit_ = value; }
    bool GetHideButtonsOnReadOnly() const { return hideButtonsOnReadOnly_; }
    void SetHideButtonsOnReadOnly(bool value);
    void SetFlatButtons(bool value) override;
    TColor GetFlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(TColor value);
    void SetReadOnly(bool value) override;

    // The stock two-image glyph of a kind (empty for bkCustom and bkDropDown).
    static QPixmap KindGlyph(TButtonKind kind);
    // The shortcut code of a key with its modifiers (0 for a key that has none).
    static int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // The key text of a shortcut code ("F4", "Ctrl+Enter"); and back, 0 for
    // a text that names no key.
    static QString ShortCutToText(int shortCut);
    static int TextToShortCut(const QString& text);

    // Places the buttons and sets the text margins again.
    void PositionButtons();
    void ButtonClick();
    void AltBtnClick();

    // Cut and paste take effect only while keys may edit the text.
    void Cut() override;
    void Paste() override;

    // Retired stored names: "ButtonShortCutText", "AltBtnShortCutText" (key
    // texts) and "FlatButtonParentColor" (read and dropped).
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // A glyph is stored only while its button's kind is bkCustom.
    bool StoresProperty(std::string_view name) const override;

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnAltBtnClick;

protected:
    void UpdateTextMargins() override { PositionButtons(); }
    void UpdateColors() override;
    void UpdateFrame(bool mouseOver, bool value) override;
    bool KeyPress(QChar& key) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyKind(TVcControlButton* button, TButtonKind kind);
    void NameButtons();

    TVcButtonPair* pair_;
    TButtonKind buttonKind_ = TButtonKind::bkLookup;
    TButtonKind altBtnKind_ = TButtonKind::bkLookup;
    int buttonShortCut_ = 0x73; // F4
    int altBtnShortCut_ = 0;
    bool allowKeyEdit_ = true;
    bool hideButtonsOnReadOnly_ = true;
    TColor flatButtonColor_ = clBtnFace;
    // The colour the edit showed last: a change of it gives the buttons the
    // new one, as any change of the edit's colour does.
    TColor shownColor_ = clWindow;
};

using TButtonKind = TVcCustomButtonEdit::TButtonKind;

class TVcButtonEdit : public TVcCustomButtonEdit {
    Q_OBJECT
    Q_PROPERTY(bool AllowKeyEdit READ GetAllowKeyEdit WRITE SetAllowKeyEdit)
    Q_PROPERTY(QPixmap AltBtnGlyph READ GetAltBtnGlyph WRITE SetAltBtnGlyph)
    Q_PROPERTY(QPixmap ButtonGlyph READ GetButtonGlyph WRITE SetButtonGlyph)
    Q_PROPERTY(int AltBtnNumGlyphs READ GetAltBtnNumGlyphs WRITE SetAltBtnNumGlyphs)
    Q_PROPERTY(int ButtonNumGlyphs READ GetButtonNumGlyphs WRITE SetButtonNumGlyphs)
    Q_PROPERTY(QString AltBtnHint READ GetAltBtnHint WRITE SetAltBtnHint)
    Q_PROPERTY(QString ButtonHint READ GetButtonHint WRITE SetButtonHint)
    Q_PROPERTY(TVcCustomButtonEdit::TButtonKind AltBtnKind READ GetAltBtnKind WRITE SetAltBtnKind)
    Q_PROPERTY(TVcCustomButtonEdit::TButtonKind ButtonKind READ GetButtonKind WRITE SetButtonKind)
    Q_PROPERTY(int AltBtnShortCut READ GetAltBtnShortCut WRITE SetAltBtnShortCut)
    Q_PROPERTY(int ButtonShortCut READ GetButtonShortCut WRITE SetButtonShortCut)
    Q_PROPERTY(bool AltBtnVisible READ GetAltBtnVisible WRITE SetAltBtnVisible)
    Q_PROPERTY(bool ButtonVisible READ GetButtonVisible WRITE SetButtonVisible)
    Q_PROPERTY(int AltBtnWidth READ GetAltBtnWidth WRITE SetAltBtnWidth)
    Q_PROPERTY(int ButtonWidth READ GetButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool FlatButtons READ GetFlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(TColor FlatButtonColor READ GetFlatButtonColor WRITE SetFlatButtonColor)
    Q_PROPERTY(bool HideButtonsOnReadOnly READ GetHideButtonsOnReadOnly WRITE SetHideButtonsOnReadOnly)
public:
    explicit TVcButtonEdit(QWidget* parent = nullptr);
};
