// The program's dialogs as a keyboard user and a screen reader meet them:
// Enter and Escape in an open drop-down list belong to the list (the dialog's
// default button takes Enter only from the other controls), the arrow keys
// choose within a group of radio buttons, every button reads by a name, and a
// record dialog opens with the keyboard in its first field.
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/dialogs/ElementDialogs.h"
#include "app/dialogs/SelItemDlg.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcComboBox.h"
#include "controls/drawing/NumberFormat.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "model/Source.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScriptedUser.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace apptest;

namespace {

constexpr int Patience = 5000; // ms

// The key goes where the desktop sends it: to the open list's window while a
// list is open, else to the window that has the focus.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target->windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

class DialogKeys : public TElementDialogsTest {
protected:
    void SetUp() override
    {
        TElementDialogsTest::SetUp();
        // Two sources of three lines; a line "0101" with sections 0101-1, 1-2, 1-3.
        for (const char* s : { "1", "2" }) {
            auto source = std::make_unique<model::TSource>();
            source->Name = std::string("ПС-") + s;
            for (const char* l : { "01", "02", "03" }) {
                auto line = std::make_unique<model::TLine>();
                line->Name = std::string("0") + s + l;
                source->Lines.Add(std::move(line));
            }
            sources_.Add(std::move(source));
        }
        for (const auto& [start, end] : { std::pair { "0101", "1" }, { "1", "2" }, { "1", "3" } }) {
            auto p = std::make_unique<model::TParcel>();
            p->StartName = start;
            p->EndName = end;
            p->Wire = "АС-50";
            parcels_.Add(std::move(p));
        }
    }

    // Shows the dialog as the program does and waits until it has the focus.
    static void ShowAndActivate(QDialog& dialog)
    {
        dialog.setResult(0);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, Patience));
    }

    // Each element dialog with a drop-down list, filled as the program fills it.
    std::vector<std::pair<QDialog*, std::function<void()>>> DialogsWithLists()
    {
        auto& d = *dialogs_;
        return {
            { &d.ModeWork,
                [&] {
                    model::TModeWork mode;
                    mode.From = "0101";
                    d.ModeWork.ShowElement(mode, sources_);
                } },
            { &d.Line,
                [&] {
                    model::TLine line;
                    d.Line.ShowElement(line, sources_, 0, true);
                } },
            { &d.Parcel,
                [&] {
                    model::TParcel parcel;
                    parcel.StartName = "1";
                    d.Parcel.ShowElement(parcel, parcels_, true, false);
                } },
            { &d.Load,
                [&] {
                    model::TParcel load;
                    load.StartName = "1";
                    d.Load.ShowElement(load, parcels_, true);
                } },
        };
    }

    model::TSourceList sources_;
    model::TParcelList parcels_;
};

// The keyboard is in the field (or in the edit of a combo box).
bool Holds(const QWidget* field)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == field || field->isAncestorOf(focus));
}

std::string FocusText()
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return "nothing";
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(focus));
    return std::string(focus->metaObject()->className()) + " "
        + (a ? a->text(QAccessible::Name).toStdString() : "");
}

