#pragma once
// TVcBitBtn: a push button with a picture beside its caption: a glyph of one
// to four frames side by side (normal, disabled, pressed, down) or an image of
// an image list. Kind sets caption, Default/Cancel, modal result and glyph in
// one step; GetKind reports bkCustom once the button no longer matches it.

#include "controls/buttons/VcButtons.h"
#include "controls/drawing/ImageList.h"

#include <QPixmap>
#include <QPointer>

class TVcBitBtn : public TVcButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(TBitBtnKind Kind READ GetKind WRITE SetKind)
    Q_PROPERTY(Vc::TButtonLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(int NumGlyphs READ GetNumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Spacing READ GetSpacing WRITE SetSpacing)
    Q_PROPERTY(int ImageIndex READ GetImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int DisabledIndex READ GetDisabledIndex WRITE SetDisabledIndex)
    Q_PROPERTY(TImageList* Images READ GetImages WRITE SetImages)
public:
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
    Q_ENUM(TBitBtnKind)

    explicit TVcBitBtn(QWidget* parent = nullptr);

    QPixmap GetGlyph() const { return glyph_; }
    // A glyph without alpha takes its lower-left pixel's colour as transparent.
    // A glyph whose width is 1..4 times its height sets NumGlyphs to that count.
    void SetGlyph(const QPixmap& value);
    int GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TBitBtnKind GetKind() const;
    // Gives the kind's caption, Default, Cancel, modal result and glyph;
    // while a layout is read the caption read before stays, unless it is empty.
    void SetKind(TBitBtnKind value);
    // A window layout is being read (BeginLoading ... Loaded): layouts store
    // the Caption before the Kind.
    void BeginLoading() { loading_ = true; }
    void Loaded() { loading_ = false; }
    bool IsLoading() const { return loading_; }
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

    // Cancel, Default, Glyph, ModalResult and NumGlyphs are stored only for a
    // custom kind, the caption only when it is not the kind's, Kind when not custom.
    bool StoresProperty(std::string_view name) const override;

    QRect GetGlyphRect() const;
    QSize GetGlyphSize() const;
    QRect GetTextRect() const override;

protected:
    void DrawContent(QPainter& p) override;
    void ActionChanged(QAction& action) override;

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
    bool loading_ = false;
};

using TBitBtnKind = TVcBitBtn::TBitBtnKind;
