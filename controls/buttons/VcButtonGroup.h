#pragma once
// The latched state of buttons grouped by GroupIndex among their parent's
// children, shared by the tool buttons and the flat speed buttons: only a
// grouped button is ever down, one of a group at a time; a down one goes up
// by itself only while the group allows all up, and the button that announces
// itself gives its AllowAllUp to the whole group. Buttons of another class on
// the same parent are no part of the group.

#include <QObject>
#include <QWidget>

struct TVcButtonGroupState {
    int GroupIndex = 0;
    bool AllowAllUp = false;
    bool Down = false;
};

// Puts the group's other buttons up when this one is down and gives them its AllowAllUp.
template<class TButton> void AnnounceButtonGroup(TButton& button, TVcButtonGroupState TButton::*state)
{
    const TVcButtonGroupState& own = button.*state;
    if (own.GroupIndex == 0 || !button.parentWidget())
        return;
    for (QObject* o : button.parentWidget()->children()) {
        auto* b = qobject_cast<TButton*>(o);
        if (!b || b == &button || (b->*state).GroupIndex != own.GroupIndex)
            continue;
        TVcButtonGroupState& other = b->*state;
        if (own.Down && other.Down) {
            other.Down = false;
            b->update();
        }
        other.AllowAllUp = own.AllowAllUp;
    }
}

// Latches the button down or lets it up as its group allows; a button gone
// down is repainted and puts the rest of its group up.
template<class TButton>
void SetButtonGroupDown(TButton& button, TVcButtonGroupState TButton::*state, bool value)
{
    TVcButtonGroupState& own = button.*state;
    if (own.GroupIndex == 0)
        value = false;
    if (value == own.Down)
        return;
    if (own.Down && !own.AllowAllUp && own.GroupIndex != 0)
        return;
    own.Down = value;
    button.update();
    if (value)
        AnnounceButtonGroup(button, state);
}
