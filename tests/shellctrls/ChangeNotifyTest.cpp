// Folder change notification and the delayed re-read, with changes made by
// other processes; volumes coming and going.
#include "shellctrls/shell/VcChangeNotify.h"
#include "shellctrls/shell/VcDeviceChange.h"

#include "ShellSandbox.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixtures::Quoted;
using fixtures::RunOther;

// The spy is connected before the other process runs, so no signal can be missed. The notifier
// gets to report while wait() runs the event loop.
TEST(ChangeNotifier, AFileMadeByAnotherProcessIsReported)
{
    fixtures::ShellSandbox sandbox("notify_file");
    TVcChangeNotifier notifier;
    int slot = -1;
    // The slot number comes back through the third argument; it starts at -1 so that a call that
    // left it alone would show in the next check.
    ASSERT_TRUE(notifier.AddWatch(sandbox.Documents(), cnFileName | cnDirName, slot, false));
    EXPECT_EQ(slot, 0);
    QSignalSpy spy(&notifier, &TVcChangeNotifier::FolderChanged);
    RunOther("echo x > " + Quoted(sandbox.Documents() + "/new.txt"));
    ASSERT_TRUE(spy.wait(10000));
    // The new name gives one signal, although the shell command both makes the file and writes to
    // it: the watch asks for names, not for contents.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), slot);
}

TEST(ChangeNotifier, TheFilterChoosesWhichNamesCount)
{
    fixtures::ShellSandbox sandbox("notify_filter");
    const QByteArray file = sandbox.Write("home/Documents/existing.txt");
    TVcChangeNotifier notifier;
    int folders = -1;
    ASSERT_TRUE(notifier.AddWatch(sandbox.Documents(), cnDirName, folders, false));
    QSignalSpy spy(&notifier, &TVcChangeNotifier::FolderChanged);
    // The command makes one new file and appends to an existing one, so both a file name and a
    // file's contents change while no folder name does.
    RunOther("echo x > " + Quoted(sandbox.Documents() + "/file.txt") + " && echo more >> " + Quoted(file));
    // The other process has ended, so its changes are there to be read at
    // once: a short wait shows that none of them counts.
    EXPECT_FALSE(spy.wait(ShellRefreshDelayFocused)) << "files do not count for folder names";
    // The same watch must still answer to a folder name; otherwise the silence above could come
    // from a watch that never worked.
    RunOther("mkdir " + Quoted(sandbox.Documents() + "/sub"));
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.count(), 1);
}

// The signal still carries the number of the slot, though by the time the test looks the slot is
// free. A receiver must therefore not take a reported slot for one that is still watched.
TEST(ChangeNotifier, ADeletedWatchedFolderIsReportedAndItsSlotFreed)
{
    fixtures::ShellSandbox sandbox("notify_deleted");
    const QByteArray folder = sandbox.Folder("home/Documents/gone");
    TVcChangeNotifier notifier;
    int slot = -1;
    ASSERT_TRUE(notifier.AddWatch(folder, cnFileName | cnDirName, slot, false));
    QSignalSpy spy(&notifier, &TVcChangeNotifier::FolderChanged);
    RunOther("rmdir " + Quoted(folder));
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), slot);
    EXPECT_FALSE(notifier.IsWatching(slot));
    EXPECT_EQ(notifier.WatchCount(), 0);
}

