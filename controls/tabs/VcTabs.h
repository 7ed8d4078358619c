#pragma once
// TVcCustomTabControl: rows of tabs on any side of the control (top, left,
// bottom, right), with horizontal or vertical text, in standard or reverse
// sequence, in six tab shapes, over a card that holds the page body. Tab
// sizes follow the captions; FixedDimension, the thickness of a row, comes
// out of every layout pass. One row scrolls when its tabs do not fit (a
// scroller at the row's end); MultiLine wraps them into rows instead, the
// current tab's row always nearest the card. Selection asks OnChanging first
// and then fires OnChange and OnPageChange; a click, key or accelerator on a
// tab also fires OnTabClick.
//
// Geometry works in layout coordinates: x runs along the row, y is the depth
// from the outer edge of the tab area towards the card; tab records keep
// their rectangles so, and painting and hit testing map them onto the
// control. Everything is painted into an off-screen image copied once.

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QImage>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QMenu;

// The tab controls' own enumerations, in their stored order.
namespace VcTabs {
Q_NAMESPACE

enum class TVcTabOrientation { toTop, toLeft, toBottom, toRight };
Q_ENUM_NS(TVcTabOrientation)
enum class TVcTabSequence { tsStandard, tsReverse };
Q_ENUM_NS(TVcTabSequence)
enum class TVcTabStyle {
    tsSingleSlant,
    tsDoubleSlant,
    tsCutCorner,
    tsRoundCorners,
    tsBackSlant,
    tsSquareCorners
};
Q_ENUM_NS(TVcTabStyle)
enum class TVcTabImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
Q_ENUM_NS(TVcTabImagePosition)
enum class TVcTabHorzAlignment { haLeft, haCenter, haRight };
Q_ENUM_NS(TVcTabHorzAlignment)
enum class TVcTabVertAlignment { vaTop, vaCenter, vaBottom };
Q_ENUM_NS(TVcTabVertAlignment)
enum class TVcTabTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabled };
Q_ENUM_NS(TVcTabTextStyle)
enum class TVcHotTrackColorSource { htcsTabColor, htcsHotTrackColorProp };
Q_ENUM_NS(TVcHotTrackColorSource)
enum class TVcTabHotTrackStyle { htsTab, htsText, htsTabBar };
Q_ENUM_NS(TVcTabHotTrackStyle)

} // namespace VcTabs

using VcTabs::TVcHotTrackColorSource;
using VcTabs::TVcTabHorzAlignment;
using VcTabs::TVcTabHotTrackStyle;
using VcTabs::TVcTabImagePosition;
using VcTabs::TVcTabOrientation;
using VcTabs::TVcTabSequence;
using VcTabs::TVcTabStyle;
using VcTabs::TVcTabTextStyle;
using VcTabs::TVcTabVertAlignment;

// The exception of the tab and page controls (misuse by the calling code only:
// painting and user input never raise it).
class EVcTabControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One tab as the control sees it; Left..Bottom are layout coordinates.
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
    // Stores a record in place of the one at index, which is freed.
    void SetItem(int index, std::unique_ptr<TVcTabData> item);
    TVcTabData* Add();
    void Clear() { items_.clear(); }
    // A deep copy of another list (layouts included).
    void Assign(const TVcTabDataList& source);

private:
    std::vector<std::unique_ptr<TVcTabData>> items_;
};

// The colours of the tabs; any change repaints the control that owns the set.
class TVcTabColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(TColor HighlightBar READ GetHighlightBar WRITE SetHighlightBar)
    Q_PROPERTY(TColor Shadow READ GetShadow WRITE SetShadow)
    Q_PROPERTY(TColor Unselected READ GetUnselected WRITE SetUnselected)
public:
    using QObject::QObject;
    TColor GetHighlightBar() const { return highlightBar_; }
    void SetHighlightBar(TColor value);
    TColor GetShadow() const { return shadow_; }
    void SetShadow(TColor value);
    TColor GetUnselected() const { return unselected_; }
    void SetUnselected(TColor value);
    void Assign(const TVcTabColors& source);

signals:
    void Changed();

private:
    TColor highlightBar_ = clHighlight;
    TColor shadow_ = clBtnFace;
    TColor unselected_ = clWindow;
};

class TVcTextColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(TColor Disabled READ GetDisabled WRITE SetDisabled)
    Q_PROPERTY(TColor Selected READ GetSelected WRITE SetSelected)
    Q_PROPERTY(TColor Unselected READ GetUnselected WRITE SetUnselected)
