#pragma once
// TVcFrameController holds one set of frame and colour settings and pushes
// them to every control that names it as its FrameController, so that a
// form's edits, combo boxes, labels, panels and check boxes share one look.
// A control registers with AddControl when its FrameController is set and
// leaves with RemoveControl (a destroyed control leaves by itself). The
// settings reach a control by name: each one it publishes (and accepts in its
// FrameControllerNotifications set, all when it publishes none) is set; a
// control that implements IFrameControllerClient is told instead and reads
// the controller itself.
//
// TVcRegIniFile names a storage place (an ini file or a registry key) for
// controls that save settings; nothing in the program reads or writes
// through it, so it is only its published properties.

#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class TVcRegIniFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ GetPath WRITE SetPath)
    Q_PROPERTY(Vc::TVcPathType PathType READ GetPathType WRITE SetPathType)
    Q_PROPERTY(Vc::TVcRegKey RegKey READ GetRegKey WRITE SetRegKey)
    Q_PROPERTY(TVcRegAccess RegAccess READ GetRegAccess WRITE SetRegAccess)
    Q_PROPERTY(Vc::TVcSpecialFolder SpecialFolder READ GetSpecialFolder WRITE SetSpecialFolder)
    Q_PROPERTY(Vc::TVcIniFileEncoding FileEncoding READ GetFileEncoding WRITE SetFileEncoding)
public:
    explicit TVcRegIniFile(QObject* owner = nullptr);

    QString GetPath() const { return path_; }
    void SetPath(const QString& value) { path_ = value; }
    TVcPathType GetPathType() const { return pathType_; }
    void SetPathType(TVcPathType value) { pathType_ = value; }
    TVcRegKey GetRegKey() const { return regKey_; }
    void SetRegKey(TVcRegKey value) { regKey_ = value; }
    TVcRegAccess GetRegAccess() const { return regAccess_; }
    void SetRegAccess(TVcRegAccess value) { regAccess_ = value; }
    TVcSpecialFolder GetSpecialFolder() const { return specialFolder_; }
    void SetSpecialFolder(TVcSpecialFolder value) { specialFolder_ = value; }
    TVcIniFileEncoding GetFileEncoding() const { return fileEncoding_; }
    void SetFileEncoding(TVcIniFileEncoding value) { fileEncoding_ = value; }

private:
    QString path_;
    TVcPathType pathType_ = TVcPathType::ptIniFile;
    TVcRegKey regKey_ = TVcRegKey::hkeyCurrentUser;
    TVcRegAccess regAccess_ { TVcRegAccessKey::keyAllAccess };
    TVcSpecialFolder specialFolder_ = TVcSpecialFolder::sfNone;
    TVcIniFileEncoding fileEncoding_ = TVcIniFileEncoding::feDefault;
};

// Implemented by controls that take the controller's settings themselves
// (labels, panels, check and radio buttons): called whenever any setting
// reaches the control.
class IFrameControllerClient {
public:
    virtual ~IFrameControllerClient() = default;
    virtual void FrameControllerChanged() = 0;
};

