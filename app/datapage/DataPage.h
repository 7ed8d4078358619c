#pragma once
// The data page ("Данные"): three frames one above the other: the supply
// sources (TFrameSourse), the lines of the selected source with the sections
// of the selected line (TFrameParcel), and the operating modes of the selected
// source (TFrameModeWork). Each frame fills its grid from the model, keeps its
// selected row, and offers add, edit and delete actions (buttons, a pop-up
// menu on the grid and a double click for edit) that open the element dialogs.
// After every change the page is refilled from the model as a whole.

#include "app/datapage/HeaderBand.h"
#include "app/dialogs/ElementDialogs.h"

#include <QAction>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QSplitter;
class TAlignedStringGrid;
class TVcButton;
class TVcGroupBox;
class TVcPanel;

namespace model {
class TLine;
class TLineList;
class TProject;
class TSource;
class TSourceList;
} // namespace model

namespace app {

class TDataPage;

// A grid of the data page: no fixed rows or columns, row height 20, grid
// lines, whole-row selection painted in the info colour with black text. Its
// column headers are labels above it, whose captions the frames give the grid
// for a screen reader.
TAlignedStringGrid* NewDataGrid(int columns, QWidget* parent);

// What the frames share: the group box with its header band, grid and button
// panel, the pop-up menu, and the selected row.
class TDataFrame : public QWidget {
    Q_OBJECT
public:
    TDataFrame(TDataPage& page, const QString& caption, QWidget* parent);

    TVcGroupBox* Box() const { return box_; }

    int Selected() const { return selected_; }
    void SetSelected(int row) { selected_ = row; }

protected:
    // An action with its button on the frame's panel and its pop-up entry.
    QAction* NewAction(
        const QString& caption, std::function<void()> execute, TAlignedStringGrid* grid, TVcPanel* buttons);
    TVcPanel* NewButtonPanel(QWidget* parent);
    // Centres the buttons of a panel: left := (panel width - buttons width) div 2.
    static void CentreButtons(TVcPanel* panel);
    // Button panels centre their buttons whenever they change size.
    bool eventFilter(QObject* watched, QEvent* event) override;

    TDataPage& page_;
    TVcGroupBox* box_;
    int selected_ = 0;
};

class TFrameSourse : public TDataFrame {
    Q_OBJECT
public:
    TFrameSourse(TDataPage& page, QWidget* parent);

    void Fill(const model::TSourceList& sources);
    void Empty();
    void FrameResize();

    THeaderBand* Header;
    TAlignedStringGrid* Grid;
    TVcPanel* PanelButtons;
    QAction* ActSourceCreate;
    QAction* ActSourceEdit;
    QAction* ActSourceDelete;

    void ActSourceCreateExecute();
    void ActSourceEditExecute();
    void ActSourceDeleteExecute();
};

class TFrameParcel : public TDataFrame {
    Q_OBJECT
public:
    TFrameParcel(TDataPage& page, QWidget* parent);

    // The lines of a source and the sections of its selected line.
    void FillLines(const model::TSource& source);
    void FillParcels(const model::TSource& source);
    void EmptyLines();
    void EmptyParcels();
    void PanelLinesResize();
    void PanelParcelsResize();

    int SelectedLine() const { return selected_; }
    void SetSelectedLine(int row) { selected_ = row; }
    int SelectedParcel() const { return selectedParcel_; }
    void SetSelectedParcel(int row) { selectedParcel_ = row; }
    // The header of the load column: long once its label is 108 pixels wide.
    QString LoadHeaderCaption() const;
    QString TransHeaderCaption() const;

    TAlignedStringGrid* LinesGrid;
    TAlignedStringGrid* ParcelGrid;
    THeaderBand* Header;
    TVcGroupBox* BoxLines;
    TVcPanel* PanelLineButtons;
    TVcPanel* PanelButtons;
    QAction* ActLineCreate;
    QAction* ActLineEdit;
    QAction* ActLineDelete;
    QAction* ActParcelCreate;
    QAction* ActParcelInsert;
    QAction* ActParcelEdit;
    QAction* ActParcelDelete;
    QAction* ActParcelInsertVdt;

