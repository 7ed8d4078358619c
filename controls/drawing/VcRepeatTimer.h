#pragma once
// The auto-repeat of a held press (control buttons, the flat spin buttons):
// the first click after the initial delay, then one after every delay, each
// only while the press is held over the button. Made by the button at its
// first repeating press and freed with it.

#include <QAbstractButton>
#include <QTimer>

#include <functional>

class TVcRepeatTimer : public QTimer {
public:
    TVcRepeatTimer(QAbstractButton* button, std::function<void()> click);

    // A press: the first tick after initialDelay, the next ones every delay.
    void Start(int initialDelay, int delay);

private:
    QAbstractButton* button_;
    std::function<void()> click_;
    int delay_ = 100;
};
