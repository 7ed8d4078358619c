// The main window's scheme editing: the mouse on the scheme view (hover hit
// tests, Ctrl-drag moves, Shift-click marks, pop-up menus, double clicks, the
// creation mode with its element chooser), the element actions of the pop-up
// menus and the scheme page's tool panel.
#include "app/UFormMain.h"

#include "app/MessageService.h"
#include "app/datapage/DataPage.h"
#include "app/dialogs/BranchPoint.h"
#include "app/dialogs/ElementDialogs.h"
#include "app/dialogs/SelItemDlg.h"
#include "app/scheme/SchemeView.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>

namespace {

using model::TPixelPoint;

// Hands the view's mouse to the main window. A double click arrives in place
// of the click's second press: it runs as the double click followed by that
// press, in that order.
class TSchemeMouseFilter : public QObject {
public:
    // The form is held by reference and must outlive the filter. The parent owns the filter and
    // deletes it, so nobody else keeps a pointer to it.
    TSchemeMouseFilter(TFormMain& form, QObject* parent)
        : QObject(parent)
        , form_(form)
    {
    }

protected:
    // Takes over press, release, move and double click: they end here with true, so the viewport's
    // own handling never sees them. Other event types go on to the base class untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        const auto type = event->type();
        RunGuarded([&] {
            if (type == QEvent::MouseButtonPress)
                form_.ImgViewMouseDown(e->button(), e->modifiers(), p);
            else if (type == QEvent::MouseButtonRelease)
                form_.ImgViewMouseUp(e->button(), p);
            else if (type == QEvent::MouseMove)
                form_.ImgViewMouseMove(e->modifiers(), p);
            else {
                // Only a left double click opens an editor, and ImgViewDblClick sets SkipNextPress
                // for the press that follows here. With another button just the press runs, so a
                // right double click still opens the pop-up menu.
                if (e->button() == Qt::LeftButton)
                    form_.ImgViewDblClick();
                form_.ImgViewMouseDown(e->button(), e->modifiers(), p);
            }
        });
        return true;
    }

private:
    TFormMain& form_;
};

// Guards list accesses by the indexes of a hit record: -1, an index left from a longer list and,
// with a count of 0, any index at all give false.
bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

// Connects the mouse, the actions, the pop-up menus and the tool panel to their handlers. The
// scheme view, the actions, the check box and the eight named buttons must exist before this runs,
// as they are used without a test.
void TFormMain::CreateSchemeEditing()
{
    QWidget* viewport = schemeView_->viewport();
    // Without tracking Qt reports moves only while a button is held, and Hit would not follow the
    // hovering mouse that the menus and double clicks rely on.
    viewport->setMouseTracking(true);
    // The filter sits on the viewport because a scroll area receives its mouse events there, so
    // the positions it passes on are viewport coordinates.
    viewport->installEventFilter(new TSchemeMouseFilter(*this, schemeView_));
    selItemDlg_ = new TSelItemDlg(this);

    // Enables an action and runs the given member function inside RunGuarded each time it is
    // triggered.
    auto bind = [this](QAction* action, void (TFormMain::*handler)()) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    bind(ActParcelInsertKnot, &TFormMain::ActParcelInsertKnotExecute);
    bind(ActParcelInsertVdt, &TFormMain::ActParcelInsertVdtExecute);
    bind(ActSourceDel, &TFormMain::ActSourceDelExecute);
    bind(ActLineDel, &TFormMain::ActLineDelExecute);
    bind(ActLineSel, &TFormMain::ActLineSelExecute);
    bind(ActModeWorkDel, &TFormMain::ActModeWorkDelExecute);
    bind(ActEditClearSelected, &TFormMain::ActEditClearSelectedExecute);
    bind(ActEditSelectAll, &TFormMain::ActEditSelectAllExecute);
    // These three share one handler, since a section, a branch point and a load are all stored as
    // a parcel; just the noun passed to it differs.
    const std::pair<QAction*, const char*> deletes[]
        = { { ActParcelDel, "участок" }, { ActKnotDel, "узел" }, { ActTPDel, "нагрузку" } };
    for (const auto& [action, noun] : deletes) {
        action->setEnabled(true);
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // It points to a string literal, so it stays valid as long as the connection does.
        const char* n = noun;
        connect(action, &QAction::triggered, this,
            [this, n] { RunGuarded([this, n] { ActParcelDelExecute(n); }); });
    }

    // The form owns the menu, while the actions are merely listed in it: addAction with an
    // existing action does not take ownership.
    auto menu = [this](const char* name, std::initializer_list<QAction*> actions) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        for (QAction* a : actions)
            m->addAction(a);
        return m;
    };
    // The positions in popups_ are fixed by SchemePopup, which picks a menu by index; a change of
    // order here must be made there too.
    popups_[0] = menu("PopupMenuLine", { ActLineDel, ActLineSel });
    popups_[1] = menu("PopupMenuKnot", { ActKnotDel });
    popups_[2] = menu("PopupMenuTP", { ActTPDel });
    popups_[3] = menu("PopupMenuModeWork", { ActModeWorkDel });
    popups_[4] = menu("PopupMenuParcel", { ActParcelInsertKnot, ActParcelInsertVdt, ActParcelDel });
    // popup() returns at once, unlike exec(), so the press handler has finished by the time an
    // action is chosen. The action then works from Hit.
    OnPopup = [](QMenu& m, QPoint at) { m.popup(at); };

    cbEdit_->setEnabled(true);
    cbEdit_->OnClick = [this](QObject*) { RunGuarded([this] { CbEditClick(); }); };
    // The tag, not the name, tells the handler which edge is meant: ExtendField takes 0 as left, 1
    // as top, 2 as right and 3 as bottom.
    for (const char* name : { "BitBtnL", "BitBtnT", "BitBtnR", "BitBtnB" }) {
        auto* b = findChild<TVcBitBtn*>(QString::fromLatin1(name));
        b->setEnabled(true);
        b->OnClick = [this, b](QObject*) { RunGuarded([this, b] { BitBtnExtFieldClick(b->GetTag()); }); };
    }
    for (const char* name : { "BitBtnSh_L", "BitBtnSh_T", "BitBtnSh_R", "BitBtnSh_B" }) {
        auto* b = findChild<TVcBitBtn*>(QString::fromLatin1(name));
        b->setEnabled(true);
        b->OnClick = [this, b](QObject*) { RunGuarded([this, b] { BitBtnShift(b->GetTag()); }); };
    }
}

