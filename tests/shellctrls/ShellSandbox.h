#pragma once
// A private home for the shell tests: a temporary folder holding home (with
// Desktop and Documents as xdg-user-dirs names them), the configuration and
// data folders, and a folder standing for a removable volume. HOME and XDG_*
// point into it while the sandbox lives; the namespace sees the one volume.
// Also a user interface that records what the shell layer shows and answers
// its questions from a script.

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellFolder.h"
#include "shellctrls/shell/VcShellUI.h"

#include "tests/ShellCommand.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fixtures {

// Runs a shell command as another process and waits for it (changes the
// notification tests wait for come from outside the program).
inline void RunOther(const QByteArray& command)
{
    int status = 0;
    testshell::RunCommand(command.toStdString(), status);
    ASSERT_EQ(testshell::ExitCode(status), 0) << command.constData();
}

// A path as one word of a shell command line.
inline QByteArray Quoted(const QByteArray& path)
{
    return QByteArray::fromStdString(testshell::Quote(path.toStdString()));
}

// An item list of these segments.
inline TItemIdList L(const QList<QByteArray>& segments)
{
    return TItemIdList::FromSegments(segments);
}

class ShellSandbox {
public:
    explicit ShellSandbox(const std::string& name)
        : root_(QFile::encodeName(QDir::cleanPath(QString::fromStdString(testing::TempDir()))) + "/"
            + QByteArray::number(::getpid()) + "_" + QByteArray::fromStdString(name))
    {
        Remove(root_);
        for (const char* folder : { "", "/home", "/home/Desktop", "/home/Documents", "/config", "/data",
                 "/cache", "/media", "/media/USB" })
            EXPECT_EQ(vcfs::MakeDirectory(root_ + folder), 0) << folder;
        Write("config/user-dirs.dirs",
            "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
        for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            saved_.push_back(qgetenv(variable));
        qputenv("HOME", root_ + "/home");
        qputenv("XDG_CONFIG_HOME", root_ + "/config");
        qputenv("XDG_DATA_HOME", root_ + "/data");
        qputenv("XDG_CACHE_HOME", root_ + "/cache");
        const QByteArray usb = root_ + "/media/USB";
        SetVolumeSource([usb] {
            return std::vector<TVcVolume> { { usb, QStringLiteral("USB stick"), true } };
        });
        ValidateDrives();
    }
    ~ShellSandbox()
    {
        SetVolumeSource({});
        int i = 0;
        for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(variable, saved_[i++]);
        Remove(root_);
    }

    const QByteArray& Root() const { return root_; }
    QByteArray Home() const { return root_ + "/home"; }
    QByteArray Desktop() const { return root_ + "/home/Desktop"; }
    QByteArray Documents() const { return root_ + "/home/Documents"; }
    QByteArray Volume() const { return root_ + "/media/USB"; }
    QByteArray Path(const QByteArray& relative) const { return root_ + "/" + relative; }

    // Makes a file (and the folders above it) below the sandbox.
    QByteArray Write(const QByteArray& relative, const QByteArray& content = "x") const
    {
        const QByteArray path = Path(relative);
        MakePath(vcfs::ParentPath(path));
        QFile file(QFile::decodeName(path));
        if (QFile::encodeName(file.fileName()) == path) {
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.constData();
            file.write(content);
            return path;
        }
        // A name that is no UTF-8: written through the bytes.
        FILE* f = std::fopen(path.constData(), "wb");
        EXPECT_NE(f, nullptr) << path.constData();
        if (f) {
            std::fwrite(content.constData(), 1, static_cast<size_t>(content.size()), f);
            std::fclose(f);
        }
        return path;
    }
    QByteArray Folder(const QByteArray& relative) const
    {
        const QByteArray path = Path(relative);
        MakePath(path);
        return path;
    }

private:
    static void MakePath(const QByteArray& path)
    {
        if (vcfs::IsDirectory(path))
            return;
        MakePath(vcfs::ParentPath(path));
        vcfs::MakeDirectory(path);
    }
    static void Remove(const QByteArray& path)
    {
        const auto st = vcfs::Stat(path);
        if (!vcfs::Exists(path))
            return;
        if (st && st->isDir && !st->isLink) {
            if (auto entries = vcfs::ListDirectory(path))
                for (const vcfs::TDirEntry& e : *entries)
                    Remove(vcfs::JoinPath(path, e.name));
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }

    QByteArray root_;
    std::vector<QByteArray> saved_;
};

// While it lives, the file permissions bind this thread even when it runs as
// root (which reads every folder otherwise): the capabilities that override
// them are taken out of its effective set and put back afterwards.
class PermissionsBindRoot {
public:
    PermissionsBindRoot()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = { saved_[0], saved_[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsBindRoot()
    {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsBindRoot(const PermissionsBindRoot&) = delete;
    PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;

private:
    __user_cap_header_struct header_ {};
    __user_cap_data_struct saved_[2] {};
    bool changed_ = false;
};

// Records what the shell layer shows; answers questions with `answer`.
class RecordingUserInterface : public TVcShellUserInterface {
public:
    RecordingUserInterface() { SetShellUserInterface(this); }
    ~RecordingUserInterface() override { SetShellUserInterface(nullptr); }

    // A message with its caption and kind lands in `messages` (OK) or
    // `questions` (Yes/No) as the plain ones do, and in `shellMessages`.
    bool Message(QWidget*, const TVcShellMessage& message) override
    {
        shellMessages.push_back(message);
        if (message.Kind == TVcShellMessageKind::smkWarningOk) {
            messages.push_back(message.Text);
            return true;
        }
        questions.push_back(message.Text);
        return answer;
    }
    void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    bool Confirm(QWidget*, const QString& text) override
    {
        questions.push_back(text);
        return answer;
    }
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(PathOfFileUrl(url));
        return true;
    }
    void ShowProperties(QWidget*, const std::vector<QByteArray>& paths) override { properties = paths; }

    bool answer = true;
    std::vector<QString> messages;
    std::vector<QString> questions;
    std::vector<TVcShellMessage> shellMessages;
    std::vector<QByteArray> opened;
    std::vector<QByteArray> properties;
};

} // namespace fixtures
