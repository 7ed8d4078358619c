/*
 * Carries a dialog component's settings into a freshly built form, runs it and takes the results
 * back. Execute guards against re-entry and calls DoExecute, which goes through CreateForm,
 * SetupForm, OnInitialized, RunModal and ReadForm in that order. While form_ is set, several
 * setters store their value and also pass it on, so a handler can change the running form. The
 * open and save classes add the form, its captions and the default options. SaveFormState and
 * LoadFormState keep the geometry as a fixed byte record, so both must handle the same fields in
 * the same order.
 */
#include "shellctrls/dialogs/VcFileDialogs.h"

#include "shellctrls/shell/VcShellConsts.h"

#include "controls/drawing/VcProperties.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIODevice>

#include <array>
#include <memory>

namespace {

// The constant exists for its initializer's side effect: the set type is registered during static
// initialization.
[[maybe_unused]] const bool openSaveOptionsStored = RegisterStoredSet<TVcOpenSaveOption>();

// One hook serves all dialogs; as a function-local static it is built at first use, whatever the
// order of static initialization.
TVcShellDialog::TModalHook& ModalHook()
{
    static TVcShellDialog::TModalHook hook;
    return hook;
}

void WriteInt32(QIODevice& stream, int value)
{
    // Shifting the unsigned value keeps negatives well defined: -1 is written as FF FF FF FF, 300
    // as 2C 01 00 00.
    const auto v = static_cast<std::uint32_t>(value);
    const std::array<char, 4> bytes { static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
        static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF) };
    stream.write(bytes.data(), 4);
}

void WriteByte(QIODevice& stream, int value)
{
    const char b = static_cast<char>(value);
    stream.write(&b, 1);
}

void ReadExactly(QIODevice& stream, char* data, qint64 size)
{
    // A short count and the -1 that read returns on failure both end here.
    if (stream.read(data, size) != size)
        throw EReadError("Stream read error");
}

int ReadInt32(QIODevice& stream)
{
    // The bytes are unsigned so that one above 0x7F does not spread its sign over the higher bytes
    // when widened.
    std::array<unsigned char, 4> b {};
    ReadExactly(stream, reinterpret_cast<char*>(b.data()), 4);
    return static_cast<int>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8)
        | (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

int ReadByte(QIODevice& stream)
{
    unsigned char b = 0;
    ReadExactly(stream, reinterpret_cast<char*>(&b), 1);
    return b;
}

} // namespace

// ---- TVcShellDialog ---------------------------------------------------------------------

TVcShellDialog::TVcShellDialog(QObject* owner)
    : QObject(owner)
{
}

TVcShellDialog::~TVcShellDialog() = default;

TVcShellDialog::TModalHook TVcShellDialog::SetModalHook(TModalHook hook)
{
    TModalHook old = std::move(ModalHook());
    ModalHook() = std::move(hook);
    return old;
}

int TVcShellDialog::RunModal(TVcShellOpenSaveForm& form)
{
    // Without a hook the form runs its own modal loop.
    if (!ModalHook())
        return form.exec();
    // The form is shown as the user would see it, but without a modal loop
    // of its own; what the hook leaves open is closed with its result.
    form.show();
    form.activateWindow();
    const int result = ModalHook()(form);
    // A form the hook has already closed keeps its own result, and the hook's return value is
    // ignored.
    if (form.isVisible())
        form.done(result);
    // A form still visible after the first attempt is closed as cancelled, so the result returned
    // below is then mrCancel.
    if (form.isVisible())
        form.done(mrCancel);
    return form.result();
}

bool TVcShellDialog::Execute()
{
    // The test comes before Reset exists, so a refused inner call leaves the outer call's flag
    // set.
    if (executing_)
        throw std::runtime_error(std::string(metaObject()->className()) + " already executing");
    executing_ = true;
    // Clears the flag on return and on an exception alike; otherwise one failed run would block
    // every later one.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { executing_ };
    return DoExecute();
}

void TVcShellDialog::SetFormBounds(int left, int top, int width, int height)
{
    formLeft_ = left;
    formTop_ = top;
    formWidth_ = width;
    formHeight_ = height;
}

void TVcShellDialog::SaveFormState(QIODevice& stream) const
{
    WriteInt32(stream, formLeft_);
    WriteInt32(stream, formTop_);
    WriteInt32(stream, formWidth_);
    WriteInt32(stream, formHeight_);
    WriteByte(stream, static_cast<int>(formWindowState_));
    WriteByte(stream, static_cast<int>(formPosition_));
}

// Fields are replaced as they are read: a stream of 10 bytes changes left and top, then throws at
// the width and leaves the rest as it was.
void TVcShellDialog::LoadFormState(QIODevice& stream)
{
    formLeft_ = ReadInt32(stream);
    formTop_ = ReadInt32(stream);
    formWidth_ = ReadInt32(stream);
    formHeight_ = ReadInt32(stream);
    // ReadByte gives 0 to 255, so only an upper limit is needed: a stored 200 becomes window state
    // 2, or position 7 below.
    formWindowState_ = static_cast<TWindowState>(std::min(ReadByte(stream), 2));
    formPosition_ = static_cast<TPosition>(std::min(ReadByte(stream), 7));
}

