#pragma once
// TFormMain: the main window: the project name panel, the toolbar, the menus,
// the status bar and the page control with the pages "Данные" (the data
// grids) and "Схема" (the scheme). It owns the project being edited and its
// snapshot as last created, opened or saved, runs the project commands, opens
// the catalogue windows and decides on closing.
//
// Every action handler runs inside RunGuarded: an exception is shown as a
// message and the handler ends; no exception leaves a Qt event handler.

#include "app/MessageService.h"
#include "app/QtUserInterface.h"
#include "app/SaveTargets.h"
#include "model/ElDemand.h"
#include "model/Project.h"
#include "model/SchemeGeometry.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace app {
class TCatalogueWindowChoosers;
class TDataPage;
class TElementDialogs;
struct TDialogContext;
} // namespace app

class QAction;
class QMenu;
class QStatusBar;
class QVBoxLayout;
class TImageList;
class TVcBitBtn;
class TVcButton;
class TVcCheckBox;
class TVcGroupBox;
class TVcLabel;
class TVcFileDialog;
class TVcOpenDialog;
class TVcPageControl;
class TVcPanel;
class TVcSaveDialog;
class TSchemeView;
class TSelItemDlg;
class TVcTabSheet;
class TVcToolbar;
class TVcToolButton;

// The load graphs of the consumer categories, filled when the main window is
// created; the element dialogs read them.
extern model::TElDemandList LoadGraphList;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // FormCreate runs here; the program folder holds the catalogues.
    explicit TFormMain(const std::filesystem::path& programFolder, QWidget* parent = nullptr);
    ~TFormMain() override;

    static const QString DesignCaption;
    static const QString CaptionTail;
    // The smallest size at which the data page shows every header, grid and button whole.
    static constexpr int MinimumWidth = 860;
    static constexpr int MinimumHeight = 660;

    // The program's actions (the action list), by name.
    QAction* ActProjectCreate;
    QAction* ActProjectOpen;
    QAction* ActProjectSave;
    QAction* ActProjectSaveAs;
    QAction* ActExit;
    QAction* ActWiresGuide;
    QAction* ActTransGuide;
    QAction* ActTransVdtGuide;
    QAction* ActCalcSingle;
    QAction* ActCalcSingleVdt;
    QAction* ActCalcAll;
    QAction* ActCalcAllVdt;
    QAction* ActCad;
    QAction* ActAbout;
    QAction* ActHelp;
    QAction* ActParcelInsertKnot;
    QAction* ActParcelInsertVdt;
    QAction* ActParcelDel;
    QAction* ActKnotDel;
    QAction* ActTPDel;
    QAction* ActSourceDel;
    QAction* ActLineDel;
    QAction* ActLineSel;
    QAction* ActModeWorkDel;
    QAction* ActEditClearSelected;
    QAction* ActEditSelectAll;
    const std::vector<QAction*>& ActionList() const { return actions_; }

    // The actions of the data page's frames that UpdateDataActions enables by
    // what exists; the frames bind their buttons and pop-ups to them.
    struct TDataActions {
        QAction* ActSourceCreate;
        QAction* ActSourceEdit;
        QAction* ActSourceDelete;
        QAction* ActLineCreate;
        QAction* ActLineDelete;
        QAction* ActModeWorkCreate;
        QAction* ActModeWorkDelete;
        QAction* ActModeWorkEdit;
        QAction* ActParcelCreate;
        QAction* ActParcelInsert;
        QAction* ActParcelEdit;
        QAction* ActParcelDelete;
        QAction* ActParcelInsertVdt;
    };
    TDataActions DataActions;

    // Parts of the window.
    TVcPanel* PanelProjectName() const { return panelProjectName_; }
    TVcToolbar* VcToolbar1() const { return toolbar_; }
    TVcToolButton* CalcButton() const { return calcButton_; }
    QMenu* PopupMenuCalc() const { return popupMenuCalc_; }
    QStatusBar* StatusBar1() const;
    TVcPageControl* PageControl() const { return pageControl_; }
    TVcTabSheet* TabSheet2() const { return tabSheetData_; }
    TVcTabSheet* TabSheet1() const { return tabSheetScheme_; }
    TImageList* ImageList1() const { return imageList_; }
    TVcOpenDialog* OpenProject() const { return openProject_; }
    TVcSaveDialog* SaveProject() const { return saveProject_; }
    TVcCheckBox* CbEdit() const { return cbEdit_; }

    // The data page holds one widget: a placeholder until the data grids
    // replace it. The page takes ownership; the old widget is deleted.
    QWidget* DataPageWidget() const { return dataPageWidget_; }
    void SetDataPageWidget(QWidget* widget);
    // The scheme page's view area, beside its tool panel.
    QWidget* SchemeViewWidget() const { return schemeViewWidget_; }
    void SetSchemeViewWidget(QWidget* widget);

    // The project being edited and a copy of it as last created, opened or
    // saved; the project counts as changed while the two differ.
    model::TProject CurrentProject;
    model::TProject SavedProject;
    bool ProjectChanged() const { return !CurrentProject.IsEqual(SavedProject); }
    // The full name of the open project file; empty for a project never saved.
    QString ProjectFileName() const { return projectFileName_; }
    // The drawing field in grid cells.
    model::TGridPoint FieldExtent;
    // The model's messages, questions and wait box, shown with this program's windows.
    TQtUserInterface& UserInterface() { return userInterface_; }

    std::filesystem::path ProgramFolder() const { return programFolder_; }
    bool DataPageActive() const { return dataPageActive_; }

    // The data page's grids over CurrentProject, and the element dialogs they
    // (and the scheme editor) show.
    app::TDataPage* DataPage() const { return dataPage_; }
    app::TElementDialogs& ElementDialogs() const { return *elementDialogs_; }

    // The rows selected in the sources, lines and modes grids (kept by the
    // data page's frames, always within their lists).
    int SelectedSourceIndex() const;
    int SelectedLineIndex() const;
    int SelectedModeIndex() const;
    void SetSelectedIndices(int source, int line, int mode);

    // The source shown in the lower grids (the selected source row); null
    // without sources.
    model::TSource* CurrentSource();
    void RefreshDataPage();
    void RefreshSourceData();
    void UpdateDataActions();
    void UpdateCalcActions();

    // Handlers.
    void FormShow();
    void PageControlPageChange();
    void ActProjectCreateExecute();
    void ActProjectOpenExecute();
    // True when the project was written (false on Cancel or a failed write).
    bool ActProjectSaveExecute();
    bool ActProjectSaveAsExecute();
    // Writes CurrentProject to the file; a failure is shown and gives false.
    bool SaveProjectFile(const QString& fileName);
    // Before a changed project is left: the save prompt, and on "ОК" the save.
    // False (stay) on "Отмена" in the prompt, and when the save was cancelled
    // or failed; true on "Нет" and after a save.
    bool AskToSaveChanges();
    void ActWiresGuideExecute();
    void ActTransGuideExecute();
    void ActTransVdtGuideExecute();
    void ActAboutExecute();
    void ActHelpExecute();
    void ActExitExecute();
    // The closing questions and saves; true when the window may close.
    bool FormCloseQuery();

    // The calculation commands (CalcActions.cpp): the operating mode selected
    // in the data page, or every mode of every source, without or with the
    // VDTs, into a report workbook the user names.
    void ActCalcSingleExecute();
    void ActCalcSingleVdtExecute();
    void ActCalcAllExecute();
    void ActCalcAllVdtExecute();
    void CalcSelectedMode(bool vdt);
    void CalcAllModes(bool vdt);
    // True while a calculation runs (the window then refuses to close).
    bool Calculating() const { return calculating_; }

    // Scheme editing (UFormMainEdit.cpp). The hit record the pop-up menus,
    // double clicks and element actions act on; the last mouse point in view
    // coordinates, image pixels and grid cells.
    model::TSchemeHit Hit;
    model::TPixelPoint MouseView, MouseImage, MouseCell;
    bool MoveMode = false;
    model::TSchemeHit MoveHit;
    bool CreationMode = false;
    bool ConnectionStarted = false;
    model::TPixelPoint ConnectionStart, ConnectionEnd;
    bool SkipNextPress = false;
    void ImgViewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewPoint);
    void ImgViewMouseMove(Qt::KeyboardModifiers modifiers, QPoint viewPoint);
    void ImgViewMouseUp(Qt::MouseButton button, QPoint viewPoint);
    void ImgViewDblClick();
    void CbEditClick();
    void BitBtnExtFieldClick(int tag);
    void ExtendField(int tag);
    void BitBtnShift(int tag);
    // The field grows (to the right and down, or first on the left and up) until
    // it holds every element drawn.
    void GrowFieldToHoldElements();
    // `direction`: the one chosen in the element chooser (-1: none).
    void CreateParcelAt(model::TPixelPoint imagePoint, bool load, int direction = -1);
    void CreateBackupLinkAt(model::TPixelPoint imagePoint, int direction = -1);
    void CreateSourceAt();
    void CreateLineAt(model::TPixelPoint imagePoint, int direction = -1);
    void ActParcelInsertKnotExecute();
    void ActParcelInsertVdtExecute();
    void ActParcelDelExecute(const char* noun);
    void ActSourceDelExecute();
    void ActLineDelExecute();
    void ActLineSelExecute();
    void ActModeWorkDelExecute();
    void ActEditClearSelectedExecute();
    void ActEditSelectAllExecute();
    // The pop-up menu of a hit kind; null for the kinds without one.
    QMenu* SchemePopup(int kind) const;
    TSelItemDlg& SelItemDlg() const { return *selItemDlg_; }
    TSchemeView* SchemeView() const { return schemeView_; }
    // Opens a pop-up menu at a screen point; tests may replace it.
    std::function<void(QMenu&, QPoint)> OnPopup;
    void DrawScheme() { RefreshSchemeView(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(const char* name, const char* category, const QString& caption, int image);
    void CreateActions();
    void CreateMenus();
    void CreateToolbar(QWidget* parent);
    void CreatePages(QWidget* parent);
    void CreateSchemeToolPanel(QWidget* page);
    // The element dialogs and the data page in the page "Данные"; the frames'
    // actions become DataActions.
    void CreateDataPage();
    // The scheme view in the page "Схема" (UFormMainScheme.cpp).
    void CreateSchemeView();
    // The field in grid cells: the scheme view's size follows it.
    void SetFieldSize(model::TGridPoint extent);
    // Another project is shown: the view at its top left, nothing of the last
    // project's hover, move or connection left.
    void ShowNewScheme();
    // Redraws the scheme when its page is shown.
    void RefreshSchemeView();
    void ActCadExecute();
    void ConnectCalcActions();
    // Saves each catalogue that changed; false when one could not be saved and
    // the user chose to stay.
    bool SaveCatalogues();

    // The drawing field of a new project: the screen's size in grid cells.
    static model::TGridPoint ScreenFieldExtent();
    void SetProjectName(const QString& fileName);
    // The file dialogs start in the project's folder (StartFolders.h); a file
    // chosen is remembered for the next project not yet saved.
    QString ChooseFileInProjectFolder(TFileRequest request) const;
    bool ExecuteInProjectFolder(TVcFileDialog& dialog) const;
    // The file a report or a drawing is written to: the name chosen with the
    // extension added unless it ends with it in any letter case, in a folder that can take it, asked
    // before it replaces a file. Each refusal shows the dialog again; empty
    // on Cancel.
    QString ChooseSaveTarget(TFileRequest request, const QString& extension) const;
    // The file a project is saved to, chosen in the project's save form: the
    // name with ".o10" added unless it ends so ("NET.O10" does), as a
    // report's and a drawing's are, asked before it replaces a file (No shows
    // the form again); empty on Cancel.
    QString ChooseProjectTarget();
    // Whether the project may be written over the existing file: asked when
    // it changed on disk since this program last opened or saved it, or when
    // the user may not write it; `readOnly` tells the save whether the user
    // agreed to replace such a file.
    bool MayReplaceProjectFile(const QString& fileName, platform::TReadOnlyFile& readOnly) const;

    std::filesystem::path programFolder_;
    TQtUserInterface userInterface_;
    QString projectFileName_;
    // The project file's time and size as this program last read or wrote it.
    TFileStamp projectFileStamp_;
    std::vector<QAction*> actions_;
    TImageList* imageList_;
    QMenu* popupMenuCalc_ = nullptr;
    TVcPanel* panelProjectName_ = nullptr;
    TVcToolbar* toolbar_ = nullptr;
    TVcToolButton* calcButton_ = nullptr;
    TVcPageControl* pageControl_ = nullptr;
    TVcTabSheet* tabSheetData_ = nullptr;
    TVcTabSheet* tabSheetScheme_ = nullptr;
    QVBoxLayout* dataPageLayout_ = nullptr;
    QWidget* dataPageWidget_ = nullptr;
    QWidget* schemeViewWidget_ = nullptr;
    TVcCheckBox* cbEdit_ = nullptr;
    TVcOpenDialog* openProject_;
    TVcSaveDialog* saveProject_;
    bool dataPageActive_ = true;
    bool shownOnce_ = false;
    bool closeConfirmed_ = false;
    std::unique_ptr<app::TCatalogueWindowChoosers> choosers_;
    std::unique_ptr<app::TDialogContext> dialogContext_;
    std::unique_ptr<app::TElementDialogs> elementDialogs_;
    app::TDataPage* dataPage_ = nullptr;
    TSchemeView* schemeView_ = nullptr;
    bool calculating_ = false;
    TSelItemDlg* selItemDlg_ = nullptr;
    QMenu* popups_[5] = {}; // line, branch point, load, back-up link, section
    // Connects the scheme editing's mouse, tool panel and actions (UFormMainEdit.cpp).
    void CreateSchemeEditing();
    // The hover hit test at the last mouse point: the hit record and the
    // highlight over what is found.
    void HoverHitTest();
};

extern TFormMain* FormMain;
