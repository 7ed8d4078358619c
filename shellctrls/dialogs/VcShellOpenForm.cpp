#include "shellctrls/dialogs/VcShellOpenForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

TVcShellOpenSaveForm::TVcShellOpenSaveForm(bool save, QWidget* parent)
    : QDialog(parent)
    , save_(save)
    , inside_(new QFileDialog(this))
{
    setWindowTitle(save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    inside_->setOption(QFileDialog::DontUseNativeDialog);
    inside_->setOption(QFileDialog::HideNameFilterDetails);
    inside_->setWindowFlags(Qt::Widget);
    inside_->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inside_);
    // The captions carry mnemonics ("Look &in:", "Files of &type:"), but Qt's
    // dialog gives these two labels no buddy, and a label without one shows
    // the "&" as it stands.
    for (const auto& [label, buddy] :
        { std::pair { "lookInLabel", "lookInCombo" }, std::pair { "fileTypeLabel", "fileTypeCombo" } }) {
        auto* text = inside_->findChild<QLabel*>(QLatin1String(label));
        auto* control = inside_->findChild<QWidget*>(QLatin1String(buddy));
        if (text && control && !text->buddy())
            text->setBuddy(control);
    }
    resize(560, 420);
    connect(inside_, &QFileDialog::accepted, this, [this] {
        selectedFiles_ = inside_->selectedFiles();
        done(mrOk);
    });
    connect(inside_, &QFileDialog::rejected, this, [this] { done(mrCancel); });
    connect(inside_, &QFileDialog::currentChanged, this, [this] {
        if (shown_ && OnSelectionChanged)
            OnSelectionChanged(this);
    });
    connect(inside_, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
        folder_ = folder;
        if (shown_ && OnFolderChanged)
            OnFolderChanged(this);
    });
    connect(inside_, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        filterIndex_ = static_cast<int>(QtFilters().indexOf(filter)) + 1;
        if (shown_ && OnTypeChanged)
            OnTypeChanged(this);
    });
    ApplyOptions();
}

TVcShellOpenSaveForm::~TVcShellOpenSaveForm() = default;

QString TVcShellOpenSaveForm::GetFileName() const
{
    if (shown_)
        return selectedFiles_.isEmpty() ? QString() : selectedFiles_.first();
    return fileNameText_;
}

void TVcShellOpenSaveForm::SetFileName(const QString& value)
{
    fileNameText_ = value;
    inside_->selectFile(value);
}

QStringList TVcShellOpenSaveForm::QtFilters() const
{
    QStringList out;
    const QStringList fields = filter_.split(u'|');
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        const QString mask = i + 1 < fields.size() ? fields[i + 1] : QString();
        QString patterns = mask;
        patterns.replace(u';', u' ');
        out << fields[i] + QStringLiteral(" (") + (patterns.isEmpty() ? QStringLiteral("*") : patterns)
                + u')';
    }
    return out;
}

void TVcShellOpenSaveForm::SetFilter(const QString& value)
{
    filter_ = value;
    const QStringList filters = QtFilters();
    if (filters.isEmpty())
        inside_->setNameFilters({ QStringLiteral("(*)") });
    else
        inside_->setNameFilters(filters);
    filterIndex_ = filters.isEmpty() ? 0 : 1;
}

int TVcShellOpenSaveForm::GetFilterIndex() const
{
    return filterIndex_;
}

void TVcShellOpenSaveForm::SetFilterIndex(int value)
{
    const QStringList filters = QtFilters();
    if (filters.isEmpty())
        return;
    filterIndex_ = value >= 1 && value <= filters.size() ? value : 1;
    inside_->selectNameFilter(filters[filterIndex_ - 1]);
}

void TVcShellOpenSaveForm::SetDefaultExt(const QString& value)
{
    defaultExt_ = value;
    inside_->setDefaultSuffix(value);
}

