/*
 * Points HOME at a temporary folder for the object's life, and builds the windows anew at each
 * start over the same folders.
 */
#include "tests/app/RunningProgram.h"

#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace apptest {

namespace {

// The home folder's name shows on the file forms' places bar: a Russian one.
const QString HomeName = QStringLiteral("дом");

} // namespace

TRunningProgram::TRunningProgram()
    : oldHome_(qgetenv("HOME"))
{
    QDir(home_.path()).mkdir(HomeName);
    qputenv("HOME", QFile::encodeName(home_.filePath(HomeName)));
}

TRunningProgram::~TRunningProgram()
{
    // The windows go while HOME still names the temporary folder, which is itself removed only
    // after this body.
    windows_.reset();
    qputenv("HOME", oldHome_);
}

void TRunningProgram::Start()
{
    // Otherwise make_unique would build the new windows before the assignment destroyed the old;
    // references from an earlier Main() dangle from here.
    windows_.reset();
    InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
    InstallQtTranslations();
    windows_ = std::make_unique<TProgramWindows>(ProgramFolder());
    main_ = windows_->FormMain.get();
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == main_; }));
}

QString TRunningProgram::Home(const QString& name) const
{
    // Only joins names: the file need not exist.
    return QDir(home_.filePath(HomeName)).filePath(name);
}

std::filesystem::path TRunningProgram::HomeFolder() const
{
    return ToPath(home_) / HomeName.toStdString();
}

} // namespace apptest
