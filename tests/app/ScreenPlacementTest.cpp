// Where the program's dialogs open: within the available area of their
// screen. The element chooser opens where the scheme is clicked; a click low
// on the scheme once put its OK and Cancel below the screen's edge.
#include "app/UFormMain.h"
#include "app/scheme/SchemeView.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/app/RunningProgram.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace apptest;

TEST(ScreenPlacement, TheElementChooserOpensWithinTheScreenWhereverTheSchemeIsClicked)
{
    TRunningProgram program;
    program.Start();
    TFormMain* main = &program.Main();
    TModalDriver driver;

    QAccessibleInterface* tab = FindAccessible(*main, QAccessible::PageTab, QStringLiteral("Схема"));
    ASSERT_NE(tab, nullptr);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QAccessibleInterface* creation
        = FindAccessible(*main, QAccessible::CheckBox, QStringLiteral("Режим создания схемы"));
    ASSERT_NE(creation, nullptr);
    creation->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(main->CreationMode);

    QWidget* view = main->SchemeView()->viewport();
    const QRect area = main->screen()->availableGeometry();
    // Near each corner of the view, the bottom ones below the screen's edge
    // when the chooser stands 60 pixels under the click.
    const QPoint clicks[] = { { 5, 5 }, { view->width() - 5, 5 }, { 5, view->height() - 5 },
        { view->width() - 5, view->height() - 5 } };
    for (const QPoint click : clicks) {
        SCOPED_TRACE(std::to_string(click.x()) + ", " + std::to_string(click.y()));
        QRect placed;
        QString title;
        driver.Next([&](QWidget& chooser) {
            title = chooser.windowTitle();
            placed = chooser.frameGeometry();
            Key(Qt::Key_Escape);
        });
        QTest::mouseClick(view, Qt::LeftButton, {}, click);
        EXPECT_EQ(title, QStringLiteral("Элемент схемы"));
        EXPECT_TRUE(area.contains(placed))
            << "placed at " << placed.x() << ", " << placed.y() << " size " << placed.width() << "x"
            << placed.height() << " in " << area.width() << "x" << area.height();
    }
}

} // namespace
