// Combo boxes: the three item operations, completion while typing (a table of
// keys), the list-only search and its reset timer, events of the user's choices
// only, values, the flat button's pixels; the image combo box's items; the
// frame settings both publish.
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/panels/VcPanels.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the text and image combo boxes through their public setters, synthetic keys and events,
// accessibility interfaces and rendered pixels. The fixture supplies a small window with a
// vertical layout: Add puts a control into it and Show makes the window active. Tests that type or
// depend on focus call Show first, then setFocus, because focus goes to a widget only in an active
// window. Event handlers are mostly lambdas that count calls or log them into locals, which are
// then compared with the expected sequence. Completion of typed text also runs from a table,
// through a parameterised fixture built on the same class.
class Combos : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(240, 120);
        layout_ = new QVBoxLayout(&window_);
    }
    // The control is a child of window_, which deletes it, so callers must not. It outlives locals
    // of the test body, since the fixture is destroyed after the body returns.
    template<class T> T* Add()
    {
        auto* w = new T(&window_);
        layout_->addWidget(w);
        return w;
    }
    // ASSERT_TRUE needs a function that returns void. If the window does not become active, the
    // assertion records the failure and leaves Show, but not the test that called it.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QWidget window_;
    // Owned by window_, which was given as its parent.
    QVBoxLayout* layout_ = nullptr;
};

// Equal texts are not merged: the second "АС-35" gets an index of its own, 2. Clearing also drops
// the selection, so the index reads -1 and not 0.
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

// The list grows as m; c m; c m x; c d m x. The index returned is therefore the place at the
// moment of adding: "m" gets 0 but ends up at 2 once "c" and "d" have gone in before it.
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

// Index and text are two views of one state: setting either moves the other. The box has its
// default style here, in which it can be typed in.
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
    // No item has this text. A box that can be typed in keeps it all the same, where the list-only
    // style drops it.
    combo->SetText(QStringLiteral("своё"));
    EXPECT_EQ(combo->GetText(), QStringLiteral("своё"));
    // The edit still holds "своё" here, so -1 has to empty the text as well as the selection.
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->GetText(), QString());
    // Changes made by code fire no events.
    EXPECT_EQ(events, 0);
}

// Both items begin with "ab" if case is ignored, and the earlier one wins. The added tail "c" is
// selected, so the next key would replace it. Without keepSearchCase the text takes the item's
// case, "Abc"; with it the typed letters stay and give "abc". OnMatch is expected once for the two
// keys together in the first case and not at all in the second.
TEST_F(Combos, TypingCompletesToTheFirstItemIgnoringCase)
{
    struct Case {
        bool keepSearchCase;
        const char* expected;
    };
    for (const Case& c : { Case { false, "Abc" }, Case { true, "abc" } }) {
        // A local and not Add, so that the box leaves the window at the end of each pass and the
        // next one starts alone.
        TVcComboBox combo(&window_);
        combo.Add(QStringLiteral("Abc"));
        combo.Add(QStringLiteral("abd"));
        combo.SetKeepSearchCase(c.keepSearchCase);
        int matches = 0;
        combo.OnMatch = [&](QObject*) { ++matches; };
        // In the second pass the window is already visible, and Qt leaves a child added to a
        // visible parent hidden until it is shown explicitly. A hidden box could not take the
        // focus.
        combo.show();
        Show();
        combo.setFocus();
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("ab"));
        EXPECT_EQ(combo.GetText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("c"));
        EXPECT_EQ(matches, c.keepSearchCase ? 0 : 1);
    }
}

// OnChange fires once for each key typed, for "x" and then "xy", though no item is chosen.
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

// The check runs when the focus leaves, so the second box is there just to take it. An empty text
// does not count as missing from the list.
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
        // Reset for each row, so that the count belongs to this text alone.
        notInList = 0;
        combo->setFocus();
        combo->SetText(QString::fromUtf8(c.text));
        other->setFocus();
        EXPECT_EQ(notInList, c.fired) << c.text;
    }
}

