#pragma once
// TVcToolbar: a panel that lays its child controls out in rows (or columns) in
// an order of its own (ToolbarControls: children in the order they were
// added), wraps them when they do not fit, grows to the rows it needs, and
// hands its button size, caption and layout settings down to its tool
// buttons. TVcSpacer separates groups of buttons, optionally as a groove.

#include "controls/drawing/ImageList.h"
#include "controls/panels/VcPanels.h"

#include <QPointer>

#include <vector>

enum class TVcToolbarTextOptions { ttoNoTextLabels, ttoShowTextLabels, ttoSelectiveTextOnRight, ttoCustom };

class TVcToolbar : public TVcCustomPanel {
    Q_OBJECT
public:
    explicit TVcToolbar(QWidget* parent = nullptr);

    bool GetAutoResize() const { return autoResize_; }
    void SetAutoResize(bool value);
    TOrientation GetOrientation() const { return orientation_; }
    void SetOrientation(TOrientation value);
    int GetRowHeight() const { return rowHeight_; }
    void SetRowHeight(int value);
    int GetMargin() const { return margin_; }
    void SetMargin(int value);
    int GetTopMargin() const { return topMargin_; }
    void SetTopMargin(int value);
    bool GetWrapControls() const { return wrapControls_; }
    void SetWrapControls(bool value);

    bool GetShowButtonCaptions() const { return showButtonCaptions_; }
    void SetShowButtonCaptions(bool value);
    TButtonLayout GetButtonLayout() const { return buttonLayout_; }
    void SetButtonLayout(TButtonLayout value);
    int GetButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    int GetButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int value);
    TVcToolbarTextOptions GetTextOptions() const { return textOptions_; }
    void SetTextOptions(TVcToolbarTextOptions value);

    // The image list of tool buttons that have none of their own.
    TImageList* GetImages() const { return images_; }
    void SetImages(TImageList* value);

    // The controls in layout order; a child joins at the end when it is added.
    std::vector<QWidget*> ToolbarControls() const;
    // Moves a listed control to another place in the order.
    void MoveControl(QWidget* control, int index);
    // Lays the listed controls out now (it also happens on every change).
    void PositionControls();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void DrawCaption(QPainter& p, QRect rect) override;

private:
    void ChildAdded(QWidget* child);
    void SetButtonSize(int width, int height, bool showCaptions);
    void NotifyButtons();
    void RequestLayout();

    bool autoResize_ = true;
    TOrientation orientation_ = TOrientation::orHorizontal;
    int rowHeight_ = 25;
    int margin_ = 4;
    int topMargin_ = 2;
    bool wrapControls_ = true;
    bool showButtonCaptions_ = false;
    TButtonLayout buttonLayout_ = TButtonLayout::blGlyphLeft;
    int buttonWidth_ = 25;
    int buttonHeight_ = 25;
    TVcToolbarTextOptions textOptions_ = TVcToolbarTextOptions::ttoNoTextLabels;
    bool updatingTextOptions_ = false;
    QPointer<TImageList> images_;
    std::vector<QPointer<QWidget>> controls_;
    bool positioning_ = false;
    bool layoutPending_ = false;
};

class TVcSpacer : public QWidget {
    Q_OBJECT
public:
    explicit TVcSpacer(QWidget* parent = nullptr);

    bool GetGrooved() const { return grooved_; }
    void SetGrooved(bool value);
    TOrientation GetOrientation() const { return orientation_; }
    // A spacer that turns swaps its width and height.
    void SetOrientation(TOrientation value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool grooved_ = false;
    TOrientation orientation_ = TOrientation::orHorizontal;
};
