#pragma once
// The open and save dialog components. Execute builds a modal
// TVcShellOpenSaveForm, copies the component's settings into it, shows it,
// and copies the chosen names and the form's geometry back; the component
// outlives the form, so size, place, window state and file type persist from
// one call to the next. Execute is refused while the same component is
// already executing (an event handler running inside the form may try).
//
// Tests and scripted runs replace the modal step with SetModalHook: the hook
// gets the form, shown but kept off the screen, and returns the modal result,
// choosing a name with the form's AcceptFileName (or its controls) on the way.

#include "shellctrls/dialogs/VcOpenSaveOptions.h"
#include "shellctrls/dialogs/VcShellOpenForm.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QIODevice;

// A read of a stored form state that ends early.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TVcShellDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(VcDialogs::TPosition FormPosition READ GetFormPosition WRITE SetFormPosition)
    Q_PROPERTY(int FormLeft READ GetFormLeft WRITE SetFormLeft)
    Q_PROPERTY(int FormTop READ GetFormTop WRITE SetFormTop)
    Q_PROPERTY(int FormWidth READ GetFormWidth WRITE SetFormWidth)
    Q_PROPERTY(int FormHeight READ GetFormHeight WRITE SetFormHeight)
    Q_PROPERTY(VcDialogs::TWindowState FormWindowState READ GetFormWindowState WRITE SetFormWindowState)
public:
    explicit TVcShellDialog(QObject* owner = nullptr);
    ~TVcShellDialog() override;

    // True when the user chose a name; false on Cancel or close. Throws
    // std::runtime_error "<class name> already executing" when re-entered.
    bool Execute();

    QString GetTitle() const { return title_; }
    void SetTitle(const QString& value) { title_ = value; }
    TPosition GetFormPosition() const { return formPosition_; }
    void SetFormPosition(TPosition value) { formPosition_ = value; }
    // The form's last normal (restored) rectangle, its frame left out; -1
    // for none.
    int GetFormLeft() const { return formLeft_; }
    void SetFormLeft(int value) { formLeft_ = value; }
    int GetFormTop() const { return formTop_; }
    void SetFormTop(int value) { formTop_ = value; }
    int GetFormWidth() const { return formWidth_; }
    void SetFormWidth(int value) { formWidth_ = value; }
    int GetFormHeight() const { return formHeight_; }
    void SetFormHeight(int value) { formHeight_ = value; }
    void SetFormBounds(int left, int top, int width, int height);
    TWindowState GetFormWindowState() const { return formWindowState_; }
    void SetFormWindowState(TWindowState value) { formWindowState_ = value; }

    // The remembered geometry as a little-endian record: left, top, width,
    // height (4 bytes each), window state and position (1 byte each).
    virtual void SaveFormState(QIODevice& stream) const;
    // A stream that ends early throws EReadError.
    virtual void LoadFormState(QIODevice& stream);

    // Replaces showing the form (nullptr restores it); returns the hook set before.
    using TModalHook = std::function<int(TVcShellOpenSaveForm& Form)>;
    static TModalHook SetModalHook(TModalHook hook);

    TNotifyEvent OnInitialized;
    TNotifyEvent OnFormShow;
    TNotifyEvent OnFormClose;

protected:
    virtual bool DoExecute() = 0;
    static int RunModal(TVcShellOpenSaveForm& form);

    QString title_;
    TPosition formPosition_ = TPosition::poScreenCenter;
    int formLeft_ = -1;
    int formTop_ = -1;
    int formWidth_ = -1;
    int formHeight_ = -1;
    TWindowState formWindowState_ = TWindowState::wsNormal;

private:
    bool executing_ = false;
};

