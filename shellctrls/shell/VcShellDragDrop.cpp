/*
 * Turns paths into a text/uri-list and back, works out which effect a drop on a folder would have,
 * and carries the drop out through the vcfs file calls. DragEnter reads the data into paths_ and
 * dataEffects_, DragOver decides from these again as the keys change, and DragLeave clears them,
 * so that DragOver answers deNone until the next DragEnter. Drop goes through DragEnter itself and
 * needs no earlier call. The last functions scroll a view during a drag.
 */
#include "shellctrls/shell/VcShellDragDrop.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellFolder.h"
#include "shellctrls/shell/VcShellUI.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include <cerrno>

quint32 KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    quint32 state = 0;
    if (buttons & Qt::LeftButton)
        state |= ksLeftButton;
    if (buttons & Qt::RightButton)
        state |= ksRightButton;
    if (buttons & Qt::MiddleButton)
        state |= ksMiddleButton;
    if (modifiers & Qt::ShiftModifier)
        state |= ksShift;
    if (modifiers & Qt::ControlModifier)
        state |= ksControl;
    if (modifiers & Qt::AltModifier)
        state |= ksAlt;
    return state;
}

Qt::DropActions DropActionsOf(quint32 effects)
{
    Qt::DropActions actions;
    if (effects & deCopy)
        actions |= Qt::CopyAction;
    if (effects & deMove)
        actions |= Qt::MoveAction;
    if (effects & deLink)
        actions |= Qt::LinkAction;
    return actions;
}

quint32 EffectsOf(Qt::DropActions actions)
{
    quint32 effects = deNone;
    if (actions & Qt::CopyAction)
        effects |= deCopy;
    if (actions & Qt::MoveAction)
        effects |= deMove;
    if (actions & Qt::LinkAction)
        effects |= deLink;
    return effects;
}

Qt::DropAction DropActionOf(quint32 effect)
{
    // With several bits set one action is chosen, move before copy before link: deCopy | deMove
    // gives Qt::MoveAction.
    if (effect & deMove)
        return Qt::MoveAction;
    if (effect & deCopy)
        return Qt::CopyAction;
    if (effect & deLink)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

QMimeData* BuildFileUrlList(const std::vector<QByteArray>& paths)
{
    QByteArray list;
    for (const QByteArray& path : paths)
        list += FileUrlOfPath(path).toEncoded() + "\r\n";
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(uriListMimeType), list);
    return data;
}

std::vector<QByteArray> FileUrlListPaths(const QMimeData* data)
{
    std::vector<QByteArray> paths;
    if (!data || !data->hasFormat(QString::fromLatin1(uriListMimeType)))
        return paths;
    // Read from the bytes, not through QUrl's decoded text: a percent-encoded
    // byte that is no UTF-8 must come back as that byte.
    for (QByteArray line : data->data(QString::fromLatin1(uriListMimeType)).split('\n')) {
        // Splitting at the newline leaves the carriage return of a CRLF line end, which would
        // become part of the path.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QByteArray rest;
        if (line.startsWith("file:///"))
            rest = line.mid(7);
        else if (line.startsWith("file://localhost/"))
            rest = line.mid(16);
        else if (line.startsWith("file:/") && !line.startsWith("file://"))
            rest = line.mid(5);
        else
            continue;
        // Query and fragment are cut before decoding, because a '?' or '#' belonging to the name
        // arrives as %3F or %23: "/a%3Fb?x" becomes "/a%3Fb" and then "/a?b".
        const qsizetype end = rest.indexOf('?') >= 0 ? rest.indexOf('?') : rest.indexOf('#');
        if (end >= 0)
            rest.truncate(end);
        const QByteArray path = QByteArray::fromPercentEncoding(rest);
        if (!path.isEmpty() && !path.contains('\0'))
            paths.push_back(path);
    }
    return paths;
}

quint32 DataObjectEffects(const QMimeData* data)
{
    const quint32 all = deCopy | deMove | deLink;
    if (!data || !data->hasFormat(QString::fromLatin1(uriListMimeType)))
        return all;
    // A list without local paths keeps the three effects, as the loop has nothing to do;
    // ChooseEffect refuses it by its empty paths_.
    quint32 effects = all;
    for (const QByteArray& path : FileUrlListPaths(data)) {
        // One vanished item refuses the whole drag, while one in a folder that cannot be written
        // to takes away just the move.
        if (!vcfs::Exists(path))
            return deNone;
        if (!vcfs::IsWritable(vcfs::ParentPath(path)))
            effects &= ~deMove;
    }
    return effects;
}

TVcShellDropTarget::TVcShellDropTarget(QByteArray folder, QWidget* owner)
    : folder_(std::move(folder))
    , owner_(owner)
{
}