// A text that no item has clears the selection in this style: the index goes from 1 to -1 instead
// of staying on "b".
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

// The states pile up: the box is still read-only when it is disabled, so the last check shows that
// the disabled colour wins over the read-only one.
TEST_F(Combos, ColourFollowsReadOnlyAndEnabled)
{
    auto* combo = Add<TVcComboBox>();
    EXPECT_EQ(combo->CurrentColor(), clWindow);
    combo->SetReadOnly(true);
    EXPECT_EQ(combo->CurrentColor(), clInfoBk);
    combo->setEnabled(false);
    EXPECT_EQ(combo->CurrentColor(), clBtnFace);
}

// The computed width is the widest text plus 8 pixels, but no less than the box itself. A width
// set explicitly replaces the computed one.
TEST_F(Combos, ListIsAsWideAsItsWidestItem)
{
    auto* combo = Add<TVcComboBox>();
    // Narrow on purpose, so that the text and not the box is likely to decide the width.
    combo->resize(40, combo->height());
    combo->Add(QStringLiteral("a rather long item text"));
    const int textWidth = combo->fontMetrics().horizontalAdvance(QStringLiteral("a rather long item text"));
    EXPECT_EQ(combo->ComputedDropDownWidth(), std::max(textWidth + 8, combo->width()));
    combo->SetDropDownWidth(300);
    EXPECT_EQ(combo->ComputedDropDownWidth(), 300);
}

// More items than DropDownCount (8 by default) give the list a scroll bar,
// and room for it.
TEST_F(Combos, ListWidthMakesRoomForAScrollBarPastDropDownCount)
{
    auto* combo = Add<TVcComboBox>();
    EXPECT_EQ(combo->GetDropDownCount(), 8);
    // The same number must be readable by name through Qt's meta-object system.
    EXPECT_EQ(combo->property("DropDownCount").toInt(), 8);
    combo->resize(40, combo->height());
    const QString widest = QStringLiteral("a rather long item text");
    const int textWidth = combo->fontMetrics().horizontalAdvance(widest);
    const int scrollBar = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Exactly eight items, as many as the list shows at once, so no scroll bar is counted yet. One
    // of them is the long text, which fixes the width while the rest are added.
    for (int i = 0; i < 8; ++i)
        combo->Add(i == 0 ? widest : QStringLiteral("x"));
    EXPECT_EQ(combo->ComputedDropDownWidth(), textWidth + 8);
    // Ten items no longer fit in eight rows, so the scroll bar's extent is added to the width. The
    // short texts do not change the widest item.
    combo->Add(QStringLiteral("x"));
    combo->Add(QStringLiteral("x"));
    EXPECT_EQ(combo->ComputedDropDownWidth(), textWidth + scrollBar + 8);
}

// Values run parallel to the items by index. An item with an empty value answers with its own
// text, and SetValue searches by the same rule, so "two" finds item 1. A value that belongs to no
// item clears the selection.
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

// The image list is left empty, yet the items keep the image indexes 0 to 3: an index is stored as
// given, not checked against the list. An item index past the end gives null, as GetItem(4) shows
// with four items.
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

// Case is ignored for Cyrillic letters too, so "вНИЗ" finds "Вниз". "влево" shares its first
// letter with both captions, but that is no match and gives -1.
TEST_F(Combos, ImageComboFindsCaptionsIgnoringCase)
{
    auto* combo = Add<TVcImageComboBox>();
    combo->AddItem(QStringLiteral("Вправо"), 0, 0);
    combo->AddItem(QStringLiteral("Вниз"), 1, 1);
    EXPECT_EQ(combo->IndexOf(QStringLiteral("вНИЗ")), 1);
    EXPECT_EQ(combo->IndexOf(QStringLiteral("влево")), -1);
}

// The handler gets the item while its caption can still be read, so an item must be destroyed
// after the event and not before. Items added as 0, 1, 2 are reported as 2, 1, 0.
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

