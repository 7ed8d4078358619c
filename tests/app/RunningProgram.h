#pragma once
// The program as a user at the keyboard meets it: started with settings and a
// home folder of its own (HOME points there for its life), its program folder
// apart, the Russian language, Qt's own dialogs in Russian, and the main
// window shown and active.

#include "tests/app/AppTestSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

class TFormMain;
class TProgramWindows;

namespace apptest {

class TRunningProgram {
public:
    TRunningProgram();
    ~TRunningProgram();
    TRunningProgram(const TRunningProgram&) = delete;
    TRunningProgram& operator=(const TRunningProgram&) = delete;

    // Starts the program (again, after a first start: a restart with the
    // settings kept). A failure to start is a failed assertion.
    void Start();
    TFormMain& Main() const { return *main_; }
    // A file of the home folder.
    QString Home(const QString& name) const;
    std::filesystem::path HomeFolder() const;
    std::filesystem::path ProgramFolder() const { return ToPath(program_); }

private:
    ScopedSettings settings_;
    QTemporaryDir program_;
    QTemporaryDir home_;
    QByteArray oldHome_;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
};

} // namespace apptest