quint32 TVcShellDropTarget::ChooseEffect(quint32 keyState, quint32 allowed) const
{
    allowed &= dataEffects_;
    if (paths_.empty() || !vcfs::IsDirectory(folder_) || !vcfs::IsWritable(folder_))
        return deNone;
    // Becomes false with the first item from elsewhere. With folder /a, the items /a/x and /b/y
    // still make a drop, in which Drop passes over x; /a/x alone gives deNone.
    bool allHere = true;
    for (const QByteArray& path : paths_) {
        // Into itself or below itself: nothing sensible to do.
        if (vcfs::IsSameOrBelow(folder_, path))
            return deNone;
        allHere = allHere && vcfs::ParentPath(path) == folder_;
    }
    if (allHere)
        return deNone;
    quint32 wanted;
    const bool control = keyState & ksControl;
    const bool shift = keyState & ksShift;
    // Ctrl+Shift is tested first, or the single-key branches below would take it.
    if ((control && shift) || (keyState & ksAlt)) {
        wanted = deLink;
    } else if (control) {
        wanted = deCopy;
    } else if (shift) {
        wanted = deMove;
    } else {
        // The first item stands for the others: the same device number means move, and a failed
        // Stat on either side means copy.
        const auto target = vcfs::Stat(folder_);
        const auto source = vcfs::Stat(paths_.front());
        wanted = target && source && target->device == source->device ? deMove : deCopy;
    }
    if (allowed & wanted)
        return wanted;
    // For example, Shift asks for a move but the source folder is read-only: `allowed` is left
    // with copy and link, and the answer is deCopy.
    for (const quint32 fallback : { deCopy, deMove, deLink })
        if (allowed & fallback)
            return fallback;
    return deNone;
}

quint32 TVcShellDropTarget::DragEnter(const QMimeData* data, quint32 keyState, quint32 allowed)
{
    paths_ = FileUrlListPaths(data);
    dataEffects_ = DataObjectEffects(data);
    return ChooseEffect(keyState, allowed);
}

quint32 TVcShellDropTarget::DragOver(quint32 keyState, quint32 allowed)
{
    return ChooseEffect(keyState, allowed);
}

void TVcShellDropTarget::DragLeave()
{
    paths_.clear();
    dataEffects_ = deNone;
}

quint32 TVcShellDropTarget::Drop(const QMimeData* data, quint32 keyState, quint32 allowed)
{
    const quint32 effect = DragEnter(data, keyState, allowed);
    // Copied before DragLeave empties paths_.
    const std::vector<QByteArray> paths = paths_;
    DragLeave();
    if (effect == deNone)
        return deNone;
    bool done = false;
    int lastError = 0;
    QByteArray lastFailed;
    for (const QByteArray& source : paths) {
        const QByteArray target = vcfs::JoinPath(folder_, vcfs::FileNamePart(source));
        int error = 0;
        if (vcfs::ParentPath(source) == folder_)
            continue;
        // A failure does not stop the loop. For links the target is looked up here first and an
        // existing entry counts as EEXIST; move and copy go by the result of their calls.
        if (effect == deMove)
            error = vcfs::MoveEntry(source, target);
        else if (effect == deCopy)
            error = vcfs::CopyEntry(source, target);
        else
            error = vcfs::Exists(target) ? EEXIST : vcfs::MakeLink(source, target);
        if (error) {
            lastError = error;
            lastFailed = source;
        } else {
            done = true;
        }
    }
    if (lastError)
        ShellUserInterface().ShowMessage(owner_,
            ShellOwnText(TVcShellOwnText::CannotCopy)
                .arg(QFile::decodeName(vcfs::FileNamePart(lastFailed)), vcfs::ErrorText(lastError)));
    // One success is enough to answer the effect, even when other items failed.
    return done ? effect : deNone;
}

std::unique_ptr<TVcShellDropTarget> GetPidlDropTarget(const TItemIdList& absolute, QWidget* owner)
{
    // Nil gives no target, whereas an empty list goes on to the desktop directory, which
    // GetDesktopDropTarget relies on.
    if (absolute.IsNil())
        return nullptr;
    const QByteArray path = PidlToFsPath(absolute);
    if (!vcfs::IsDirectory(path) || !vcfs::IsWritable(path))
        return nullptr;
    return std::make_unique<TVcShellDropTarget>(path, owner);
}

std::unique_ptr<TVcShellDropTarget> GetDesktopDropTarget(QWidget* owner)
{
    return GetPidlDropTarget(TItemIdList::Empty(), owner);
}

bool ScrollOneStep(QAbstractScrollArea* view, Qt::Orientation bar, QAbstractSlider::SliderAction action)
{
    if (!view)
        return false;
    QScrollBar* scrollBar = bar == Qt::Horizontal ? view->horizontalScrollBar() : view->verticalScrollBar();
    if (!scrollBar || scrollBar->maximum() <= scrollBar->minimum())
        return false;
    const int before = scrollBar->value();
    scrollBar->triggerAction(action);
    return scrollBar->value() != before;
}

bool AutoScrollStep(QAbstractScrollArea* view, Qt::Orientation bar, QAbstractSlider::SliderAction lineAction)
{
    // A wheel setting of 3 gives three single steps on the vertical bar; the lower bound keeps one
    // step for a setting of 0.
    const int lines = bar == Qt::Horizontal ? 1 : std::max(1, QApplication::wheelScrollLines());
    for (int i = 0; i < lines; ++i)
        ScrollOneStep(view, bar, lineAction);
    return true;
}