// Every record dialog opens with the keyboard in its first field, its text
// selected, wherever the focus was when it last closed (the section dialog
// reopened on "Марка трансформатора" or on OK, and a reflex Enter stored a
// section to nowhere).
TEST_F(DialogKeys, EveryRecordDialogOpensInItsFirstField)
{
    auto& d = *dialogs_;
    model::TSource source;
    source.Name = "ПС-3";
    model::TModeWork mode;
    mode.From = "0101";
    model::TLine line;
    line.Name = "0104";
    model::TParcel first;
    first.StartName = "0101";
    model::TParcel next;
    model::TParcel& withVdt = parcels_.Items(1);
    withVdt.AddVdt();
    TFormWireEdit wire;
    TFormTransEdit trans;
    TFormTransVdtEdit vdt;
    struct Case {
        const char* name;
        QDialog* dialog;
        std::function<void()> show;
        QWidget* first;
    };
    const Case cases[] = {
        { "source", &d.Source, [&] { d.Source.ShowElement(source, 0); }, d.Source.Name },
        { "mode", &d.ModeWork, [&] { d.ModeWork.ShowElement(mode, sources_); }, d.ModeWork.L_End },
        { "line", &d.Line, [&] { d.Line.ShowElement(line, sources_, 0, true); }, d.Line.LineName },
        { "a line's first section", &d.Parcel,
            [&] {
                d.Parcel.SetStartChoiceEnabled(false);
                d.Parcel.ShowElement(first, parcels_, true, false);
            },
            d.Parcel.L_End },
        { "a further section", &d.Parcel,
            [&] {
                d.Parcel.SetStartChoiceEnabled(true);
                d.Parcel.ShowElement(next, parcels_, true, false);
            },
            d.Parcel.L_Begin },
        { "a section with its VDT", &d.Parcel,
            [&] {
                d.Parcel.SetStartChoiceEnabled(true);
                d.Parcel.ShowElement(withVdt, parcels_, false, true);
            },
            d.Parcel.L_Begin },
        { "Вставить ВДТ", &d.Parcel,
            [&] {
                d.Parcel.SetStartChoiceEnabled(true);
                d.Parcel.ShowElement(withVdt, parcels_, false, true);
                d.Parcel.StartInVdt();
            },
            d.Parcel.VdtName },
        { "branch point", &d.Knot, [&] { d.Knot.ShowElement(parcels_.Items(2), parcels_, false); },
            d.Knot.L_End },
        { "load", &d.Load, [&] { d.Load.ShowElement(parcels_.Items(1), parcels_, false); }, d.Load.L_End },
        { "wire", &wire,
            [&] {
                wire.ShowRecord({ "АС-50", 0.6, 0.4, 0.21 });
            },
            wire.Name },
        { "transformer", &trans,
            [&] {
                trans.ShowRecord({ "ТМ-100", 100, 4.5, 1970 });
            },
            trans.Name },
        { "VDT brand", &vdt,
            [&] {
                vdt.ShowRecord({ "ВДТ-1", 1.2, 2, 0.1 });
            },
            vdt.Name },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing);
            c.show();
            ShowAndActivate(*c.dialog);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Holds(c.first); }, Patience))
                << "the keyboard is on " << FocusText();
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (edit && !edit->text().isEmpty()) {
                EXPECT_EQ(edit->selectedText(), edit->text()) << "typing replaces the field's text";
            }
            // Left elsewhere: on "Отмена", which then closes the dialog.
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_FALSE(Holds(c.first));
            Press(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !c.dialog->isVisible(); }, Patience));
        }
    }
}

// Enter right away in a new section's dialog asks for the end, as the
// branch-point dialog does, and keeps the dialog open.
TEST_F(DialogKeys, ANewSectionWithoutAnEndIsRefused)
{
    auto& d = dialogs_->Parcel;
    for (bool firstOfLine : { true, false }) {
        SCOPED_TRACE(firstOfLine);
        messages_.log.clear();
        model::TParcel section;
        if (firstOfLine)
            section.StartName = "0101";
        d.SetStartChoiceEnabled(!firstOfLine);
        d.ShowElement(section, parcels_, true, false);
        ShowAndActivate(d);
        Press(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(messages_.Texts(), QStringList { QStringLiteral("Введите наименование точки") });
        EXPECT_TRUE(Holds(d.L_End));
        d.reject();
    }
}

// Opens the combo box's list with Alt+Down, moves one item down and ends the
// list with `key`.
void OpenMoveAndEnd(TVcCustomComboBox& combo, int key)
{
    combo.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo.hasFocus(); }, Patience));
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, Patience));
    Press(Qt::Key_Down);
    Press(key);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, Patience));
}

TEST_F(DialogKeys, EnterAndEscapeInAnOpenListEndOnlyTheList)
{
    int lists = 0;
    for (auto& [dialog, show] : DialogsWithLists()) {
        show();
        ShowAndActivate(*dialog);
        for (TVcCustomComboBox* combo : dialog->findChildren<TVcCustomComboBox*>()) {
            if (!combo->isVisibleTo(dialog) || !combo->isEnabled() || combo->Count() < 2)
                continue;
            ++lists;
            SCOPED_TRACE((dialog->windowTitle() + " / " + combo->objectName()).toStdString());
            for (int key : { Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter }) {
                SCOPED_TRACE(key);
                combo->SetItemIndex(0);
                OpenMoveAndEnd(*combo, key);
                EXPECT_TRUE(dialog->isVisible()) << "the key in the open list closed the dialog";
                EXPECT_EQ(dialog->result(), 0);
                EXPECT_EQ(combo->GetItemIndex(), key == Qt::Key_Escape ? 0 : 1);
                if (!dialog->isVisible())
                    ShowAndActivate(*dialog);
            }
        }
        dialog->hide();
    }
    EXPECT_GE(lists, 6);
}

