// The program from the keyboard alone, as a screen reader's user drives it:
// keys to the focus widget, windows found and read through accessibility.
// Mended here: Enter, F2 and Space on the data grids open the record's
// dialog, as a double click does (a line, source or load could not be edited
// without the mouse).
#include "app/UFormMain.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/app/RunningProgram.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace apptest;

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Start();
        main_ = &program_.Main();
    }

    TRunningProgram program_;
    TFormMain* main_ = nullptr;
    TModalDriver driver_;
};

TEST_F(Keyboard, EnterF2AndSpaceOnADataGridOpenTheRecordsDialog)
{
    main_->CurrentProject.LoadFromFile(
        std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    main_->SavedProject.Assign(main_->CurrentProject);
    main_->RefreshDataPage();
    struct Case {
        const char* grid;
        const char* dialog;
    };
    const Case cases[] = { { "Источники питания", "Источник питания" }, { "Линии", "Линия" },
        { "Описание линий", "Участок" }, { "Режимы работы", "Режимы работы" } };
    for (const Case& c : cases) {
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_F2, Qt::Key_Space }) {
            SCOPED_TRACE(std::string(c.grid) + ", key " + std::to_string(key));
            ASSERT_TRUE(TabTo(QAccessible::Table, QString::fromUtf8(c.grid))) << FocusName().toStdString();
            QString shown;
            driver_.Next([&](QWidget& dialog) {
                shown = dialog.windowTitle();
                Key(Qt::Key_Escape);
            });
            Key(key);
            EXPECT_EQ(shown, QString::fromUtf8(c.dialog));
            EXPECT_EQ(driver_.Pending(), 0);
        }
    }
    EXPECT_FALSE(main_->ProjectChanged());
}

} // namespace
