#pragma once
// A running timer's tick, now: a test of what a control does on the tick
// fires it instead of waiting for it, since a fixed wait races a busy machine
// (the process may stand still for longer than the wait's margin).

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

namespace fixtures {

// Delivers the tick as the event loop would (a single-shot timer stops);
// false when the timer does not run.
inline bool FireTimer(const QTimer& timer)
{
    if (!timer.isActive())
        return false;
    QTimerEvent tick(timer.timerId());
    // The tick changes the timer as the event loop's would; the control's
    // accessor hands out a const view of it.
    QCoreApplication::sendEvent(const_cast<QTimer*>(&timer), &tick);
    return true;
}

} // namespace fixtures
