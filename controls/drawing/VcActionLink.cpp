/*
 * Links a client object to at most one action and passes the action's changes to a callback.
 */
#include "controls/drawing/VcActionLink.h"

#include <QVariant>

TVcActionLink::TVcActionLink(QObject* client, std::function<void(QAction&)> onChange)
    : QObject(client)
    , onChange_(std::move(onChange))
{
}

void TVcActionLink::SetAction(QAction* action)
{
    if (action_ == action)
        return;
    // Without this the former action would go on triggering updates, which would then read the new
    // one.
    disconnect(connection_);
    action_ = action;
    if (action_) {
        connection_ = connect(action_, &QAction::changed, this, &TVcActionLink::Changed);
        Changed();
    }
}

bool TVcActionLink::Execute()
{
    // A disabled action is not triggered but still reports true; only a missing one gives false.
    if (!action_ || !action_->isEnabled())
        return action_ != nullptr;
    action_->trigger();
    return true;
}

int TVcActionLink::ActionImageIndex(const QAction& action)
{
    const QVariant v = action.property("ImageIndex");
    bool ok = false;
    const int index = v.toInt(&ok);
    return ok ? index : -1;
}

void TVcActionLink::Changed()
{
    if (action_ && onChange_)
        onChange_(*action_);
}
