#pragma once
// Binds a control to an action (QAction): the control shows the action's
// caption, hint, enabled and visible state, checked state and image index
// (the action's dynamic property "ImageIndex"), and a click runs the action
// unless the control has an OnClick of its own.

#include <QAction>
#include <QObject>
#include <QPointer>

#include <functional>

class TVcActionLink : public QObject {
    Q_OBJECT
public:
    // onChange runs whenever the action changes (and once when it is set).
    TVcActionLink(QObject* client, std::function<void(QAction&)> onChange);

    QAction* GetAction() const { return action_; }
    void SetAction(QAction* action);
    // Runs the action; false when there is none.
    bool Execute();
    // The image index the action carries, -1 when none.
    static int ActionImageIndex(const QAction& action);

private:
    void Changed();

    std::function<void(QAction&)> onChange_;
    QPointer<QAction> action_;
    QMetaObject::Connection connection_;
};
