/*
 * Turns raw directory events from the watcher into per-slot reports, and those reports into one
 * delayed re-read of a control. A path enters through AddWatch or WatchBelow, which store a digest
 * of its names. Each event only notes the folder's key, and a posted check later re-reads the
 * noted folders, compares digests and emits the slots that changed. Slots and keys refer to each
 * other: a slot lists its folders, and slotsOfKey_ lists the slots sharing one watcher path, so
 * both must be updated together. The refresh object receives the slot reports and restarts its
 * timer.
 */
#include "shellctrls/shell/VcChangeNotify.h"

#include "shellctrls/shell/VcFileSystem.h"

#include <QFile>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// An order-free digest of the names the filter counts; nullopt when the
// folder cannot be read (deleted, moved away).
std::optional<quint64> NamesDigest(const QByteArray& path, quint32 filter)
{
    const auto entries = vcfs::ListDirectory(path);
    if (!entries)
        return std::nullopt;
    // Summing the hashes makes the result independent of the order in which the folder is read, so
    // a mere reordering is no change.
    quint64 digest = 0;
    quint64 count = 0;
    for (const vcfs::TDirEntry& e : *entries) {
        // Each kind of entry has its own bit: with filter 0x2 folders are hashed and files
        // skipped. A filter holding neither bit skips everything and gives digest 0; CheckChanged
        // then relies on its other filter test to report.
        if (e.isDir ? !(filter & cnDirName) : !(filter & cnFileName))
            continue;
        // The seed differs by kind, so a file replaced by a folder of the same name changes the
        // digest when both kinds count.
        digest += qHash(e.name, e.isDir ? 0x5bd1e995u : 0x1b873593u);
        ++count;
    }
    return digest ^ (count * 0x9E3779B97F4A7C15ull);
}

} // namespace

TVcChangeNotifier::TVcChangeNotifier(QObject* parent)
    : QObject(parent)
{
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TVcChangeNotifier::DirectoryChanged);
}

TVcChangeNotifier::~TVcChangeNotifier() = default;

bool TVcChangeNotifier::Watch(const QByteArray& path, int slot, Folder& folder)
{
    if (path.isEmpty() || !vcfs::IsDirectory(path))
        return false;
    // The watcher takes paths as text; a path whose bytes do not come back
    // from its text would watch another folder or none.
    const QString key = QFile::decodeName(path);
    if (QFile::encodeName(key) != path)
        return false;
    // Reads the filter from the slot, so AddWatch must have stored it before calling here.
    const auto digest = NamesDigest(path, slots_[slot].filter);
    if (!digest)
        return false;
    // Several slots may share one folder, but the watcher refuses a path it already has, so only
    // the first user adds it.
    if (!slotsOfKey_.contains(key) && !watcher_.addPath(key))
        return false;
    slotsOfKey_[key].insert(slot);
    folder = Folder { path, key, *digest };
    return true;
}

void TVcChangeNotifier::Unwatch(const Folder& folder, int slot)
{
    auto users = slotsOfKey_.find(folder.key);
    if (users == slotsOfKey_.end())
        return;
    // The watcher path is dropped with its last user; removing it sooner would silence the other
    // slots on the same folder.
    users->remove(slot);
    if (users->isEmpty()) {
        slotsOfKey_.erase(users);
        watcher_.removePath(folder.key);
    }
}

bool TVcChangeNotifier::AddWatch(const QByteArray& path, quint32 filter, int& slot, bool watchSubtree)
{
    if (path.isEmpty())
        return false;
    const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.used; });
    if (free == slots_.end())
        return false;
    const int index = static_cast<int>(free - slots_.begin());
    Slot& s = *free;
    // Filter and subtree are written before the watch is tried, while `used` is set only after it
    // succeeds. After a failure the slot still counts as free and the next AddWatch overwrites
    // both values.
    s.filter = filter;
    s.subtree = watchSubtree;
    Folder folder;
    if (!Watch(path, index, folder))
        return false;
    s.used = true;
    s.folders = { folder };
    slot = index;
    return true;
}

bool TVcChangeNotifier::WatchBelow(int slot, const QByteArray& folder)
{
    // IsWatching comes first because it checks the index range and guarantees a first folder for
    // front(). For a slot on "/a", "/a/b" passes, while "/a" itself and "/ab" are refused.
    if (!IsWatching(slot) || !slots_[slot].subtree || folder == slots_[slot].folders.front().path
        || !vcfs::IsSameOrBelow(folder, slots_[slot].folders.front().path))
        return false;
    Slot& s = slots_[slot];
    // Adding a folder twice succeeds without a second record, so an owner may call this at each
    // expansion.
    if (std::any_of(s.folders.begin(), s.folders.end(), [&](const Folder& f) { return f.path == folder; }))
        return true;
    Folder f;
    if (!Watch(folder, slot, f))
        return false;
    s.folders.push_back(f);
    return true;
}

