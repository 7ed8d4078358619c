// The program's windows as a screen reader reads them through the
// accessibility bus, not through QAccessible inside the process: the bus
// bridge drops some of what the interfaces hold (a combo box's value, a
// grip's role). bus_walk.py starts the real Ortamir10 on a display and
// session bus of its own, opens every dialog through the bus and reads each
// control's name, label, chosen item and column names; it prints every fault.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(BusWalk, EveryDialogReadsThroughTheBusByItsLabels)
{
    QProcess walk;
    walk.setProcessChannelMode(QProcess::MergedChannels);
    // The walker puts what it starts in process groups of its own and kills
    // them; its own group is killed here when it does not end in time.
    walk.setChildProcessModifier([] { ::setpgid(0, 0); });
    walk.start(QStringLiteral(ORTAMIR_PYTHON),
        { QStringLiteral(ORTAMIR_SOURCE_DIR "/tests/app/bus_walk.py"),
            QStringLiteral(ORTAMIR_BINARY_DIR "/app/Ortamir10") });
    ASSERT_TRUE(walk.waitForStarted(30000)) << walk.errorString().toStdString();
    const bool ended = walk.waitForFinished(180000);
    if (!ended) {
        ::kill(-static_cast<pid_t>(walk.processId()), SIGTERM);
        walk.waitForFinished(10000);
        ::kill(-static_cast<pid_t>(walk.processId()), SIGKILL);
        walk.waitForFinished(10000);
    }
    const std::string output = walk.readAll().toStdString();
    ASSERT_TRUE(ended) << "the walk did not end in time\n" << output;
    EXPECT_EQ(walk.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(walk.exitCode(), 0) << output;
}

} // namespace