class TVcFrameController : public QObject, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(TColor FocusColor READ GetFocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor DisabledColor READ GetDisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor ReadOnlyColor READ GetReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ GetReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(TColor FlatButtonColor READ GetFlatButtonColor WRITE SetFlatButtonColor)
    Q_PROPERTY(bool FlatButtons READ GetFlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(TColor FrameColor READ GetFrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ GetFrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(bool FrameHotTrack READ GetFrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(Vc::TFrameStyle FrameHotStyle READ GetFrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(TSides FrameSides READ GetFrameSides WRITE SetFrameSides)
    Q_PROPERTY(Vc::TFrameStyle FrameStyle READ GetFrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ GetFrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(Vc::TFramingPreference FramingPreference READ GetFramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(TVcRegIniFile* RegIniFile READ GetRegIniFile WRITE SetRegIniFile)
public:
    explicit TVcFrameController(QObject* owner = nullptr);
    ~TVcFrameController() override;

    // Registers a control and pushes every setting to it at once; a control
    // already registered is left alone.
    void AddControl(QObject* control);
    void RemoveControl(QObject* control);
    bool HasControl(const QObject* control) const;
    // Suspend the pushes; the EndUpdate that ends the last BeginUpdate pushes everything.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }
    // Pushes one setting (fcpAll: all of them) to every registered control in registration order.
    virtual void UpdateFrames(TVcFrameControllerProperty property);
    virtual void UpdateControlFrame(QObject* control, TVcFrameControllerProperty property);
    // Copies all sixteen settings of another controller with one push at the end.
    void Assign(const TVcFrameController& source);

    // A layout is being read: FrameHotTrack then leaves FrameSides as stored.
    void BeginLoading() { loading_ = true; }
    // The end of reading a layout: pushes every setting.
    void Loaded();

    // Retired names still read from old layouts: "FrameFlat", "FrameFocusStyle", "FrameFlatStyle".
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // Color is stored only while ParentColor is off.
    bool StoresProperty(std::string_view name) const override;

    TColor GetColor() const { return color_; }
    virtual void SetColor(TColor value);
    TColor GetFocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor value);
    TColor GetDisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    TColor GetReadOnlyColor() const { return readOnlyColor_; }
    virtual void SetReadOnlyColor(TColor value);
    bool GetReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    virtual void SetReadOnlyColorOnFocus(bool value);
    bool GetParentColor() const { return parentColor_; }
    virtual void SetParentColor(bool value);
    TColor GetFlatButtonColor() const { return flatButtonColor_; }
    virtual void SetFlatButtonColor(TColor value);
    bool GetFlatButtons() const { return flatButtons_; }
    virtual void SetFlatButtons(bool value);
    TColor GetFrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value);
    TColor GetFrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(TColor value);
    bool GetFrameHotTrack() const { return frameHotTrack_; }
    virtual void SetFrameHotTrack(bool value);
    TFrameStyle GetFrameHotStyle() const { return frameHotStyle_; }
    virtual void SetFrameHotStyle(TFrameStyle value);
    TSides GetFrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value);
    TFrameStyle GetFrameStyle() const { return frameStyle_; }
    virtual void SetFrameStyle(TFrameStyle value);
    bool GetFrameVisible() const { return frameVisible_; }
    virtual void SetFrameVisible(bool value);
    TFramingPreference GetFramingPreference() const { return framingPreference_; }
    virtual void SetFramingPreference(TFramingPreference value);
    TVcRegIniFile* GetRegIniFile() const { return regIniFile_; }
    virtual void SetRegIniFile(TVcRegIniFile* value);

private:
    int Ordinal(TVcFrameControllerProperty property) const;
    void PushSetting(
        QObject* control, TVcFrameControllerNotifications accepted, TVcFrameControllerProperty property);

    TColor color_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool parentColor_ = false;
    TColor flatButtonColor_ = clBtnFace;
    bool flatButtons_ = true;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    bool frameHotTrack_ = false;
    TFrameStyle frameHotStyle_ = TFrameStyle::fsFlatBold;
    TSides frameSides_ = AllSides;
    TFrameStyle frameStyle_ = TFrameStyle::fsFlat;
    bool frameVisible_ = false;
    TFramingPreference framingPreference_ = TFramingPreference::fpXPThemes;
    QPointer<TVcRegIniFile> regIniFile_;

    std::vector<QPointer<QObject>> controls_;
    int updateCount_ = 0;
    bool loading_ = false;
};

// For a control that names a frame controller: true when the controller sets
// its published property of that name now (it is in the control's
// notifications), so that the layout does not store the property.
bool FrameControllerSets(const TVcFrameController* controller, TVcFrameControllerNotifications notifications,
    std::string_view name);

// The retired stored names of the frame settings, read from old layouts by
// the controller, the edits and the combo boxes and never written:
// "FrameFlat" (True: FrameHotTrack with FrameStyle fsStatus and FrameHotStyle
// fsLowered), "FrameFocusStyle" (into FrameHotStyle), "FrameFlatStyle" (read
// and dropped). False for any other name.
bool ReadRetiredFrameEntry(QObject& control, std::string_view name, const TStoredValue& value);

// Moves a control from the controller it names to another one (which pushes
// every setting to it at once).
void ChangeFrameController(QObject& control, QPointer<TVcFrameController>& field, TVcFrameController* value);

// What the panel-like controls (panels, group boxes, labels) store while a
// frame controller is assigned: not a property the controller sets
// (BorderOuter, BorderSides, FlatColor and FlatColorAdjustment, Color,
// ParentColor, BorderHighlight, BorderShadow) while they accept its setting.
bool PanelLikeStoresProperty(std::string_view name, TVcFrameControllerNotifications accepted);
// Their retired stored "FrameSides", a set: read and dropped.
bool ReadRetiredFrameSides(const QObject& control, std::string_view name, const TStoredValue& value);
