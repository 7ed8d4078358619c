#pragma once
// Folder change notification for the shell tree and list.
//
// TVcChangeNotifier watches up to 63 folders, one slot each, on the thread
// that owns it (the user-interface thread: there is no worker thread and no
// hand-over between threads). When the names in a watched folder change it
// emits FolderChanged with the slot, once for the changes the file system
// reports together. The filter chooses which names count: cnFileName the
// names of files, cnDirName those of folders; with any other filter bit every
// change counts. A watched folder that is deleted or moved away is reported
// once and its slot is freed.
//
// A subtree slot stands for a folder and the folders below it; as the owner
// reads folders below it (a tree expanding its nodes) it adds them with
// WatchBelow, and a change in any of them reports the slot.
//
// TVcFolderRefresh is the delayed re-read of a control that shows folders: a
// notification restarts its timer with 400 ms when the control has the focus
// and 2000 ms when not, so a burst of changes gives one re-read.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <array>
#include <memory>
#include <vector>

class QWidget;

constexpr quint32 cnFileName = 0x1;
constexpr quint32 cnDirName = 0x2;

class TVcChangeNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int SlotCount = 63;

    explicit TVcChangeNotifier(QObject* parent = nullptr);
    ~TVcChangeNotifier() override;

    // False (and `slot` untouched) for an empty path, a folder that cannot be
    // watched (missing, or a path that is not valid UTF-8, which the watcher
    // cannot name) or when all 63 slots are taken.
    bool AddWatch(const QByteArray& path, quint32 filter, int& slot, bool watchSubtree);
    // Adds a folder below a subtree slot's folder; false when the slot is
    // free, no subtree slot, the folder is not below it or cannot be watched.
    bool WatchBelow(int slot, const QByteArray& folder);
    void CloseWatch(int slot);
    void CloseAllWatches();

    bool IsWatching(int slot) const;
    QByteArray SlotPath(int slot) const;
    int WatchCount() const;

signals:
    void FolderChanged(int slot);

private:
    struct Folder {
        QByteArray path;
        QString key; // as the watcher names it
        quint64 digest;
    };
    struct Slot {
        bool used = false;
        quint32 filter = 0;
        bool subtree = false;
        std::vector<Folder> folders; // the first is the slot's own
    };

    bool Watch(const QByteArray& path, int slot, Folder& folder);
    void Unwatch(const Folder& folder, int slot);
    void DirectoryChanged(const QString& key);
    void CheckChanged();

    QFileSystemWatcher watcher_;
    std::array<Slot, SlotCount> slots_;
    QHash<QString, QSet<int>> slotsOfKey_;
    QSet<QString> changed_;
    bool checkPosted_ = false;
};

// The control's re-read rules.
constexpr int ShellRefreshDelayFocused = 400;
constexpr int ShellRefreshDelayUnfocused = 2000;

class TVcFolderRefresh : public QObject {
    Q_OBJECT
public:
    // `control` is asked for its focus at each notification.
    explicit TVcFolderRefresh(QWidget* control);

    // Made on first need.
    TVcChangeNotifier* Notifier();
    bool HasNotifier() const { return notifier_ != nullptr; }

    // Set by the control before a change of its own (a new folder, a rename):
    // the next notification is ignored, once.
    bool GetSkipNextNotification() const { return skipNext_; }
    void SetSkipNextNotification(bool value) { skipNext_ = value; }
    // While the control is busy (its own drag, its context menu)
    // notifications are ignored.
    bool GetBusy() const { return busy_; }
    void SetBusy(bool value) { busy_ = value; }

    // A notification: ignored as above, else the timer restarts.
    void Notify(int slot);
    bool IsPending() const { return timer_.isActive(); }
    // The interval of the pending re-read.
    int Interval() const { return timer_.interval(); }
    // A pending re-read runs now.
    void CommitPending();
    void Stop() { timer_.stop(); }

signals:
    void RefreshDue();

private:
    QPointer<QWidget> control_;
    std::unique_ptr<TVcChangeNotifier> notifier_;
    QTimer timer_;
    bool skipNext_ = false;
    bool busy_ = false;
};
