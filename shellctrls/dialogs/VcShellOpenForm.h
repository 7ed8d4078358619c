#pragma once
// TVcShellOpenSaveForm: the modal window behind TVcOpenDialog and
// TVcSaveDialog: a places bar, the look-in combo, the folder tree and the file
// list side by side, the file-name edit, the file types, the read-only check
// box and Open/Cancel/Help. The dialog component creates one for each
// Execute, sets it up through the operations below, shows it and reads it
// back.
//
// The places bar shows the places of the user's policy key
// "CurrentVersion/Policies/Comdlg32/Placesbar" (QSettings of organisation
// "Microsoft", application "Windows"; values Place0..Place4, a number names a
// special folder, any other text a path, "$NAME" and "${NAME}" expanded);
// without the key it shows home, the desktop, documents, the computer and the
// public share.

#include "controls/drawing/VcTypes.h"
#include "shellctrls/dialogs/VcFileNameCheck.h"
#include "shellctrls/dialogs/VcOpenSaveOptions.h"
#include "shellctrls/views/VcShellViewTypes.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QMenu;
class QAction;
class QSizeGrip;
class TImageList;
class TVcBitBtn;
class TVcCheckBox;
class TVcComboBox;
class TVcCustomPanel;
class TVcEdit;
class TVcLabel;
class TVcShellCombo;
class TVcShellList;
class TVcShellTree;
class TVcToolButton;
class TVcSplitter;

// One place of the places bar.
struct TVcPlaceData {
    // The special-folder number; sfNone (50) for a path place.
    int CSIDL = 50;
    QString DisplayName;
    // Empty for a special folder.
    QByteArray Path;
    // In the large system image list.
    int ImageIndex = -1;
};

// The settings the dialog components hand to the form's controls.
struct TVcDialogFrameSettings {
    TColor FrameColor = clBtnShadow;
    TFrameStyle FrameStyle = TFrameStyle::fsFlat;
    bool FrameVisible = false;
    TFramingPreference FramingPreference = TFramingPreference::fpXPThemes;
};
struct TVcDialogButtonSettings {
    TColor ButtonColor = clBtnFace;
    bool ShowButtonGlyphs = false;
    TColor HighlightColor = clHighlight;
    bool HotTrack = false;
    TColor HotTrackColor = 0x00149BF0;
    TVcHotTrackColorType HotTrackColorType = TVcHotTrackColorType::htctActual;
};
struct TVcDialogToolButtonSettings {
    TVcGradientColorStyle GradientColorStyle = TVcGradientColorStyle::gcsSystem;
    TColor SelectionColorStart = clBtnFace;
    TColor SelectionColorStop = clBtnShadow;
    TColor SelectionFrameColor = cl3DDkShadow;
    TVcVisualStyle VisualStyle = TVcVisualStyle::vsWinXP;
};

class TVcShellOpenSaveForm : public QDialog, public IVcFileNameCheckHost {
    Q_OBJECT
public:
    explicit TVcShellOpenSaveForm(QWidget* parent = nullptr);
    ~TVcShellOpenSaveForm() override;

    // While shown: the first accepted name (empty until a name is accepted);
    // otherwise the name edit's text.
    QString GetFileName() const;
    // The name edit's text.
    void SetFileName(const QString& value);
    // The names accepted by the last successful check (full paths).
    QStringList Files() const { return selectedFiles_; }