void TVcChangeNotifier::CloseWatch(int slot)
{
    if (!IsWatching(slot))
        return;
    Slot& s = slots_[slot];
    for (const Folder& f : s.folders)
        Unwatch(f, slot);
    s = Slot();
}

void TVcChangeNotifier::CloseAllWatches()
{
    for (int i = 0; i < SlotCount; ++i)
        CloseWatch(i);
}

bool TVcChangeNotifier::IsWatching(int slot) const
{
    return slot >= 0 && slot < SlotCount && slots_[slot].used;
}

QByteArray TVcChangeNotifier::SlotPath(int slot) const
{
    return IsWatching(slot) ? slots_[slot].folders.front().path : QByteArray();
}

int TVcChangeNotifier::WatchCount() const
{
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

void TVcChangeNotifier::DirectoryChanged(const QString& key)
{
    changed_.insert(key);
    // The watcher may report one folder several times for one burst of
    // changes; they are looked at together once the events are in.
    if (!checkPosted_) {
        checkPosted_ = true;
        QTimer::singleShot(0, this, &TVcChangeNotifier::CheckChanged);
    }
}

void TVcChangeNotifier::CheckChanged()
{
    // Cleared before the work, so an event arriving from here on posts a new check.
    checkPosted_ = false;
    const QSet<QString> keys = std::exchange(changed_, {});
    QSet<int> report;
    for (const QString& key : keys) {
        // A copy, because CloseWatch and Unwatch below change slotsOfKey_ while the loop runs.
        const QSet<int> users = slotsOfKey_.value(key);
        for (const int slot : users) {
            if (!IsWatching(slot))
                continue;
            Slot& s = slots_[slot];
            const auto folder = std::find_if(
                s.folders.begin(), s.folders.end(), [&](const Folder& f) { return f.key == key; });
            if (folder == s.folders.end())
                continue;
            const auto digest = NamesDigest(folder->path, s.filter);
            if (!digest) {
                report.insert(slot);
                // Losing the slot's own folder frees the whole slot, with its subfolder watches;
                // losing a folder further down drops just that one. Either way the slot is
                // reported, so a listener can find IsWatching already false for it.
                if (folder == s.folders.begin()) {
                    CloseWatch(slot);
                } else {
                    Unwatch(*folder, slot);
                    s.folders.erase(folder);
                }
                continue;
            }
            // Any bit beyond the two name bits reports without comparing. Otherwise an event that
            // leaves the counted names alone, such as a new file under a cnDirName filter, stays
            // silent.
            if ((s.filter & ~(cnFileName | cnDirName)) != 0 || *digest != folder->digest)
                report.insert(slot);
            folder->digest = *digest;
        }
    }
    QList<int> ordered(report.begin(), report.end());
    std::sort(ordered.begin(), ordered.end());
    // Signals go out after all bookkeeping, in ascending slot order, so a listener may add or
    // close watches without disturbing the loops above.
    for (const int slot : ordered)
        emit FolderChanged(slot);
}

TVcFolderRefresh::TVcFolderRefresh(QWidget* control)
    : QObject(control)
    , control_(control)
{
    timer_.setSingleShot(true);
    // A coarse timer may end up to 5 % early: the re-read would come before
    // the quiet time after the last change has passed.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TVcFolderRefresh::RefreshDue);
}

TVcChangeNotifier* TVcFolderRefresh::Notifier()
{
    if (!notifier_) {
        notifier_ = std::make_unique<TVcChangeNotifier>();
        connect(notifier_.get(), &TVcChangeNotifier::FolderChanged, this, &TVcFolderRefresh::Notify);
    }
    return notifier_.get();
}

void TVcFolderRefresh::Notify(int)
{
    // Tested before busy_, so a notification that arrives while the control is busy still uses up
    // the skip.
    if (skipNext_) {
        skipNext_ = false;
        return;
    }
    if (busy_)
        return;
    // Starting a running timer begins its wait again: with the focus, changes at 0, 300 and 600 ms
    // lead to one re-read at about 1000 ms. A control already destroyed counts as unfocused.
    timer_.start(control_ && control_->hasFocus() ? ShellRefreshDelayFocused : ShellRefreshDelayUnfocused);
}

void TVcFolderRefresh::CommitPending()
{
    if (!timer_.isActive())
        return;
    // Stopped before the signal, so listeners see nothing pending and the re-read does not come a
    // second time.
    timer_.stop();
    emit RefreshDue();
}
