#pragma once
// What a screen reader is told of the library's buttons, check boxes and
// radio buttons: the role and state the control gives (AccessibleRole,
// AccessibleState), its caption without accelerator marks as name, and a
// press (and toggle) action that works as a click.

#include "controls/buttons/VcButtons.h"
#include "controls/drawing/VcAccessibility.h"

#include <QAccessibleWidget>

class TVcButtonAccessible : public QAccessibleWidget {
public:
    explicit TVcButtonAccessible(QWidget* widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    TVcCustomButton* Button() const;
};