// The height is the larger of the font height plus 4 and the image height. With the 40-pixel
// images the image decides unless the font is taller than 36 pixels. Changing the list must bring
// the height up to date without adding the items again.
TEST_F(Combos, ImageComboItemHeightFitsTextAndImage)
{
    auto* combo = Add<TVcImageComboBox>();
    const int text = combo->fontMetrics().height() + 4;
    TImageList small(nullptr, 16, 16), large(nullptr, 16, 40);
    combo->SetImages(&small);
    EXPECT_EQ(combo->GetItemHeight(), std::max(text, 16));
    combo->SetImages(&large);
    EXPECT_EQ(combo->GetItemHeight(), std::max(text, 40));
    // The lists are locals and go before the box does, so the box is parted from them first.
    combo->SetImages(nullptr);
}

} // namespace

namespace {

// One row of the completion table: how the box is set up, the keys to send, and what it must show
// after the last key.
struct CompletionCase {
    const char* name;
    // When false, a letter that would lead to no item is refused with a beep and the text stays as
    // it was.
    bool allowEdit;
    // When true, the typed letters keep their case and just the completed tail comes from the
    // item.
    bool keepSearchCase;
    const char* keys; // "\b" is Backspace
    // The whole text of the edit, the completed tail included.
    const char* text;
    // The completed tail, which the edit has selected; empty when the typed text is a whole item
    // or matches none.
    const char* selected;
    // Beeps over all the keys of the row, not just the last.
    int beeps;
};

// Combos is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class ComboCompletion : public Combos, public ::testing::WithParamInterface<CompletionCase> { };

// Items and settings are in place before the first key, since completion runs as the keys arrive.
// For "abd" the box goes from "Abc" with "bc" selected, to "Abc" with "c" selected, to "abd": the
// "d" replaces the tail, and the longer prefix now picks the second item.
TEST_P(ComboCompletion, TypedKeysCompleteToTheFirstItem)
{
    const CompletionCase& c = GetParam();
    auto* combo = Add<TVcComboBox>();
    for (const char* item : { "Abc", "abd", "Xyz" })
        combo->Add(QString::fromUtf8(item));
    combo->SetAllowEdit(c.allowEdit);
    combo->SetKeepSearchCase(c.keepSearchCase);
    Show();
    combo->setFocus();
    TBeepCounter beeps;
    // Keys go one at a time, because Backspace has to be sent as a key press and not as a
    // character.
    for (char k : std::string(c.keys)) {
        if (k == '\b')
            QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(combo->lineEdit(), QString(QChar(k)));
    }
    EXPECT_EQ(combo->GetText(), QString::fromUtf8(c.text)) << c.name;
    EXPECT_EQ(combo->lineEdit()->selectedText(), QString::fromUtf8(c.selected)) << c.name;
    EXPECT_EQ(beeps.Count(), c.beeps) << c.name;
}

// Backspace shortens the typed prefix, not just the selected tail: after "ab" the text is "Abc"
// with "c" selected, and Backspace leaves the prefix "a", which completes to "Abc" again with "bc"
// selected. An emptied prefix completes to nothing. For "abq" the result depends on allowEdit: the
// text is either taken as typed, or the "q" is refused and "Abc" stays. The row names become part
// of the test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ComboCompletion,
    ::testing::Values(CompletionCase { "first_match", true, false, "ab", "Abc", "c", 0 },
        CompletionCase { "second_item", true, false, "abd", "abd", "", 0 },
        CompletionCase { "other_letter", true, false, "x", "Xyz", "yz", 0 },
        CompletionCase { "keep_case", true, true, "ab", "abc", "c", 0 },
        CompletionCase { "no_item_typed_as_is", true, false, "abq", "abq", "", 0 },
        CompletionCase { "backspace_shortens_the_prefix", true, false, "ab\b", "Abc", "bc", 0 },
        CompletionCase { "backspace_to_nothing", true, false, "a\b", "", "", 0 },
        CompletionCase { "only_items_without_edit", false, false, "q", "", "", 1 },
        CompletionCase { "refused_letter_keeps_the_match", false, false, "abq", "Abc", "c", 1 }),
    [](const auto& info) { return std::string(info.param.name); });

