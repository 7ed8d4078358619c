#pragma once
// The open and save dialog components. Execute builds a modal
// TVcShellOpenSaveForm, copies the component's settings into it, shows it,
// and copies the chosen names and the form's geometry back; the component
// outlives the form, so size, place, window state and file type persist from
// one call to the next. Execute is refused while the same component is
// already executing (an event handler running inside the form may try).
//
// Tests and scripted runs replace the modal step with SetModalHook: the hook
// gets the prepared form and returns the modal result, choosing a name with
// the form's AcceptFileName on the way.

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
    int GetFormLeft() const { return formLeft_; }
    int GetFormTop() const { return formTop_; }
    int GetFormWidth() const { return formWidth_; }
    int GetFormHeight() const { return formHeight_; }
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
    // The form while Execute runs, else nullptr.
    TVcShellOpenSaveForm* Form() const { return form_; }

    void SaveFormState(QIODevice& stream) const override;
    void LoadFormState(QIODevice& stream) override;

    TNotifyEvent OnFolderChanged;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnTypeChanged;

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
