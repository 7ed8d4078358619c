#include "shellctrls/dialogs/VcFileNameCheck.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellFolder.h"
#include "shellctrls/shell/VcShellUI.h"

#include <QFile>
#include <QMimeDatabase>

#include <algorithm>

namespace {

using enum TVcOpenSaveOption;

// Trailing blanks and control characters are no part of a name: a text of
// blanks alone would otherwise be accepted as a name of blanks.
QString WithoutTrailingJunk(const QString& name)
{
    qsizetype size = name.size();
    while (size > 0 && name[size - 1].unicode() <= 32)
        --size;
    return name.left(size);
}

// The string table's texts take one argument as "%s".
QString FormatShellStr(int id, const QString& argument)
{
    QString text = LoadShellStr(id);
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0)
        text.replace(at, 2, argument);
    return text;
}

bool Tell(const IVcFileNameCheckHost& host, const QString& text, TVcShellMessageKind kind)
{
    return ShellUserInterface().Message(host.MessageOwner(), { host.MessageCaption(), text, kind });
}

// From the last dot of the name part to its end (".o10", "." for "plan.").
QByteArray ExtensionOf(const QByteArray& path)
{
    const QByteArray name = vcfs::FileNamePart(path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QByteArray() : name.mid(dot);
}

bool SameExtension(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A file type the desktop knows by its extension.
bool IsRegisteredExtension(const QString& extension)
{
    if (extension.size() < 2)
        return false;
    static const QMimeDatabase mimeTypes;
    return !mimeTypes.mimeTypesForFileName(QStringLiteral("x") + extension).isEmpty();
}

// The extension a type's mask gives a name: the last mask's, from its last
// dot. A mask that fixes no extension ("*.*", "*") gives none: "plan" under
// "All files (*.*)" once became "plan.*".
QString MaskExtension(const QString& mask)
{
    const qsizetype dot = mask.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString extension = mask.mid(dot);
    return HasWildcards(extension) || extension.contains(u';') ? QString() : extension;
}

void ApplyDefaultExtension(IVcFileNameCheckHost& host, QByteArray& full)
{
    const QString defaultExt = host.GetDefaultExt();
    if (defaultExt.isEmpty())
        return;
    const QString extension = QFile::decodeName(ExtensionOf(full));
    if (IsRegisteredExtension(extension)) {
        host.SetExtensionDifferent(true);
        return;
    }
    const auto append = [&full](const QString& withoutDot) {
        if (!full.endsWith('.'))
            full += '.';
        full += QFile::encodeName(withoutDot);
    };
    const QString dotDefault = u'.' + defaultExt;
    const QString maskExtension = MaskExtension(host.ChosenTypeMask());
    if (!maskExtension.isEmpty()) {
        if (SameExtension(maskExtension, extension))
            return;
        append(maskExtension.mid(1));
        host.SetExtensionDifferent(!SameExtension(maskExtension, dotDefault));
        return;
    }
    // A name that has the default extension already keeps it: without a
    // chosen type "plan.o10" once became "plan.o10.o10".
    if (!SameExtension(extension, dotDefault))
        append(defaultExt);
    host.SetExtensionDifferent(false);
}

QByteArray WithoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The one name's entry in the list, after the form moved to its folder; false
// (and the list's choice asked for) when several entries show the name, as
// names that are no UTF-8 may. Letter case counts: "OTHER.O10" is another
// file than "other.o10", and replacing the one when the other was typed lost
// work.
bool TakeListEntry(IVcFileNameCheckHost& host, QByteArray& full)
{
    const QString name = QFile::decodeName(vcfs::FileNamePart(full));
    const std::vector<IVcFileNameCheckHost::TListEntry> entries = host.ListEntries();
    int first = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].Caption != name)
            continue;
        if (first >= 0) {
            Tell(host, FormatShellStr(ssAmbiguousFileName, name), TVcShellMessageKind::smkWarningOk);
            host.FocusListEntry(first);
            return false;
        }
        first = i;
        full = entries[i].Path;
    }
    return true;
}

// A folder named or chosen opens in the form, which stays open; one that
// cannot be read says which and why.
bool OpenFolder(IVcFileNameCheckHost& host, const QByteArray& folder)
{
    if (const int error = vcfs::OpenDirectoryError(folder)) {
        Tell(host,
            ShellOwnText(TVcShellOwnText::CannotOpenFolder)
                .arg(QFile::decodeName(folder), vcfs::ErrorText(error)),
            TVcShellMessageKind::smkWarningOk);
        return false;
    }
    host.MoveToFolder(folder);
    host.SelectNameText();
    return false;
}