// In the list-only style the box gathers typed letters into a search prefix. "b" selects "beta"
// and "br" moves on to "bravo", which makes two changes and index 2.
TEST_F(Combos, SearchPrefixIsForgottenWhenTheTimerFires)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* item : { "alpha", "beta", "bravo", "gamma" })
        combo->Add(QString::fromUtf8(item));
    Show();
    combo->setFocus();
    int changes = 0;
    combo->OnChange = [&](QObject*) { ++changes; };
    // Keys go to the box itself in this style, not to a line edit.
    QTest::keyClicks(combo, QStringLiteral("br"));
    EXPECT_EQ(combo->GetItemIndex(), 2);
    EXPECT_EQ(combo->SearchText(), QStringLiteral("br"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo->SearchTimer().interval(), 1500);
    EXPECT_TRUE(combo->SearchTimer().isActive());
    // A letter no item begins with beeps and keeps the prefix.
    TBeepCounter beeps;
    // "brz" begins no item, so the letter is dropped and the next one would still extend "br".
    QTest::keyClicks(combo, QStringLiteral("z"));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(combo->SearchText(), QStringLiteral("br"));
    // The timer firing forgets the prefix: "g" starts afresh.
    QTimerEvent fired(combo->SearchTimer().timerId());
    // SearchTimer hands out a const timer, while sendEvent needs a receiver that is not const.
    QCoreApplication::sendEvent(const_cast<QTimer*>(&combo->SearchTimer()), &fired);
    EXPECT_TRUE(combo->SearchText().isEmpty());
    EXPECT_FALSE(combo->SearchTimer().isActive());
    // Had the prefix survived, "brg" would match nothing and the index would stay at 2.
    QTest::keyClicks(combo, QStringLiteral("g"));
    EXPECT_EQ(combo->GetItemIndex(), 3);
}

// An empty prefix goes back to item 0 and does not keep "beta" or clear the selection. An edit box
// emptied the same way is left with no text.
TEST_F(Combos, BackspaceThatEmptiesTheSearchSelectsTheFirstItem)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* item : { "alpha", "beta" })
        combo->Add(QString::fromUtf8(item));
    Show();
    combo->setFocus();
    QTest::keyClicks(combo, QStringLiteral("b"));
    EXPECT_EQ(combo->GetItemIndex(), 1);
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->GetItemIndex(), 0);
    EXPECT_TRUE(combo->SearchText().isEmpty());
}

// The three letters that fit pass silently; the fourth, "d", is refused with one beep and the text
// stays "abc".
TEST_F(Combos, MaxLengthBeepsAtTheLimit)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetMaxLength(3);
    Show();
    combo->setFocus();
    TBeepCounter beeps;
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("abcd"));
    EXPECT_EQ(combo->GetText(), QStringLiteral("abc"));
    EXPECT_EQ(beeps.Count(), 1);
}

