#include "controls/drawing/VcControlFrame.h"

#include <QWidget>

template<class T> void TVcControlFrame::Change(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    control_.update();
}

void TVcControlFrame::SetFrameVisible(bool value)
{
    if (frameVisible_ == value)
        return;
    frameVisible_ = value;
    FrameVisibleChanged();
    control_.update();
}

void TVcControlFrame::SetFrameColor(TColor value)
{
    Change(frameColor_, value);
}

void TVcControlFrame::SetFrameStyle(TFrameStyle value)
{
    Change(frameStyle_, value);
}

void TVcControlFrame::SetFrameSides(TSides value)
{
    Change(frameSides_, value);
}

void TVcControlFrame::SetFrameHotTrack(bool value)
{
    if (frameHotTrack_ == value)
        return;
    frameHotTrack_ = value;
    if (value) {
        SetFrameVisible(true);
        frameSides_ = AllSides;
    }
    control_.update();
}

void TVcControlFrame::SetFrameHotColor(TColor value)
{
    Change(frameHotColor_, value);
}

void TVcControlFrame::SetFrameHotStyle(TFrameStyle value)
{
    Change(frameHotStyle_, value);
}

void TVcControlFrame::SetFramingPreference(TFramingPreference value)
{
    Change(framingPreference_, value);
}

void TVcControlFrame::SetFrameController(TVcFrameController* value)
{
    ChangeFrameController(control_, frameController_, value);
}
