#pragma once
// TVcCustomTabControl: a row of tabs on any side of the control (top, left,
// bottom, right), with horizontal or vertical text, in standard or reverse
// sequence, in six tab shapes, over a card that holds the page body. Tab
// sizes follow the captions; FixedDimension, the thickness of the row, comes
// out of every layout pass. Selection asks OnChanging first and then fires
// OnChange and OnPageChange; a click or key on a tab also fires OnTabClick.
// The row is one line; tabs that do not fit are cut at the row's end.

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcTypes.h"

#include <QPointer>
#include <QPolygon>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <vector>

enum class TVcTabOrientation { toTop, toLeft, toBottom, toRight };
enum class TVcTabSequence { tsStandard, tsReverse };
enum class TVcTabStyle {
    tsSingleSlant,
    tsDoubleSlant,
    tsCutCorner,
    tsRoundCorners,
    tsBackSlant,
    tsSquareCorners
};
enum class TVcTabImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
enum class TVcTabHorzAlignment { haLeft, haCenter, haRight };
enum class TVcTabVertAlignment { vaTop, vaCenter, vaBottom };
enum class TVcTabTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabled };

// The exception of the tab and page controls.
class EVcTabControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One tab as the control sees it; Left..Bottom are layout coordinates (the
// row along x, the depth from the tab's outer edge along y).
struct TVcTabData {
    QString Caption;
    TColor Color = clBtnFace;
    int DisabledIndex = -1;
    bool Enabled = true;
    QString Hint;
    int ImageIndex = -1;
    bool Visible = true;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Row = 0;
    // Copies everything but the layout.
    void Assign(const TVcTabData& source);
};

class TVcTabDataList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TVcTabData* Items(int index) const { return items_.at(index).get(); }
    TVcTabData* Add();
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TVcTabData>> items_;
};

struct TVcTabColors {
    TColor HighlightBar = clHighlight;
    TColor Shadow = clBtnFace;
    TColor Unselected = clWindow;
};

struct TVcTextColors {
    TColor Disabled = clGrayText;
    TColor Selected = clBtnText;
    TColor Unselected = clBtnText;
};

class TVcCustomTabControl : public QWidget {
    Q_OBJECT
public:
    explicit TVcCustomTabControl(QWidget* parent = nullptr);
    ~TVcCustomTabControl() override;

    TVcTabDataList& Tabs() { return tabs_; }
    const TVcTabDataList& Tabs() const { return tabs_; }
    // Call after changing the tab list.
    void TabsChanged();

    int GetTabIndex() const { return tabIndex_; }
    // Outside the tabs gives -1; a valid tab must be visible and enabled and
    // OnChanging must allow it.
    void SetTabIndex(int value);

    TVcTabOrientation GetTabOrientation() const { return tabOrientation_; }
    void SetTabOrientation(TVcTabOrientation value);
    TOrientation GetTextOrientation() const { return textOrientation_; }
    void SetTextOrientation(TOrientation value);
    TVcTabSequence GetTabSequence() const { return tabSequence_; }
    void SetTabSequence(TVcTabSequence value);
    TVcTabStyle GetTabStyle() const { return tabStyle_; }
    void SetTabStyle(TVcTabStyle value);
    // 0: automatic; with tabs left or right TabWidth is the row's thickness.
    int GetTabWidth() const { return tabWidth_; }
    void SetTabWidth(int value);
    int GetTabHeight() const { return tabHeight_; }
    void SetTabHeight(int value);
    int GetTabOverlap() const { return tabOverlap_; }
    void SetTabOverlap(int value);
    int GetMargin() const { return margin_; }
    void SetMargin(int value);
    int GetCutCornerSize() const { return cutCornerSize_; }
    void SetCutCornerSize(int value);
    bool GetBoldCurrentTab() const { return boldCurrentTab_; }
    void SetBoldCurrentTab(bool value);
    TVcTabHorzAlignment GetTextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TVcTabHorzAlignment value);
    TVcTabVertAlignment GetTextAlignmentVertical() const { return textAlignmentVertical_; }
    void SetTextAlignmentVertical(TVcTabVertAlignment value);
    TVcTabImagePosition GetImagePosition() const { return imagePosition_; }
    void SetImagePosition(TVcTabImagePosition value);
    int GetImageMargin() const { return imageMargin_; }
    void SetImageMargin(int value);
    TImageList* GetImages() const { return images_; }
    void SetImages(TImageList* value);

    TColor GetColor() const { return color_; }
    virtual void SetColor(TColor value);
    TColor GetBackgroundColor() const;
    void SetBackgroundColor(TColor value);
    bool GetParentBackgroundColor() const { return parentBackgroundColor_; }
    void SetParentBackgroundColor(bool value);
    TColor GetFlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value);
    int GetFlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int value);
    TVcTabColors GetTabColors() const { return tabColors_; }
    void SetTabColors(const TVcTabColors& value);
    TVcTextColors GetTextColors() const { return textColors_; }
    void SetTextColors(const TVcTextColors& value);
    bool GetUseColoredTabs() const { return useColoredTabs_; }
    virtual void SetUseColoredTabs(bool value);
    bool GetUseGradients() const { return useGradients_; }
    void SetUseGradients(bool value);
    bool GetHotTrack() const { return hotTrack_; }
    void SetHotTrack(bool value);
    bool GetShowCard() const { return showCard_; }
    void SetShowCard(bool value);
    bool GetShowCardFrame() const { return showCardFrame_; }
    void SetShowCardFrame(bool value);
    // Turning it off also turns ShowShadow off.
    bool GetShowFullFrame() const { return showFullFrame_; }
    void SetShowFullFrame(bool value);
    // Turning it on also turns ShowFullFrame on.
    bool GetShowShadow() const { return showShadow_; }
    void SetShowShadow(bool value);
    bool GetShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool value);

    // The thickness of the tab row, as the last layout pass computed it.
    int GetFixedDimension() const;
    // A stored value, replaced by the next layout pass.
    void SetFixedDimension(int value) { fixedDimension_ = value; }
    // Where the pages go: the card's inside.
    QRect ClientRect() const;
    // The tab under a point, -1 when none.
    int TabAtPos(const QPoint& pos) const;
    // A tab's outline in control coordinates (empty for a hidden tab).
    QPolygon TabPolygon(int index) const;
    // A tab's bounding rectangle in control coordinates.
    QRect TabRect(int index) const;

    std::function<void(QObject* Sender, int NewIndex, bool& AllowChange)> OnChanging;
    TNotifyEvent OnChange;
    TNotifyEvent OnPageChange;
    TNotifyEvent OnTabClick;
    std::function<void(QObject* Sender, int ATabIndex, TVcTabTextStyle AStyle, TColor& AColor, bool& Handled)>
        OnGetTextColor;

