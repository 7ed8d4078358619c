/*
 * Scrolls a real view over the small scheme and checks that its painter follows: the scroll bars
 * set the painter's offset and viewport, and the painted pixels come back through the grabbed
 * widget. While it lives, the view also fills the project's drag hooks, so each test declares the
 * project first and destroys it last.
 */
#include "app/scheme/SchemeView.h"
#include "tests/app/scheme/SchemeFixtures.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace {

TEST(SchemeView, ShowsThePartOfTheFieldItScrollsTo)
{
    model::TProject project;
    fixtures::FillSmallScheme(project);
    TSchemeView view(project);
    view.resize(300, 250);
    view.show();
    view.SetFieldSize({ 8, 9 });
    const QSize shown = view.viewport()->size();
    // A cell is 100 pixels, so 8 x 9 cells give 800 x 900; scrolling ends when the field's last
    // pixel reaches the viewport's edge.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 800 - shown.width());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 900 - shown.height());

    view.horizontalScrollBar()->setValue(250);
    view.verticalScrollBar()->setValue(100);
    scheme::TSchemePainter& painter = view.Painter();
    EXPECT_EQ(painter.ScrollOffset, (model::TPixelPoint { -250, -100 }));
    EXPECT_EQ(painter.Viewport(), QRect(QPoint(250, 100), shown));
    // The offset is subtracted: 50 + 250 = 300 and 100 + 100 = 200.
    EXPECT_EQ(painter.ViewToImage({ 50, 100 }), (model::TPixelPoint { 300, 200 }));

    // What the view shows: node 1's connection at image (350, 200) is at view (100, 100).
    const QImage grabbed = view.viewport()->grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(120, 100).rgb(), scheme::colors::Line.rgb());

    // The project's drag hooks reach the view's painter.
    model::TSchemeHit hit;
    ASSERT_TRUE(project.HitTest({ 300, 200 }, hit));
    EXPECT_TRUE(painter.DragLayer().Visible);
}

TEST(SchemeView, HoldsOnlyWhatIsOnViewOfAHugeField)
{
    model::TProject project;
    fixtures::FillSmallScheme(project);
    TSchemeView view(project);
    view.resize(300, 250);
    view.show();
    view.SetFieldSize({ 1000000, 1000000 });
    // A bitmap of the whole field could not be allocated, so its size must follow the viewport.
    EXPECT_EQ(view.Painter().FieldSize(), QSize(100000000, 100000000));
    EXPECT_EQ(view.Painter().Bitmap().size(), view.viewport()->size());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.Painter().Viewport().bottom(), 100000000 - 1);
}

TEST(SchemeView, LetsGoOfTheProjectsHooks)
{
    model::TProject project;
    {
        // The inner scope destroys the view while the project lives on; a hook left set would call
        // into a dead view.
        TSchemeView view(project);
        EXPECT_TRUE(project.OnBeginDragItem);
    }
    EXPECT_FALSE(project.OnBeginDragItem);
    EXPECT_FALSE(project.OnBeginDragLink);
}

} // namespace