// ---- TVcFileDialog ----------------------------------------------------------------------

TVcFileDialog::TVcFileDialog(QObject* owner)
    : TVcShellDialog(owner)
{
}

QString TVcFileDialog::GetFileName() const
{
    if (form_)
        return form_->GetFileName();
    return files_.isEmpty() ? QString() : files_.first();
}

void TVcFileDialog::SetFileName(const QString& value)
{
    files_ = QStringList { value };
    if (form_)
        form_->SetFileName(value);
}

void TVcFileDialog::SetOptions(TVcOpenSaveOptions value)
{
    options_ = value;
    if (form_)
        form_->SetOptions(value);
}

void TVcFileDialog::SetFilter(const QString& value)
{
    filter_ = value;
    if (form_)
        form_->SetFilter(value);
}

int TVcFileDialog::GetFilterIndex() const
{
    // The type may change while the form runs; filterIndex_ catches up only in ReadForm.
    return form_ ? form_->GetFilterIndex() : filterIndex_;
}

void TVcFileDialog::SetFilterIndex(int value)
{
    filterIndex_ = value;
    if (form_)
        form_->SetFilterIndex(value);
}

void TVcFileDialog::SetFormSplitterPos(int value)
{
    formSplitterPos_ = value;
    if (form_)
        form_->SetSplitterPos(value);
}

void TVcFileDialog::SetOnAddListItem(TVcShAddItemEvent value)
{
    onAddListItem_ = std::move(value);
    // The member is passed because value has been moved from.
    if (form_)
        form_->SetListItemFilter(onAddListItem_);
}

void TVcFileDialog::SetOnAddTreeItem(TVcShAddItemEvent value)
{
    onAddTreeItem_ = std::move(value);
    if (form_)
        form_->SetTreeItemFilter(onAddTreeItem_);
}

void TVcFileDialog::SetupForm(TVcShellOpenSaveForm& form)
{
    form.SetListItemFilter(onAddListItem_);
    form.SetTreeItemFilter(onAddTreeItem_);
    // The combo filter is handed over once, here; the handlers below are looked up when they fire,
    // so they may be assigned or cleared while the form runs. They also receive the component as
    // sender, not the form.
    form.SetComboItemFilter(OnAddComboItem);
    form.OnFormShow = [this](QObject*) {
        if (OnFormShow)
            OnFormShow(this);
    };
    form.OnFormClose = [this](QObject*) {
        if (OnFormClose)
            OnFormClose(this);
    };
    form.OnTypeChanged = [this](QObject*) {
        if (OnTypeChanged)
            OnTypeChanged(this);
    };
    form.OnFolderChanged = [this](QObject*) {
        if (OnFolderChanged)
            OnFolderChanged(this);
    };
    form.OnSelectionChanged = [this](QObject*) {
        if (OnSelectionChanged)
            OnSelectionChanged(this);
    };
    form.SetInitialDir(initialDir_);
    // form_ is not set yet, so this is the first of files_, or an empty text.
    form.SetFileName(GetFileName());
    form.SetDefaultExt(defaultExt_);
    form.SetPosition(formPosition_);
    form.SetOptions(options_);
    // A width or height of zero or less keeps the form's own: a stored 640 and -1 give 640 by
    // form.height().
    const QSize size(
        formWidth_ > 0 ? formWidth_ : form.width(), formHeight_ > 0 ? formHeight_ : form.height());
    // The rectangle kept is the form's own, without the window manager's
    // frame, and goes back as such: placed as the frame's corner, the form
    // moved by the frame's extent at every call.
    if (formPosition_ == TPosition::poDesigned)
        form.setGeometry(QRect(QPoint(formLeft_, formTop_), size));
    else
        form.resize(size);
    // Applied after the rectangle, which stays the size to restore to.
    if (formWindowState_ == TWindowState::wsMaximized)
        form.setWindowState(Qt::WindowMaximized);
    else if (formWindowState_ == TWindowState::wsMinimized)
        form.setWindowState(Qt::WindowMinimized);
    form.SetFilter(filter_);
    form.SetFilterIndex(filterIndex_);
    form.SetSplitterPos(formSplitterPos_);
    form.ApplyFrameSettings(frame_);
    form.ApplyButtonSettings(buttons_);
    form.ApplyToolButtonSettings(toolButtons_);
    form.SetLookInCaption(LoadShellStr(ssLookIn));
    form.SetFilesOfTypeCaption(LoadShellStr(ssFilesOfType));
    form.SetHelpContext(helpContext_);
    form.OnHelp = [this](int command, int data) { return OnHelp && OnHelp(this, command, data); };
}

