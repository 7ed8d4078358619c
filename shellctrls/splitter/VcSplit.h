#pragma once
// TVcSplitter: a panel divided into two panes (UpperLeftPane() and
// LowerRightPane(), side by side with orHorizontal, stacked with orVertical)
// by a bar the user drags; Position is the size of the upper-left pane in
// pixels. A hot spot on the bar collapses one pane with a click and restores
// it with a second. Controls go into a pane as its children (a layout with
// no margins makes a child fill it).
//
// Position set from code is clamped to the margins but is not remembered as
// the size to return to; a drag, a hot spot click, RequestPosition() and
// Loaded() remember it, so that a pane squeezed by a small splitter grows back
// to it when the splitter grows again.
//
// While dragging without RealTimeDrag the bar's new place is shown by a
// checkered bar in an overlay over the parent; Escape ends the drag and keeps
// Position.

#include "controls/panels/VcPanels.h"

#include <QCursor>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class TVcSplitter;

// A pane: holds the controls put into it; no outer border, never a tab stop.
class TVcSplitterPane : public TVcCustomPanel {
    Q_OBJECT
public:
    explicit TVcSplitterPane(TVcSplitter* splitter);
    TVcSplitter* Splitter() const { return splitter_; }

private:
    TVcSplitter* splitter_;
};

