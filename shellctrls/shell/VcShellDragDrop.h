#pragma once
// Drag and drop of shell items: the data a drag carries (a list of file URLs,
// any number of names of any length, each name's bytes kept), the effects a
// drop may have, and the drop target of a folder, which copies, moves or links
// the dropped items into it as a file manager does. Also the automatic
// scrolling of a view while something is dragged over it.

#include "shellctrls/shell/VcItemIdList.h"

#include <QAbstractSlider>
#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

class QAbstractScrollArea;
class QMimeData;
class QWidget;

// Drop effects (the attribute bits saCanCopy, saCanMove, saCanLink match).
constexpr quint32 deNone = 0;
constexpr quint32 deCopy = 1;
constexpr quint32 deMove = 2;
constexpr quint32 deLink = 4;
constexpr quint32 deScroll = 0x80000000;

// Key state during a drag: buttons and modifier keys.
constexpr quint32 ksLeftButton = 0x01;
constexpr quint32 ksRightButton = 0x02;
constexpr quint32 ksShift = 0x04;
constexpr quint32 ksControl = 0x08;
constexpr quint32 ksMiddleButton = 0x10;
constexpr quint32 ksAlt = 0x20;

quint32 KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
Qt::DropActions DropActionsOf(quint32 effects);
quint32 EffectsOf(Qt::DropActions actions);
// The one action of an effect (Qt::IgnoreAction for none).
Qt::DropAction DropActionOf(quint32 effect);

// The MIME type of file URL lists.
inline constexpr char uriListMimeType[] = "text/uri-list";

// Data for a drag or the clipboard: the paths as a file URL list, in order.
QMimeData* BuildFileUrlList(const std::vector<QByteArray>& paths);
// The local paths of a file URL list, as bytes; other URLs are skipped.
std::vector<QByteArray> FileUrlListPaths(const QMimeData* data);
// The effects all dragged items allow (copy, move when their folder lets
// them go, link); all three when the data holds no file URL list.
quint32 DataObjectEffects(const QMimeData* data);

// The drop target of one folder.
class TVcShellDropTarget {
public:
    TVcShellDropTarget(QByteArray folder, QWidget* owner);

    const QByteArray& FolderPath() const { return folder_; }
    // Each answers the effect a drop would have now (deNone for none), within
    // `allowed`: Ctrl copies, Shift moves, Ctrl+Shift or Alt links, and with
    // no key an item moves within its volume and is copied across volumes.
    quint32 DragEnter(const QMimeData* data, quint32 keyState, quint32 allowed);
    quint32 DragOver(quint32 keyState, quint32 allowed);
    void DragLeave();
    // Carries out the drop and answers the effect carried out. Items that
    // fail are reported together in one message; the others are done.
    quint32 Drop(const QMimeData* data, quint32 keyState, quint32 allowed);

private:
    quint32 ChooseEffect(quint32 keyState, quint32 allowed) const;

    QByteArray folder_;
    QWidget* owner_;
    std::vector<QByteArray> paths_;
    quint32 dataEffects_ = deNone;
};

// The drop target of the object an absolute list names (the desktop takes
// drops into the desktop directory); null for what is no folder or cannot be
// written to.
std::unique_ptr<TVcShellDropTarget> GetPidlDropTarget(const TItemIdList& absolute, QWidget* owner);
std::unique_ptr<TVcShellDropTarget> GetDesktopDropTarget(QWidget* owner);

// How long and within how many pixels the cursor must rest over an item
// during a drag to expand it. The system keeps no such setting here; these
// are the defaults the original keeps when it cannot read them.
constexpr int ShellMouseHoverTime = 400;
constexpr int ShellMouseHoverWidth = 2;
constexpr int ShellMouseHoverHeight = 2;

// One step of the view's bar in the given direction; true when it moved. A
// bar without room to move is left alone.
bool ScrollOneStep(QAbstractScrollArea* view, Qt::Orientation bar, QAbstractSlider::SliderAction action);
// The lines a mouse wheel notch scrolls (one line on the horizontal bar).
bool AutoScrollStep(QAbstractScrollArea* view, Qt::Orientation bar, QAbstractSlider::SliderAction lineAction);
