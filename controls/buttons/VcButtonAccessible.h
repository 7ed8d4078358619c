#pragma once
// What a screen reader is told of the library's buttons of every family
// (buttons and bit buttons, check boxes and radio buttons, tool buttons, flat
// speed buttons, the tab controls' buttons): a button's role, the caption
// without accelerator marks as name (a name given the widget comes first),
// its accelerator as key, and a press (for check boxes and radio buttons a
// toggle too) that works as a click. A family tells its caption, what its
// grouping adds to the state (checked, pressed, hot) and what a press does.

#include "controls/buttons/VcButtons.h"
#include "controls/drawing/VcAccessibility.h"

#include <QAccessibleWidget>

class TVcPushButtonAccessible : public QAccessibleWidget {
public:
    explicit TVcPushButtonAccessible(QWidget* widget, QAccessible::Role role = QAccessible::Button);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    // The caption the name is made of; empty when the button shows none.
    virtual QString Caption() const { return QString(); }
    // What the button's grouping and look add to the widget's state.
    virtual void GroupState(QAccessible::State& /*state*/) const { }
    // The state of a button that may stand in a group (groupIndex not 0)
    // that keeps one of its buttons down.
    static void GroupedButtonState(
        QAccessible::State& state, int groupIndex, bool down, bool pressed, bool hot);
    // A screen reader's press of an enabled button.
    virtual void Press() = 0;
};

// The buttons, bit buttons, check boxes and radio buttons: role and state as
// the control gives them (AccessibleRole, AccessibleState).
class TVcButtonAccessible : public TVcPushButtonAccessible {
public:
    explicit TVcButtonAccessible(QWidget* widget)
        : TVcPushButtonAccessible(widget)
    {
    }
    QAccessible::Role role() const override { return Button()->AccessibleRole(); }

protected:
    QString Caption() const override { return Button()->GetCaption(); }
    void GroupState(QAccessible::State& state) const override { Button()->AccessibleState(state); }
    void Press() override { Button()->AccessiblePress(); }

private:
    TVcCustomButton* Button() const { return static_cast<TVcCustomButton*>(widget()); }
};