// The published face of one pane: each property reads and writes the pane.
class TVcPaneData : public QObject {
    Q_OBJECT
    Q_PROPERTY(TColor BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(Vc::TFrameStyleEx BorderInner READ GetBorderInner WRITE SetBorderInner)
    Q_PROPERTY(Vc::TFrameStyleEx BorderOuter READ GetBorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(int BorderWidth READ GetBorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(TColor FlatColor READ GetFlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ GetFlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(bool DockSite READ GetDockSite WRITE SetDockSite)
    Q_PROPERTY(bool ShowDockClientCaptions READ GetShowDockClientCaptions WRITE SetShowDockClientCaptions)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
public:
    TVcPaneData(TVcSplitter* splitter, TVcSplitterPane* pane);

    TColor GetBorderColor() const { return pane_->GetBorderColor(); }
    void SetBorderColor(TColor value) { pane_->SetBorderColor(value); }
    TFrameStyleEx GetBorderInner() const { return pane_->GetBorderInner(); }
    void SetBorderInner(TFrameStyleEx value) { pane_->SetBorderInner(value); }
    TFrameStyleEx GetBorderOuter() const { return pane_->GetBorderOuter(); }
    void SetBorderOuter(TFrameStyleEx value) { pane_->SetBorderOuter(value); }
    int GetBorderWidth() const { return pane_->GetBorderWidth(); }
    void SetBorderWidth(int value) { pane_->SetBorderWidth(value); }
    TColor GetColor() const { return pane_->GetColor(); }
    void SetColor(TColor value) { pane_->SetColor(value); }
    TColor GetFlatColor() const { return pane_->GetFlatColor(); }
    void SetFlatColor(TColor value) { pane_->SetFlatColor(value); }
    int GetFlatColorAdjustment() const { return pane_->GetFlatColorAdjustment(); }
    void SetFlatColorAdjustment(int value) { pane_->SetFlatColorAdjustment(value); }
    // Docking is not built here: the setting is kept and stored only.
    bool GetDockSite() const { return dockSite_; }
    void SetDockSite(bool value) { dockSite_ = value; }
    bool GetShowDockClientCaptions() const { return pane_->GetShowDockClientCaptions(); }
    void SetShowDockClientCaptions(bool value) { pane_->SetShowDockClientCaptions(value); }
    // Whether the pane is shown; a change lays the splitter out again.
    bool GetVisible() const { return visible_; }
    void SetVisible(bool value);
    void Assign(const TVcPaneData& source);

private:
    friend class TVcSplitter;
    TVcSplitter* splitter_;
    TVcSplitterPane* pane_;
    bool dockSite_ = false;
    // Kept here: a child widget reads as hidden until its window is first shown.
    bool visible_ = true;
};

class TVcSplitter : public TVcCustomPanel {
    Q_OBJECT
    Q_PROPERTY(Vc::TOrientation Orientation READ GetOrientation WRITE SetOrientation)
    Q_PROPERTY(int Position READ GetPosition WRITE SetPosition)
    Q_PROPERTY(int MarginMin READ GetMarginMin WRITE SetMarginMin)
    Q_PROPERTY(int MarginMax READ GetMarginMax WRITE SetMarginMax)
    Q_PROPERTY(bool UsePercent READ GetUsePercent WRITE SetUsePercent)
    Q_PROPERTY(int Percent READ GetPercent WRITE SetPercent)
    Q_PROPERTY(int PercentMin READ GetPercentMin WRITE SetPercentMin)
    Q_PROPERTY(int PercentMax READ GetPercentMax WRITE SetPercentMax)
    Q_PROPERTY(TVcFixedPane FixedPane READ GetFixedPane WRITE SetFixedPane)
    Q_PROPERTY(TVcSplitterStyle SplitterStyle READ GetSplitterStyle WRITE SetSplitterStyle)
    Q_PROPERTY(int SplitterWidth READ GetSplitterWidth WRITE SetSplitterWidth)
    Q_PROPERTY(bool RealTimeDrag READ GetRealTimeDrag WRITE SetRealTimeDrag)
    Q_PROPERTY(bool LockBar READ GetLockBar WRITE SetLockBar)
    Q_PROPERTY(TVcSelectedPane SelectedPane READ GetSelectedPane WRITE SetSelectedPane)
    Q_PROPERTY(TVcPaneData* UpperLeft READ GetUpperLeft WRITE SetUpperLeft)
    Q_PROPERTY(TVcPaneData* LowerRight READ GetLowerRight WRITE SetLowerRight)
    Q_PROPERTY(bool HotSpotVisible READ GetHotSpotVisible WRITE SetHotSpotVisible)
    Q_PROPERTY(TColor HotSpotColor READ GetHotSpotColor WRITE SetHotSpotColor)
    Q_PROPERTY(TColor HotSpotHighlight READ GetHotSpotHighlight WRITE SetHotSpotHighlight)
    Q_PROPERTY(TColor HotSpotDotColor READ GetHotSpotDotColor WRITE SetHotSpotDotColor)
    Q_PROPERTY(TColor HotSpotFrameColor READ GetHotSpotFrameColor WRITE SetHotSpotFrameColor)
    Q_PROPERTY(TVcHotSpotDirection HotSpotDirection READ GetHotSpotDirection WRITE SetHotSpotDirection)
    Q_PROPERTY(bool HotSpotIgnoreMargins READ GetHotSpotIgnoreMargins WRITE SetHotSpotIgnoreMargins)
    Q_PROPERTY(int HotSpotSizePercent READ GetHotSpotSizePercent WRITE SetHotSpotSizePercent)
    Q_PROPERTY(int GradientColorAdjustment READ GetGradientColorAdjustment WRITE SetGradientColorAdjustment)
    Q_PROPERTY(Vc::TVcGroupBarGradientPath GradientPath READ GetGradientPath WRITE SetGradientPath)
public:
    enum class TVcFixedPane { fpUpperLeft, fpLowerRight };
    Q_ENUM(TVcFixedPane)
    enum class TVcSplitterStyle { ssStandard, ssGroove, ssBump, ssGroupBar };
    Q_ENUM(TVcSplitterStyle)
    enum class TVcSelectedPane { spUpperLeft, spLowerRight };
    Q_ENUM(TVcSelectedPane)
    enum class TVcHotSpotDirection { hsdMin, hsdMax, hsdBoth };
    Q_ENUM(TVcHotSpotDirection)

    explicit TVcSplitter(QWidget* parent = nullptr);
    ~TVcSplitter() override;

    TVcSplitterPane* UpperLeftPane() const { return upperLeftPane_; }
    TVcSplitterPane* LowerRightPane() const { return lowerRightPane_; }

    TOrientation GetOrientation() const { return orientation_; }
    void SetOrientation(TOrientation value);
    int GetPosition() const { return position_; }
    // Moves the bar (clamped to the margins); the size to return to after a
    // squeeze stays as it was.
    void SetPosition(int value);
    // Moves the bar and remembers the result as the size to return to.
    virtual void RequestPosition(int value);
    int GetMarginMin() const { return marginMin_; }
    void SetMarginMin(int value);
    int GetMarginMax() const { return marginMax_; }
    void SetMarginMax(int value);
    bool GetUsePercent() const { return usePercent_; }
    void SetUsePercent(bool value);
    int GetPercent() const { return percent_; }
    void SetPercent(int value);
    int GetPercentMin() const { return percentMin_; }
    void SetPercentMin(int value);
    int GetPercentMax() const { return percentMax_; }
    void SetPercentMax(int value);
    TVcFixedPane GetFixedPane() const { return fixedPane_; }
    void SetFixedPane(TVcFixedPane value);
    TVcSplitterStyle GetSplitterStyle() const { return splitterStyle_; }
    void SetSplitterStyle(TVcSplitterStyle value);
    int GetSplitterWidth() const { return splitterWidth_; }
    void SetSplitterWidth(int value);
    bool GetRealTimeDrag() const { return realTimeDrag_; }
    void SetRealTimeDrag(bool value) { realTimeDrag_ = value; }
    bool GetLockBar() const { return lockBar_; }
    void SetLockBar(bool value) { lockBar_ = value; }
    TVcSelectedPane GetSelectedPane() const { return selectedPane_; }
    void SetSelectedPane(TVcSelectedPane value) { selectedPane_ = value; }
    TVcPaneData* GetUpperLeft() const { return upperLeft_; }
    void SetUpperLeft(TVcPaneData* value);
    TVcPaneData* GetLowerRight() const { return lowerRight_; }
    void SetLowerRight(TVcPaneData* value);
    bool GetHotSpotVisible() const { return hotSpotVisible_; }
    void SetHotSpotVisible(bool value);
    TColor GetHotSpotColor() const { return hotSpotColor_; }
    void SetHotSpotColor(TColor value);
    TColor GetHotSpotHighlight() const { return hotSpotHighlight_; }
    void SetHotSpotHighlight(TColor value);
    TColor GetHotSpotDotColor() const { return hotSpotDotColor_; }
    void SetHotSpotDotColor(TColor value);
    TColor GetHotSpotFrameColor() const { return hotSpotFrameColor_; }
    void SetHotSpotFrameColor(TColor value);
    TVcHotSpotDirection GetHotSpotDirection() const { return hotSpotDirection_; }
    void SetHotSpotDirection(TVcHotSpotDirection value);
    bool GetHotSpotIgnoreMargins() const { return hotSpotIgnoreMargins_; }
    void SetHotSpotIgnoreMargins(bool value) { hotSpotIgnoreMargins_ = value; }
    int GetHotSpotSizePercent() const { return hotSpotSizePercent_; }
    void SetHotSpotSizePercent(int value);
    int GetGradientColorAdjustment() const { return gradientColorAdjustment_; }
    void SetGradientColorAdjustment(int value);
    TVcGroupBarGradientPath GetGradientPath() const { return gradientPath_; }
    void SetGradientPath(TVcGroupBarGradientPath value);

    // The bar and its hot spot in the splitter's coordinates (empty while a
    // pane is hidden).
    QRect BarRect() const { return barRect_; }
    QRect HotSpotRect() const { return hotSpotRect_; }
    bool HotSpotClosed() const { return hotSpotClosed_; }
    bool HotSpotClosedToMin() const { return hotSpotClosedToMin_; }
    bool HotSpotClosedToMax() const { return hotSpotClosedToMax_; }
    // Where the bar was before the hot spot collapsed a pane.
    int HotSpotPosition() const { return hotSpotPosition_; }
    // Collapses (or restores) a pane as a click on the hot spot does; toMin
    // chooses the way for hsdBoth.
    void ClickHotSpot(bool toMin);
    bool Dragging() const { return dragging_; }
    // The largest Position the margins and the bar leave now.
    int MaximumPosition() const;

    // The layouts set the stored values between these two; Loaded() puts the
    // controls the pane lists name (found in the window by object name) into
    // the panes and remembers Position.
    void BeginLoading();
    void Loaded();
    bool IsLoading() const { return loading_; }

    // "BarSize", "HotSpotClosed", "HotSpotClosedToMin", "HotSpotClosedToMax",
    // "HotSpotPosition", "UpperLeftControls", "LowerRightControls" and the
    // panes' members ("UpperLeft.Color = clWindow"); "PositionMin" and
    // "PositionMax" of older layouts are read and dropped.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const override;

    // The pointer over the bar by its name ("VCSPLIT_HORZ",
    // "VCSPLIT_HORZHOTSPOT", "VCSPLIT_VERT", "VCSPLIT_VERTHOTSPOT"), drawn in
    // code; each splitter makes its four at construction.
    static QCursor SplitterCursor(const char* name);

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender, int NewPos, bool& AllowChange)> OnChanging;
    std::function<void(QObject* Sender)> OnHotSpotClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void UpdateClientMargins() override;

private:
    friend class TVcPaneData;
    friend class TVcSplitterPane;

    // The size along the axis: Width with orHorizontal, Height with orVertical.
    int Size() const;
    int HalfBarSize() const { return Size() - splitterWidth_ / 2; }
    int BorderThickness() const;
    bool BothPanesVisible() const;
    int ClampPosition(int value) const;
    void SetPositionInternal(int value);
    void RememberRequested();
    void UpdateFixedSize();
    void MarginsFromPercent();
    void ReapplyPosition();
    void UpdateLayout();
    void UpdateHotSpotRect();
    // A rectangle from a start and length along the axis, across the client area.
    QRect AxisRect(int start, int length) const;
    // A rectangle from a place along the bar's length and across its thickness.
    QRect BarSpan(int along, int alongLength, int across, int acrossLength) const;
    void NotifyValueChanged();
    int AxisPos(QPoint p) const;
    bool InUpperLeftHalf(QPoint p) const;
    void PaintBar(QPainter& p);
    void PaintHotSpot(QPainter& p);
    QRect BarRectAt(int position) const;
    void ShowDragBar(int position);
    void EndDrag(bool apply, QPoint at);
    void UpdateHover(QPoint p);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TOrientation orientation_ = TOrientation::orHorizontal;
    int position_ = 100;
    int marginMin_ = 0;
    int marginMax_ = 0;
    bool usePercent_ = false;
    int percent_ = 50;
    int percentMin_ = 0;
    int percentMax_ = 100;
    TVcFixedPane fixedPane_ = TVcFixedPane::fpUpperLeft;
    TVcSplitterStyle splitterStyle_ = TVcSplitterStyle::ssStandard;
    int splitterWidth_ = 4;
    bool realTimeDrag_ = false;
    bool lockBar_ = false;
    TVcSelectedPane selectedPane_ = TVcSelectedPane::spUpperLeft;
    bool hotSpotVisible_ = false;
    TColor hotSpotColor_ = clBtnFace;
    TColor hotSpotHighlight_ = clWindow;
    TColor hotSpotDotColor_ = clHighlight;
    TColor hotSpotFrameColor_ = clBtnShadow;
    TVcHotSpotDirection hotSpotDirection_ = TVcHotSpotDirection::hsdMin;
    bool hotSpotIgnoreMargins_ = true;
    int hotSpotSizePercent_ = 40;
    int gradientColorAdjustment_ = 30;
    TVcGroupBarGradientPath gradientPath_ = TVcGroupBarGradientPath::gpTopToBottom;

    TVcSplitterPane* upperLeftPane_ = nullptr;
    TVcSplitterPane* lowerRightPane_ = nullptr;
    TVcPaneData* upperLeft_ = nullptr;
    TVcPaneData* lowerRight_ = nullptr;
    std::vector<std::string> upperLeftNames_;
    std::vector<std::string> lowerRightNames_;

    QRect barRect_;
    QRect hotSpotRect_;
    bool hotSpotClosed_ = false;
    bool hotSpotClosedToMin_ = false;
    bool hotSpotClosedToMax_ = false;
    bool hotSpotPressed_ = false;
    int hotSpotPosition_ = 0;
    int requestedPos_ = 100;
    int fixedSize_ = 100;
    bool reapplying_ = false;
    bool keepPercent_ = false;
    bool loading_ = false;
    bool dragging_ = false;
    int dragStartPos_ = 0;
    int dragOffset_ = 0;
    int lastDrawnPos_ = 0;
    // Where the pointer is over the hot spot: 0 outside, 1 the upper (left)
    // half, 2 the lower (right) half; drawn highlighted while not 0.
    int hotSpotHover_ = 0;
    QPointer<QWidget> dragOverlay_;
    // Over the bar and over its hot spot, horizontal then vertical.
    QCursor cursors_[4];
};

using TVcFixedPane = TVcSplitter::TVcFixedPane;
using TVcSplitterStyle = TVcSplitter::TVcSplitterStyle;
using TVcSelectedPane = TVcSplitter::TVcSelectedPane;
using TVcHotSpotDirection = TVcSplitter::TVcHotSpotDirection;
