#pragma once
// TVcToolbar: a panel that lays its child controls out in rows (or columns) in
// an order of its own (ToolbarControls: the stored order by names, then
// children in the order they were added), wraps them when they do not fit,
// grows to the rows it needs, and hands its button size, caption, layout and
// visual style settings down to its tool buttons. With AutoStyle its divider
// (a groove, ShowDivider) sits on the side it is aligned to. A toolbar that
// does not wrap shows a chevron at its right end when its controls do not
// fit; the chevron pops up a toolbar of copies of the hidden tool buttons,
// and clicking a copy clicks its source button once the pop-up has closed.
// TVcSpacer separates groups of buttons, optionally as a groove.

#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/ImageList.h"
#include "controls/panels/VcPanels.h"

#include <QPixmap>
#include <QPointer>

#include <string>
#include <vector>

class TVcRegIniFile;
class TVcPopupPanel;
class TVcToolbarPopupButton;

// The nine texts of a toolbar customisation window.
class TVcCustomizeCaptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER title_)
    Q_PROPERTY(QString Hint MEMBER hint_)
    Q_PROPERTY(QString Close MEMBER close_)
    Q_PROPERTY(QString MoveUp MEMBER moveUp_)
    Q_PROPERTY(QString MoveDown MEMBER moveDown_)
    Q_PROPERTY(QString TextOptions MEMBER textOptions_)
    Q_PROPERTY(QString NoTextLabels MEMBER noTextLabels_)
    Q_PROPERTY(QString ShowTextLabels MEMBER showTextLabels_)
    Q_PROPERTY(QString SelectiveTextOnRight MEMBER selectiveTextOnRight_)
public:
    explicit TVcCustomizeCaptions(QObject* owner = nullptr);

private:
    QString title_ = QStringLiteral("Customize Toolbar");
    QString hint_ = QStringLiteral("Uncheck to hide control");
    QString close_ = QStringLiteral("Close");
    QString moveUp_ = QStringLiteral("Move Up");
    QString moveDown_ = QStringLiteral("Move Down");
    QString textOptions_ = QStringLiteral("Text Options");
    QString noTextLabels_ = QStringLiteral("No text labels");
    QString showTextLabels_ = QStringLiteral("Show text labels");
    QString selectiveTextOnRight_ = QStringLiteral("Selective text on right");
};

