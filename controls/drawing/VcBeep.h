#pragma once
// The platform beep with which the controls answer refused keys. Every control
// beeps through MessageBeep, so that a test can count the beeps with a
// TBeepCounter instead of listening for them.

void MessageBeep();

// While one exists, beeps are counted instead of sounded (the innermost
// counter counts when they nest).
class TBeepCounter {
public:
    TBeepCounter();
    ~TBeepCounter();
    TBeepCounter(const TBeepCounter&) = delete;
    TBeepCounter& operator=(const TBeepCounter&) = delete;

    int Count() const { return count_; }

private:
    friend void MessageBeep();
    TBeepCounter* outer_;
    int count_ = 0;
};
