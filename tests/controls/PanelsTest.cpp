// Panels, group boxes and labels: the client area inside frames and border
// band, the enabled state of children, and what the borders paint.
#include "controls/drawing/VcColors.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using enum TFrameStyleEx;

struct ClientCase {
    const char* name;
    TFrameStyleEx outer;
    TFrameStyleEx inner;
    int borderWidth;
    TSides sides;
    QMargins margins;
};

class PanelClient : public ::testing::TestWithParam<ClientCase> { };

TEST_P(PanelClient, ChildrenSitInsideFramesAndBand)
{
    const ClientCase& c = GetParam();
    TVcPanel panel;
    panel.resize(200, 100);
    panel.SetBorderOuter(c.outer);
    panel.SetBorderInner(c.inner);
    panel.SetBorderWidth(c.borderWidth);
    panel.SetBorderSides(c.sides);
    EXPECT_EQ(panel.contentsMargins(), c.margins) << c.name;
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget(&panel);
    layout->addWidget(child);
    panel.show();
    EXPECT_EQ(child->geometry(), panel.ClientRect()) << c.name;
    EXPECT_EQ(panel.ClientRect(), QRect(0, 0, 200, 100).marginsRemoved(c.margins)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Borders, PanelClient,
    ::testing::Values(ClientCase { "default raised", fsRaised, fsNone, 0, AllSides, QMargins(2, 2, 2, 2) },
        ClientCase { "layout panel", fsNone, fsNone, 4, AllSides, QMargins(4, 4, 4, 4) },
        ClientCase { "flat right side", fsFlat, fsNone, 0, TSides { TSide::sdRight }, QMargins(0, 0, 1, 0) },
        // The band is on all four sides whatever BorderSides says.
        ClientCase { "band one side", fsNone, fsNone, 3, TSides { TSide::sdRight }, QMargins(3, 3, 3, 3) },
        ClientCase { "status", fsStatus, fsNone, 0, AllSides, QMargins(1, 1, 1, 1) },
        ClientCase { "lowered and flat", fsLowered, fsFlat, 2, AllSides, QMargins(5, 5, 5, 5) },
        ClientCase { "groove on top", fsGroove, fsNone, 0, TSides { TSide::sdTop }, QMargins(0, 2, 0, 0) }));

TEST(Panel, ReenablingKeepsAChildThatWasDisabledOnItsOwn)
{
    TVcPanel panel;
    auto* first = new QWidget(&panel);
    auto* second = new QWidget(&panel);
    auto* third = new QWidget(&panel);
    second->setEnabled(false);
    panel.setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(third->isEnabled());
    panel.setEnabled(true);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(third->isEnabled());
}

TEST(Panel, ChildrenTakeThePanelColour)
{
    TVcPanel panel;
    auto* label = new TVcLabel(&panel);
    panel.SetColor(clWhite);
    EXPECT_EQ(ColorToRGB(label->GetColor()), 0xFFFFFF);
    label->SetColor(clRed);
    EXPECT_FALSE(label->GetParentColor());
    EXPECT_EQ(label->GetColor(), clRed);
}

TEST(Panel, OneSidedBlackBandDrawsOneLine)
{
    // The grid-like header rows of labels: band 1 in black on left and top.
    TVcLabel label;
    label.SetAutoSize(false);
    label.resize(40, 20);
    label.SetColor(clWhite);
    label.SetBorderWidth(1);
    label.SetBorderColor(clBlack);
    label.SetBorderSides(TSides { TSide::sdLeft, TSide::sdTop });
    const QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 10), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(39, 10), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(20, 19), QColor(255, 255, 255));
    EXPECT_EQ(label.TextRect(), QRect(1, 1, 38, 18));
}

TEST(Panel, GradientRunsFromWindowToDarkerFace)
{
    TVcPanel panel;
    panel.resize(60, 60);
    panel.SetBorderOuter(fsNone);
    panel.SetVisualStyle(TVcVisualStyle::vsGradient);
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 0), ColorToQColor(clWindow));
    EXPECT_EQ(image.pixelColor(30, 59).rgb(), ColorToQColor(DarkerColor(clBtnFace, 10)).rgb());
}

TEST(GroupBox, FlatStyleLeavesRoomForTheCaption)
{
    TVcGroupBox box;
    box.resize(120, 80);
    const int h = QFontMetrics(box.font()).height();
    EXPECT_EQ(box.GetGroupStyle(), TVcGroupBoxStyle::gsFlat);
    EXPECT_EQ(box.contentsMargins(), QMargins(1, h + 1, 1, 1));
    box.SetBorderWidth(5);
    const int t = h / 2 - 1;
    const int down = t >= 5 ? h - 5 : t;
    EXPECT_EQ(box.contentsMargins(), QMargins(6, 5 + down + 1, 6, 6));
}

TEST(GroupBox, CaptionOpensAGapInTheFrame)
{
    TVcGroupBox box;
    box.resize(160, 80);
    box.SetColor(clWhite);
    // Dots sit on the baseline, so the frame's height of the gap shows no ink.
    box.SetCaption(QStringLiteral("...."));
    const int frameTop = QFontMetrics(box.font()).height() / 2 - 1;
    const int gapEnd = 8 + QFontMetrics(box.font()).horizontalAdvance(QStringLiteral("...."));
    const QImage image = box.grab().toImage();
    const QColor flat = ColorToQColor(AdjustColor(clBtnShadow, 30));
    EXPECT_EQ(image.pixelColor(4, frameTop), flat);
    for (int x = 8; x < gapEnd; ++x)
        EXPECT_EQ(image.pixelColor(x, frameTop), QColor(255, 255, 255)) << x;
    EXPECT_EQ(image.pixelColor(gapEnd + 1, frameTop), flat);
    EXPECT_EQ(image.pixelColor(0, 40), flat);
    EXPECT_EQ(image.pixelColor(159, 40), flat);
    // The corners are cut.
    EXPECT_EQ(image.pixelColor(0, frameTop), QColor(255, 255, 255));
}

} // namespace
