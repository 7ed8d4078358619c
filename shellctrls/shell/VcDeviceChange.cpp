/*
 * Finds volume changes by comparing the current set of mount points with the last known one. The
 * first registration takes the starting set and starts the timer, and removing the last handler
 * stops it. Each poll dispatches the differences, arrivals first.
 */
#include "shellctrls/shell/VcDeviceChange.h"

#include "shellctrls/shell/VcShellFolder.h"

#include <QCoreApplication>

namespace {

std::set<QByteArray> MountPoints()
{
    std::set<QByteArray> points;
    for (const TVcVolume& v : MountedVolumes())
        points.insert(v.mountPoint);
    return points;
}

} // namespace

TVcDeviceChangeHandler::TVcDeviceChangeHandler(QObject* parent)
    : QObject(parent)
{
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &TVcDeviceChangeHandler::Poll);
}

void TVcDeviceChangeHandler::AddHandler(QObject* object, THandler handler)
{
    // Volumes already mounted at this point belong to the starting set and are not reported as
    // arrivals.
    if (handlers_.empty()) {
        known_ = MountPoints();
        timer_.start();
    }
    handlers_.push_back({ object, std::move(handler) });
}

void TVcDeviceChangeHandler::RemoveHandler(QObject* object)
{
    for (auto i = handlers_.begin(); i != handlers_.end(); ++i) {
        if (i->object == object) {
            handlers_.erase(i);
            break;
        }
    }
    if (handlers_.empty())
        timer_.stop();
}

void TVcDeviceChangeHandler::Poll()
{
    const std::set<QByteArray> now = MountPoints();
    if (now == known_)
        return;
    int arrived = 0;
    int gone = 0;
    // With known {A, B} and now {B, C, D}, arrived is 2 and gone is 1.
    for (const QByteArray& p : now)
        arrived += known_.count(p) == 0;
    for (const QByteArray& p : known_)
        gone += now.count(p) == 0;
    // Updated before dispatching, and also while disabled, so enabling later does not replay old
    // changes.
    known_ = now;
    for (int i = 0; i < arrived; ++i)
        Dispatch(dcDeviceArrival);
    for (int i = 0; i < gone; ++i)
        Dispatch(dcDeviceRemoveComplete);
}

void TVcDeviceChangeHandler::Dispatch(int code)
{
    if (!enabled_)
        return;
    // A copy: a handler may register or unregister another.
    const std::vector<Record> records = handlers_;
    for (const Record& r : records)
        r.handler(r.object, code);
}

TVcDeviceChangeHandler* DeviceChangeHandler()
{
    static TVcDeviceChangeHandler* handler = nullptr;
    if (!handler) {
        handler = new TVcDeviceChangeHandler(QCoreApplication::instance());
        // The application owns the handler; clearing the pointer on destruction lets a later call
        // make a new one.
        QObject::connect(handler, &QObject::destroyed, [] { handler = nullptr; });
    }
    return handler;
}
