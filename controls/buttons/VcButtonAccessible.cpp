/*
 * Answers a screen reader's questions about a button by adding to Qt's own widget answers what the
 * hooks Caption, GroupState and Press supply. Requests it does not handle itself go on to
 * QAccessibleWidget. Toggle and press both end in Press, so either name has the same effect.
 */
#include "controls/buttons/VcButtonAccessible.h"

#include "controls/drawing/VcCommon.h"

#include <QKeySequence>

TVcPushButtonAccessible::TVcPushButtonAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QAccessible::State TVcPushButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    GroupState(s);
    return s;
}

QString TVcPushButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        const QString caption = Caption();
        if (!caption.isEmpty())
            return StripAccelChars(caption);
    }
    return QAccessibleWidget::text(t);
}

QStringList TVcPushButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        const QAccessible::Role r = role();
        if (r == QAccessible::CheckBox || r == QAccessible::RadioButton)
            names << toggleAction();
        names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void TVcPushButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        // A press of a disabled button is swallowed here and does not reach the base class.
        if (widget()->isEnabled())
            Press();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList TVcPushButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction()) {
        // The key comes from the caption's & mark: "&Save" gives Alt+S.
        const QKeySequence key = QKeySequence::mnemonic(Caption());
        return key.isEmpty() ? QStringList() : QStringList { key.toString(QKeySequence::NativeText) };
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void TVcPushButtonAccessible::GroupedButtonState(
    QAccessible::State& state, int groupIndex, bool down, bool pressed, bool hot)
{
    // Group index 0 leaves checkable and checked untouched, so a plain button is not announced as
    // a toggle.
    if (groupIndex != 0) {
        state.checkable = true;
        state.checked = down;
    }
    state.pressed = pressed;
    state.hotTracked = hot;
}
