#pragma once
// TVcCustomTreeView and TVcCustomListView: the tree and list views the shell
// tree and the shell list stand on. Both are QTreeViews (the list one level
// deep, without root decoration) and share TVcCustomItemView: the library's
// frame of the control (style, hot tracking, sides, colours, frame
// controller), the colour that follows the state (normal, focused,
// disabled), and a context menu per node or row whose event may replace the
// menu. The list adds the header's sort display, sorting by a header click
// and a last column that fills the width left; the tree adds its item
// height, the frame around the selected node while unfocused, and loading
// and saving its nodes as indented lines.
//
// The classic drawing is built: no visual style is ever active here, so a
// visible frame is always the library's.

#include "controls/drawing/VcControlFrame.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcTypes.h"

#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>
#include <stdexcept>

class QLabel;

// The tree view's misuse ("Invalid level (%d) for item "%s"").
class ETreeViewError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TVcCustomItemView : public QTreeView, public IVcStoredEntries, public TVcControlFrame {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(TColor DisabledColor READ GetDisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor FocusColor READ GetFocusColor WRITE SetFocusColor)
    VC_CONTROL_FRAME_PROPERTIES
    Q_PROPERTY(QMenu* PopupMenu READ GetPopupMenu WRITE SetPopupMenu)
public:
    explicit TVcCustomItemView(QWidget* parent = nullptr);
    ~TVcCustomItemView() override;

    using QAbstractItemView::edit;

    // The colour when neither focused nor disabled.
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    TColor GetDisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor value);
    TColor GetFocusColor() const { return focusColor_; }
    void SetFocusColor(TColor value);
    // The control's own context menu: offered to the node and row menu
    // events first, and shown on the background.
    QMenu* GetPopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* value);
    // A node's or row's caption is being edited.
    bool IsEditingLabel() const { return state() == EditingState; }
    // The colour shown now.
    TColor CurrentColor() const;
    // The frame style and colour drawn now (hot while hot tracking and
    // focused or under the mouse).
    TFrameStyle CurrentFrameStyle() const;
    // Retired names still read from old layouts: "FrameFlat" (into
    // FrameHotTrack), "FrameFocusStyle" (into FrameHotStyle), "FrameFlatStyle"
    // (ignored).
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // A frame setting the frame controller manages is not stored; FocusColor
    // only when it differs from Color.
    bool StoresProperty(std::string_view name) const override;

    // A layout is being read: turning FrameHotTrack on keeps the sides read.
    void BeginLoading() { loading_ = true; }
    virtual void Loaded();
    bool IsLoading() const { return loading_; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void UpdateColors();
    void UpdateFrame(bool viaMouse, bool hot);
    // Our frame takes the place of the view's own and its band is kept free
    // of the viewport.
    void FrameVisibleChanged() override;
    void FrameSidesChanged() override;
    bool FrameHotTrackSetsAllSides() const override { return !loading_; }
    // The context menu of what lies at `pos` (viewport coordinates), or of
    // the current item when it comes from the keyboard.
    virtual void ContextMenuAt(const QPoint& pos, bool fromKeyboard) = 0;
    // Shows a menu (when there is one) at a viewport position.
    void PopupMenuAt(QMenu* menu, const QPoint& pos);
    // Enter the control takes before a window's default button: while a
    // caption is edited, it ends the editing. A control that opens something
    // with Enter wants it then too.
    virtual bool WantsEnter() const { return IsEditingLabel(); }

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyFrameMargins();

    QPointer<QMenu> popupMenu_;

    TColor color_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor focusColor_ = clWindow;
    bool mouseOver_ = false;
    bool loading_ = false;
};

class TVcCustomTreeView : public TVcCustomItemView {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ GetItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool AutoExpand READ GetAutoExpand WRITE SetAutoExpand)
    Q_PROPERTY(bool SelectOnExpandCollapse READ GetSelectOnExpandCollapse WRITE SetSelectOnExpandCollapse)
    Q_PROPERTY(bool HideSelection READ GetHideSelection WRITE SetHideSelection)