void TVcFileDialog::ReadForm(TVcShellOpenSaveForm& form)
{
    options_ = form.GetOptions();
    files_ = form.Files();
    // A maximized form's geometry is the enlarged one, so the normal rectangle is preferred; the
    // current one serves when there is none.
    const QRect normal = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
    SetFormBounds(normal.left(), normal.top(), normal.width(), normal.height());
    formWindowState_ = form.isMaximized() ? TWindowState::wsMaximized
        : form.isMinimized()              ? TWindowState::wsMinimized
                                          : TWindowState::wsNormal;
    formPosition_ = form.GetPosition();
    filterIndex_ = form.GetFilterIndex();
    formSplitterPos_ = form.GetSplitterPos();
}

bool TVcFileDialog::DoExecute()
{
    if (form_)
        throw std::runtime_error(objectName().toStdString() + " already executing");
    const bool cursorSet = QGuiApplication::instance() != nullptr;
    if (cursorSet)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TVcShellOpenSaveForm> form(CreateForm());
    // Destroyed before the form, being declared after it, so form_ is cleared while the form still
    // exists.
    struct Cleanup {
        TVcFileDialog* dialog;
        bool cursor;
        ~Cleanup()
        {
            dialog->form_ = nullptr;
            if (cursor)
                QGuiApplication::restoreOverrideCursor();
        }
    } cleanup { this, cursorSet };
    SetupForm(*form);
    // Set only after SetupForm, so that setters called from OnInitialized reach a form already
    // filled in.
    form_ = form.get();
    if (OnInitialized)
        OnInitialized(this);
    if (cursorSet)
        QGuiApplication::restoreOverrideCursor();
    // The wait cursor is already taken off; a second restore would remove an override cursor set
    // by someone else.
    cleanup.cursor = false;
    const int result = RunModal(*form);
    // Runs on Cancel too, so a size or splitter position changed before cancelling is kept.
    ReadForm(*form);
    return result == mrOk;
}

void TVcFileDialog::SaveFormState(QIODevice& stream) const
{
    // The base record takes 18 bytes; the tree flag and splitter position bring it to 23.
    TVcShellDialog::SaveFormState(stream);
    WriteByte(stream, options_.Contains(TVcOpenSaveOption::osoShowTree) ? 1 : 0);
    WriteInt32(stream, formSplitterPos_);
}

void TVcFileDialog::LoadFormState(QIODevice& stream)
{
    TVcShellDialog::LoadFormState(stream);
    // Any nonzero byte means shown. The fields are written directly, not through the setters, so a
    // running form is not told.
    if (ReadByte(stream) != 0)
        options_.Include(TVcOpenSaveOption::osoShowTree);
    else
        options_.Exclude(TVcOpenSaveOption::osoShowTree);
    formSplitterPos_ = ReadInt32(stream);
}

// ---- Open and save variants --------------------------------------------------------------

namespace {

// Neither osoOverwritePrompt nor osoCreatePrompt is included, so with these options alone
// CheckFileNames asks no question before accepting an existing or a new file.
constexpr TVcOpenSaveOptions DefaultOptions { TVcOpenSaveOption::osoHideReadOnly,
    TVcOpenSaveOption::osoAllowTree, TVcOpenSaveOption::osoShowHints, TVcOpenSaveOption::osoOleDrag,
    TVcOpenSaveOption::osoOleDrop, TVcOpenSaveOption::osoShowHidden };

QWidget* FormParent()
{
    // Null when no window of the application is active; the form then has no parent.
    return QApplication::activeWindow();
}

} // namespace

TVcCustomOpenDialog::TVcCustomOpenDialog(QObject* owner)
    : TVcFileDialog(owner)
{
    SetOptions(DefaultOptions);
}

TVcShellOpenSaveForm* TVcCustomOpenDialog::CreateForm()
{
    // DoExecute takes ownership and deletes the form when the call ends.
    return new TVcShellOpenSaveForm(FormParent());
}

void TVcCustomOpenDialog::SetupForm(TVcShellOpenSaveForm& form)
{
    TVcFileDialog::SetupForm(form);
    // The standard caption goes to the form only; the component's own title stays empty.
    form.setWindowTitle(GetTitle().isEmpty() ? LoadShellStr(ssOpenCaption) : GetTitle());
    form.SetAcceptCaption(LoadShellStr(ssOpenButton));
}

TVcOpenDialog::TVcOpenDialog(QObject* owner)
    : TVcCustomOpenDialog(owner)
{
}

TVcCustomSaveDialog::TVcCustomSaveDialog(QObject* owner)
    : TVcFileDialog(owner)
{
    SetOptions(DefaultOptions);
}

TVcShellOpenSaveForm* TVcCustomSaveDialog::CreateForm()
{
    return new TVcShellOpenSaveForm(FormParent());
}

void TVcCustomSaveDialog::SetupForm(TVcShellOpenSaveForm& form)
{
    // The base class fills in everything common to both variants; only the window title and accept
    // caption differ from the open dialog.
    TVcFileDialog::SetupForm(form);
    form.setWindowTitle(GetTitle().isEmpty() ? LoadShellStr(ssSaveAsCaption) : GetTitle());
    form.SetAcceptCaption(LoadShellStr(ssSaveButton));
}

TVcSaveDialog::TVcSaveDialog(QObject* owner)
    : TVcCustomSaveDialog(owner)
{
}
