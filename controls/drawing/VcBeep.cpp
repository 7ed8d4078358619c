/*
 * Counts a beep in the innermost live counter, else sounds it; counters must end in reverse order
 * of creation.
 */
#include "controls/drawing/VcBeep.h"

#include <QApplication>

namespace {

TBeepCounter* activeCounter = nullptr;

} // namespace

void MessageBeep()
{
    if (activeCounter)
        ++activeCounter->count_;
    else
        QApplication::beep();
}

TBeepCounter::TBeepCounter()
    : outer_(activeCounter)
{
    activeCounter = this;
}

TBeepCounter::~TBeepCounter()
{
    activeCounter = outer_;
}