// Qt's tab order follows the order in which the widgets are created, so the second box is the one
// that Enter must reach.
TEST_F(Combos, EnterMovesOnWithTabOnEnter)
{
    auto* combo = Add<TVcComboBox>();
    auto* next = Add<TVcComboBox>();
    combo->SetTabOnEnter(true);
    Show();
    combo->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

// Backspace does not open the list, but a letter does, even "x", which begins no item.
TEST_F(Combos, AutoDropDownOpensTheListAtATypedKey)
{
    auto* combo = Add<TVcComboBox>();
    combo->Add(QStringLiteral("Abc"));
    combo->SetAutoDropDown(true);
    Show();
    combo->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(combo->IsDroppedDown());
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(combo->IsDroppedDown());
    // Closes the popup, a window of its own, before the test ends.
    combo->hidePopup();
}

// The end of the choice is reported before the closing: Escape gives cancel, close and Return
// gives ok, close. The two rounds share one log, so the order across both is checked at once.
TEST_F(Combos, ListClosesWithOrWithoutAChoice)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Add(QStringLiteral("a"));
    combo->Add(QStringLiteral("b"));
    Show();
    std::vector<std::string> log;
    combo->OnSelEndOk = [&](QObject*) { log.push_back("ok"); };
    combo->OnSelEndCancel = [&](QObject*) { log.push_back("cancel"); };
    combo->OnCloseUp = [&](QObject*) { log.push_back("close"); };
    combo->showPopup();
    // While the list is open, keys are for its view and not for the box.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    // Lets anything posted by the closing run before the list is opened again.
    QCoreApplication::processEvents();
    combo->showPopup();
    // Moves the highlight to "b" without choosing it; the Return that follows makes the choice.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "cancel", "close", "ok", "close" }));
    EXPECT_EQ(combo->GetItemIndex(), 1);
}

// Items without data are passed over: clearing the remaining "b" and "c" reports just 30. The log
// is not reset, so it still begins with the 10 from Delete.
TEST_F(Combos, DeletingAnItemWithDataHandsItBack)
{
    auto* combo = Add<TVcComboBox>();
    combo->AddObject(QStringLiteral("a"), 10);
    combo->Add(QStringLiteral("b"));
    combo->AddObject(QStringLiteral("c"), 30);
    std::vector<int> deleted;
    combo->OnDeleteItem = [&](QObject*, const QVariant& data) { deleted.push_back(data.toInt()); };
    combo->Delete(0);
    EXPECT_EQ(deleted, (std::vector<int> { 10 }));
    combo->ClearItems();
    EXPECT_EQ(deleted, (std::vector<int> { 10, 30 }));
}

TEST_F(Combos, MouseEnterAndLeaveFire)
{
    auto* combo = Add<TVcComboBox>();
    int enters = 0, leaves = 0;
    combo->OnMouseEnter = [&](QObject*) { ++enters; };
    combo->OnMouseLeave = [&](QObject*) { ++leaves; };
    Show();
    // Enter and leave are sent by hand, so the result does not depend on where the real pointer
    // stands.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(combo, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(combo, &leave);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

// The plain box ignores the height set and still reports 16; the image box takes it.
TEST_F(Combos, ItemHeightOnlyForOwnerDrawnStyles)
{
    auto* combo = Add<TVcComboBox>();
    combo->SetItemHeight(30);
    EXPECT_EQ(combo->GetItemHeight(), 16);
    auto* image = Add<TVcImageComboBox>();
    image->SetItemHeight(20);
    EXPECT_EQ(image->GetItemHeight(), 20);
    // The closed box shows a whole item between its borders.
    EXPECT_GE(image->sizeHint().height(), 26);
}

TEST_F(Combos, ComboIsReadByItsLabelWithItsValueAndList)
{
    auto* label = Add<QLabel>();
    label->setText(QStringLiteral("Источник питания"));
    auto* combo = Add<TVcComboBox>();
    label->setBuddy(combo);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Add(QStringLiteral("ПС-1"));
    combo->Add(QStringLiteral("ПС-2"));
    combo->SetItemIndex(1);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("ПС-2"));
    // The caption that labels it (a relation, as screen readers on this platform take it).
    const auto labels = a->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), QStringLiteral("Источник питания"));
    // The list holds the items.
    ASSERT_GE(a->childCount(), 1);
}

