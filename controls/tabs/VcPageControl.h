#pragma once
// TVcPageControl: a tab control whose tabs come from its pages (TVcTabSheet),
// one page shown at a time in the card. ActivePageIndex is -1 while no page
// is active; OnPageChange fires after the active page has changed. Ctrl+Tab
// and Ctrl+Shift+Tab inside the control go to the next and previous page.
// After a layout is read (BeginLoading ... Loaded) the control opens on
// ActivePageDefault when that is set, else on the stored ActivePage, without
// firing its change events.

#include "controls/tabs/VcTabs.h"

#include <QPointer>

class TVcPageControl;

class TVcTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int DisabledIndex READ GetDisabledIndex WRITE SetDisabledIndex)
    Q_PROPERTY(int ImageIndex READ GetImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int PageIndex READ GetPageIndex WRITE SetPageIndex STORED false)
    Q_PROPERTY(bool TabEnabled READ GetTabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(bool TabVisible READ GetTabVisible WRITE SetTabVisible)
public:
    // With a page control the page joins it at once.
    explicit TVcTabSheet(TVcPageControl* pageControl = nullptr);
    ~TVcTabSheet() override;

    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& value);
    TVcPageControl* GetPageControl() const { return pageControl_; }
    // Leaves the old control and joins the end of the new one's pages.
    void SetPageControl(TVcPageControl* value);
    // The page's place among its control's pages, -1 without one.
    int GetPageIndex() const;
    // Moves the page; outside 0..last page it throws EVcTabControlError.
    void SetPageIndex(int value);
    // The number of pages with a visible tab before this one; -1 when its tab is hidden.
    int GetTabIndex() const;
    bool GetTabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);
    bool GetTabEnabled() const { return tabEnabled_; }
    void SetTabEnabled(bool value);
    int GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int GetDisabledIndex() const { return disabledIndex_; }
    void SetDisabledIndex(int value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);

    // The page control shows and hides its pages; a direct change throws.
    void setVisible(bool visible) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    std::function<void(QObject* Sender, QPainter& Canvas, const QRect& Rect, bool& Handled)>
        OnPaintBackground;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TVcPageControl;
    void SetVisibleByControl(bool visible);
    void TabChanged();

    QString caption_;
    QPointer<TVcPageControl> pageControl_;
    bool tabVisible_ = true;
    bool tabEnabled_ = true;
    int imageIndex_ = -1;
    int disabledIndex_ = -1;
    TColor color_ = clBtnFace;
    bool byControl_ = false;
};

class TVcPageControl : public TVcCustomTabControl {
    Q_OBJECT
    Q_PROPERTY(TVcTabSheet* ActivePage READ GetActivePage WRITE SetActivePage)
    Q_PROPERTY(TVcTabSheet* ActivePageDefault READ GetActivePageDefault WRITE SetActivePageDefault)
    Q_PROPERTY(bool SaveResources READ GetSaveResources WRITE SetSaveResources)
    Q_PROPERTY(bool DblClickUndocks READ GetDblClickUndocks WRITE SetDblClickUndocks)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
public:
    explicit TVcPageControl(QWidget* parent = nullptr);
    ~TVcPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TVcTabSheet* Pages(int index) const;
    TVcTabSheet* GetActivePage() const { return activePage_; }
    // A page of another control is ignored.
    void SetActivePage(TVcTabSheet* page);
    // The page shown after loading, whatever page the layout stored as active.
    TVcTabSheet* GetActivePageDefault() const { return activePageDefault_; }
    void SetActivePageDefault(TVcTabSheet* page);
    int GetActivePageIndex() const;
    // A valid index activates that page; any other leaves no tab selected.
    void SetActivePageIndex(int value);
    // Kept for the layouts; pages here have no window resources to free.
    bool GetSaveResources() const { return saveResources_; }
    void SetSaveResources(bool value) { saveResources_ = value; }
    bool GetDblClickUndocks() const { return dblClickUndocks_; }
    void SetDblClickUndocks(bool value) { dblClickUndocks_ = value; }
    // The next (or previous) page with a visible tab, wrapping round.
    TVcTabSheet* FindNextPage(TVcTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);
    void HideAllTabs();
    void ShowAllTabs();

    void Loaded() override;
    void SetColor(TColor value) override;
    void SetUseColoredTabs(bool value) override;

protected:
    bool CanSelectTab(int index) override;
    void DoChange() override;
    void DoPageChange() override;
    void DoPaintCardBackground(QPainter& p, int row, const QRect& rect, bool& handled) override;
    void CloseCurrentTab() override;
    void MoveCurrentTab(int index) override;
    void ClientRectChanged() override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class TVcTabSheet;
    void InsertPage(TVcTabSheet* page);
    void RemovePage(TVcTabSheet* page);
    void MovePage(TVcTabSheet* page, int index);
    void UpdateTabs();
    void ChangeActivePage(TVcTabSheet* page);
    void PlacePages();
    TVcTabSheet* PageOfTab(int tabIndex) const;

    std::vector<TVcTabSheet*> pages_;
    TVcTabSheet* activePage_ = nullptr;
    QPointer<TVcTabSheet> activePageDefault_;
    bool saveResources_ = false;
    bool dblClickUndocks_ = true;
    bool pageLoading_ = false;
};
