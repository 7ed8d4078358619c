/*
 * Maps class names to functions that create accessibility interfaces and answers Qt's queries from
 * that map. Registration and lookup share one lock, and the first registration installs the
 * factory. The label helpers search the window for labels and then the parents for a titled group.
 * The element methods get window, parent and screen position from their control and give null or
 * an empty rectangle once it is gone.
 */
#include "controls/drawing/VcAccessibility.h"

#include <QAccessible>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <mutex>
#include <string>

namespace {

struct Registry {
    std::mutex Lock;
    std::map<std::string, TVcAccessibleCreator> Creators;
};

Registry& Classes()
{
    // Built at first use, since registrations run from static initialisers whose order across
    // source files is not fixed; never deleted, so a query during exit still finds it.
    static Registry* registry = new Registry;
    return *registry;
}

QAccessibleInterface* VcAccessibleFactory(const QString& className, QObject* object)
{
    TVcAccessibleCreator create = nullptr;
    {
        Registry& r = Classes();
        std::lock_guard lock(r.Lock);
        const auto it = r.Creators.find(className.toStdString());
        if (it == r.Creators.end())
            return nullptr;
        create = it->second;
    }
    // The lock is released by now: the mutex is not recursive, so a creator that registered a
    // class or asked for another interface would otherwise block itself.
    return create(object);
}

} // namespace

bool RegisterVcAccessible(const char* className, TVcAccessibleCreator create)
{
    Registry& r = Classes();
    std::lock_guard lock(r.Lock);
    if (r.Creators.empty())
        QAccessible::installFactory(&VcAccessibleFactory);
    r.Creators[className] = create;
    return true;
}

void PreferVcAccessibleInterfaces()
{
    // The factory installed last is asked first.
    QAccessible::removeFactory(&VcAccessibleFactory);
    QAccessible::installFactory(&VcAccessibleFactory);
}

void NotifyAccessibleNameChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleLabelsOf(QWidget* control)
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> labels;
    if (!control)
        return labels;
    for (QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control)
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
                labels.append({ iface, QAccessible::Label });
    if (!labels.isEmpty())
        return labels;
    // The walk stops below the window, so a window's own title is not taken as a label.
    for (QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p);
        if (iface && iface->role() == QAccessible::Grouping && !iface->text(QAccessible::Name).isEmpty()) {
            labels.append({ iface, QAccessible::Label });
            break;
        }
    }
    return labels;
}

QString AccessibleLabelText(QWidget* control)
{
    const auto labels = AccessibleLabelsOf(control);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

QWindow* TVcAccessibleElement::window() const
{
    return control_ && control_->window() ? control_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TVcAccessibleElement::parent() const
{
    return control_ ? QAccessible::queryAccessibleInterface(control_.data()) : nullptr;
}

QRect TVcAccessibleElement::ScreenRect(const QRect& local) const
{
    return control_ ? QRect(control_->mapToGlobal(local.topLeft()), local.size()) : QRect();
}