public:
    explicit TVcCustomTreeView(QWidget* parent = nullptr);

    // 0: the style's height; below 1 stored as 0.
    int GetItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    // Expands the node that gets selected (and collapses the one left).
    bool GetAutoExpand() const { return autoExpand_; }
    void SetAutoExpand(bool value);
    // Selects a node when it is expanded or collapsed. Either option clears
    // the other.
    bool GetSelectOnExpandCollapse() const { return selectOnExpandCollapse_; }
    void SetSelectOnExpandCollapse(bool value);
    // Off: the selected node stays framed while the tree has no focus.
    bool GetHideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    // The pen of that frame.
    TColor GetSelectionPenColor() const { return selectionPenColor_; }
    void SetSelectionPenColor(TColor value);

    // The nodes of the tree's own model (the shell tree has a model of its
    // own and none of these).
    QStandardItemModel* Items() const { return items_; }
    // One line a node: as many leading tabs or spaces as its level, then its
    // text. A line more than one level deeper than the one before throws
    // ETreeViewError.
    void LoadFromStrings(const QStringList& lines);
    QStringList SaveToStrings() const;

    // Sender, node, position (viewport), menu (the control's PopupMenu; may
    // be replaced or set to null).
    std::function<void(QObject* Sender, const QModelIndex& Node, const QPoint& Position, QMenu*& Menu)>
        OnNodeContextMenu;

protected:
    void ContextMenuAt(const QPoint& pos, bool fromKeyboard) override;
    // After OnNodeContextMenu: the node's own menu; true when it takes the
    // place of the menu the event left.
    virtual bool ShowNodeMenu(const QModelIndex& node, const QPoint& pos);
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ApplyItemHeight();

    int itemHeight_ = 0;
    bool autoExpand_ = false;
    bool selectOnExpandCollapse_ = false;
    bool hideSelection_ = true;
    TColor selectionPenColor_ = clBtnShadow;
    QStandardItemModel* items_;
};

class TVcCustomListView : public TVcCustomItemView {
    Q_OBJECT
    Q_PROPERTY(TVcLVHeaderSortDisplayMode HeaderSortDisplayMode READ GetHeaderSortDisplayMode WRITE
            SetHeaderSortDisplayMode)
    Q_PROPERTY(bool SortOnColumnClick READ GetSortOnColumnClick WRITE SetSortOnColumnClick)
    Q_PROPERTY(bool FillLastColumn READ GetFillLastColumn WRITE SetFillLastColumn)
    Q_PROPERTY(TViewStyle ViewStyle READ GetViewStyle WRITE SetViewStyle)
    Q_PROPERTY(bool ShowItemHints READ GetShowItemHints WRITE SetShowItemHints)
    Q_PROPERTY(bool Checkboxes READ GetCheckboxes WRITE SetCheckboxes)
public:
    enum class TVcLVHeaderSortDisplayMode { hsdmNone, hsdmLeftAlign, hsdmRightOfText, hsdmRightAlign };
    Q_ENUM(TVcLVHeaderSortDisplayMode)
    // Icons and small icons show the rows as the list does, with icons of
    // their size; only the report style shows the columns and the header.
    enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    Q_ENUM(TViewStyle)

    explicit TVcCustomListView(QWidget* parent = nullptr);

