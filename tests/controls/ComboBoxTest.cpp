// Combo boxes: the three item operations, completion while typing, events of
// the user's choices only, values; the image combo box's items.
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/drawing/ImageList.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class Combos : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(240, 120);
        layout_ = new QVBoxLayout(&window_);
    }
    template<class T> T* Add()
    {
        auto* w = new T(&window_);
        layout_->addWidget(w);
        return w;
    }
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QWidget window_;
    QVBoxLayout* layout_ = nullptr;
};

TEST_F(Combos, AddReturnsTheIndexAndClearItemsEmpties)
{
    auto* combo = Add<TVcComboBox>();
    EXPECT_EQ(combo->Add(QStringLiteral("АС-50")), 0);
    EXPECT_EQ(combo->Add(QStringLiteral("АС-35")), 1);
    EXPECT_EQ(combo->Add(QStringLiteral("АС-35")), 2);
    EXPECT_EQ(combo->Count(), 3);
    combo->ClearItems();
    EXPECT_EQ(combo->Count(), 0);
    EXPECT_EQ(combo->GetItemIndex(), -1);
}

TEST_F(Combos, AddToASortedBoxReturnsTheSortedPlace)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetSorted(true);
    struct Case {
        const char* text;
        int index;
    };
    for (const Case& c : { Case { "m", 0 }, Case { "c", 0 }, Case { "x", 2 }, Case { "d", 1 } })
        EXPECT_EQ(combo->Add(QString::fromUtf8(c.text)), c.index) << c.text;
    EXPECT_EQ(combo->GetItem(0), QStringLiteral("c"));
    EXPECT_EQ(combo->GetItem(3), QStringLiteral("x"));
}

TEST_F(Combos, SelectedIndexAndTextReadAndWrite)
{
    auto* combo = Add<TVcComboBox>();
    for (const char* t : { "ТМ-100", "ТМ-160", "ТМ-250" })
        combo->Add(QString::fromUtf8(t));
    int events = 0;
    combo->OnChange = [&](QObject*) { ++events; };
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->GetText(), QStringLiteral("ТМ-160"));
    combo->SetText(QStringLiteral("ТМ-250"));
    EXPECT_EQ(combo->GetItemIndex(), 2);
    combo->SetText(QStringLiteral("своё"));
    EXPECT_EQ(combo->GetText(), QStringLiteral("своё"));
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->GetText(), QString());
    // Changes made by code fire no events.
    EXPECT_EQ(events, 0);
}

TEST_F(Combos, TypingCompletesToTheFirstItemIgnoringCase)
{
    struct Case {
        bool keepSearchCase;
        const char* expected;
    };
    for (const Case& c : { Case { false, "Abc" }, Case { true, "abc" } }) {
        TVcComboBox combo(&window_);
        combo.Add(QStringLiteral("Abc"));
        combo.Add(QStringLiteral("abd"));
        combo.SetKeepSearchCase(c.keepSearchCase);
        int matches = 0;
        combo.OnMatch = [&](QObject*) { ++matches; };
        combo.show();
        Show();
        combo.setFocus();
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("ab"));
        EXPECT_EQ(combo.GetText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("c"));
        EXPECT_EQ(matches, c.keepSearchCase ? 0 : 1);
    }
}

TEST_F(Combos, TypingWithoutAMatchKeepsTheText)
{
    auto* combo = Add<TVcComboBox>();
    combo->Add(QStringLiteral("Abc"));
    int changes = 0;
    combo->OnChange = [&](QObject*) { ++changes; };
    Show();
    combo->setFocus();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("xy"));
    EXPECT_EQ(combo->GetText(), QStringLiteral("xy"));
    EXPECT_EQ(combo->GetItemIndex(), -1);
    EXPECT_EQ(changes, 2);
}

TEST_F(Combos, LeavingWithATextThatIsNoItemFiresNotInList)
{
    auto* combo = Add<TVcComboBox>();
    auto* other = Add<TVcComboBox>();
    combo->Add(QStringLiteral("Abc"));
    int notInList = 0;
    combo->OnNotInList = [&](QObject*) { ++notInList; };
    Show();
    struct Case {
        const char* text;
        int fired;
    };
    for (const Case& c : { Case { "zzz", 1 }, Case { "", 0 }, Case { "Abc", 0 } }) {
        notInList = 0;
        combo->setFocus();
        combo->SetText(QString::fromUtf8(c.text));
        other->setFocus();
        EXPECT_EQ(notInList, c.fired) << c.text;
    }
}