// Slots are handed out from 0 upwards, so the loop fills 0 to 62. A refused add must leave both
// the caller's slot variable and the number of watches as they were.
TEST(ChangeNotifier, SixtyThreeSlots)
{
    fixtures::ShellSandbox sandbox("notify_slots");
    TVcChangeNotifier notifier;
    for (int i = 0; i < TVcChangeNotifier::SlotCount; ++i) {
        int slot = -1;
        ASSERT_TRUE(
            notifier.AddWatch(sandbox.Folder("home/f" + QByteArray::number(i)), cnFileName, slot, false));
        EXPECT_EQ(slot, i);
    }
    // 99 lies outside the range 0 to 62, so a slot written by the refused call could not be
    // mistaken for the starting value.
    int slot = 99;
    EXPECT_FALSE(notifier.AddWatch(sandbox.Home(), cnFileName, slot, false)) << "a 64th watch";
    EXPECT_EQ(slot, 99) << "and nothing changes";
    EXPECT_EQ(notifier.WatchCount(), 63);
    notifier.CloseAllWatches();
    EXPECT_EQ(notifier.WatchCount(), 0);
    ASSERT_TRUE(notifier.AddWatch(sandbox.Home(), cnFileName, slot, false));
    EXPECT_EQ(slot, 0) << "the next add takes slot 0";
    // An empty path and a folder that does not exist are refused, even though 62 slots are free at
    // this point.
    EXPECT_FALSE(notifier.AddWatch(QByteArray(), cnFileName, slot, false));
    EXPECT_FALSE(notifier.AddWatch(sandbox.Path("home/missing"), cnFileName, slot, false));
}

// A subtree slot can be extended to folders below its own with WatchBelow, and changes there are
// reported under the slot's number. The call refuses a folder outside the slot's tree and a slot
// that was added without the subtree flag.
TEST(ChangeNotifier, ASubtreeSlotReportsItsFoldersBelow)
{
    fixtures::ShellSandbox sandbox("notify_subtree");
    const QByteArray inner = sandbox.Folder("home/Documents/a/b");
    TVcChangeNotifier notifier;
    int slot = -1;
    ASSERT_TRUE(notifier.AddWatch(sandbox.Home(), cnDirName, slot, true));
    EXPECT_TRUE(notifier.WatchBelow(slot, inner));
    EXPECT_FALSE(notifier.WatchBelow(slot, sandbox.Volume())) << "not below the slot's folder";
    int plain = -1;
    ASSERT_TRUE(notifier.AddWatch(sandbox.Documents(), cnDirName, plain, false));
    EXPECT_FALSE(notifier.WatchBelow(plain, inner)) << "no subtree slot";
    QSignalSpy spy(&notifier, &TVcChangeNotifier::FolderChanged);
    // The new folder lies in Documents/a/b, so the names directly in Documents do not change and
    // the plain slot has nothing to report. The first signal must carry the subtree slot's number.
    RunOther("mkdir " + Quoted(inner + "/c"));
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), slot);
}

// The bytes 0xff 0xfe are not valid UTF-8, so the name cannot go through a QString and come back
// the same. The add fails and leaves the slot at -1.
TEST(ChangeNotifier, AFolderWhoseNameIsNoTextCannotBeWatched)
{
    fixtures::ShellSandbox sandbox("notify_bytes");
    const QByteArray folder = sandbox.Folder("home/\xff\xfe");
    TVcChangeNotifier notifier;
    int slot = -1;
    EXPECT_FALSE(notifier.AddWatch(folder, cnFileName, slot, false));
    EXPECT_EQ(slot, -1);
}

TEST(FolderRefresh, OneReRead400MsAfterTheLastChangeWhenFocused)
{
    fixtures::ShellSandbox sandbox("refresh_focused");
    QLineEdit control;
    control.show();
    control.activateWindow();
    control.setFocus();
    // The delay depends on whether the control has the focus, so the test waits until the window
    // is really active before anything changes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    ASSERT_TRUE(control.hasFocus());
    TVcFolderRefresh refresh(&control);
    int slot = -1;
    ASSERT_TRUE(refresh.Notifier()->AddWatch(sandbox.Documents(), cnFileName | cnDirName, slot, false));
    QSignalSpy due(&refresh, &TVcFolderRefresh::RefreshDue);
    QElapsedTimer clock;
    // The clock starts before the other process does, so the time measured includes its run. That
    // makes the delay a lower bound only, which a slow machine cannot break.
    clock.start();
    // One command makes two files; their changes must end in a single re-read.
    RunOther("touch " + Quoted(sandbox.Documents() + "/one") + " " + Quoted(sandbox.Documents() + "/two"));
    ASSERT_TRUE(due.wait(10000));
    EXPECT_GE(clock.elapsed(), ShellRefreshDelayFocused);
    EXPECT_EQ(due.count(), 1);
    EXPECT_EQ(refresh.Interval(), ShellRefreshDelayFocused);
}

