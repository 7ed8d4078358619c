#pragma once
// What the three catalogue windows share (wires, transformers, VDTs): a grid
// of the catalogue's rows under a header of column captions, and one of two
// button panels: "Выбрать" / "Отменить" when the window offers a row for
// choice (SelectMode, shown modally by the element dialogs through
// ChooseEntry), or "Создать" / "&Исправить" / "Удалить" / "Закрыть" when it
// edits the catalogue (shown modeless from the main window's menu).
//
// The window never writes its file by itself: each change adds 1 to
// ChangeCount, and SaveIfChanged (called before a calculation and when the
// program closes) writes the catalogue when ChangeCount is above 0.
//
// The calculation reads at most 99 rows of a catalogue: the window refuses to
// create a 100th, and a longer file, loaded whole, is said to be too long.

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/LoadedFields.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <filesystem>
#include <vector>

class TAlignedStringGrid;
class TVcButton;
class TVcGroupBox;
class TVcLabel;
class TVcPanel;

class TOvCatalogueForm : public QDialog {
    Q_OBJECT
public:
    struct TLayout {
        QString Caption;
        QString GroupCaption;
        // Each header cell: its caption lines.
        std::array<QString, 4> Headers;
        QString DeleteQuestion;
        QString FileName;
    };

    TOvCatalogueForm(const TLayout& layout, const std::filesystem::path& programFolder, QWidget* mainWindow);
    ~TOvCatalogueForm() override;

    int ChangeCount = 0;
    bool SelectMode = false;
    int SelectedRow = 0;

    // The catalogue file in the program folder.
    std::filesystem::path FilePath() const { return filePath_; }

    // Loads the file; a file that cannot be read is reported and the rows
    // read before the fault stay. Creation does it.
    void LoadCatalogue();
    // Writes the catalogue when it changed; fails with the model's error
    // (ChangeCount then stays as it was).
    void SaveIfChanged();

    // The window in select mode, shown modally: true when a row was chosen.
    bool ChooseEntry();
    // The window in edit mode, shown modeless (the main window's command).
    void ShowForEditing();

    void FillGrid();
    void ButCreateClick();
    void ButEditClick();
    void ButDeleteClick();
    void GridDblClick();

    TAlignedStringGrid* Grid() const { return grid_; }
    TVcPanel* PanelSelect() const { return panelSelect_; }
    TVcPanel* PanelEdit() const { return panelEdit_; }
    TVcButton* ButSelect() const { return butSelect_; }
    TVcButton* ButCancelSelect() const { return butCancelSelect_; }
    TVcButton* ButCreate() const { return butCreate_; }
    TVcButton* ButEdit() const { return butEdit_; }
    TVcButton* ButDelete() const { return butDelete_; }
    TVcButton* ButClose() const { return butClose_; }

protected:
    virtual int RecordCount() const = 0;
    virtual QStringList RowTexts(int index) const = 0;
    // The record dialog for a new record; true when the record was appended.
    virtual bool CreateRecord() = 0;
    // The record dialog for the record at the index; true when it changed.
    virtual bool EditRecord(int index) = 0;
    virtual void DeleteRecord(int index) = 0;
    virtual void LoadFrom(const std::filesystem::path& path) = 0;
    virtual void SaveTo(const std::filesystem::path& path) = 0;

    void showEvent(QShowEvent* event) override;

private:
    void UpdateButtons();
    void SelectGridRow(int row);

    TLayout layout_;
    std::filesystem::path filePath_;
    TVcGroupBox* group_;
    TAlignedStringGrid* grid_;
    TVcPanel* panelSelect_;
    TVcPanel* panelEdit_;
    TVcButton* butSelect_;
    TVcButton* butCancelSelect_;
    TVcButton* butCreate_;
    TVcButton* butEdit_;
    TVcButton* butDelete_;
    TVcButton* butClose_;
};

// The record dialogs' frame: a group box of labelled controls and the OK and
// "Отмена" buttons. OK runs Check: the first problem is shown, the dialog stays
// open and the keyboard goes to the field refused.
class TOvRecordForm : public QDialog {
    Q_OBJECT
public:
    TOvRecordForm(const QString& designCaption, const QString& groupCaption, QWidget* mainWindow);

    TVcButton* ButOK() const { return ok_; }
    TVcButton* ButCancel() const { return cancel_; }

    // After ShowRecord of a new record: it holds nothing read from a file, so
    // every field is stored and checked as typed.
    void TakeAllAsTyped() { loaded_.Clear(); }

protected:
    // Places a row: caption, the control, an optional unit caption.
    void AddRow(const QString& caption, QWidget* control, const QString& unit = QString(),
        const QString& subscript = QString());
    TVcGroupBox* Group() const { return group_; }
    // Asks the fields, in their order, why their values cannot be stored.
    virtual void Check(app::TFieldCheck& /*check*/) const { }
    void showEvent(QShowEvent* event) override;

    // What ShowRecord put into the fields: StoreRecord writes back only what
    // the user changed.
    app::TLoadedFields loaded_;

private:
    void OkClick();

    TVcGroupBox* group_;
    TVcButton* ok_;
    TVcButton* cancel_;
    int rows_ = 0;
    std::vector<QWidget*> fields_; // in their rows' order
};
