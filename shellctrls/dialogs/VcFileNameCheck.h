#pragma once
// The check of the open and save form's name edit when the user accepts: the
// typed text becomes a list of full paths, or is refused with a message.
// Names follow POSIX: "/" separates, a name starting "/" is rooted, only "."
// and ".." are steps. Paths are bytes as the file system holds them; the
// typed text becomes bytes with QFile::encodeName.

#include "shellctrls/dialogs/VcOpenSaveOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// True when the text holds "*" or "?".
bool HasWildcards(const QString& text);

// False when the text holds "<", ">", "|", '"' or a control character: a
// name with them could not travel to the platform the project files come
// from. "/" is the separator and allowed.
bool IsValidFileName(const QString& text);

// The names of a text such as `"a b.o10" "c.o10"`: blanks and tabs between
// names are skipped; a double quote starts (and ends) a quoted name, blanks
// included; an unquoted name runs to the next double quote or the end. Each
// name loses its trailing blanks and control characters and is dropped when
// that leaves nothing; leading blanks inside quotes stay.
QStringList SplitQuotedNames(const QString& text);

// `name` taken in `folder`: a name starting "/" stays as it is; a relative
// name is walked component by component from the folder ("." stays, ".."
// goes up but never above "/", an empty component as in "a//b" is skipped,
// "..." and the like are names); an empty name gives an empty path.
QByteArray CombinePath(const QByteArray& folder, const QByteArray& name);

// What the check needs of the form. The form implements it; tests use a
// small one of their own.
class IVcFileNameCheckHost {
public:
    struct TListEntry {
        QString Caption; // as the list shows it
        QByteArray Path; // full path
    };

    virtual ~IVcFileNameCheckHost() = default;
    // The folder the list shows; empty when it shows none on the file system.
    virtual QByteArray BaseFolder() const = 0;
    // True when the edit's text was last set from the list's selection.
    virtual bool NameFromList() const = 0;
    // The full path of the list's selected item; empty when none is selected.
    virtual QByteArray SelectedListPath() const = 0;
    // The list's entries in list order; read after MoveToFolder, it must show
    // the new folder's entries.
    virtual std::vector<TListEntry> ListEntries() const = 0;
    // The form's folder (the combo's, which the list follows) moves here.
    virtual void MoveToFolder(const QByteArray& folder) = 0;
    // Selects list entry `index` (of ListEntries), gives it the focus mark and
    // the list the keyboard focus.
    virtual void FocusListEntry(int index) = 0;
    // Selects the whole text of the name edit.
    virtual void SelectNameText() = 0;
    virtual TVcOpenSaveOptions GetOptions() const = 0;
    // Sets or clears osoExtensionDifferent in the form's options.
    virtual void SetExtensionDifferent(bool on) = 0;
    // Without the dot; empty for none.
    virtual QString GetDefaultExt() const = 0;
    // The mask text of the chosen file type ("*.o10", "*.txt;*.doc"); empty
    // when no type is chosen.
    virtual QString ChosenTypeMask() const = 0;
    // Owner and caption of the messages.
    virtual QWidget* MessageOwner() const = 0;
    virtual QString MessageCaption() const = 0;
};

// Turns the name edit's text into full paths. True when every name passed:
// `accepted` then holds one full path per name in typed order; otherwise it
// is empty and the form stays open. A typed folder, or a folder chosen in the
// list, is opened in the form (the edit's text selected) and ends the check
// with false. With one name the default extension is added, the form moves to
// the name's folder and the list's entry of exactly that name is taken; two
// entries showing it ask the user to choose one. A symbolic link is returned
// as the name chosen. The options' existence rules ask and refuse through
// ShellUserInterface().
bool CheckFileNames(IVcFileNameCheckHost& host, const QString& text, QList<QByteArray>& accepted);