// As Qt's own combo boxes are read through the Linux bus: a closed box by
// its chosen item, its label by the labelled-by relation wherever the label
// stands (another panel, or the title of the group round it).
TEST_F(Combos, ClosedComboIsNamedByItsChoiceAndLabelledByItsLabel)
{
    auto* panel = Add<TVcPanel>();
    // The ampersand marks the shortcut letter and must not appear in the name read out.
    auto* label = new QLabel(QStringLiteral("Тип &файлов"), panel);
    auto* typed = Add<TVcComboBox>();
    label->setBuddy(typed);
    typed->SetStyle(TComboBoxStyle::csDropDownList);
    auto* group = Add<TVcGroupBox>();
    group->SetCaption(QStringLiteral("Источник питания"));
    auto* grouped = new TVcComboBox(group);
    grouped->SetStyle(TComboBoxStyle::csDropDownList);
    auto* editable = Add<TVcComboBox>();
    auto* startLabel = Add<QLabel>();
    startLabel->setText(QStringLiteral("Начало"));
    startLabel->setBuddy(editable);
    struct Case {
        TVcComboBox* Combo;
        QString Label;
    };
    for (const Case& c :
        { Case { typed, QStringLiteral("Тип файлов") }, Case { grouped, QStringLiteral("Источник питания") },
            Case { editable, QStringLiteral("Начало") } }) {
        SCOPED_TRACE(c.Label.toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.Combo);
        ASSERT_TRUE(a);
        const auto labels = a->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), c.Label);
        // Nothing chosen: the label names it.
        EXPECT_EQ(a->text(QAccessible::Name), c.Label);
        // Items are added after the check with nothing chosen. The interface fetched above is
        // asked again, so it must answer from the current state of the box.
        c.Combo->Add(QStringLiteral("Ortamir(*.o10)"));
        c.Combo->Add(QStringLiteral("Все файлы (*)"));
        c.Combo->SetItemIndex(1);
        EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Все файлы (*)"));
        EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("Все файлы (*)"));
    }
    // The edit of the box that can be typed in is named by the label too.
    Show();
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(editable->lineEdit());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Начало"));
}

// The least width is a sum along the row: 3 + 2 + 16 + 1 + 3 = 25 pixels plus the button. A
// caption adds its own width and 3 pixels on either side of it, and the hint has to grow as soon
// as such an item is added.
TEST_F(Combos, ImageComboIsWideEnoughForItsWidestPicture)
{
    auto* combo = Add<TVcImageComboBox>();
    TImageList images(nullptr, 16, 16);
    combo->SetImages(&images);
    combo->AddItem(QString(), 0, 0);
    // Image from x 2 inside a 3-pixel border, then the button: no less.
    const int button = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    EXPECT_GE(combo->sizeHint().width(), 3 + 2 + 16 + 1 + button + 3);
    combo->AddItem(QStringLiteral("Очень длинная подпись"), 0, 0);
    EXPECT_GE(combo->sizeHint().width(),
        3 + 2 + 16 + 3 + combo->fontMetrics().horizontalAdvance(QStringLiteral("Очень длинная подпись")) + 3
            + 1 + button + 3);
}

