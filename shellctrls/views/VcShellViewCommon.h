#pragma once
// What the shell tree, list and combo share beyond the shell layer: the wait
// cursor of a long step, an item's icon with its overlay, and the two halves
// of drag and drop over a view (a drag of items as a file URL list, and the
// relay of a drag over the view to the drop target of the item under it).

#include "shellctrls/shell/VcItemIdList.h"

#include <QByteArray>
#include <QIcon>

#include <memory>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;
class TVcShellDropTarget;

// The wait cursor while it lives.
class TVcWaitCursor {
public:
    TVcWaitCursor();
    ~TVcWaitCursor();
    TVcWaitCursor(const TVcWaitCursor&) = delete;
    TVcWaitCursor& operator=(const TVcWaitCursor&) = delete;
};

// The small (16) or large (32) icon of an item; `overlay` 0 a shared item,
// 1 a link, -1 none.
QIcon ShellItemIcon(const TItemIdList& absolute, bool large, int overlay);
// The overlay of an item by its attributes: 0 shared, 1 link, -1 none.
int OverlayOfAttributes(quint32 attributes);

// Runs a drag of the items at `paths` from `source` with the effects allowed
// (deCopy, deMove, deLink); answers the effect carried out (deNone when the
// drag was cancelled).
quint32 RunShellDrag(QWidget* source, const std::vector<QByteArray>& paths, quint32 allowed);

// The key state of a drop event (buttons and modifiers).
quint32 KeyStateOfEvent(const QDropEvent* event);

// One drag over a view: the target under the cursor and the data dragged.
class TVcViewDropRelay {
public:
    // A new target (null for none) under the cursor: the effect the drop
    // would have now. The key state includes the buttons held at the enter.
    quint32 Over(
        std::unique_ptr<TVcShellDropTarget> target, const QMimeData* data, quint32 keyState, quint32 allowed);
    // The same target as before.
    quint32 OverSame(quint32 keyState, quint32 allowed);
    // Carries out the drop on the current target; deNone without one.
    quint32 Drop(const QMimeData* data, quint32 keyState, quint32 allowed);
    void Leave();
    bool HasTarget() const { return target_ != nullptr; }
    // The buttons held when the drag entered the view.
    void SetEnterButtons(quint32 keyState) { enterButtons_ = keyState & 0x13; }
    quint32 EnterButtons() const { return enterButtons_; }

private:
    std::unique_ptr<TVcShellDropTarget> target_;
    quint32 enterButtons_ = 0;
};
