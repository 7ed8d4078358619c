// What the self-painted controls tell a screen reader: panels and group boxes
// by their captions.
#include "controls/panels/VcPanels.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

TEST(Accessibility, PanelIsAPaneNamedByItsCaption)
{
    TVcPanel panel;
    panel.SetCaption(QStringLiteral("Проект: сеть"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Pane);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Проект: сеть"));
    // A single ampersand marks the accelerator and is dropped, a doubled one stands for one
    // literal ampersand. The interface obtained earlier is asked again, so the name must follow
    // the panel's current caption.
    panel.SetCaption(QStringLiteral("&Данные && итоги"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Данные & итоги")); // accelerator marks removed
    panel.setAccessibleName(QStringLiteral("Имя"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Имя")); // a name set on purpose wins
}

TEST(Accessibility, GroupBoxIsAGroupingNamedByItsCaptionWithItsControlsInside)
{
    TVcPanel window;
    // The stack-held window owns the group box, which owns the inner panel, so neither is deleted
    // here.
    auto* group = new TVcGroupBox(&window);
    group->SetCaption(QStringLiteral("Максимальный режим"));
    auto* inner = new TVcPanel(group);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(group);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Grouping);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Максимальный режим"));
    // The inner panel is the only child: the caption gives the group its name and adds no element
    // of its own.
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->object(), inner);
    EXPECT_EQ(a->parent()->object(), &window);
}

} // namespace
