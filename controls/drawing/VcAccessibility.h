#pragma once
// Accessibility of the library's self-painted controls. One factory, installed
// with QAccessible::installFactory when the first control class registers,
// answers for every registered class and its descendants: Qt asks it with the
// class names of an object from the most derived up, so a class that
// registers no interface of its own gets its nearest ancestor's.
//
// A control contributes a small interface class beside it (in its own .cpp),
// usually a QAccessibleWidget with the control's role, name (its caption with
// the accelerator marks removed), value and states, and registers it there:
//
//   VC_ACCESSIBLE(TVcCustomPanel, TVcPanelAccessible)
//
// The interface class takes the QWidget* in its constructor.

#include <QAccessibleInterface>

class QObject;
class QWidget;

using TVcAccessibleCreator = QAccessibleInterface* (*)(QObject* object);

// Registers the interface of the class named className (a QWidget class with Q_OBJECT).
bool RegisterVcAccessible(const char* className, TVcAccessibleCreator create);

template<class Interface> QAccessibleInterface* CreateVcAccessible(QObject* object)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    return widget ? new Interface(widget) : nullptr;
}

#define VC_ACCESSIBLE(ControlClass, InterfaceClass)                                                          \
    [[maybe_unused]] static const bool vcAccessible##ControlClass = RegisterVcAccessible(                    \
        ControlClass::staticMetaObject.className(), &CreateVcAccessible<InterfaceClass>)

// Tells a screen reader that the control's name (caption) changed.
void NotifyAccessibleNameChanged(QWidget* widget);