// The hot look follows the focus here: the box is drawn once with the focus on the other box and
// once with its own, and single pixels of the two pictures are compared.
TEST_F(Combos, ImageComboFlatButtonShowsItsBoxWhenHot)
{
    auto* combo = Add<TVcImageComboBox>();
    auto* other = Add<TVcComboBox>();
    TImageList images(nullptr, 16, 16);
    combo->SetImages(&images);
    combo->AddItem(QString(), 0, 0);
    combo->SetFlatButtons(true);
    combo->SetFrameVisible(true);
    combo->SetFocusColor(clInfoBk);
    combo->SetFrameHotStyle(TFrameStyle::fsFlat);
    Show();
    auto rgb = [](TColor c) { return ColorToQColor(c).rgb(); };
    // Format_RGB32 reads back with full alpha, so a pixel compares directly with QColor::rgb(). A
    // ratio of 1 makes one widget pixel one image pixel.
    auto grab = [&] {
        QImage image(combo->size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        combo->render(&image);
        return image;
    };
    const QRect b = combo->ButtonRect();
    other->setFocus();
    QImage cold = grab();
    // Not hot: the button area is the box's colour with the arrow on it.
    EXPECT_EQ(cold.pixel(b.topLeft()), rgb(clWindow));
    combo->setFocus();
    QImage hot = grab();
    // Focused: a raised one-pixel box, highlight at top left, shadow at bottom right.
    EXPECT_EQ(hot.pixel(b.topLeft()), rgb(clBtnHighlight));
    EXPECT_EQ(hot.pixel(b.right(), b.bottom()), rgb(clBtnShadow));
    // Two pixels in from the corner lies inside the one-pixel edge, clear of the arrow.
    EXPECT_EQ(hot.pixel(b.left() + 2, b.top() + 2), rgb(clBtnFace));
    // The box itself is in the focus colour inside its flat frame.
    EXPECT_EQ(hot.pixel(0, combo->height() / 2), rgb(clBtnShadow));
    EXPECT_EQ(hot.pixel(1, combo->height() / 2), rgb(clInfoBk));
}

TEST_F(Combos, ImageComboOpensOnDownAndUpdatesInABracket)
{
    auto* combo = Add<TVcImageComboBox>();
    for (int i = 0; i < 3; ++i)
        combo->AddItem(QString::number(i), i, 0);
    Show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(combo->IsDroppedDown());
    combo->hidePopup();
    // The calls nest: after two BeginUpdate calls, the first EndUpdate leaves painting off and the
    // second turns it back on.
    combo->BeginUpdate();
    combo->BeginUpdate();
    EXPECT_FALSE(combo->updatesEnabled());
    combo->EndUpdate();
    EXPECT_FALSE(combo->updatesEnabled());
    combo->EndUpdate();
    EXPECT_TRUE(combo->updatesEnabled());
}

// With no caption, a picture can be read out only by the accessible text stored with its item,
// which then serves as both value and name. The box has a single child though it holds two items,
// so items are not its direct children.
TEST_F(Combos, PictureOnlyItemsAreReadByTheirText)
{
    auto* combo = Add<TVcImageComboBox>();
    combo->AddItem(QString(), 0, 0);
    combo->AddItem(QString(), 1, 0);
    combo->setItemData(1, QStringLiteral("вниз"), Qt::AccessibleTextRole);
    combo->SetItemIndex(1);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("вниз"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("вниз"));
    EXPECT_EQ(a->childCount(), 1);
}

// The two combo boxes share one list of these published properties: each
// still publishes them in its table's order, and a frame controller reaches both.
TEST_F(Combos, BothComboBoxesPublishTheFrameSettingsInOrder)
{
    // The order matters: the first name is looked up, and the others must follow it at consecutive
    // indexes. A property put between them or moved in either class fails here.
    const std::vector<std::string> shared { "DisabledColor", "DropDownWidth", "FlatButtonColor",
        "FlatButtons", "FocusColor", "FrameColor", "FrameController", "FrameControllerNotifications",
        "FrameHotColor", "FrameHotStyle", "FrameHotTrack", "FrameSides", "FrameStyle", "FrameVisible",
        "FramingPreference" };
    TVcFrameController controller;
    controller.SetFrameColor(clRed);
    for (TVcCustomComboBox* combo : { static_cast<TVcCustomComboBox*>(Add<TVcComboBox>()),
             static_cast<TVcCustomComboBox*>(Add<TVcImageComboBox>()) }) {
        const QMetaObject* meta = combo->metaObject();
        const int first = meta->indexOfProperty(shared.front().c_str());
        // An index below the class's own offset would mean an inherited property, and -1 that
        // there is none, so both stop the test.
        ASSERT_GE(first, meta->propertyOffset()) << meta->className();
        for (size_t i = 0; i < shared.size(); ++i)
            EXPECT_EQ(meta->property(first + static_cast<int>(i)).name(), shared[i]) << meta->className();
        // The controller had its colour before the box was attached, so attaching must apply the
        // settings it already holds.
        combo->SetFrameController(&controller);
        EXPECT_EQ(combo->GetFrameColor(), clRed) << meta->className();
    }
}

} // namespace