class TVcFileDialog : public TVcShellDialog {
    Q_OBJECT
    Q_PROPERTY(TColor FrameColor READ GetFrameColor WRITE SetFrameColor)
    Q_PROPERTY(Vc::TFrameStyle FrameStyle READ GetFrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ GetFrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(Vc::TFramingPreference FramingPreference READ GetFramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(TColor ButtonColor READ GetButtonColor WRITE SetButtonColor)
    Q_PROPERTY(bool ShowButtonGlyphs READ GetShowButtonGlyphs WRITE SetShowButtonGlyphs)
    Q_PROPERTY(TColor HighlightColor READ GetHighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(TColor HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(
        Vc::TVcHotTrackColorType HotTrackColorType READ GetHotTrackColorType WRITE SetHotTrackColorType)
    Q_PROPERTY(Vc::TVcGradientColorStyle ToolBtnGradientColorStyle READ GetToolBtnGradientColorStyle WRITE
            SetToolBtnGradientColorStyle)
    Q_PROPERTY(TColor ToolBtnSelectionColorStart READ GetToolBtnSelectionColorStart WRITE
            SetToolBtnSelectionColorStart)
    Q_PROPERTY(
        TColor ToolBtnSelectionColorStop READ GetToolBtnSelectionColorStop WRITE SetToolBtnSelectionColorStop)
    Q_PROPERTY(TColor ToolBtnSelectionFrameColor READ GetToolBtnSelectionFrameColor WRITE
            SetToolBtnSelectionFrameColor)
    Q_PROPERTY(Vc::TVcVisualStyle ToolBtnVisualStyle READ GetToolBtnVisualStyle WRITE SetToolBtnVisualStyle)
    Q_PROPERTY(TVcOpenSaveOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(QString DefaultExt READ GetDefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString Filter READ GetFilter WRITE SetFilter)
    Q_PROPERTY(int FilterIndex READ GetFilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(QString InitialDir READ GetInitialDir WRITE SetInitialDir)
    Q_PROPERTY(int HelpContext READ GetHelpContext WRITE SetHelpContext)
    Q_PROPERTY(QStringList HistoryList READ GetHistoryList WRITE SetHistoryList)
    Q_PROPERTY(int FormSplitterPos READ GetFormSplitterPos WRITE SetFormSplitterPos)
public:
    explicit TVcFileDialog(QObject* owner = nullptr);

    // While the form runs: the form's name; otherwise the first of Files,
    // or an empty text. After Execute returned true: the chosen full name.
    QString GetFileName() const;
    // Files becomes this one name (the name the form proposes next time).
    void SetFileName(const QString& value);
    QStringList Files() const { return files_; }

    TVcOpenSaveOptions GetOptions() const { return options_; }
    void SetOptions(TVcOpenSaveOptions value);
    QString GetDefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& value) { defaultExt_ = value; }
    // Description and mask pairs separated by "|": "Ortamir(*.o10)|*.o10".
    QString GetFilter() const { return filter_; }
    void SetFilter(const QString& value);
    int GetFilterIndex() const;
    void SetFilterIndex(int value);
    QString GetInitialDir() const { return initialDir_; }
    void SetInitialDir(const QString& value) { initialDir_ = value; }
    QStringList GetHistoryList() const { return historyList_; }
    void SetHistoryList(const QStringList& value) { historyList_ = value; }
    int GetFormSplitterPos() const { return formSplitterPos_; }
    void SetFormSplitterPos(int value);
    int GetHelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    // The form while Execute runs, else nullptr.
    TVcShellOpenSaveForm* Form() const { return form_; }

    // The frame of the form's edits, combos, tree and list.
    TColor GetFrameColor() const { return frame_.FrameColor; }
    void SetFrameColor(TColor value) { frame_.FrameColor = value; }
    TFrameStyle GetFrameStyle() const { return frame_.FrameStyle; }
    void SetFrameStyle(TFrameStyle value) { frame_.FrameStyle = value; }
    bool GetFrameVisible() const { return frame_.FrameVisible; }
    void SetFrameVisible(bool value) { frame_.FrameVisible = value; }
    TFramingPreference GetFramingPreference() const { return frame_.FramingPreference; }
    void SetFramingPreference(TFramingPreference value) { frame_.FramingPreference = value; }
    // The push buttons (and, but for the colour and glyphs, the check box).
    TColor GetButtonColor() const { return buttons_.ButtonColor; }
    void SetButtonColor(TColor value) { buttons_.ButtonColor = value; }
    bool GetShowButtonGlyphs() const { return buttons_.ShowButtonGlyphs; }
    void SetShowButtonGlyphs(bool value) { buttons_.ShowButtonGlyphs = value; }
    TColor GetHighlightColor() const { return buttons_.HighlightColor; }
    void SetHighlightColor(TColor value) { buttons_.HighlightColor = value; }
    bool GetHotTrack() const { return buttons_.HotTrack; }
    void SetHotTrack(bool value) { buttons_.HotTrack = value; }
    TColor GetHotTrackColor() const { return buttons_.HotTrackColor; }
    void SetHotTrackColor(TColor value) { buttons_.HotTrackColor = value; }
    TVcHotTrackColorType GetHotTrackColorType() const { return buttons_.HotTrackColorType; }
    void SetHotTrackColorType(TVcHotTrackColorType value) { buttons_.HotTrackColorType = value; }
    // The places and the tool buttons above the list.
    TVcGradientColorStyle GetToolBtnGradientColorStyle() const { return toolButtons_.GradientColorStyle; }
    void SetToolBtnGradientColorStyle(TVcGradientColorStyle value)
    {
        toolButtons_.GradientColorStyle = value;
    }
    TColor GetToolBtnSelectionColorStart() const { return toolButtons_.SelectionColorStart; }
    void SetToolBtnSelectionColorStart(TColor value) { toolButtons_.SelectionColorStart = value; }
    TColor GetToolBtnSelectionColorStop() const { return toolButtons_.SelectionColorStop; }
    void SetToolBtnSelectionColorStop(TColor value) { toolButtons_.SelectionColorStop = value; }
    TColor GetToolBtnSelectionFrameColor() const { return toolButtons_.SelectionFrameColor; }
    void SetToolBtnSelectionFrameColor(TColor value) { toolButtons_.SelectionFrameColor = value; }
    TVcVisualStyle GetToolBtnVisualStyle() const { return toolButtons_.VisualStyle; }
    void SetToolBtnVisualStyle(TVcVisualStyle value) { toolButtons_.VisualStyle = value; }

    // Item filters: the list's and the tree's reach the form (at once while
    // it runs); the combo's is kept and handed on, and the form ignores it.
    TVcShAddItemEvent GetOnAddListItem() const { return onAddListItem_; }
    void SetOnAddListItem(TVcShAddItemEvent value);
    TVcShAddItemEvent GetOnAddTreeItem() const { return onAddTreeItem_; }
    void SetOnAddTreeItem(TVcShAddItemEvent value);
    TVcShAddItemEvent OnAddComboItem;

    void SaveFormState(QIODevice& stream) const override;
    void LoadFormState(QIODevice& stream) override;

    TNotifyEvent OnFolderChanged;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnTypeChanged;
    // Answers the form's help requests (command, data); true when handled.
    std::function<bool(QObject* Sender, int Command, int Data)> OnHelp;

protected:
    bool DoExecute() override;
    virtual TVcShellOpenSaveForm* CreateForm() = 0;
    virtual void SetupForm(TVcShellOpenSaveForm& form);
    virtual void ReadForm(TVcShellOpenSaveForm& form);

private:
    QStringList files_;
    TVcOpenSaveOptions options_;
    QString defaultExt_;
    QString filter_;
    int filterIndex_ = 1;
    QString initialDir_;
    QStringList historyList_;
    int formSplitterPos_ = -1;
    int helpContext_ = 0;
    TVcDialogFrameSettings frame_;
    TVcDialogButtonSettings buttons_;
    TVcDialogToolButtonSettings toolButtons_;
    TVcShAddItemEvent onAddListItem_;
    TVcShAddItemEvent onAddTreeItem_;
    QPointer<TVcShellOpenSaveForm> form_;
};

class TVcCustomOpenDialog : public TVcFileDialog {
    Q_OBJECT
public:
    explicit TVcCustomOpenDialog(QObject* owner = nullptr);

protected:
    TVcShellOpenSaveForm* CreateForm() override;
    void SetupForm(TVcShellOpenSaveForm& form) override;
};

class TVcOpenDialog : public TVcCustomOpenDialog {
    Q_OBJECT
public:
    explicit TVcOpenDialog(QObject* owner = nullptr);
};

class TVcCustomSaveDialog : public TVcFileDialog {
    Q_OBJECT
public:
    explicit TVcCustomSaveDialog(QObject* owner = nullptr);

protected:
    TVcShellOpenSaveForm* CreateForm() override;
    void SetupForm(TVcShellOpenSaveForm& form) override;
};

class TVcSaveDialog : public TVcCustomSaveDialog {
    Q_OBJECT
public:
    explicit TVcSaveDialog(QObject* owner = nullptr);
};