// The control is never shown, so it has no focus and the longer delay applies. Notify is called
// directly with a slot number, which spares the test a real folder and lets it check the state
// without waiting.
TEST(FolderRefresh, TwoSecondsWithoutFocusAndTheRulesOfSkippingAndBusy)
{
    QLineEdit control;
    TVcFolderRefresh refresh(&control);
    refresh.Notify(0);
    EXPECT_TRUE(refresh.IsPending());
    EXPECT_EQ(refresh.Interval(), ShellRefreshDelayUnfocused);
    QSignalSpy due(&refresh, &TVcFolderRefresh::RefreshDue);
    refresh.CommitPending();
    EXPECT_EQ(due.count(), 1) << "a pending re-read runs at once when committed";
    EXPECT_FALSE(refresh.IsPending());

    // The flag is used up by the next notification: the first Notify clears it and schedules
    // nothing, the second schedules a re-read as usual.
    refresh.SetSkipNextNotification(true);
    refresh.Notify(0);
    EXPECT_FALSE(refresh.IsPending()) << "the control's own change";
    EXPECT_FALSE(refresh.GetSkipNextNotification()) << "skipped once";
    refresh.Notify(0);
    EXPECT_TRUE(refresh.IsPending());
    // Drops the re-read scheduled just above. Left pending, it would make the check for the busy
    // state fail.
    refresh.Stop();

    refresh.SetBusy(true);
    refresh.Notify(0);
    refresh.Notify(0);
    EXPECT_FALSE(refresh.IsPending()) << "ignored while busy";
    refresh.SetBusy(false);
    // Notifications that came while busy were dropped, not kept for later, so there is nothing to
    // commit and the count stays at the 1 from the first commit.
    refresh.CommitPending();
    EXPECT_EQ(due.count(), 1);
}

TEST(DeviceChange, VolumesComingAndGoingReachTheHandlersInOrder)
{
    std::vector<TVcVolume> volumes { { "/media/a", "A", true } };
    // The source returns a copy of the local list each time it is asked, so the test plugs a
    // volume in or out by editing the list and then calling Poll itself, without waiting for the
    // 2000 ms interval.
    SetVolumeSource([&volumes] { return volumes; });
    TVcDeviceChangeHandler handler;
    QObject first;
    QObject second;
    std::vector<std::pair<QObject*, int>> calls;
    handler.AddHandler(&first, [&](QObject* sender, int code) { calls.push_back({ sender, code }); });
    handler.AddHandler(&second, [&](QObject* sender, int code) { calls.push_back({ sender, code }); });
    EXPECT_EQ(handler.GetPollInterval(), 2000);

    handler.Poll();
    EXPECT_TRUE(calls.empty()) << "nothing changed";
    volumes.push_back({ "/media/b", "B", true });
    handler.Poll();
    ASSERT_EQ(calls.size(), 2u);
    // One arrival calls each handler once, in the order they were added.
    EXPECT_EQ(calls[0], std::make_pair(&first, dcDeviceArrival));
    EXPECT_EQ(calls[1], std::make_pair(&second, dcDeviceArrival));

    calls.clear();
    // Takes "/media/a" away and leaves "/media/b". The first handler is removed before the poll,
    // so only the second may hear of it.
    volumes.erase(volumes.begin());
    handler.RemoveHandler(&first);
    handler.Poll();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(&second, dcDeviceRemoveComplete));

    calls.clear();
    handler.SetEnabled(false);
    // The last volume goes too, a change that would be reported if the handler were enabled.
    volumes.clear();
    handler.Poll();
    EXPECT_TRUE(calls.empty()) << "disabled";
    handler.RemoveHandler(&second);
    EXPECT_EQ(handler.HandlerCount(), 0);
    // The source refers to a local variable of this test, so it must be taken back before that
    // variable ends.
    SetVolumeSource({});
}

} // namespace