void TVcShellOpenSaveForm::SetOptions(TVcOpenSaveOptions value)
{
    options_ = value;
    ApplyOptions();
}

void TVcShellOpenSaveForm::ApplyOptions()
{
    using enum TVcOpenSaveOption;
    if (save_)
        inside_->setFileMode(QFileDialog::AnyFile);
    else if (options_.Contains(osoAllowMultiselect))
        inside_->setFileMode(QFileDialog::ExistingFiles);
    else if (options_.Contains(osoFileMustExist))
        inside_->setFileMode(QFileDialog::ExistingFile);
    else
        inside_->setFileMode(QFileDialog::AnyFile);
    inside_->setOption(QFileDialog::DontConfirmOverwrite, !options_.Contains(osoOverwritePrompt));
    QDir::Filters filters = inside_->filter();
    if (options_.Contains(osoShowHidden))
        filters |= QDir::Hidden;
    else
        filters &= ~QDir::Hidden;
    inside_->setFilter(filters);
}

void TVcShellOpenSaveForm::SetAcceptCaption(const QString& value)
{
    inside_->setLabelText(QFileDialog::Accept, value);
}

void TVcShellOpenSaveForm::SetLookInCaption(const QString& value)
{
    inside_->setLabelText(QFileDialog::LookIn, value);
}

void TVcShellOpenSaveForm::SetFilesOfTypeCaption(const QString& value)
{
    inside_->setLabelText(QFileDialog::FileType, value);
}

QString TVcShellOpenSaveForm::CurrentFolder() const
{
    return folder_.isEmpty() ? inside_->directory().absolutePath() : folder_;
}

void TVcShellOpenSaveForm::PrepareShow()
{
    if (initialDir_.isEmpty()) {
        const QFileInfo info(fileNameText_);
        const QString folderPart
            = fileNameText_.contains(u'/') || fileNameText_.contains(u'\\') ? info.dir().path() : QString();
        if (!folderPart.isEmpty()) {
            folder_ = QDir(folderPart).absolutePath();
            if (!info.fileName().isEmpty())
                fileNameText_ = info.fileName();
        } else {
            folder_ = QDir::currentPath();
        }
    } else {
        folder_ = QDir(initialDir_).absolutePath();
    }
    inside_->setDirectory(folder_);
    inside_->selectFile(fileNameText_);
    shown_ = true;
    if (OnFormShow)
        OnFormShow(this);
}

void TVcShellOpenSaveForm::FinishClose()
{
    shown_ = false;
    if (!options_.Contains(TVcOpenSaveOption::osoNoChangeDir) && !CurrentFolder().isEmpty())
        QDir::setCurrent(CurrentFolder());
    if (OnFormClose)
        OnFormClose(this);
}

bool TVcShellOpenSaveForm::AcceptFileName(const QString& typed)
{
    using enum TVcOpenSaveOption;
    QString name = (typed.isEmpty() ? fileNameText_ : typed).trimmed();
    if (name.isEmpty())
        return false;
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty() && !defaultExt_.isEmpty())
        name += u'.' + defaultExt_;
    if (!suffix.isEmpty() && !defaultExt_.isEmpty() && suffix.compare(defaultExt_, Qt::CaseInsensitive) != 0)
        options_.Include(osoExtensionDifferent);
    else
        options_.Exclude(osoExtensionDifferent);
    const QString path = QDir::cleanPath(QDir(CurrentFolder()).absoluteFilePath(name));
    const QFileInfo info(path);
    if (!info.dir().exists())
        return false;
    if (options_.Contains(osoFileMustExist) && !info.exists())
        return false;
    if (info.isDir())
        return false;
    selectedFiles_ = { path };
    fileNameText_ = name;
    done(mrOk);
    return true;
}

void TVcShellOpenSaveForm::showEvent(QShowEvent* event)
{
    if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    // Once placed, the form keeps its place: later shows put it where it was.
    position_ = TPosition::poDesigned;
}

void TVcShellOpenSaveForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
}
