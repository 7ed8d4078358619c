// Scrolling a view while something is dragged over it.
#include "shellctrls/shell/VcShellDragDrop.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Drives AutoScrollStep and ScrollOneStep on a shown list of a hundred rows and reads the effect
// from its scroll bar. All calls share one view, so their order matters: the step up needs the
// room the step down made.
TEST(DragScroll, AStepMovesTheBarByTheWheelsLines)
{
    QListWidget view;
    for (int i = 0; i < 100; ++i)
        view.addItem(QString::number(i));
    view.resize(120, 120);
    view.show();
    // Lets the show and layout events run, since the bar's range depends on them.
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(AutoScrollStep(&view, Qt::Vertical, QAbstractSlider::SliderSingleStepAdd));
    EXPECT_EQ(bar->value(), std::max(1, QApplication::wheelScrollLines()) * bar->singleStep());
    EXPECT_TRUE(ScrollOneStep(&view, Qt::Vertical, QAbstractSlider::SliderSingleStepSub));
    bar->setValue(0);
    EXPECT_FALSE(ScrollOneStep(&view, Qt::Vertical, QAbstractSlider::SliderSingleStepSub))
        << "at the top already";
    EXPECT_FALSE(ScrollOneStep(&view, Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd))
        << "a bar without room to move";
    EXPECT_FALSE(ScrollOneStep(nullptr, Qt::Vertical, QAbstractSlider::SliderSingleStepAdd));
}

} // namespace