// The section dialog's VDT rise, reached by Tab and changed by the arrows,
// is stored with Enter.
TEST_F(DialogKeys, TheVdtRiseIsChosenWithTheArrowKeys)
{
    auto& section = parcels_.Items(1);
    auto& vdt = section.AddVdt();
    vdt.Brand = "ВДТ-1";
    vdt.Position = 0.3;
    vdt.Setting = 0;
    auto& d = dialogs_->Parcel;
    d.ShowElement(section, parcels_, false, true);
    ShowAndActivate(d);
    ASSERT_TRUE(d.RbVdt_10->GetChecked());
    d.TransVdtButEdit->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(d.RbVdt_10->hasFocus()) << "Tab reaches the checked button of the group";
    Press(Qt::Key_Right);
    EXPECT_TRUE(d.RbVdt_15->hasFocus());
    EXPECT_TRUE(d.RbVdt_15->GetChecked());
    EXPECT_FALSE(d.RbVdt_10->GetChecked());
    Press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, Patience));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.StoreElement(section);
    EXPECT_EQ(section.Vdt->Setting, 1);
}

// A rise neither button stands for (20 %) leaves both unchecked: Tab still
// reaches the group, passing through keeps the rise, and Space or an arrow
// chooses one. The dialog reopened gives the focus back to the button that
// last had it, which must not check it either.
TEST_F(DialogKeys, ARiseOfNeitherButtonIsReachedByTabAndKeptUntilChosen)
{
    auto& section = parcels_.Items(1);
    auto& vdt = section.AddVdt();
    vdt.Brand = "ВДТ-1";
    vdt.Position = 0.3;
    vdt.Setting = 2;
    auto& d = dialogs_->Parcel;
    struct Case {
        const char* name;
        int key; // pressed on the group's first button; 0: none
        int stored;
    };
    for (const Case& c : { Case { "passed through", 0, 2 }, Case { "space", Qt::Key_Space, 0 },
             Case { "right arrow", Qt::Key_Right, 1 } }) {
        SCOPED_TRACE(c.name);
        section.Vdt->Setting = 2;
        d.ShowElement(section, parcels_, false, true);
        ShowAndActivate(d);
        ASSERT_FALSE(d.RbVdt_10->GetChecked());
        ASSERT_FALSE(d.RbVdt_15->GetChecked());
        d.TransVdtButEdit->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Tab);
        ASSERT_TRUE(d.RbVdt_10->hasFocus()) << "Tab reaches a group with none checked";
        EXPECT_FALSE(d.RbVdt_10->GetChecked()) << "Tab alone chooses nothing";
        if (c.key) {
            Press(c.key);
        } else {
            Press(Qt::Key_Tab);
            EXPECT_FALSE(d.RbVdt_15->hasFocus()) << "one tab stop for the group";
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(d.RbVdt_10->hasFocus());
            EXPECT_FALSE(d.RbVdt_10->GetChecked()) << "Shift+Tab alone chooses nothing";
        }
        Press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, Patience));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        d.StoreElement(section);
        EXPECT_EQ(section.Vdt->Setting, c.stored);
    }
}

// The element chooser's kinds go round with the arrows, past the kinds that
// cannot be chosen here.
TEST_F(DialogKeys, TheChoosersKindIsChosenWithTheArrowKeys)
{
    TSelItemDlg d;
    d.SetChoices({ TSelItemDlg::kNewSource, TSelItemDlg::kKnot, TSelItemDlg::kLoad }, TSelItemDlg::kKnot);
    ShowAndActivate(d);
    d.rbKnot->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        TVcRadioButton* reached;
    };
    for (const Step& step : { Step { Qt::Key_Down, d.rbTP }, Step { Qt::Key_Down, d.rbPLineNew },
             Step { Qt::Key_Down, d.rbKnot }, Step { Qt::Key_Up, d.rbPLineNew } }) {
        Press(step.key);
        EXPECT_TRUE(step.reached->hasFocus()) << step.reached->GetCaption().toStdString();
        EXPECT_TRUE(step.reached->GetChecked()) << step.reached->GetCaption().toStdString();
    }
    Press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, Patience));
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.Kind(), TSelItemDlg::kNewSource);
}

// What a screen reader reads of the chooser's buttons, and its Cancel pressed
// through it.
TEST_F(DialogKeys, TheChoosersButtonsReadInRussian)
{
    TSelItemDlg d;
    ShowAndActivate(d);
    const std::pair<TVcBitBtn*, QString> expected[] = {
        { d.BtnDirection[0], "Вправо" },
        { d.BtnDirection[1], "Вниз" },
        { d.BtnDirection[2], "Влево" },
        { d.BtnDirection[3], "Вверх" },
        { d.BitBtnOk, "OK" },
        { d.BitBtnCancel, "Отмена" },
    };
    for (const auto& [button, name] : expected) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), name) << button->objectName().toStdString();
    }
    QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(d.BitBtnCancel);
    cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, Patience));
    EXPECT_EQ(d.result(), static_cast<int>(mrCancel));
}

} // namespace