    void ActLineCreateExecute();
    void ActLineEditExecute();
    void ActLineDeleteExecute();
    void ActParcelCreateExecute();
    void ActParcelInsertExecute();
    void ActParcelEditExecute();
    void ActParcelDeleteExecute();
    void ActParcelInsertVdtExecute();

    // The widths the parameter labels (columns 2 to 6) have at the stored
    // width of their header panel.
    static constexpr int ParamLabelWidth = 96;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected line of the selected source after the prerequisite checks
    // (messages given); null when one failed.
    model::TLine* LineFor(bool createOrInsert);
    void AddParcel(bool insert);

    int selectedParcel_ = 0;
    QWidget* parcelBox_;
};

class TFrameModeWork : public TDataFrame {
    Q_OBJECT
public:
    TFrameModeWork(TDataPage& page, QWidget* parent);

    void Fill(const model::TSource& source);
    void Empty();
    void FrameResize();

    THeaderBand* Header;
    TAlignedStringGrid* ModeWorkGrid;
    TVcPanel* PanelButtons;
    QAction* ActModeWorkCreate;
    QAction* ActModeWorkEdit;
    QAction* ActModeWorkDelete;

    void ActModeWorkCreateExecute();
    void ActModeWorkEditExecute();
    void ActModeWorkDeleteExecute();

    static constexpr int JumperLabelWidth = 96;

private:
    // The selected source after the prerequisite checks; null when one failed.
    model::TSource* SourceFor();
};

class TDataPage : public QWidget {
    Q_OBJECT
public:
    TDataPage(TElementDialogs& dialogs, QWidget* parent = nullptr);

    // The project the page shows and edits; it must outlive the page (or be
    // replaced before it goes). The selected rows start again at 0.
    void SetProject(model::TProject* project);
    model::TProject* Project() const { return project_; }
    // The project's sources; null without a project.
    model::TSourceList* Sources() const;
    TElementDialogs& Dialogs() const { return dialogs_; }

    // Refills the sources grid and the rest (or empties every grid without
    // sources), then OnRefreshed.
    void RefreshDataPage();
    // Refills the modes, lines and sections grids of the selected source.
    void RefreshSourceData();
    // Enables the frames' actions by what exists; OnUpdateActions does it
    // instead when set (the main window, which owns that rule).
    void UpdateDataActions();
    std::function<void()> OnUpdateActions;

    int SelectedSourceIndex() const;
    int SelectedLineIndex() const;
    int SelectedModeIndex() const;
    int SelectedParcelIndex() const;
    // The source shown in the lower grids; null without sources.
    model::TSource* CurrentSource() const;

    // Called after every refill of the whole page (the main window redraws the
    // scheme and updates its title).
    std::function<void()> OnRefreshed;
    // Called after an action changed the model.
    std::function<void()> OnChanged;

    // Runs an action body; what it throws is shown as an error and the page
    // refilled, so no exception leaves an event handler.
    void Guarded(const std::function<void()>& body);
    void Changed();

    TFrameSourse* FrameSourse;
    TFrameParcel* FrameParcel;
    TFrameModeWork* FrameModeWork;
    QSplitter* Splitter;

private:
    TElementDialogs& dialogs_;
    model::TProject* project_ = nullptr;
};

// The line number a new line of these lines gets: one more than the largest
// (name as a whole number) mod 100; names that are no whole number are passed
// over.
int NextLineNumber(const model::TLineList& lines);
// Rebuilds the names of a source's lines from its number; a line whose name is
// no whole number keeps it. The operating modes of the project's sources that
// named a line follow its new name.
void ApplySourceNumber(model::TSource& source, model::TSourceList& sources);

} // namespace app