    QString GetFilter() const { return filter_; }
    // "Description|mask;mask|Description|mask..." as the dialogs store it:
    // the list filters by the whole text until a type is chosen.
    void SetFilter(const QString& value);
    // 1-based; 0 when there are no types.
    int GetFilterIndex() const;
    // Outside 1..number of types selects the first type, leaving the list's
    // filter as it is.
    void SetFilterIndex(int value);
    QString GetInitialDir() const { return initialDir_; }
    // The list shows the folder at once; a path that names none shows the desktop.
    void SetInitialDir(const QString& value);
    QString GetDefaultExt() const override { return defaultExt_; }
    void SetDefaultExt(const QString& value) { defaultExt_ = value; }
    TVcOpenSaveOptions GetOptions() const override { return options_; }
    void SetOptions(TVcOpenSaveOptions value);
    int GetSplitterPos() const;
    void SetSplitterPos(int value);
    TPosition GetPosition() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    int GetHelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }

    void SetAcceptCaption(const QString& value);
    void SetLookInCaption(const QString& value);
    void SetFilesOfTypeCaption(const QString& value);

    // The item filters of the list and the tree; the combo's is accepted and ignored.
    void SetListItemFilter(TVcShAddItemEvent value);
    void SetTreeItemFilter(TVcShAddItemEvent value);
    void SetComboItemFilter(TVcShAddItemEvent value) { comboItemFilter_ = std::move(value); }
    void ApplyFrameSettings(const TVcDialogFrameSettings& settings);
    void ApplyButtonSettings(const TVcDialogButtonSettings& settings);
    void ApplyToolButtonSettings(const TVcDialogToolButtonSettings& settings);

    // The folder the list shows (its path; empty when it has none).
    QString CurrentFolder() const;
    bool IsShown() const { return shown_; }
    // Set when the edit's text was last set from the list's selection (or at show time).
    bool NameFromList() const override { return nameFromList_; }
    const std::vector<TVcPlaceData>& Places() const { return places_; }

    // A scripted Open: the text (when given) goes into the name edit, then
    // Open is pressed. True when the form accepted the name and closed.
    bool AcceptFileName(const QString& typed = QString());

    // The controls, for the dialogs, tests and scripted runs.
    TVcShellCombo* ShellCombo() const { return shellCombo_; }
    TVcShellTree* ShellTree() const { return shellTree_; }
    TVcShellList* ShellList() const { return shellList_; }
    TVcEdit* FileNameEdit() const { return edtFileName_; }
    TVcComboBox* FileTypesCombo() const { return cbxFileTypes_; }
    TVcCheckBox* ReadOnlyCheck() const { return chkReadOnly_; }
    TVcBitBtn* OpenButton() const { return btnOpen_; }
    TVcBitBtn* CancelButton() const { return btnCancel_; }
    TVcBitBtn* HelpButton() const { return btnHelp_; }
    TVcToolButton* PlaceButton(int index) const { return btnPlace_[static_cast<size_t>(index)]; }
    TVcToolButton* ShowTreeButton() const { return btnShowTree_; }
    TVcToolButton* ListButton() const { return btnList_; }
    TVcToolButton* DetailsButton() const { return btnDetails_; }
    QMenu* ViewPopup() const { return lvPopup_; }
    QSizeGrip* SizeGrip() const { return sizeGrip_; }
    // Whether the tree pane is shown.
    bool TreeShown() const;

    // The close check of Open: false keeps the form open.
    virtual bool FormCloseQuery();

    // What the file-name check asks of the form.
    QByteArray BaseFolder() const override;
    QByteArray SelectedListPath() const override;
    std::vector<TListEntry> ListEntries() const override;
    void MoveToFolder(const QByteArray& folder) override;
    void FocusListEntry(int index) override;
    void SelectNameText() override;
    void SetExtensionDifferent(bool on) override;
    QString ChosenTypeMask() const override;
    QWidget* MessageOwner() const override;
    QString MessageCaption() const override;

    void done(int result) override;

    TNotifyEvent OnTypeChanged;
    TNotifyEvent OnFolderChanged;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnFormShow;
    TNotifyEvent OnFormClose;
    // The help request (command, data); true when it was handled.
    std::function<bool(int Command, int Data)> OnHelp;

    // Minimum window size the user can drag the form to.
    static constexpr int MinTrackWidth = 463;
    static constexpr int MinTrackHeight = 274;

protected:
    virtual void DoFormClose();
    virtual void DoFolderChanged();
    virtual void DoSelectionChanged();
    virtual void DoFormShow();
    virtual void DoTypeChanged();
    virtual void LoadCaptions();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void ReadPlaces();
    void FormResize();
    void DoShowSteps();
    void ShowTreePane(bool show);
    void ShellListChange();
    void ShellListFolderChanged();
    void CbxFileTypesSelEndOk();
    void ViewBtnClick(int tag);
    void BtnPlaceClick(int index);
    void UpdatePlaceButtons();
    void CreateNewFolder();
    void HelpClick();
    bool FormKeyDown(int key);
    void SetWildcardMask(const QString& mask);
    QByteArray ListFolderPath() const;

    TVcCustomPanel* pnlJumps_ = nullptr;
    TVcCustomPanel* pnlWork_ = nullptr;
    TVcCustomPanel* pnlEdits_ = nullptr;
    std::vector<TVcToolButton*> btnPlace_;
    TVcLabel* lblLookIn_ = nullptr;
    TVcShellCombo* shellCombo_ = nullptr;
    TVcToolButton* btnUpOneLevel_ = nullptr;
    TVcToolButton* btnShowDesktop_ = nullptr;
    TVcToolButton* btnCreateNewFolder_ = nullptr;
    TVcToolButton* btnShowTree_ = nullptr;
    TVcToolButton* btnList_ = nullptr;
    TVcToolButton* btnDetails_ = nullptr;
    TVcSplitter* splitter_ = nullptr;
    TVcShellTree* shellTree_ = nullptr;
    TVcShellList* shellList_ = nullptr;
    TVcLabel* lblFileName_ = nullptr;
    TVcLabel* lblFilesOfType_ = nullptr;
    TVcEdit* edtFileName_ = nullptr;
    TVcComboBox* cbxFileName_ = nullptr;
    TVcComboBox* cbxFileTypes_ = nullptr;
    TVcBitBtn* btnOpen_ = nullptr;
    TVcBitBtn* btnCancel_ = nullptr;
    TVcBitBtn* btnHelp_ = nullptr;
    TVcCheckBox* chkReadOnly_ = nullptr;
    QMenu* lvPopup_ = nullptr;
    QMenu* view1Mitm_ = nullptr;
    std::vector<QAction*> viewItems_;
    QAction* paste1Mitm_ = nullptr;
    QMenu* new1Mitm_ = nullptr;
    QAction* folder1Mitm_ = nullptr;
    QAction* properties1Mitm_ = nullptr;
    TImageList* imlToolbar_ = nullptr;
    QSizeGrip* sizeGrip_ = nullptr;

    std::vector<TVcPlaceData> places_;
    QString defaultExt_;
    TVcOpenSaveOptions options_;
    QString filter_;
    QStringList typeMasks_;
    QString initialDir_;
    QString fileMask_;
    QStringList selectedFiles_;
    bool shown_ = false;
    bool nameFromList_ = false;
    bool settingName_ = false;
    int splitterPos_ = -1;
    int helpContext_ = 0;
    TPosition position_ = TPosition::poScreenCenter;
    TVcShAddItemEvent comboItemFilter_;
};