class TVcToolbar : public TVcCustomPanel {
    Q_OBJECT
    Q_PROPERTY(bool AutoResize READ GetAutoResize WRITE SetAutoResize)
    Q_PROPERTY(bool AutoStyle READ GetAutoStyle WRITE SetAutoStyle)
    Q_PROPERTY(QPixmap Background READ GetBackground WRITE SetBackground)
    Q_PROPERTY(TImageList* Images READ GetImages WRITE SetImages)
    Q_PROPERTY(Vc::TOrientation Orientation READ GetOrientation WRITE SetOrientation)
    Q_PROPERTY(int RowHeight READ GetRowHeight WRITE SetRowHeight)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(int TopMargin READ GetTopMargin WRITE SetTopMargin)
    Q_PROPERTY(bool ShowDivider READ GetShowDivider WRITE SetShowDivider)
    Q_PROPERTY(bool ShowButtonCaptions READ GetShowButtonCaptions WRITE SetShowButtonCaptions)
    Q_PROPERTY(Vc::TButtonLayout ButtonLayout READ GetButtonLayout WRITE SetButtonLayout)
    Q_PROPERTY(int ButtonWidth READ GetButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(int ButtonHeight READ GetButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(TVcToolbarTextOptions TextOptions READ GetTextOptions WRITE SetTextOptions)
    Q_PROPERTY(bool WrapControls READ GetWrapControls WRITE SetWrapControls)
    Q_PROPERTY(TVcCustomizeCaptions* CustomizeCaptions READ GetCustomizeCaptions)
    Q_PROPERTY(TVcRegIniFile* RegIniFile READ GetRegIniFile WRITE SetRegIniFile)
public:
    enum class TVcToolbarTextOptions {
        ttoNoTextLabels,
        ttoShowTextLabels,
        ttoSelectiveTextOnRight,
        ttoCustom
    };
    Q_ENUM(TVcToolbarTextOptions)

    explicit TVcToolbar(QWidget* parent = nullptr);
    ~TVcToolbar() override;

    bool GetAutoResize() const { return autoResize_; }
    // Refused (stays off) on a page scroller or a toolbar of the framework.
    void SetAutoResize(bool value);
    bool GetAutoStyle() const { return autoStyle_; }
    void SetAutoStyle(bool value);
    bool GetShowDivider() const { return showDivider_; }
    void SetShowDivider(bool value);
    // Tiled over the area inside the borders.
    QPixmap GetBackground() const { return background_; }
    void SetBackground(const QPixmap& value);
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
    TVcCustomizeCaptions* GetCustomizeCaptions() const { return customizeCaptions_; }
    TVcRegIniFile* GetRegIniFile() const { return regIniFile_; }
    void SetRegIniFile(TVcRegIniFile* value) { regIniFile_ = value; }

    // With AutoStyle the divider moves to the side the toolbar is aligned to;
    // with AutoResize a new alignment starts from 32 pixels across.
    void SetAlign(TAlign value) override;
    // Setting a border by hand turns AutoStyle off.
    void SetBorderInner(TFrameStyleEx value) override;
    void SetBorderOuter(TFrameStyleEx value) override;
    void SetBorderSides(TSides value) override;
    void SetVisualStyle(TVcVisualStyle value) override;
    void SetGradientColorStyle(TVcGradientColorStyle value) override;

    // The controls in layout order; a child joins at the end when it is added.
    std::vector<QWidget*> ToolbarControls() const;
    // Moves a listed control to another place in the order.
    void MoveControl(QWidget* control, int index);
    // Lays the listed controls out now (it also happens on every change).
    void PositionControls();

    // "ToolbarControls": the names of the listed controls in their order.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const override;
    // After the stored values: the stored order is taken from the names (found
    // among the window's controls), the auto style applied and the controls
    // laid out.
    void Loaded();

    // The chevron, while the controls do not fit a toolbar that does not wrap.
    TVcToolbarPopupButton* Chevron() const;

    TNotifyEvent OnVisibleChanged;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void DrawCaption(QPainter& p, QRect rect) override;

private:
    friend class TVcToolbarPopupButton;

    void ApplyAutoStyle(TAlign align);
    void ChildAdded(QWidget* child);
    void SetButtonSize(int width, int height, bool showCaptions);
    void NotifyButtons();
    void NotifyVisualStyle();
    void RequestLayout();
    void ShowChevron(bool show);

    bool autoResize_ = true;
    bool autoStyle_ = true;
    bool showDivider_ = true;
    bool applyingAutoStyle_ = false;
    QPixmap background_;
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
    TVcCustomizeCaptions* customizeCaptions_ = nullptr;
    QPointer<TVcRegIniFile> regIniFile_;
    std::vector<QPointer<QWidget>> controls_;
    std::vector<std::string> storedNames_;
    TVcToolbarPopupButton* chevron_ = nullptr;
    bool controlsHidden_ = false;
    bool visible_ = true;
    bool positioning_ = false;
    bool layoutPending_ = false;
};

using TVcToolbarTextOptions = TVcToolbar::TVcToolbarTextOptions;

// The chevron of a toolbar that does not wrap: 14 pixels wide at its right
// end; a click pops up the hidden tool buttons.
class TVcToolbarPopupButton : public QWidget {
    Q_OBJECT
public:
    explicit TVcToolbarPopupButton(TVcToolbar* toolbar);

    TColor GetFrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    bool Pressed() const { return pressed_; }

    // Pops the hidden buttons up; a source button whose copy was clicked is
    // clicked when the pop-up has closed.
    void Popup();
    // The pop-up toolbar while it is shown (in a TVcPopupPanel's pop-up).
    TVcToolbar* PopupToolbar() const { return popupToolbar_; }
    // Closes the pop-up; a copy's click has recorded its source first.
    void ClosePopup(TVcToolButton* source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TVcToolbar* toolbar_;
    TColor frameColor_ = clBtnShadow;
    bool tracking_ = false;
    bool pressed_ = false;
    QPointer<TVcPopupPanel> popup_;
    QPointer<TVcToolbar> popupToolbar_;
    QPointer<TVcToolButton> result_;
};

// A copy of a hidden tool button in the chevron's pop-up: its click closes the
// pop-up and has the chevron click the source.
class TVcPopupToolButton : public TVcToolButton {
    Q_OBJECT
public:
    TVcPopupToolButton(TVcToolbar* toolbar, TVcToolButton* source, TVcToolbarPopupButton* chevron);

    TVcToolButton* Source() const { return source_; }
    void Click() override;

private:
    QPointer<TVcToolButton> source_;
    TVcToolbarPopupButton* chevron_;
};

class TVcSpacer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Grooved READ GetGrooved WRITE SetGrooved)
    Q_PROPERTY(Vc::TOrientation Orientation READ GetOrientation WRITE SetOrientation)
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
