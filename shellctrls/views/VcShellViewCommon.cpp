/*
 * Builds item icons, runs drags out of a view, and forwards a drag passing over a view to one drop
 * target at a time. The relay owns that target: Over replaces it, OverSame asks it again, and Drop
 * or Leave ends it. Over, OverSame and Drop add the buttons recorded at the enter to the key
 * state.
 */
#include "shellctrls/views/VcShellViewCommon.h"

#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellFolder.h"
#include "shellctrls/shell/VcShellIcons.h"

#include "controls/drawing/ImageList.h"

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QPainter>

TVcWaitCursor::TVcWaitCursor()
{
    // Qt stacks override cursors, so nested instances work as long as each one restores its own.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TVcWaitCursor::~TVcWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

QIcon ShellItemIcon(const TItemIdList& absolute, bool large, int overlay)
{
    const TVcSysImageSize size = large ? TVcSysImageSize::sisLarge : TVcSysImageSize::sisSmall;
    const int index = PidlImageIndex(absolute, large ? iiLargeIcon : iiSmallIcon);
    QPixmap image = GetSystemImageList(size)->GetBitmap(index);
    if (overlay >= 0 && !image.isNull()) {
        const QPixmap mark = ShellOverlay(overlay, size);
        if (!mark.isNull()) {
            QPainter p(&image);
            // The mark goes into the bottom left corner: one 16 high on an image 32 high starts at
            // y 16.
            p.drawPixmap(0, image.height() - mark.height(), mark);
        }
    }
    return QIcon(image);
}

int OverlayOfAttributes(quint32 attributes)
{
    // Sharing is tested first, so a shared link gets 0.
    if (attributes & saShare)
        return 0;
    if (attributes & saLink)
        return 1;
    return -1;
}

quint32 RunShellDrag(QWidget* source, const std::vector<QByteArray>& paths, quint32 allowed)
{
    if (paths.empty() || allowed == deNone)
        return deNone;
    auto* drag = new QDrag(source);
    drag->setMimeData(BuildFileUrlList(paths));
    const Qt::DropActions actions = DropActionsOf(allowed);
    const Qt::DropAction done
        = drag->exec(actions, (actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
    return EffectsOf(done);
}

quint32 KeyStateOfEvent(const QDropEvent* event)
{
    return KeyStateOf(event->buttons(), event->modifiers());
}

quint32 TVcViewDropRelay::Over(
    std::unique_ptr<TVcShellDropTarget> target, const QMimeData* data, quint32 keyState, quint32 allowed)
{
    // The old target gets its DragLeave before the new one is entered, also when the new one is
    // null.
    Leave();
    target_ = std::move(target);
    if (!target_)
        return deNone;
    return target_->DragEnter(data, keyState | enterButtons_, allowed);
}

quint32 TVcViewDropRelay::OverSame(quint32 keyState, quint32 allowed)
{
    return target_ ? target_->DragOver(keyState | enterButtons_, allowed) : deNone;
}

quint32 TVcViewDropRelay::Drop(const QMimeData* data, quint32 keyState, quint32 allowed)
{
    if (!target_)
        return deNone;
    // The buttons are up by the drop; the target must know which one dragged.
    const quint32 state = keyState | enterButtons_;
    const quint32 effect = target_->Drop(data, state, allowed & DataObjectEffects(data));
    // The drop has ended the drag for this target, so it is released without a DragLeave.
    target_.reset();
    return effect;
}

void TVcViewDropRelay::Leave()
{
    if (target_)
        target_->DragLeave();
    target_.reset();
}