    TVcLVHeaderSortDisplayMode GetHeaderSortDisplayMode() const { return sortDisplayMode_; }
    void SetHeaderSortDisplayMode(TVcLVHeaderSortDisplayMode value);
    // The column the header marks as sorted (-1 none) and its direction.
    int GetSortColumn() const { return sortColumn_; }
    void SetSortColumn(int value);
    bool GetSortDescending() const { return sortDescending_; }
    void SetSortDescending(bool value);
    bool GetSortOnColumnClick() const { return sortOnColumnClick_; }
    void SetSortOnColumnClick(bool value) { sortOnColumnClick_ = value; }
    bool GetFillLastColumn() const { return fillLastColumn_; }
    void SetFillLastColumn(bool value);
    TViewStyle GetViewStyle() const { return viewStyle_; }
    virtual void SetViewStyle(TViewStyle value);
    // The caption of the row under the mouse in a hint window at its label.
    bool GetShowItemHints() const { return showItemHints_; }
    void SetShowItemHints(bool value);
    // A check box in front of each row of the own model.
    bool GetCheckboxes() const { return checkboxes_; }
    void SetCheckboxes(bool value);
    // Off: the header's items are the OnDrawHeaderItem event's to draw
    // (while HeaderSortDisplayMode has them drawn here).
    bool GetDrawHeaderSort() const { return drawHeaderSort_; }
    void SetDrawHeaderSort(bool value);
    // The item hint's window (null until a hint was shown).
    QWidget* ItemHintWindow() const;

    // The rows of the list's own model, one column a cell (the shell list
    // has a model of its own and none of these).
    QStandardItemModel* Items() const { return items_; }

    // Where a header item's sort arrow and text go (header coordinates);
    // the arrow rectangle is empty when none is drawn.
    struct THeaderItemLayout {
        QRect arrow;
        QRect text;
    };
    THeaderItemLayout HeaderItemLayout(int column, const QRect& item, const QFontMetrics& metrics) const;

    // The width the last column takes: the client width less the other
    // columns, at least 5; -1 (left as it is) when the others fill the
    // client already. Without rows the vertical bar's width is kept free.
    static int LastColumnWidth(int clientWidth, int otherColumns, bool hasRows, int scrollBarWidth);
    // In the report style the last column (with FillLastColumn); in the
    // others column 0, the only one shown, fills the list's width.
    void FitLastColumn();

    // Sender, row, position (viewport, may be moved), menu (the control's
    // PopupMenu; may be replaced or set to null).
    std::function<void(QObject* Sender, const QModelIndex& Item, QPoint& Position, QMenu*& Menu)>
        OnItemContextMenu;
    std::function<void(QObject* Sender, int Column)> OnColumnClick;
    // A row's check box changed.
    std::function<void(QObject* Sender, const QModelIndex& Item)> OnItemChecked;
    // Sender, canvas, column, the item's content rectangle (header coordinates).
    std::function<void(QObject* Sender, QPainter& Canvas, int Index, const QRect& Rect)> OnDrawHeaderItem;

protected:
    void ContextMenuAt(const QPoint& pos, bool fromKeyboard) override;
    virtual bool ShowItemMenu(const QModelIndex& item, const QPoint& pos);
    // The hint of a row: its caption, to be adjusted.
    virtual void GetItemHint(const QModelIndex& item, QString& hint);
    // Asked before a row's check box changes; false keeps it as it is.
    virtual bool CanChangeCheckState(const QModelIndex& item, bool checked);
    // A header click (after sorting by it when SortOnColumnClick).
    virtual void ColClick(int column);
    // Sorts the own model's rows by a column's text (letter case ignored,
    // empty texts last).
    void SortByText(int column, bool descending);
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class TVcListHeader;
    friend class TVcListItems;
    // Shows the hint of the row at a viewport position, or hides it.
    void UpdateItemHint(const QPoint& pos);
    void HideItemHint();
    void ApplyViewStyle();

    TVcLVHeaderSortDisplayMode sortDisplayMode_ = TVcLVHeaderSortDisplayMode::hsdmRightOfText;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    bool sortOnColumnClick_ = false;
    int lastSorted_ = -1;
    bool fillLastColumn_ = true;
    TViewStyle viewStyle_ = TViewStyle::vsReport;
    // Column 0's width in the report style while another style shows.
    int reportColumnWidth_ = -1;
    bool showItemHints_ = false;
    bool checkboxes_ = false;
    bool drawHeaderSort_ = true;
    QLabel* hintWindow_ = nullptr;
    QStandardItemModel* items_;
};