// Gives the menu for a kind of hit, or null where there is none, as for dkLoad; a right click then
// shows nothing.
QMenu* TFormMain::SchemePopup(int kind) const
{
    switch (kind) {
    case model::dkLineHead:
        return popups_[0];
    case model::dkNode:
        return popups_[1];
    case model::dkLoadTrans:
        return popups_[2];
    case model::dkModeWork:
        return popups_[3];
    case model::hkParcelLink:
        return popups_[4];
    default:
        return nullptr;
    }
}

namespace {

// Takes one mouse position through three systems: view pixels, image pixels, grid cell. The mouse
// handlers call it first, because later steps such as HoverHitTest read these fields and not the
// event.
void StorePoint(TFormMain& form, QPoint viewPoint)
{
    form.MouseView = { viewPoint.x(), viewPoint.y() };
    form.MouseImage = form.SchemeView()->Painter().ViewToImage(form.MouseView);
    form.MouseCell = model::PixelToGrid(form.MouseImage);
}

} // namespace

// One of three things happens, in this order: an open connection stretches its band, a Ctrl-drag
// moves its preview, otherwise the hover test runs. While a connection is open Hit is not renewed,
// so it still names the starting element when CreateParcelAt or CreateBackupLinkAt needs it.
void TFormMain::ImgViewMouseMove(Qt::KeyboardModifiers modifiers, QPoint viewPoint)
{
    StorePoint(*this, viewPoint);
    if (auto* lab = findChild<TVcLabel*>(QStringLiteral("lab")))
        lab->SetCaption(QStringLiteral("X=%1 Y=%2").arg(MouseCell.X).arg(MouseCell.Y));
    scheme::TSchemePainter& painter = schemeView_->Painter();
    if (ConnectionStarted) {
        // The line to the previous end is drawn again before the line to the new one.
        // ConnectionEnd must therefore hold exactly the end drawn last, and a mouse that has not
        // moved draws nothing.
        if (!(MouseImage == ConnectionEnd)) {
            painter.DrawRubberLine(ConnectionStart, ConnectionEnd);
            painter.DrawRubberLine(ConnectionStart, MouseImage);
            ConnectionEnd = MouseImage;
        }
        return;
    }
    // The drag uses MoveHit, its own copy of the hit, so a hover test that changes Hit cannot
    // change which element is being moved.
    if (!CreationMode && (modifiers & Qt::ControlModifier) && MoveMode) {
        painter.Move = { true, MoveHit.Kind, MoveHit.SourceIndex, MoveHit.LineIndex, MoveHit.ParcelIndex,
            MoveHit.ModeIndex };
        painter.MousePoint = MouseImage;
        RefreshSchemeView();
        return;
    }
    HoverHitTest();
}

