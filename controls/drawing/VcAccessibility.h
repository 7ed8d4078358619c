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
#include <QPointer>
#include <QWidget>

class QObject;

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

// Puts the library's factory before the one Qt's widgets install with the
// application, so that the interfaces registered for Qt's own classes (the
// grips and splitter handles of Qt's dialogs) are the ones asked. Called once
// the QApplication exists; the library's own classes are answered either way.
void PreferVcAccessibleInterfaces();

// Tells a screen reader that the control's name (caption) changed.
void NotifyAccessibleNameChanged(QWidget* widget);

// The labels of a control, for its labelled-by relation: every label of its
// window whose FocusControl (buddy) it is, else the nearest enclosing group
// with a title. Qt's own interfaces look only among the control's siblings
// and at a QGroupBox parent, which misses a label placed elsewhere and the
// library's group boxes.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleLabelsOf(QWidget* control);
// The name of the first of those labels; empty when there is none.
QString AccessibleLabelText(QWidget* control);

// A part of a control that is no widget of its own (a tab, a grid cell, a
// button the control paints, a splitter's bar): a leaf whose parent is the
// control's interface. The control keeps such elements registered with
// QAccessible::registerAccessibleInterface and deletes them with itself.
class TVcAccessibleElement : public QAccessibleInterface {
public:
    explicit TVcAccessibleElement(QWidget* control)
        : control_(control)
    {
    }
    bool isValid() const override { return control_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }

protected:
    // A rectangle of the control's in screen coordinates (empty while the control is gone).
    QRect ScreenRect(const QRect& local) const;

private:
    QPointer<QWidget> control_;
};