public:
    using QObject::QObject;
    TColor GetDisabled() const { return disabled_; }
    void SetDisabled(TColor value);
    TColor GetSelected() const { return selected_; }
    void SetSelected(TColor value);
    TColor GetUnselected() const { return unselected_; }
    void SetUnselected(TColor value);
    void Assign(const TVcTextColors& source);

signals:
    void Changed();

private:
    TColor disabled_ = clGrayText;
    TColor selected_ = clBtnText;
    TColor unselected_ = clBtnText;
};

// Tab regions by mapped rectangle, most recently used first, so that painting
// and hit testing of an unchanged layout make no new regions.
class TVcTabRegionCache {
public:
    // -1 keeps every region; 0 and values below -1 throw EVcTabControlError.
    int GetCapacity() const { return capacity_; }
    void SetCapacity(int value);
    int Count() const { return static_cast<int>(items_.size()); }
    // The cached region of the rectangle (moved to the front), null when none.
    const QRegion* Find(const QRect& rect);
    const QRegion& Add(const QRect& rect, const QRegion& region);
    void Clear() { items_.clear(); }

private:
    void Trim();
    std::list<std::pair<QRect, QRegion>> items_;
    int capacity_ = 1;
};

class TVcTabScroller;
class TVcTabControlCloseButton;
class TVcActiveTabCloseButton;
class TVcTabMenuButton;
class TVcTabDragIndicator;

