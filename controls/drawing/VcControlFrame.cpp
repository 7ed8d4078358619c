/*
 * Stores the frame settings of an edit-like control and asks for a repaint when one changes. Plain
 * settings go through Change; visibility, sides and hot tracking can also call a hook between
 * storing and repainting, so an override already sees the new value. Swapping the controller is
 * left to ChangeFrameController, which may push settings back through these setters.
 */
#include "controls/drawing/VcControlFrame.h"

#include <QWidget>

template<class T> void TVcControlFrame::Change(T& field, T value)
{
    if (ChangeField(field, value))
        RepaintFrame();
}

void TVcControlFrame::SetFrameVisible(bool value)
{
    if (frameVisible_ == value)
        return;
    frameVisible_ = value;
    FrameVisibleChanged();
    RepaintFrame();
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
    if (frameSides_ == value)
        return;
    frameSides_ = value;
    FrameSidesChanged();
    RepaintFrame();
}

// Turning hot tracking off clears only the flag: the frame stays visible and keeps its sides.
void TVcControlFrame::SetFrameHotTrack(bool value)
{
    if (frameHotTrack_ == value)
        return;
    frameHotTrack_ = value;
    if (value) {
        // The sides first, so that a frame being shown lays itself out once,
        // with them.
        if (FrameHotTrackSetsAllSides())
            frameSides_ = AllSides;
        if (frameVisible_)
            FrameSidesChanged();
        else
            SetFrameVisible(true);
    }
    RepaintFrame();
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

void TVcControlFrame::RepaintFrame()
{
    // update() only queues a paint event, so several setters in a row cost one repaint.
    control_.update();
}
