#pragma once
// TVcImageComboBox: a list-only combo box whose items each carry an image of
// an image list, an indent level and a caption. The list rows draw the image
// at ItemIndent x indent + 2 and the caption after it; the closed box draws
// the chosen item without indent. Only the caption's own rectangle shows the
// selection colour. The closed box is drawn whole by the control (a classic
// sunken box, or its own frame, and a button or a flat one); the Down key
// opens the list.

#include "controls/combos/VcComboBox.h"
#include "controls/drawing/ImageList.h"

#include <QPointer>

#include <memory>
#include <vector>

class TVcCustomImageComboBox;

class TVcImageComboBoxItem {
public:
    TVcImageComboBoxItem(
        TVcCustomImageComboBox* owner, int index, const QString& caption, int imageIndex, int indentLevel);

    int Index() const { return index_; }
    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& value);
    int GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int GetOverlayIndex() const { return overlayIndex_; }
    void SetOverlayIndex(int value);
    int GetIndentLevel() const { return indentLevel_; }
    void SetIndentLevel(int value) { indentLevel_ = value; }

private:
    TVcCustomImageComboBox* owner_;
    int index_;
    QString caption_;
    int imageIndex_;
    int overlayIndex_ = -1;
    int indentLevel_;
};

class TVcCustomImageComboBox : public TVcCustomComboBox {
    Q_OBJECT
public:
    explicit TVcCustomImageComboBox(QWidget* parent = nullptr);
    ~TVcCustomImageComboBox() override;

    TVcImageComboBoxItem* AddItem(const QString& caption, int imageIndex, int indentLevel);
    TVcImageComboBoxItem* GetItem(int index) const;
    // Letter case ignored.
    int IndexOf(const QString& caption) const override;
    // Deletes every item, the last first; OnDeleteItem fires for each.
    void ClearItems() override;
    void DeleteItem(int index);
    // The list is not repainted between the two (they nest).
    void BeginUpdate();
    void EndUpdate();

    TImageList* GetImages() const { return images_; }
    void SetImages(TImageList* value);
    int GetItemIndent() const { return itemIndent_; }
    void SetItemIndent(int value);
    bool GetAutoSizeHeight() const { return autoSizeHeight_; }
    void SetAutoSizeHeight(bool value);

    // Draws one item (row or closed box) as the list and the box show it.
    void DrawItem(QPainter& p, const QRect& row, int index, bool selected, bool editField) const;
    // The area of the closed box that shows the chosen item.
    QRect EditFieldRect() const;

    std::function<void(QObject* Sender, TVcImageComboBoxItem* Item)> OnDeleteItem;
    std::function<void(QObject* Sender, TVcImageComboBoxItem* Item)> OnGetItemData;

    // Wide enough to show its widest item whole in the closed box.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // With AutoSizeHeight: the larger of the font's text height + 4 and the image height.
    void UpdateItemHeight();
    // The width of the closed box that shows every item whole.
    int WidthForItems() const;

    std::vector<std::unique_ptr<TVcImageComboBoxItem>> items_;
    QPointer<TImageList> images_;
    int itemIndent_ = 12;
    bool autoSizeHeight_ = true;
    int updateCount_ = 0;
};

class TVcImageComboBox : public TVcCustomImageComboBox {
    Q_OBJECT
    VC_COMBO_FRAME_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ GetReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ GetReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(bool TabOnEnter READ GetTabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(TImageList* Images READ GetImages WRITE SetImages)
    Q_PROPERTY(int ItemIndent READ GetItemIndent WRITE SetItemIndent)
    Q_PROPERTY(bool AutoSizeHeight READ GetAutoSizeHeight WRITE SetAutoSizeHeight)
    Q_PROPERTY(bool Sorted READ GetSorted WRITE SetSorted)
    Q_PROPERTY(int DropDownCount READ GetDropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int ItemHeight READ GetItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool AutoDropDown READ GetAutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool AutoCloseUp READ GetAutoCloseUp WRITE SetAutoCloseUp)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool TabStop READ GetTabStop WRITE SetTabStop)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
public:
    explicit TVcImageComboBox(QWidget* parent = nullptr);
};