TEST_F(Combos, ListOnlyStyleKeepsToTheItems)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Add(QStringLiteral("a"));
    combo->Add(QStringLiteral("b"));
    combo->SetText(QStringLiteral("b"));
    EXPECT_EQ(combo->GetItemIndex(), 1);
    combo->SetText(QStringLiteral("c"));
    EXPECT_EQ(combo->GetItemIndex(), -1);
}

TEST_F(Combos, ColourFollowsReadOnlyAndEnabled)
{
    auto* combo = Add<TVcComboBox>();
    EXPECT_EQ(combo->CurrentColor(), clWindow);
    combo->SetReadOnly(true);
    EXPECT_EQ(combo->CurrentColor(), clInfoBk);
    combo->setEnabled(false);
    EXPECT_EQ(combo->CurrentColor(), clBtnFace);
}

TEST_F(Combos, ListIsAsWideAsItsWidestItem)
{
    auto* combo = Add<TVcComboBox>();
    combo->resize(40, combo->height());
    combo->Add(QStringLiteral("a rather long item text"));
    const int textWidth = combo->fontMetrics().horizontalAdvance(QStringLiteral("a rather long item text"));
    EXPECT_EQ(combo->ComputedDropDownWidth(), std::max(textWidth + 8, combo->width()));
    combo->SetDropDownWidth(300);
    EXPECT_EQ(combo->ComputedDropDownWidth(), 300);
}

TEST_F(Combos, ValuesStandForTheirItems)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Add(QStringLiteral("one"));
    combo->Add(QStringLiteral("two"));
    combo->Add(QStringLiteral("three"));
    combo->SetValues({ QStringLiteral("1"), QString(), QStringLiteral("3") });
    EXPECT_EQ(combo->GetItemValue(0), QStringLiteral("1"));
    EXPECT_EQ(combo->GetItemValue(1), QStringLiteral("two"));
    combo->SetValue(QStringLiteral("3"));
    EXPECT_EQ(combo->GetItemIndex(), 2);
    EXPECT_EQ(combo->GetValue(), QStringLiteral("3"));
    combo->SetValue(QStringLiteral("two"));
    EXPECT_EQ(combo->GetItemIndex(), 1);
    combo->SetValue(QStringLiteral("none"));
    EXPECT_EQ(combo->GetItemIndex(), -1);
}

TEST_F(Combos, ImageComboItemsCarryImageIndentAndCaption)
{
    auto* combo = Add<TVcImageComboBox>();
    TImageList images(nullptr, 16, 16);
    combo->SetImages(&images);
    // The element dialogs' four drawing directions: images 0 to 3, no caption.
    for (int i = 0; i < 4; ++i) {
        TVcImageComboBoxItem* item = combo->AddItem(QString(), i, 0);
        EXPECT_EQ(item->Index(), i);
        EXPECT_EQ(item->GetImageIndex(), i);
    }
    EXPECT_EQ(combo->Count(), 4);
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->GetItemIndex(), 2);
    EXPECT_EQ(combo->GetItem(2)->GetImageIndex(), 2);
    EXPECT_EQ(combo->GetItem(4), nullptr);
}

TEST_F(Combos, ImageComboFindsCaptionsIgnoringCase)
{
    auto* combo = Add<TVcImageComboBox>();
    combo->AddItem(QStringLiteral("Вправо"), 0, 0);
    combo->AddItem(QStringLiteral("Вниз"), 1, 1);
    EXPECT_EQ(combo->IndexOf(QStringLiteral("вНИЗ")), 1);
    EXPECT_EQ(combo->IndexOf(QStringLiteral("влево")), -1);
}

TEST_F(Combos, ImageComboClearDeletesEveryItemLastFirst)
{
    auto* combo = Add<TVcImageComboBox>();
    for (int i = 0; i < 3; ++i)
        combo->AddItem(QString::number(i), i, 0);
    std::vector<QString> deleted;
    combo->OnDeleteItem
        = [&](QObject*, TVcImageComboBoxItem* item) { deleted.push_back(item->GetCaption()); };
    combo->ClearItems();
    EXPECT_EQ(
        deleted, (std::vector<QString> { QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0") }));
    EXPECT_EQ(combo->Count(), 0);
}

TEST_F(Combos, ImageComboItemHeightFitsTextAndImage)
{
    auto* combo = Add<TVcImageComboBox>();
    const int text = combo->fontMetrics().height() + 4;
    TImageList small(nullptr, 16, 16), large(nullptr, 16, 40);
    combo->SetImages(&small);
    EXPECT_EQ(combo->ItemHeight(), std::max(text, 16));
    combo->SetImages(&large);
    EXPECT_EQ(combo->ItemHeight(), std::max(text, 40));
    combo->SetImages(nullptr);
}

} // namespace
