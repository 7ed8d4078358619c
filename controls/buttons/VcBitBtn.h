#pragma once
// TVcBitBtn: a push button with a picture beside its caption: a glyph of one
// to four frames side by side (normal, disabled, pressed, down) or an image of
// an image list. Kind sets caption, Default/Cancel, modal result and glyph in
// one step; GetKind reports bkCustom once the button no longer matches it.

#include "controls/buttons/VcButtons.h"
#include "controls/drawing/ImageList.h"

#include <QPixmap>
#include <QPointer>

enum class TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TVcBitBtn : public TVcButton {
    Q_OBJECT
public:
    explicit TVcBitBtn(QWidget* parent = nullptr);

    QPixmap GetGlyph() const { return glyph_; }
    // A glyph without alpha takes its lower-left pixel's colour as transparent.
    // A glyph whose width is 1..4 times its height sets NumGlyphs to that count.
    void SetGlyph(const QPixmap& value);
    int GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TBitBtnKind GetKind() const;
    void SetKind(TBitBtnKind value);
    TButtonLayout GetLayout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    // -1 centres glyph and caption; smaller values are refused.
    int GetMargin() const { return margin_; }
    void SetMargin(int value);
    int GetSpacing() const { return spacing_; }
    void SetSpacing(int value);
    int GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int GetDisabledIndex() const { return disabledIndex_; }
    void SetDisabledIndex(int value);
    TImageList* GetImages() const { return images_; }
    void SetImages(TImageList* value);

    // The stock two-frame glyph of a kind (empty for bkCustom).
    static QPixmap KindGlyph(TBitBtnKind kind);
    static QString KindCaption(TBitBtnKind kind);

    QRect GetGlyphRect() const;
    QSize GetGlyphSize() const;
    QRect GetTextRect() const override;

protected:
    void DrawContent(QPainter& p) override;

private:
    bool HasPicture() const;
    int CaptionHeight(const QRect& r) const;
    void DrawGlyph(QPainter& p, const QRect& r) const;

    QPixmap glyph_;
    int numGlyphs_ = 1;
    mutable TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    int margin_ = 2;
    int spacing_ = 4;
    int imageIndex_ = -1;
    int disabledIndex_ = -1;
    QPointer<TImageList> images_;
    bool glyphModified_ = false;
};
