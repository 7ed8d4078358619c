/*
 * A single repeating timer serves both delays: it starts with the initial one, and every timeout
 * sets the interval to the later one.
 */
#include "controls/drawing/VcRepeatTimer.h"

TVcRepeatTimer::TVcRepeatTimer(QAbstractButton* button, std::function<void()> click)
    : QTimer(button)
    , button_(button)
    , click_(std::move(click))
{
    connect(this, &QTimer::timeout, this, [this] {
        setInterval(delay_);
        if (button_->isDown())
            click_();
    });
}

void TVcRepeatTimer::Start(int initialDelay, int delay)
{
    delay_ = delay;
    start(initialDelay);
}