protected:
    // Whether tab index may become current: visible and enabled, then OnChanging.
    virtual bool CanSelectTab(int index);
    // The selection as the control's own change (no OnChanging).
    void SetTabIndexInternally(int value);
    // Only stores the index (the tabs were rebuilt around the same selection).
    void StoreTabIndex(int value);
    virtual void DoChange();
    virtual void DoPageChange();
    void Invalidate();
    void UpdateLayout() const;
    virtual void LayoutChanged() { }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSize TextExtent(const QString& caption, bool bold) const;
    QSize BaseSize() const;
    QSize ContentSize(const TVcTabData& tab) const;
    QSize TabSize(QSize content) const;
    int Overlap(int d) const;
    QRect TabAreaRect() const;
    int TabAreaDepth() const;
    int ScrollOffset() const;
    QPoint MapPoint(int x, int y) const;
    std::vector<QPoint> ShapePoints(const TVcTabData& tab) const;
    QRect ContentRect(const TVcTabData& tab) const;
    void PaintTab(QPainter& p, int index) const;
    void PaintCard(QPainter& p) const;
    bool SelectStep(int from, int step);

    TVcTabDataList tabs_;
    int tabIndex_ = -1;
    TVcTabOrientation tabOrientation_ = TVcTabOrientation::toTop;
    TOrientation textOrientation_ = TOrientation::orHorizontal;
    TVcTabSequence tabSequence_ = TVcTabSequence::tsStandard;
    TVcTabStyle tabStyle_ = TVcTabStyle::tsSingleSlant;
    int tabWidth_ = 0;
    int tabHeight_ = 0;
    int tabOverlap_ = -1;
    int margin_ = 0;
    int cutCornerSize_ = 6;
    bool boldCurrentTab_ = false;
    TVcTabHorzAlignment textAlignment_ = TVcTabHorzAlignment::haCenter;
    TVcTabVertAlignment textAlignmentVertical_ = TVcTabVertAlignment::vaCenter;
    TVcTabImagePosition imagePosition_ = TVcTabImagePosition::ipLeft;
    int imageMargin_ = 2;
    QPointer<TImageList> images_;
    TColor color_ = clBtnFace;
    TColor backgroundColor_ = clBtnFace;
    bool parentBackgroundColor_ = true;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 0;
    TVcTabColors tabColors_;
    TVcTextColors textColors_;
    bool useColoredTabs_ = false;
    bool useGradients_ = true;
    bool hotTrack_ = true;
    bool showCard_ = true;
    bool showCardFrame_ = true;
    bool showFullFrame_ = true;
    bool showShadow_ = true;
    bool showFocusRect_ = true;
    mutable int fixedDimension_ = 0;
    mutable bool layoutDirty_ = true;
    bool ownChange_ = false;
};
