#pragma once
// TVcShellOpenSaveForm: the modal window behind TVcOpenDialog and
// TVcSaveDialog. The dialog component creates one for each Execute, sets it up
// through the operations below, shows it and reads it back. Its inside is for
// now Qt's own (non-native) file dialog; the operations are the form's, so the
// inside can change without touching the dialog components.

#include "controls/drawing/VcTypes.h"
#include "shellctrls/dialogs/VcOpenSaveOptions.h"

#include <QDialog>
#include <QStringList>

class QFileDialog;

enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TVcShellOpenSaveForm : public QDialog {
    Q_OBJECT
public:
    // save: the form asks for a name to save under (overwrite checks, no
    // must-exist rule of its own).
    TVcShellOpenSaveForm(bool save, QWidget* parent = nullptr);
    ~TVcShellOpenSaveForm() override;

    // While shown: the first accepted name (empty until a name is accepted);
    // otherwise the name edit's text.
    QString GetFileName() const;
    // The name edit's text.
    void SetFileName(const QString& value);
    // The names accepted by the last successful check (full paths).
    QStringList Files() const { return selectedFiles_; }

    QString GetFilter() const { return filter_; }
    // "Description|mask;mask|Description|mask..." as the dialogs store it.
    void SetFilter(const QString& value);
    // 1-based; 0 when there are no types.
    int GetFilterIndex() const;
    // Outside 1..number of types selects the first type.
    void SetFilterIndex(int value);
    QString GetInitialDir() const { return initialDir_; }
    void SetInitialDir(const QString& value) { initialDir_ = value; }
    QString GetDefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& value);
    TVcOpenSaveOptions GetOptions() const { return options_; }
    void SetOptions(TVcOpenSaveOptions value);
    int GetSplitterPos() const { return splitterPos_; }
    void SetSplitterPos(int value) { splitterPos_ = value; }
    TPosition GetPosition() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    void SetAcceptCaption(const QString& value);
    void SetLookInCaption(const QString& value);
    void SetFilesOfTypeCaption(const QString& value);

    // The folder the form shows now.
    QString CurrentFolder() const;
    bool IsShown() const { return shown_; }

    // The show steps: the starting folder and name from InitialDir and
    // FileName, then the form counts as shown.
    void PrepareShow();
    // The hide steps: the form no longer counts as shown; without
    // osoNoChangeDir the process's current directory becomes its folder.
    void FinishClose();
    // The acceptance check of the name in the edit (or the given one): the
    // default extension is added to a name without one, a relative name is
    // taken in the shown folder, and the options' rules apply. On success the
    // name is accepted and the form closes with mrOk.
    bool AcceptFileName(const QString& typed = QString());

    TNotifyEvent OnFormShow;
    TNotifyEvent OnFormClose;
    TNotifyEvent OnTypeChanged;
    TNotifyEvent OnFolderChanged;
    TNotifyEvent OnSelectionChanged;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyOptions();
    QStringList QtFilters() const;

    bool save_;
    QFileDialog* inside_;
    QString fileNameText_;
    QStringList selectedFiles_;
    QString filter_;
    QStringList filterDescriptions_;
    int filterIndex_ = 0;
    QString initialDir_;
    QString defaultExt_;
    TVcOpenSaveOptions options_;
    int splitterPos_ = -1;
    TPosition position_ = TPosition::poScreenCenter;
    QString folder_;
    bool shown_ = false;
};
