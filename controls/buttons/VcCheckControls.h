#pragma once
// TVcCustomGlyphButton: a 13 x 13 state glyph beside a word-wrapped caption
// (the glyph on the left unless Alignment is taLeftJustify), sized to its
// caption while AutoSize is on, with a read-only mode.
// TVcCheckBox: Checked and the three-state State (AllowGrayed); a click
// steps unchecked -> (grayed ->) checked -> unchecked and fires OnClick.
// TVcRadioButton: Checked; checking one unchecks the other radio buttons of
// the same parent and fires OnClick; only the checked one is a tab stop.

#include "controls/buttons/VcButtons.h"

class TVcCustomGlyphButton : public TVcCustomButton {
    Q_OBJECT
public:
    explicit TVcCustomGlyphButton(QWidget* parent = nullptr);

    void SetCaption(const QString& value) override;

    // taRightJustify: the caption right of the glyph; taLeftJustify: left of it.
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool GetReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    // The background: the parent's colour while ParentColor is on.
    TColor BackgroundColor() const;

    virtual bool GetChecked() const = 0;
    virtual void SetChecked(bool value) = 0;

    QRect GlyphRect() const;
    QRect CaptionRect() const;
    QSize sizeHint() const override;

protected:
    virtual void DrawGlyphState(QPainter& p, const QRect& r) = 0;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool GlyphOnLeft() const;
    void AdjustSize();

private:
    TAlignment alignment_ = TAlignment::taRightJustify;
    bool autoSize_ = true;
    bool readOnly_ = false;
    bool parentColor_ = true;
};

class TVcCustomCheckBox : public TVcCustomGlyphButton {
    Q_OBJECT
public:
    explicit TVcCustomCheckBox(QWidget* parent = nullptr);

    bool GetAllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TCheckBoxState GetState() const { return state_; }
    // A change repaints and fires OnClick.
    void SetState(TCheckBoxState value);
    bool GetChecked() const override { return state_ == TCheckBoxState::cbChecked; }
    void SetChecked(bool value) override;

protected:
    void ChangeState() override;
    void DrawGlyphState(QPainter& p, const QRect& r) override;

private:
    bool allowGrayed_ = false;
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

class TVcCheckBox : public TVcCustomCheckBox {
    Q_OBJECT
public:
    explicit TVcCheckBox(QWidget* parent = nullptr);
};

class TVcRadioButton : public TVcCustomGlyphButton {
    Q_OBJECT
public:
    explicit TVcRadioButton(QWidget* parent = nullptr);

    bool GetChecked() const override { return checked_; }
    // Checking unchecks the sibling radio buttons and fires OnClick.
    void SetChecked(bool value) override;
    // Read-only applies to the whole group of siblings.
    void SetReadOnly(bool value) override;

    TNotifyEvent OnDblClick;

protected:
    void ChangeState() override;
    void DrawGlyphState(QPainter& p, const QRect& r) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool checked_ = false;
};