// Finds what lies under the stored mouse position, elements first and connections only if no
// element is there. As it reads MouseImage, it can also run without a mouse event, after elements
// have moved. Only Kind is cleared on a miss; CreateLineAt still reads Hit.SourceIndex afterwards.
void TFormMain::HoverHitTest()
{
    schemeView_->Painter().HideDragLayer();
    // Nothing under the mouse names no element: the pop-up menus and the
    // double click then do nothing rather than act on the last one found.
    if (!CurrentProject.HitTest(MouseImage, Hit) && !CurrentProject.HitTestParcels(MouseImage, Hit))
        Hit.Kind = 0;
    schemeView_->viewport()->update();
}

// A right press opens the menu for Hit as the last hover test left it. A left press moves or marks
// outside the creation mode; inside it, one press starts a connection and the next one ends it,
// while a press on empty space opens the chooser for a source or a line.
void TFormMain::ImgViewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewPoint)
{
    StorePoint(*this, viewPoint);
    if (button == Qt::RightButton) {
        if (QMenu* menu = SchemePopup(Hit.Kind))
            OnPopup(*menu, schemeView_->viewport()->mapToGlobal(viewPoint));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // The flag is read and cleared on any left press, so it covers one press only. In the creation
    // mode it sends the press after a double click down the plain path, where it neither starts a
    // connection nor opens the chooser.
    const bool skip = SkipNextPress;
    SkipNextPress = false;
    const QPoint chooserAt = mapToGlobal(QPoint(viewPoint.x(), viewPoint.y() + 60));
    if (!CreationMode || skip) {
        // The test fills a copy, so a press on empty space leaves Hit alone. Connections are not
        // tested here: they can be neither dragged nor marked.
        model::TSchemeHit hit = Hit;
        if (!CurrentProject.HitTest(MouseImage, hit))
            return;
        Hit = hit;
        // Ctrl is looked at before Shift, so with both held the press starts a move and leaves the
        // mark as it was.
        if (modifiers & Qt::ControlModifier) {
            MoveMode = true;
            MoveHit = Hit;
        } else if ((modifiers & Qt::ShiftModifier) && !CreationMode) {
            if (model::TDrawItem* item = CurrentProject.DrawItemOfHit(Hit)) {
                item->Selected = !item->Selected;
                RefreshSchemeView();
            }
        }
        return;
    }
    TSelItemDlg& chooser = *selItemDlg_;
    if (ConnectionStarted) {
        // Cleared before the chooser opens, so the connection is over whatever the answer, a
        // cancel included.
        ConnectionStarted = false;
        schemeView_->Painter().DrawRubberLine(ConnectionStart, ConnectionEnd);
        schemeView_->Painter().DrawRubberFrame(ConnectionStart, MouseImage);
        chooser.ShowAt(chooserAt);
        chooser.SetChoices(
            { TSelItemDlg::kKnot, TSelItemDlg::kLoad, TSelItemDlg::kReserve }, TSelItemDlg::kKnot);
        // MouseImage is rewritten by later mouse events, so the place of this press is kept before
        // the dialog runs.
        const TPixelPoint at = MouseImage;
        if (ShowModal(chooser) == QDialog::Accepted) {
            // A branch point and a load both become a new section of the line; a reserve becomes a
            // mode of work of the source.
            if (chooser.Kind() == TSelItemDlg::kKnot || chooser.Kind() == TSelItemDlg::kLoad)
                CreateParcelAt(at, chooser.Kind() == TSelItemDlg::kLoad, chooser.Direction());
            else if (chooser.Kind() == TSelItemDlg::kReserve)
                CreateBackupLinkAt(at, chooser.Direction());
        }
        RefreshSchemeView();
        return;
    }
    // A press on a connection is a press on an element (it once opened the
    // chooser as if on empty space): only a line head or a branch point
    // starts a connection.
    model::TSchemeHit hit = Hit;
    if (CurrentProject.HitTest(MouseImage, hit) || CurrentProject.HitTestParcels(MouseImage, hit)) {
        Hit = hit;
        if (Hit.Kind != model::dkLineHead && Hit.Kind != model::dkNode)
            return;
        const model::TDrawItem* item = CurrentProject.DrawItemOfHit(Hit);
        if (!item)
            return;
        ConnectionStarted = true;
        ConnectionStart = model::ParentLinkPoint(*item, model::GridToPixel(item->X, item->Y));
        // Start and end are equal at first, so the first move repeats a line of no length before
        // it draws the real one.
        ConnectionEnd = ConnectionStart;
        return;
    }
    chooser.ShowAt(chooserAt);
    // With no source in the project there is no current one to choose, and a new source is the
    // only offer.
    if (CurrentProject.Sources.GetCount() == 0)
        chooser.SetChoices({ TSelItemDlg::kNewSource }, TSelItemDlg::kNewSource);
    else
        chooser.SetChoices(
            { TSelItemDlg::kNewSource, TSelItemDlg::kCurrentSource }, TSelItemDlg::kCurrentSource);
    // Copied for the same reason as above: the source dialog and the line dialog may both run
    // before the place is used.
    const TPixelPoint at = MouseImage;
    if (ShowModal(chooser) == QDialog::Accepted) {
        const int kind = chooser.Kind();
        if (kind == TSelItemDlg::kNewSource)
            CreateSourceAt();
        // A new source runs through both steps: CreateSourceAt points Hit.SourceIndex at it, and
        // CreateLineAt then proposes that source for the line. The line step follows even if the
        // source dialog was cancelled.
        if (kind == TSelItemDlg::kNewSource || kind == TSelItemDlg::kCurrentSource)
            CreateLineAt(at, chooser.Direction());
    }
    RefreshSchemeView();
}

// Ends a move begun with Ctrl; without one it just stores the position. The release of any button
// counts, and Ctrl need not be held any more.
void TFormMain::ImgViewMouseUp(Qt::MouseButton /*button*/, QPoint viewPoint)
{
    StorePoint(*this, viewPoint);
    if (!MoveMode)
        return;
    MoveMode = false;
    schemeView_->Painter().Move.On = false;
    // A drop outside the field (above or left of it) lands on the nearest cell
    // inside it: the element once went to a negative cell, out of sight.
    const TPixelPoint cell = model::CellInField(model::PixelToGrid(MouseImage), FieldExtent);
    // The cell goes back to pixels because the move takes an image point. A drop at column -1, row
    // 2 thus arrives as the point of column 0, row 2, if the field has that row.
    CurrentProject.MoveHitItemTo(model::GridToPixel(cell.X, cell.Y), MoveHit);
    RefreshSchemeView();
    // The highlight goes where the element went (it once stayed at its old
    // place until the mouse passed over another element).
    HoverHitTest();
}

// Opens the editor of the element in Hit. Each branch fills the dialog, shows it and stores the
// values only on acceptance; both views are refreshed after a cancel too.
void TFormMain::ImgViewDblClick()
{
    // The first press of the double click may have started a connection in the creation mode, so
    // it is dropped here.
    ConnectionStarted = false;
    // Set before the first return, since the extra press follows even when there is nothing to
    // edit.
    SkipNextPress = true;
    auto& sources = CurrentProject.Sources;
    const int kind = Hit.Kind;
    if (kind < 0 || kind > model::hkParcelLink)
        return;
    // Kinds with no editor leave here, before the messages about a missing source or line could
    // appear for them.
    if (kind != model::dkLineHead && kind != model::dkNode && kind != model::dkLoadTrans
        && kind != model::dkLoad && kind != model::dkModeWork && kind != model::hkParcelLink)
        return;
    if (sources.GetCount() == 0)
        return ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
    if (!InRange(Hit.SourceIndex, sources.GetCount()))
        return;
    model::TSource& source = sources.Items(Hit.SourceIndex);
    // A mode of work belongs to the source and not to a line, so it is handled before the line
    // checks and can be edited in a source that has no lines.
    if (kind == model::dkModeWork) {
        if (source.ModeWorks.GetCount() == 0)
            return ShowMessage(QStringLiteral("Необходимо ввести режим работы"));
        if (!InRange(Hit.ModeIndex, source.ModeWorks.GetCount()))
            return;
        model::TModeWork& mode = source.ModeWorks.Items(Hit.ModeIndex);
        auto& dialog = ElementDialogs().ModeWork;
        dialog.ShowElement(mode, sources);
        if (ShowModal(dialog) == QDialog::Accepted)
            dialog.StoreElement(mode);
        RefreshDataPage();
        RefreshSchemeView();
        return;
    }
    if (source.Lines.GetCount() == 0)
        return ShowMessage(QStringLiteral("Необходимо ввести линию для данного источника"));
    if (!InRange(Hit.LineIndex, source.Lines.GetCount()))
        return;
    model::TLine& line = source.Lines.Items(Hit.LineIndex);
    // A line head is dealt with before the section index is checked, because that index means
    // nothing for it.
    if (kind == model::dkLineHead) {
        auto& dialog = ElementDialogs().Line;
        dialog.ShowElement(line, sources, Hit.SourceIndex, false);
        if (ShowModal(dialog) == QDialog::Accepted)
            dialog.StoreEdited(line, sources);
        RefreshDataPage();
        RefreshSchemeView();
        return;
    }
    if (!InRange(Hit.ParcelIndex, line.Parcels.GetCount()))
        return;
    model::TParcel& parcel = line.Parcels.Items(Hit.ParcelIndex);
    // The steps shared by the three section dialogs, which have no common type here. The extra
    // arguments go to ShowElement; its first flag is false for an existing element and true in
    // CreateParcelAt for a new one.
    auto edit = [&](auto& dialog, auto&&... show) {
        dialog.ShowElement(parcel, line.Parcels, show...);
        if (ShowModal(dialog) == QDialog::Accepted)
            dialog.StoreElement(parcel);
    };
    if (kind == model::dkNode)
        edit(ElementDialogs().Knot, false);
    else if (kind == model::hkParcelLink) {
        ElementDialogs().Parcel.SetStartChoiceEnabled(true);
        edit(ElementDialogs().Parcel, false, parcel.HasVdt());
    } else
        edit(ElementDialogs().Load, false);
    RefreshDataPage();
    RefreshSchemeView();
}

namespace {

// The source and line of the hit record for the creation routines; null
// after the message when a prerequisite is missing.
model::TLine* LineOfHit(model::TProject& project, const model::TSchemeHit& hit, model::TSource** source)
{
    if (project.Sources.GetCount() == 0) {
        ShowMessage(QStringLiteral("Необходимо ввести источник питания."));
        return nullptr;
    }
    // An index out of range gives null without a message. The source is of use only when a line is
    // returned, so callers test the line first.
    if (!InRange(hit.SourceIndex, project.Sources.GetCount()))
        return nullptr;
    *source = &project.Sources.Items(hit.SourceIndex);
    if ((*source)->Lines.GetCount() == 0) {
        ShowMessage(QStringLiteral("Необходимо создать линию."));
        return nullptr;
    }
    if (!InRange(hit.LineIndex, (*source)->Lines.GetCount()))
        return nullptr;
    return &(*source)->Lines.Items(hit.LineIndex);
}

// The element's cell, and the direction chosen in the element chooser (-1:
// none chosen, the item keeps its own).
void PlaceAt(model::TDrawItem& item, TPixelPoint imagePoint, int direction)
{
    const TPixelPoint cell = model::PixelToGrid(imagePoint);
    item.X = cell.X;
    item.Y = cell.Y;
    if (direction >= 0 && direction <= 3)
        item.Direction = static_cast<std::int8_t>(direction);
}

} // namespace

// Adds a section to the line in Hit, ending at the given point in a load or a branch point. The
// new object belongs to this routine until the dialog is accepted, so a cancel discards it and the
// line is unchanged.
void TFormMain::CreateParcelAt(TPixelPoint imagePoint, bool load, int direction)
{
    model::TSource* source = nullptr;
    model::TLine* line = LineOfHit(CurrentProject, Hit, &source);
    if (!line)
        return;
    auto parcel = std::make_unique<model::TParcel>();
    if (line->Parcels.GetCount() == 0)
        parcel->StartName = line->Name;
    else {
        // The first press was on a line head (its section index is stale) or
        // on a branch point: the new section starts where that one ends.
        const bool onKnot = Hit.Kind == model::dkNode && InRange(Hit.ParcelIndex, line->Parcels.GetCount());
        if (onKnot) {
            const model::TParcel& from = line->Parcels.Items(Hit.ParcelIndex);
            parcel->StartName = from.EndName;
            parcel->Wire = from.Wire;
        } else
            parcel->StartName = line->Name;
    }
    // Cell, direction and kind are set before the dialog opens, so it is shown an element that
    // already has its place and type.
    PlaceAt(parcel->DrawItem, imagePoint, direction);
    parcel->DrawItem.Kind = load ? model::dkLoad : model::dkNode;
    bool accepted = false;
    if (load) {
        auto& dialog = ElementDialogs().Load;
        dialog.ShowElement(*parcel, line->Parcels, true);
        if ((accepted = ShowModal(dialog) == QDialog::Accepted))
            dialog.StoreElement(*parcel);
    } else {
        auto& dialog = ElementDialogs().Knot;
        dialog.ShowElement(*parcel, line->Parcels, true);
        if ((accepted = ShowModal(dialog) == QDialog::Accepted))
            dialog.StoreElement(*parcel);
    }
    // The section joins the list only now; the list handed to the dialog did not yet contain it.
    if (accepted)
        line->Parcels.Add(std::move(parcel));
    RefreshDataPage();
    RefreshSchemeView();
}

// Adds a mode of work that starts at the line in Hit. It goes into the source's list and not the
// line's, and a cancel discards it.
void TFormMain::CreateBackupLinkAt(TPixelPoint imagePoint, int direction)
{
    model::TSource* source = nullptr;
    model::TLine* line = LineOfHit(CurrentProject, Hit, &source);
    if (!line)
        return;
    auto mode = std::make_unique<model::TModeWork>();
    mode->From = line->Name;
    // A start point is recorded only when the connection began at a branch point; begun at a line
    // head, the mode carries just the line's name.
    if (line->Parcels.GetCount() > 0 && Hit.Kind == model::dkNode
        && InRange(Hit.ParcelIndex, line->Parcels.GetCount()))
        mode->JumperStart = line->Parcels.Items(Hit.ParcelIndex).EndName.str();
    PlaceAt(*mode->DrawItem, imagePoint, direction);
    auto& dialog = ElementDialogs().ModeWork;
    dialog.ShowElement(*mode, CurrentProject.Sources);
    if (ShowModal(dialog) == QDialog::Accepted) {
        dialog.StoreElement(*mode);
        source->ModeWorks.Add(std::move(mode));
    }
    RefreshDataPage();
    RefreshSchemeView();
}

void TFormMain::CreateSourceAt()
{
    auto& sources = CurrentProject.Sources;
    auto source = std::make_unique<model::TSource>();
    // One more than MaxNumber() gives: with 4 as the highest number the new source is proposed as
    // 5, and gaps below are not filled.
    source->Number = sources.MaxNumber() + 1;
    auto& dialog = ElementDialogs().Source;
    dialog.ShowElement(*source, -1);
    if (ShowModal(dialog) == QDialog::Accepted) {
        dialog.StoreElement(*source);
        // The new source becomes the current one, which is how CreateLineAt finds it right
        // afterwards.
        Hit.SourceIndex = sources.Add(std::move(source));
        RefreshDataPage();
    }
    RefreshSchemeView();
}

// Creates a line with its head at the given point. The source in Hit is only the proposal: the
// line joins the source chosen in the dialog.
void TFormMain::CreateLineAt(TPixelPoint imagePoint, int direction)
{
    auto& sources = CurrentProject.Sources;
    if (sources.GetCount() == 0)
        return ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
    auto line = std::make_unique<model::TLine>();
    PlaceAt(line->DrawItem, imagePoint, direction);
    auto& dialog = ElementDialogs().Line;
    // An index that no longer fits falls back to the first source: 3 with two sources gives 0. The
    // list is known not to be empty here.
    const int sourceIndex = InRange(Hit.SourceIndex, sources.GetCount()) ? Hit.SourceIndex : 0;
    // The next free number, as on the data page (it was always "1").
    line->Name = std::to_string(app::NextLineNumber(sources.Items(sourceIndex).Lines));
    dialog.ShowElement(*line, sources, sourceIndex, true);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    dialog.StoreElement(*line);
    // The dialog's choice is checked before use; out of range, the new line is dropped and Hit
    // stays as it was.
    if (!InRange(dialog.SourceIndex(), sources.GetCount()))
        return;
    Hit.SourceIndex = dialog.SourceIndex();
    sources.Items(Hit.SourceIndex).Lines.Add(std::move(line));
    // The scheme is not redrawn here, since ImgViewMouseDown does that once after the source and
    // line steps.
    RefreshDataPage();
}

void TFormMain::ActParcelInsertKnotExecute()
{
    model::TSource* source = nullptr;
    model::TLine* line = LineOfHit(CurrentProject, Hit, &source);
    if (line && InRange(Hit.ParcelIndex, line->Parcels.GetCount())) {
        // The data page is rebuilt only if the call reports success, whereas the scheme is redrawn
        // in any case.
        if (app::InsertBranchPoint(ElementDialogs(), *line, Hit.ParcelIndex))
            RefreshDataPage();
    }
    RefreshSchemeView();
}

void TFormMain::ActParcelInsertVdtExecute()
{
    auto& sources = CurrentProject.Sources;
    if (sources.GetCount() == 0)
        return ShowMessage(QStringLiteral("Необходимо ввести источник питания"));
    if (!InRange(Hit.SourceIndex, sources.GetCount()))
        return;
    model::TSource& source = sources.Items(Hit.SourceIndex);
    if (source.Lines.GetCount() == 0)
        return ShowMessage(QStringLiteral("Необходимо ввести линию для данного источника"));
    if (!InRange(Hit.LineIndex, source.Lines.GetCount()))
        return;
    model::TLine& line = source.Lines.Items(Hit.LineIndex);
    if (InRange(Hit.ParcelIndex, line.Parcels.GetCount())) {
        model::TParcel& parcel = line.Parcels.Items(Hit.ParcelIndex);
        // Remembers whether this call attached the data. A cancel then removes only what was added
        // here, and data the section already had survives it.
        const bool attached = !parcel.HasVdt();
        if (attached)
            parcel.AddVdt();
        else
            ShowMessage(QStringLiteral("Данные ВДТ на данном участке уже есть."));
        auto& dialog = ElementDialogs().Parcel;
        dialog.SetStartChoiceEnabled(true);
        // The data has to be attached by now, because the dialog is told with the last argument
        // that the section has it.
        dialog.ShowElement(parcel, line.Parcels, false, true);
        dialog.StartInVdt();
        if (ShowModal(dialog) == QDialog::Accepted)
            dialog.StoreElement(parcel);
        else if (attached)
            parcel.RemoveVdt();
        RefreshDataPage();
    }
    RefreshSchemeView();
}

// Serves the section, branch point and load actions. Like the other delete actions, it refreshes
// the views only when the project reports that something was deleted.
void TFormMain::ActParcelDelExecute(const char* noun)
{
    if (CurrentProject.DeleteParcel(Hit, noun)) {
        RefreshDataPage();
        RefreshSchemeView();
    }
}

// Hit is not tested again after a deletion, so its indexes may name a place that is gone until the
// next mouse move. This is why the editing and creation routines check them with InRange.
void TFormMain::ActSourceDelExecute()
{
    if (CurrentProject.DeleteSource(Hit)) {
        RefreshDataPage();
        RefreshSchemeView();
    }
}

void TFormMain::ActLineDelExecute()
{
    if (CurrentProject.DeleteLine(Hit)) {
        RefreshDataPage();
        RefreshSchemeView();
    }
}

void TFormMain::ActModeWorkDelExecute()
{
    if (CurrentProject.DeleteModeWork(Hit)) {
        RefreshDataPage();
        RefreshSchemeView();
    }
}

// Marking changes no data, so here and in the two selection actions below only the scheme is
// redrawn, not the data page.
void TFormMain::ActLineSelExecute()
{
    CurrentProject.SelectLine(Hit);
    RefreshSchemeView();
}

void TFormMain::ActEditClearSelectedExecute()
{
    CurrentProject.ClearSelection();
    RefreshSchemeView();
}

void TFormMain::ActEditSelectAllExecute()
{
    CurrentProject.SelectAll();
    RefreshSchemeView();
}

// Switches the creation mode with the check box and drops a half-made connection. Marking a line,
// selecting all and shifting are disabled in that mode, to match the Shift-click, which it
// ignores.
void TFormMain::CbEditClick()
{
    CreationMode = cbEdit_->GetChecked();
    ConnectionStarted = false;
    ActLineSel->setEnabled(!CreationMode);
    if (auto* group = findChild<TVcGroupBox*>(QStringLiteral("GroupBoxShift"))) {
        group->setEnabled(!CreationMode);
    }
    if (auto* button = findChild<QWidget*>(QStringLiteral("ButSelectAll")))
        button->setEnabled(!CreationMode);
    RefreshSchemeView(); // a band left by a dropped connection goes
}

// Moves the marked elements by one cell: tag 0 left, 1 up, 2 right, 3 down. Other tags move
// nothing.
void TFormMain::BitBtnShift(int tag)
{
    static const TPixelPoint offsets[4] = { { -1, 0 }, { 0, -1 }, { 1, 0 }, { 0, 1 } };
    if (tag >= 0 && tag < 4) {
        CurrentProject.MoveSelected(offsets[tag].X, offsets[tag].Y);
        // Must follow the move: an element shifted left from column 0 is at -1 now, and the field
        // is fitted to that.
        GrowFieldToHoldElements();
    }
    RefreshSchemeView();
    // The elements moved under a mouse that did not: the highlight once
    // stayed at their old place.
    HoverHitTest();
}

void TFormMain::GrowFieldToHoldElements()
{
    // Elements shifted past an edge were cut off there, with no scroll bar to
    // reach them: the field grows as "Расширение поля" grows it, and the view
    // goes to the edge it grew at.
    model::TGridPoint least;
    model::TGridPoint most;
    // False leaves the field as it is, since there are then no bounds to fit it to.
    if (!CurrentProject.GetDrawnBounds(least, most))
        return;
    // Past the left or top edge the new cells come first: everything moves
    // away from that edge.
    const int right = std::max(0, -least.X);
    const int down = std::max(0, -least.Y);
    if (right > 0 || down > 0)
        CurrentProject.ShiftAll(right, down);
    // The bounds date from before the shift, so it is added, and 1 more turns the last index into
    // a count. With a width of 5 and columns -1 to 4, right is 1, the elements now take 0 to 5 and
    // the width becomes 6. With columns up to 5 and no shift it is also 6.
    const model::TGridPoint extent { std::max(FieldExtent.X + right, most.X + right + 1),
        std::max(FieldExtent.Y + down, most.Y + down + 1) };
    // Any shift above makes the extent larger, so this return is taken only when nothing was moved
    // and the field already holds everything.
    if (extent == FieldExtent)
        return;
    QScrollBar* h = schemeView_->horizontalScrollBar();
    QScrollBar* v = schemeView_->verticalScrollBar();
    // Read before the resize, which can change the scroll ranges and with them the values.
    const int oldH = h->value();
    const int oldV = v->value();
    const bool wider = extent.X > FieldExtent.X;
    const bool taller = extent.Y > FieldExtent.Y;
    SetFieldSize(extent);
    // The maximum is read after the resize, so it is the one for the new width. A left edge that
    // grew wins over a right one: the view goes to 0 even if both did.
    h->setValue(right > 0 ? 0 : wider ? h->maximum() : oldH);
    v->setValue(down > 0 ? 0 : taller ? v->maximum() : oldV);
}

void TFormMain::BitBtnExtFieldClick(int tag)
{
    ExtendField(tag);
}

// Adds one column or row at the chosen edge and scrolls to it, while the other direction keeps its
// scroll position. Other tags are ignored.
void TFormMain::ExtendField(int tag)
{
    if (tag < 0 || tag > 3)
        return;
    QScrollBar* h = schemeView_->horizontalScrollBar();
    QScrollBar* v = schemeView_->verticalScrollBar();
    const int oldH = h->value();
    const int oldV = v->value();
    model::TGridPoint extent = FieldExtent;
    // At the right or bottom edge the new cells come last, so no element has to move.
    if (tag == 2 || tag == 3) {
        (tag == 2 ? extent.X : extent.Y) += 1;
        SetFieldSize(extent);
        h->setValue(tag == 2 ? h->maximum() : oldH);
        v->setValue(tag == 3 ? v->maximum() : oldV);
    } else {
        // New cells come first: everything moves one cell away from the edge.
        (tag == 0 ? extent.X : extent.Y) += 1;
        // With tag 0 an element in column 2 goes to column 3, which leaves column 0 empty;
        // scrolling to 0 then shows the new column.
        CurrentProject.ShiftAll(tag == 0 ? 1 : 0, tag == 1 ? 1 : 0);
        SetFieldSize(extent);
        h->setValue(tag == 0 ? 0 : oldH);
        v->setValue(tag == 1 ? 0 : oldV);
    }
    RefreshSchemeView();
    // The elements may have moved and the view may have scrolled under a still mouse, so the
    // stored position is tested again.
    HoverHitTest();
}
