#pragma once
// The frame of its own that an edit-like control (the edits, the combo boxes)
// draws round its content: its settings, the frame controller that may set
// them, and their setters, each repainting the control. The control draws
// the frame itself and leaves its controller when it is destroyed.

#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcTypes.h"

#include <QPointer>

class QWidget;

// The frame settings as the edits and the item views publish them, in their
// stored order (the combo boxes publish FrameHotStyle before FrameHotTrack).
#define VC_CONTROL_FRAME_PROPERTIES                                                                          \
    Q_PROPERTY(TColor FrameColor READ GetFrameColor WRITE SetFrameColor)                                     \
    Q_PROPERTY(TVcFrameController* FrameController READ GetFrameController WRITE SetFrameController)         \
    Q_PROPERTY(TVcFrameControllerNotifications FrameControllerNotifications READ                             \
            GetFrameControllerNotifications WRITE SetFrameControllerNotifications)                           \
    Q_PROPERTY(TColor FrameHotColor READ GetFrameHotColor WRITE SetFrameHotColor)                            \
    Q_PROPERTY(bool FrameHotTrack READ GetFrameHotTrack WRITE SetFrameHotTrack)                              \
    Q_PROPERTY(Vc::TFrameStyle FrameHotStyle READ GetFrameHotStyle WRITE SetFrameHotStyle)                   \
    Q_PROPERTY(TSides FrameSides READ GetFrameSides WRITE SetFrameSides)                                     \
    Q_PROPERTY(Vc::TFrameStyle FrameStyle READ GetFrameStyle WRITE SetFrameStyle)                            \
    Q_PROPERTY(bool FrameVisible READ GetFrameVisible WRITE SetFrameVisible)                                 \
    Q_PROPERTY(Vc::TFramingPreference FramingPreference READ GetFramingPreference WRITE SetFramingPreference)

class TVcControlFrame {
public:
    virtual ~TVcControlFrame() = default;

    bool GetFrameVisible() const { return frameVisible_; }
    virtual void SetFrameVisible(bool value);
    TColor GetFrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value);
    TFrameStyle GetFrameStyle() const { return frameStyle_; }
    virtual void SetFrameStyle(TFrameStyle value);
    TSides GetFrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value);
    bool GetFrameHotTrack() const { return frameHotTrack_; }
    // Also shows the frame, on all four sides unless FrameHotTrackSetsAllSides
    // says otherwise.
    virtual void SetFrameHotTrack(bool value);
    TColor GetFrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(TColor value);
    TFrameStyle GetFrameHotStyle() const { return frameHotStyle_; }
    virtual void SetFrameHotStyle(TFrameStyle value);
    TFramingPreference GetFramingPreference() const { return framingPreference_; }
    virtual void SetFramingPreference(TFramingPreference value);
    TVcFrameController* GetFrameController() const { return frameController_; }
    virtual void SetFrameController(TVcFrameController* value);
    TVcFrameControllerNotifications GetFrameControllerNotifications() const
    {
        return frameControllerNotifications_;
    }
    void SetFrameControllerNotifications(TVcFrameControllerNotifications value)
    {
        frameControllerNotifications_ = value;
    }

protected:
    explicit TVcControlFrame(QWidget& control)
        : control_(control)
    {
    }
    // FrameVisible changed, before the repaint (an edit gives up its own border here).
    virtual void FrameVisibleChanged() { }
    // FrameSides changed (also when hot tracking shows all sides of a frame
    // already visible), before the repaint.
    virtual void FrameSidesChanged() { }
    // Whether turning hot tracking on shows all four sides (an item view
    // keeps the sides read from a layout).
    virtual bool FrameHotTrackSetsAllSides() const { return true; }
    // Every setter's repaint.
    virtual void RepaintFrame();

    bool frameVisible_ = false;
    TColor frameColor_ = clBtnShadow;
    TFrameStyle frameStyle_ = TFrameStyle::fsFlat;
    TSides frameSides_ = AllSides;
    bool frameHotTrack_ = false;
    TColor frameHotColor_ = clBtnShadow;
    TFrameStyle frameHotStyle_ = TFrameStyle::fsFlatBold;
    TFramingPreference framingPreference_ = TFramingPreference::fpXPThemes;
    QPointer<TVcFrameController> frameController_;
    TVcFrameControllerNotifications frameControllerNotifications_ = AllFrameControllerNotifications;

private:
    template<class T> void Change(T& field, T value);

    QWidget& control_;
};