// A rectangle with right and bottom outside it, as the geometry computes them.
struct TVcLtrb {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    QRect ToRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

class TVcCustomTabControl : public QWidget, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(bool AlignTabs READ GetAlignTabs WRITE SetAlignTabs)
    Q_PROPERTY(bool AllowTabDragging READ GetAllowTabDragging WRITE SetAllowTabDragging)
    Q_PROPERTY(TColor BackgroundColor READ GetBackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(bool BoldCurrentTab READ GetBoldCurrentTab WRITE SetBoldCurrentTab)
    Q_PROPERTY(TColor ButtonColor READ GetButtonColor WRITE SetButtonColor)
    Q_PROPERTY(int CutCornerSize READ GetCutCornerSize WRITE SetCutCornerSize)
    Q_PROPERTY(TColor DragIndicatorColor READ GetDragIndicatorColor WRITE SetDragIndicatorColor)
    Q_PROPERTY(TColor FlatColor READ GetFlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ GetFlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(TColor HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(VcTabs::TVcHotTrackColorSource HotTrackColorSource READ GetHotTrackColorSource WRITE
            SetHotTrackColorSource)
    Q_PROPERTY(
        Vc::TVcHotTrackColorType HotTrackColorType READ GetHotTrackColorType WRITE SetHotTrackColorType)
    Q_PROPERTY(VcTabs::TVcTabHotTrackStyle HotTrackStyle READ GetHotTrackStyle WRITE SetHotTrackStyle)
    Q_PROPERTY(VcTabs::TVcTabHorzAlignment ImageAlignment READ GetImageAlignment WRITE SetImageAlignment)
    Q_PROPERTY(VcTabs::TVcTabVertAlignment ImageAlignmentVertical READ GetImageAlignmentVertical WRITE
            SetImageAlignmentVertical)
    Q_PROPERTY(int ImageMargin READ GetImageMargin WRITE SetImageMargin)
    Q_PROPERTY(VcTabs::TVcTabImagePosition ImagePosition READ GetImagePosition WRITE SetImagePosition)
    Q_PROPERTY(TImageList* Images READ GetImages WRITE SetImages)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(bool MultiLine READ GetMultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool ParentBackgroundColor READ GetParentBackgroundColor WRITE SetParentBackgroundColor)
    Q_PROPERTY(int RowIndent READ GetRowIndent WRITE SetRowIndent)
    Q_PROPERTY(int RowOverlap READ GetRowOverlap WRITE SetRowOverlap)
    Q_PROPERTY(bool ShowCardFrame READ GetShowCardFrame WRITE SetShowCardFrame)
    Q_PROPERTY(bool ShowCloseButton READ GetShowCloseButton WRITE SetShowCloseButton)
    Q_PROPERTY(bool ShowCloseButtonOnActiveTab READ GetShowCloseButtonOnActiveTab WRITE
            SetShowCloseButtonOnActiveTab)
    Q_PROPERTY(bool ShowFocusRect READ GetShowFocusRect WRITE SetShowFocusRect)
    Q_PROPERTY(bool ShowFullFrame READ GetShowFullFrame WRITE SetShowFullFrame)
    Q_PROPERTY(bool ShowMenuButton READ GetShowMenuButton WRITE SetShowMenuButton)
    Q_PROPERTY(bool ShowShadow READ GetShowShadow WRITE SetShowShadow)
    Q_PROPERTY(bool SoftCorners READ GetSoftCorners WRITE SetSoftCorners)
    Q_PROPERTY(bool SortTabMenu READ GetSortTabMenu WRITE SetSortTabMenu)
    Q_PROPERTY(TVcTabColors* TabColors READ GetTabColors WRITE SetTabColors)
    Q_PROPERTY(int TabHeight READ GetTabHeight WRITE SetTabHeight)
    Q_PROPERTY(bool TabHints READ GetTabHints WRITE SetTabHints)
    Q_PROPERTY(int TabIndex READ GetTabIndex WRITE SetTabIndex)
    Q_PROPERTY(VcTabs::TVcTabOrientation TabOrientation READ GetTabOrientation WRITE SetTabOrientation)
    Q_PROPERTY(int TabOverlap READ GetTabOverlap WRITE SetTabOverlap)
    Q_PROPERTY(VcTabs::TVcTabSequence TabSequence READ GetTabSequence WRITE SetTabSequence)
    Q_PROPERTY(VcTabs::TVcTabStyle TabStyle READ GetTabStyle WRITE SetTabStyle)
    Q_PROPERTY(int TabWidth READ GetTabWidth WRITE SetTabWidth)
    Q_PROPERTY(VcTabs::TVcTabHorzAlignment TextAlignment READ GetTextAlignment WRITE SetTextAlignment)
    Q_PROPERTY(VcTabs::TVcTabVertAlignment TextAlignmentVertical READ GetTextAlignmentVertical WRITE
            SetTextAlignmentVertical)
    Q_PROPERTY(TVcTextColors* TextColors READ GetTextColors WRITE SetTextColors)
    Q_PROPERTY(Vc::TOrientation TextOrientation READ GetTextOrientation WRITE SetTextOrientation)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
    Q_PROPERTY(bool UseColoredTabs READ GetUseColoredTabs WRITE SetUseColoredTabs)
    Q_PROPERTY(bool UseGradients READ GetUseGradients WRITE SetUseGradients)
public:
    explicit TVcCustomTabControl(QWidget* parent = nullptr);
    ~TVcCustomTabControl() override;

    TVcTabDataList& Tabs() { return tabs_; }
    const TVcTabDataList& Tabs() const { return tabs_; }
    // Call after changing the tab list: marks the layout dirty and repaints.
    virtual void TabsChanged();

    // A window layout is being read: setters only store (BeginLoading), then
    // Loaded finishes the set-up.
    void BeginLoading() { loading_ = true; }
    virtual void Loaded();
    bool IsLoading() const { return loading_; }

    // ---- published properties ----
    bool GetAlignTabs() const { return alignTabs_; }
    virtual void SetAlignTabs(bool value);
    bool GetAllowTabDragging() const { return allowTabDragging_; }
    void SetAllowTabDragging(bool value) { allowTabDragging_ = value; }
    TColor GetBackgroundColor() const;
    virtual void SetBackgroundColor(TColor value);
    bool GetBoldCurrentTab() const { return boldCurrentTab_; }
    virtual void SetBoldCurrentTab(bool value);
    TColor GetButtonColor() const { return buttonColor_; }
    virtual void SetButtonColor(TColor value);
    int GetCutCornerSize() const { return cutCornerSize_; }
    virtual void SetCutCornerSize(int value);
    TColor GetDragIndicatorColor() const { return dragIndicatorColor_; }
    void SetDragIndicatorColor(TColor value) { dragIndicatorColor_ = value; }
    TColor GetFlatColor() const { return flatColor_; }
    virtual void SetFlatColor(TColor value);
    int GetFlatColorAdjustment() const { return flatColorAdjustment_; }
    virtual void SetFlatColorAdjustment(int value);
    bool GetHotTrack() const { return hotTrack_; }
    virtual void SetHotTrack(bool value);
    TColor GetHotTrackColor() const { return hotTrackColor_; }
    virtual void SetHotTrackColor(TColor value);
    TVcHotTrackColorSource GetHotTrackColorSource() const { return hotTrackColorSource_; }
    virtual void SetHotTrackColorSource(TVcHotTrackColorSource value);
    TVcHotTrackColorType GetHotTrackColorType() const { return hotTrackColorType_; }
    virtual void SetHotTrackColorType(TVcHotTrackColorType value);
    TVcTabHotTrackStyle GetHotTrackStyle() const { return hotTrackStyle_; }
    virtual void SetHotTrackStyle(TVcTabHotTrackStyle value);
    TVcTabHorzAlignment GetImageAlignment() const { return imageAlignment_; }
    virtual void SetImageAlignment(TVcTabHorzAlignment value);
    TVcTabVertAlignment GetImageAlignmentVertical() const { return imageAlignmentVertical_; }
    virtual void SetImageAlignmentVertical(TVcTabVertAlignment value);
    int GetImageMargin() const { return imageMargin_; }
    virtual void SetImageMargin(int value);
    TVcTabImagePosition GetImagePosition() const { return imagePosition_; }
    virtual void SetImagePosition(TVcTabImagePosition value);
    TImageList* GetImages() const { return images_; }
    virtual void SetImages(TImageList* value);
    int GetMargin() const { return margin_; }
    virtual void SetMargin(int value);
    bool GetMultiLine() const { return multiLine_; }
    virtual void SetMultiLine(bool value);
    bool GetParentBackgroundColor() const { return parentBackgroundColor_; }
    virtual void SetParentBackgroundColor(bool value);
    int GetRowIndent() const { return rowIndent_; }
    virtual void SetRowIndent(int value);
    int GetRowOverlap() const { return rowOverlap_; }
    virtual void SetRowOverlap(int value);
    bool GetShowCardFrame() const { return showCardFrame_; }
    virtual void SetShowCardFrame(bool value);
    bool GetShowCloseButton() const { return showCloseButton_; }
    virtual void SetShowCloseButton(bool value);
    bool GetShowCloseButtonOnActiveTab() const { return showCloseButtonOnActiveTab_; }
    virtual void SetShowCloseButtonOnActiveTab(bool value);
    bool GetShowFocusRect() const { return showFocusRect_; }
    virtual void SetShowFocusRect(bool value);
    // Turning it off also turns ShowShadow off.
    bool GetShowFullFrame() const { return showFullFrame_; }
    virtual void SetShowFullFrame(bool value);
    bool GetShowMenuButton() const { return showMenuButton_; }
    virtual void SetShowMenuButton(bool value);
    // Turning it on also turns ShowFullFrame on.
    bool GetShowShadow() const { return showShadow_; }
    virtual void SetShowShadow(bool value);
    bool GetSoftCorners() const { return softCorners_; }
    virtual void SetSoftCorners(bool value);
    bool GetSortTabMenu() const { return sortTabMenu_; }
    void SetSortTabMenu(bool value) { sortTabMenu_ = value; }
    TVcTabColors* GetTabColors() const { return tabColors_; }
    virtual void SetTabColors(TVcTabColors* value);
    int GetTabHeight() const { return tabHeight_; }
    virtual void SetTabHeight(int value);
    bool GetTabHints() const { return tabHints_; }
    virtual void SetTabHints(bool value);
    int GetTabIndex() const { return tabIndex_; }
    // Outside the tabs gives -1; a valid tab must be visible and enabled and
    // OnChanging must allow it.
    virtual void SetTabIndex(int value);
    TVcTabOrientation GetTabOrientation() const { return tabOrientation_; }
    virtual void SetTabOrientation(TVcTabOrientation value);
    int GetTabOverlap() const { return tabOverlap_; }
    virtual void SetTabOverlap(int value);
    TVcTabSequence GetTabSequence() const { return tabSequence_; }
    virtual void SetTabSequence(TVcTabSequence value);
    TVcTabStyle GetTabStyle() const { return tabStyle_; }
    virtual void SetTabStyle(TVcTabStyle value);
    // 0: automatic; with tabs left or right TabWidth is the row's thickness.
    int GetTabWidth() const { return tabWidth_; }
    virtual void SetTabWidth(int value);
    TVcTabHorzAlignment GetTextAlignment() const { return textAlignment_; }
    virtual void SetTextAlignment(TVcTabHorzAlignment value);
    TVcTabVertAlignment GetTextAlignmentVertical() const { return textAlignmentVertical_; }
    virtual void SetTextAlignmentVertical(TVcTabVertAlignment value);
    TVcTextColors* GetTextColors() const { return textColors_; }
    virtual void SetTextColors(TVcTextColors* value);
    TOrientation GetTextOrientation() const { return textOrientation_; }
    virtual void SetTextOrientation(TOrientation value);
    bool GetTransparent() const { return transparent_; }
    virtual void SetTransparent(bool value);
    bool GetUseColoredTabs() const { return useColoredTabs_; }
    virtual void SetUseColoredTabs(bool value);
    bool GetUseGradients() const { return useGradients_; }
    virtual void SetUseGradients(bool value);

    // The framework's Color (the card and the current tab).
    TColor GetColor() const { return color_; }
    virtual void SetColor(TColor value);
    // Draws the card, the page body, under the tabs (not published).
    bool GetShowCard() const { return showCard_; }
    virtual void SetShowCard(bool value);
    int GetRegionCacheCapacity() const { return regionCache_.GetCapacity(); }
    void SetRegionCacheCapacity(int value);
    const TVcTabRegionCache& RegionCache() const { return regionCache_; }

    // "FixedDimension" (always stored) and the colour sets' members
    // ("TabColors.Shadow = clRed").
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const override;
    // BackgroundColor is stored only while ParentBackgroundColor is off.
    bool StoresProperty(std::string_view name) const override;

    // ---- layout ----
    // The thickness of a row, as the last layout pass computed it.
    int GetFixedDimension() const;
    // A stored value, replaced by the next layout pass.
    void SetFixedDimension(int value) { fixedDimension_ = value; }
    int RowCount() const;
    int FirstShownTab() const;
    bool ScrollerNeeded() const;
    // Whether a tab is on screen (visible and not scrolled away).
    bool IsTabShown(int index) const;
    // Where the pages go: the card's inside.
    QRect ClientRect() const;
    // The tab area, with right and bottom outside it.
    QRect TabAreaRect() const;
    // The tab under a point, -1 when none.
    int TabAtPos(const QPoint& pos) const;
    // A tab's outline in control coordinates (empty for a hidden tab).
    QPolygon TabPolygon(int index) const;
    // A tab's bounding rectangle in control coordinates (empty when not shown).
    QRect TabRect(int index) const;
    // The card of a row (0: the page body), with right and bottom outside it.
    QRect CardRect(int row) const;
    // One step of the row: forward shows the next tab at the row's end.
    void ScrollTabs(bool forward);
    int HotTabIndex() const { return hotIndex_; }

    // The auxiliary controls, null until first needed.
    TVcTabScroller* Scroller() const { return scroller_; }
    TVcTabControlCloseButton* CloseButton() const { return closeButton_; }
    TVcActiveTabCloseButton* ActiveTabCloseButton() const { return activeCloseButton_; }
    TVcTabMenuButton* MenuButton() const { return menuButton_; }
    // The timers of hot tracking (60 ms) and of scrolling while dragging a tab.
    const QTimer& HotTrackTimer() const { return hotTimer_; }
    const QTimer& DragScrollTimer() const { return dragTimer_; }
    bool IsDraggingTab() const { return dragging_; }
    TVcTabDragIndicator* DragIndicator() const { return dragIndicator_; }
    // The target tab the drag indicator marks, -1 when none.
    int DragTargetTab() const { return dragTarget_; }

    // The close buttons' action: asks OnClose, closes the current tab when allowed.
    void DoClose();
    // Selects the tab whose accelerator is the key's character (Alt+key); false when none.
    bool SelectAccelerator(QChar key);
    // Selects a tab as the user does (OnChanging, then OnTabClick when it became current).
    void ClickTab(int index);
    // Runs a user-facing action: an exception of a handler never leaves a Qt event.
    template<class F> void Guarded(F&& action);
    // The frame colour of tabs, cards and buttons: FlatColor adjusted by FlatColorAdjustment.
    TColor LineColor() const;

    std::function<void(QObject* Sender, int NewIndex, bool& AllowChange)> OnChanging;
    TNotifyEvent OnChange;
    TNotifyEvent OnPageChange;
    TNotifyEvent OnTabClick;
    std::function<void(QObject* Sender, bool& AllowClose)> OnClose;
    std::function<void(QObject* Sender, int OldIndex, int NewIndex)> OnTabOrderChange;
    TNotifyEvent OnScrolledTabs;
    std::function<void(QObject* Sender, int ATabIndex, TVcTabTextStyle AStyle, TColor& AColor, bool& Handled)>
        OnGetTextColor;
    std::function<void(QObject* Sender, QPainter& ACanvas, const QRect& ARect, bool& Handled)>
        OnPaintBackground;
    std::function<void(QObject* Sender, QPainter& ACanvas, int ATabIndex, const QRect& ARect, bool& Handled)>
        OnPaintTabBackground;
    std::function<void(QObject* Sender, QPainter& ACanvas, int ARow, const QRect& ARect, bool& Handled)>
        OnPaintCardBackground;

signals:
    // The current tab changed (for accessibility and owners).
    void CurrentTabChanged(int index);

protected:
    // Whether tab index may become current: visible and enabled, then OnChanging.
    virtual bool CanSelectTab(int index);
    // The selection as the control's own change (no OnChanging).
    void SetTabIndexInternally(int value);
    // Only stores the index (the tabs were rebuilt around the same selection).
    void StoreTabIndex(int value);
    virtual void DoChange();
    virtual void DoPageChange();
    virtual void DoTabClick();
    virtual void DoScrolledTabs();
    virtual void DoPaintCardBackground(QPainter& p, int row, const QRect& rect, bool& handled);
    // Empty here; the page control frees its active page.
    virtual void CloseCurrentTab() { }
    // Empty here; the page control moves its active page.
    virtual void MoveCurrentTab(int /*index*/) { }
    // Marks the layout dirty and repaints.
    void Invalidate();
    // The children (pages) follow the client rectangle.
    virtual void ClientRectChanged() { }
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TVcTabScroller;
    friend class TVcTabButtonBase;
    friend class TVcActiveTabCloseButton;
    friend class TVcTabMenuButton;

    // Geometry (VcTabLayout.cpp).
    bool Side() const;
    bool Boxy() const;
    bool Standard() const { return tabSequence_ == TVcTabSequence::tsStandard; }
    QFont TabFont(bool bold) const;
    QSize TextExtent(const QString& caption, bool bold) const;
    QSize BaseSize() const;
    QSize ContentSize(const TVcTabData& tab) const;
    QSize TabSize(QSize content) const;
    int Overlap(int d) const;
    int TabAreaDepth() const;
    TVcLtrb TabArea() const;
    int RowLength() const;
    int SmallButtonA() const;
    int ButtonLength() const; // B1
    int ButtonThickness() const; // B2
    int ButtonsLength() const; // close and menu buttons shown, each B1 + 2
    void CalcTabLayout() const;
    int CountRows(const std::vector<int>& lengths) const;
    void AlignRows(int available) const;
    void RotateRows(int currentRow) const;
    void UpdateLayout() const;
    void RepairSelection();
    int ScrollOffset() const;
    QPoint MapPoint(int x, int y) const;
    TVcLtrb LayoutRect(int index) const;
    TVcLtrb MappedRect(int index) const;
    std::vector<QPoint> ShapePoints(int index) const;
    const QRegion* TabRegion(int index) const;
    bool FollowSelection(int index);
    void PlaceButtons();
    int FirstVisibleTab() const;
    int LastVisibleTab() const;

    // Painting (VcTabPaint.cpp).
    void PaintTabs(QPainter& p, const QRect& clip);
    void PaintTab(QPainter& p, int index, const QRect& clip);
    void PaintTabBackground(QPainter& p, int index, const QRect& r);
    void PaintTabContent(QPainter& p, int index, const QRect& r);
    void PaintCard(QPainter& p, int row);
    QRect ContentRect(int index, const QRect& r) const;
    void DrawCaption(QPainter& p, const TVcTabData& tab, const QRect& area, bool bold);
    void RecordOutline(std::vector<int>& commands, const std::vector<QPoint>& points) const;
    void ReplayLines(QPainter& p, const std::vector<int>& commands);
    QImage ParentImage() const;

    // Input.
    void StartHotTracking(int index);
    void EndHotTracking();
    void HotTrackTick();
    bool SelectKeyStep(int step);
    void SelectEnd(bool home);
    void UpdateDrag(const QPoint& pos);
    void EndDrag(bool drop, const QPoint& pos);
    void DragScrollTick();
    void UpdateButtons();
    void UpdateAccelerators();
    void UseOutlineFont();
    void CheckClientRect();
    void ScrollerUpRight();
    void ScrollerDownLeft();

    TVcTabDataList tabs_;
    int tabIndex_ = -1;
    bool alignTabs_ = false;
    bool allowTabDragging_ = false;
    TColor backgroundColor_ = clBtnFace;
    bool boldCurrentTab_ = false;
    TColor buttonColor_ = clBtnFace;
    int cutCornerSize_ = 6;
    TColor dragIndicatorColor_ = 0x505050;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 0;
    bool hotTrack_ = true;
    TColor hotTrackColor_ = 0x149BF0;
    TVcHotTrackColorSource hotTrackColorSource_ = TVcHotTrackColorSource::htcsTabColor;
    TVcHotTrackColorType hotTrackColorType_ = TVcHotTrackColorType::htctActual;
    TVcTabHotTrackStyle hotTrackStyle_ = TVcTabHotTrackStyle::htsTab;
    TVcTabHorzAlignment imageAlignment_ = TVcTabHorzAlignment::haCenter;
    TVcTabVertAlignment imageAlignmentVertical_ = TVcTabVertAlignment::vaCenter;
    int imageMargin_ = 2;
    TVcTabImagePosition imagePosition_ = TVcTabImagePosition::ipLeft;
    QPointer<TImageList> images_;
    int margin_ = 0;
    bool multiLine_ = false;
    bool parentBackgroundColor_ = true;
    int rowIndent_ = 5;
    int rowOverlap_ = 5;
    bool showCardFrame_ = true;
    bool showCloseButton_ = false;
    bool showCloseButtonOnActiveTab_ = false;
    bool showFocusRect_ = true;
    bool showFullFrame_ = true;
    bool showMenuButton_ = false;
    bool showShadow_ = true;
    bool softCorners_ = false;
    bool sortTabMenu_ = true;
    TVcTabColors* tabColors_ = nullptr;
    int tabHeight_ = 0;
    bool tabHints_ = false;
    TVcTabOrientation tabOrientation_ = TVcTabOrientation::toTop;
    int tabOverlap_ = -1;
    TVcTabSequence tabSequence_ = TVcTabSequence::tsStandard;
    TVcTabStyle tabStyle_ = TVcTabStyle::tsSingleSlant;
    int tabWidth_ = 0;
    TVcTabHorzAlignment textAlignment_ = TVcTabHorzAlignment::haCenter;
    TVcTabVertAlignment textAlignmentVertical_ = TVcTabVertAlignment::vaCenter;
    TVcTextColors* textColors_ = nullptr;
    TOrientation textOrientation_ = TOrientation::orHorizontal;
    bool transparent_ = false;
    bool useColoredTabs_ = false;
    bool useGradients_ = true;
    TColor color_ = clBtnFace;
    bool showCard_ = true;

    bool loading_ = false;
    bool ownChange_ = false;
    mutable int fixedDimension_ = 0;
    mutable int rowCount_ = 1;
    mutable int firstShown_ = -1;
    mutable bool layoutDirty_ = true;
    mutable QSize layoutSize_;
    mutable bool scrollerNeeded_ = false;
    mutable bool repairPending_ = false;
    mutable TVcTabRegionCache regionCache_;
    mutable std::vector<int> rowTops_;
    QRect lastClientRect_;
    QImage bitmap_;
    QString savedHint_;
    bool hintSaved_ = false;
    int hotIndex_ = -1;
    int pressedIndex_ = -1;
    QTimer hotTimer_;
    bool dragging_ = false;
    int dragTarget_ = -1;
    QPoint dragPos_;
    QTimer dragTimer_;
    TVcTabScroller* scroller_ = nullptr;
    TVcTabControlCloseButton* closeButton_ = nullptr;
    TVcActiveTabCloseButton* activeCloseButton_ = nullptr;
    TVcTabMenuButton* menuButton_ = nullptr;
    TVcTabDragIndicator* dragIndicator_ = nullptr;
    std::vector<QObject*> accelerators_;
};

// Tells a screen reader which page tab became current.
void NotifyAccessibleTabSelected(TVcCustomTabControl* control, int index);

// Reports an exception a handler raised inside a Qt event (it goes no further).
void ReportTabHandlerError(const std::exception& error);

template<class F> void TVcCustomTabControl::Guarded(F&& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ReportTabHandlerError(error);
    }
}