bool PassesExistenceRules(
    const IVcFileNameCheckHost& host, TVcOpenSaveOptions options, const QByteArray& full)
{
    const QString shown = QFile::decodeName(full);
    if (const auto stat = vcfs::Stat(full)) {
        // Read-only: no write permission for anyone (as a read-only
        // attribute reads, root included), or none for this user.
        const bool readOnly = (stat->mode & 0222) == 0 || !vcfs::IsWritable(full);
        if (options.Contains(osoNoReadOnlyReturn) && readOnly) {
            Tell(host, FormatShellStr(ssFileReadOnly, shown), TVcShellMessageKind::smkWarningOk);
            return false;
        }
        if (options.Contains(osoOverwritePrompt))
            return Tell(host, FormatShellStr(ssReplaceQuestion, shown), TVcShellMessageKind::smkWarningYesNo);
        return true;
    }
    if (options.Contains(osoFileMustExist)) {
        Tell(host, FormatShellStr(ssFileNotFound, shown), TVcShellMessageKind::smkWarningOk);
        return false;
    }
    if (options.Contains(osoCreatePrompt))
        return Tell(host, FormatShellStr(ssCreateFileQuestion, QFile::decodeName(vcfs::FileNamePart(full))),
            TVcShellMessageKind::smkConfirmYesNo);
    return true;
}

} // namespace

bool HasWildcards(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool IsValidFileName(const QString& text)
{
    return std::none_of(text.begin(), text.end(), IsRefusedNameChar);
}

QStringList SplitQuotedNames(const QString& text)
{
    enum class State { Between, Quoted, Unquoted };
    QStringList names;
    QString name;
    const auto end = [&] {
        if (const QString kept = WithoutTrailingJunk(name); !kept.isEmpty())
            names << kept;
        name.clear();
    };
    State state = State::Between;
    for (const QChar c : text) {
        switch (state) {
        case State::Between:
            if (c == u'"')
                state = State::Quoted;
            else if (c != u' ' && c != u'\t') {
                name += c;
                state = State::Unquoted;
            }
            break;
        case State::Quoted:
            if (c == u'"') {
                end();
                state = State::Between;
            } else {
                name += c;
            }
            break;
        case State::Unquoted:
            if (c == u'"') {
                end();
                state = State::Quoted;
            } else {
                name += c;
            }
            break;
        }
    }
    end();
    return names;
}

QByteArray CombinePath(const QByteArray& folder, const QByteArray& name)
{
    if (name.isEmpty())
        return {};
    if (name.startsWith('/'))
        return name;
    QByteArray result = WithoutTrailingSlash(folder);
    qsizetype start = 0;
    while (start < name.size()) {
        qsizetype stop = name.indexOf('/', start);
        if (stop < 0)
            stop = name.size();
        const QByteArray part = name.mid(start, stop - start);
        start = stop + 1;
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // Never above the root; a relative folder runs out at its start.
            if (result == "/")
                continue;
            const qsizetype slash = result.lastIndexOf('/');
            result.truncate(slash == 0 ? 1 : std::max<qsizetype>(slash, 0));
            continue;
        }
        if (!result.isEmpty() && !result.endsWith('/'))
            result += '/';
        result += part;
    }
    return result;
}

bool CheckFileNames(IVcFileNameCheckHost& host, const QString& text, QList<QByteArray>& accepted)
{
    accepted.clear();
    const TVcOpenSaveOptions options = host.GetOptions();
    const QStringList names
        = text.contains(u'"') ? SplitQuotedNames(text) : QStringList { WithoutTrailingJunk(text) };
    // A list showing no folder of the file system takes relative names in the
    // current directory, so that every accepted name is a full path.
    QByteArray base = WithoutTrailingSlash(host.BaseFolder());
    if (base.isEmpty())
        base = vcfs::CurrentDirectory();
    QList<QByteArray> passed;
    for (const QString& name : names) {
        // Each name on its own: the quotes that separate names are no part of
        // them, while a quote inside one is refused.
        if (!options.Contains(osoNoValidate) && !IsValidFileName(name)) {
            Tell(host, FormatShellStr(ssInvalidFileName, text), TVcShellMessageKind::smkWarningOk);
            return false;
        }
        QByteArray full = CombinePath(base, QFile::encodeName(name));
        if (full.isEmpty())
            continue;
        if (vcfs::IsDirectory(full))
            return OpenFolder(host, full);
        // A symbolic link is returned as the name chosen: reading it reaches
        // its target anyway, while the target's name given the extension
        // named no file.
        if (names.size() == 1) {
            const QByteArray selected = host.NameFromList() ? host.SelectedListPath() : QByteArray();
            // A folder chosen in the list after a file is opened, not
            // returned as the file.
            if (!selected.isEmpty() && vcfs::IsDirectory(selected))
                return OpenFolder(host, selected);
            if (!selected.isEmpty()) {
                full = selected;
            } else {
                ApplyDefaultExtension(host, full);
                // Folders differing only in case are two folders here.
                const QByteArray folder = vcfs::ParentPath(full);
                bool listShowsFolder = folder == base;
                if (!listShowsFolder && vcfs::IsDirectory(folder)) {
                    host.MoveToFolder(folder);
                    listShowsFolder = true;
                }
                if (listShowsFolder && !TakeListEntry(host, full))
                    return false;
            }
        }
        if (!PassesExistenceRules(host, options, full))
            return false;
        passed << full;
    }
    if (passed.isEmpty())
        return false;
    accepted = passed;
    return true;
}
