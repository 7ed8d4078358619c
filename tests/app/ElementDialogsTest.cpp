// The element dialogs: filled from an element, checked on OK with their
// messages, stored back only on OK; the catalogue and load-graph choosers.
#include "app/dialogs/ElementDialogs.h"
#include "app/dialogs/BranchPoint.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/panels/VcPanels.h"
#include "model/Source.h"
#include "tests/app/ScriptedUser.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <tuple>

using namespace apptest;

namespace {

// Common ground for the dialog tests. A test fills a dialog with ShowElement, changes its edits,
// presses a button through a script and then calls StoreElement itself to copy the edits into the
// model. Choosers answer from queued values and messages go to a log, so no person is needed.
// GoogleTest builds a new fixture for each test, so edits, logs and sections do not carry over
// between tests.
class ElementDialogs : public TElementDialogsTest {
protected:
    // A line "0101" with sections 0101-1 (node), 1-2 (load 100 kVA), 1-3 (node).
    void MakeLine()
    {
        auto add = [&](const char* start, const char* end, double power) {
            auto p = std::make_unique<model::TParcel>();
            p->StartName = start;
            p->EndName = end;
            p->Power = power;
            p->Wire = "АС-50";
            parcels_.Add(std::move(p));
        };
        // The order fixes the indices the tests rely on: Items(0) is 0101-1, Items(1) is the load
        // section 1-2 and Items(2) is 1-3. Sections 1 and 2 both start where section 0 ends, which
        // the renaming tests need.
        add("0101", "1", 0);
        add("1", "2", 100);
        add("1", "3", 0);
    }

    // Empty until a test calls MakeLine. The dialogs are handed this list to look for duplicate
    // ends and to find the sections that follow a renamed one.
    model::TParcelList parcels_;
};

// Runs the dialog with a script that clicks OK once. The result is QDialog::Accepted when the
// checks pass and 0 when they refuse and the dialog is not closed by the click.
int PressOk(QDialog& dialog, QWidget* ok)
{
    return RunScript(dialog, [&](QDialog&) { Click(ok); });
}

TEST_F(ElementDialogs, SourceStoresEveryFieldOnlyOnOk)
{
    model::TSource source;
    source.Name = "ПС-1";
    source.U = 10;
    source.RMax = 0.5;
    source.XMax = 1.2;
    source.RMin = 0.7;
    source.XMin = 1.5;
    auto& d = dialogs_->Source;
    d.ShowElement(source, 0);
    EXPECT_EQ(d.Name->GetText(), "ПС-1");
    EXPECT_EQ(d.Napr->GetText(), "10");
    EXPECT_DOUBLE_EQ(static_cast<double>(d.X_Min->GetValue()), 1.5);

    d.Name->SetText("ПС-2");
    d.R_Max->SetValue(2.25);
    // 2 is the result of Cancel here, distinct from 1 for an accepted dialog and 0 for a refused
    // OK.
    EXPECT_EQ(RunScript(d, [&](QDialog&) { Click(d.Buttons.Cancel); }), 2);
    EXPECT_EQ(source.Name, "ПС-1"); // untouched by the dialog

    // ShowElement is not called again after Cancel, so the dialog still holds the changed name and
    // resistance. OK accepts them, but the source changes when StoreElement runs.
    ASSERT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    d.StoreElement(source);
    EXPECT_EQ(source.Name, "ПС-2");
    EXPECT_DOUBLE_EQ(source.RMax, 2.25);
    // The voltage and this mode's reactance were not edited, so they must come back from their
    // edits with the values they had.
    EXPECT_DOUBLE_EQ(source.U, 10);
    EXPECT_DOUBLE_EQ(source.XMax, 1.2);
    EXPECT_TRUE(messages_.log.empty());
}

// The names of the groupings a screen reader finds below an interface.
void CollectGroupings(QAccessibleInterface* a, QStringList& names)
{
    // A grouping is added before its children are visited, so an outer group comes ahead of the
    // groups inside it. The expected list in the test depends on this order.
    if (a->role() == QAccessible::Grouping)
        names << a->text(QAccessible::Name);
    for (int i = 0; i < a->childCount(); ++i)
        CollectGroupings(a->child(i), names);
}

TEST_F(ElementDialogs, SourceShowsItsGroupBoxesByCaptionToAScreenReader)
{
    QStringList names;
    CollectGroupings(QAccessible::queryAccessibleInterface(&dialogs_->Source), names);
    // The whole list is compared, so a missing group, an extra one or a changed nesting order all
    // fail.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("Сопротивление системы (Ом)"), QStringLiteral("Максимальный режим"),
            QStringLiteral("Минимальный режим") }));
}

// Walks the tree depth first and collects the names of one role. An invisible interface ends the
// walk for its whole subtree, so a dialog has to be shown before it is searched.
void CollectNamed(QAccessibleInterface* a, QAccessible::Role role, QStringList& names)
{
    if (!a || a->state().invisible)
        return;
    if (a->role() == role)
        names << a->text(QAccessible::Name);
    for (int i = 0; i < a->childCount(); ++i)
        CollectNamed(a->child(i), role, names);
}

// The resistances were read "R", "X", "R", "X": each is named with its mode,
// as its refusal names it, and its label reads the same.
TEST_F(ElementDialogs, SourceFieldsAreNamedByTheirCaptionsAndTheSpinButtonsByWhatTheyDo)
{
    dialogs_->Source.show();
    QStringList fields, buttons;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&dialogs_->Source);
    CollectNamed(a, QAccessible::EditableText, fields);
    CollectNamed(a, QAccessible::Button, buttons);
    EXPECT_EQ(fields,
        (QStringList { QStringLiteral("Наименование"), QStringLiteral("Номинальное напряжение"),
            QStringLiteral("R (максимальный режим)"), QStringLiteral("X (максимальный режим)"),
            QStringLiteral("R (минимальный режим)"), QStringLiteral("X (минимальный режим)") }));
    for (QWidget* field : { dialogs_->Source.R_Max, dialogs_->Source.X_Min }) {
        // The relation leads from the field to the object that labels it. Exactly one is expected,
        // and its text must equal the field's own accessible name, so that what is seen and what
        // is read agree.
        const auto labels = QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), field->accessibleName());
    }
    // One pair of spin buttons for each of the four resistance fields. They are counted, not
    // compared as a list, because the dialog's other buttons are collected under the same role.
    EXPECT_EQ(buttons.count(QStringLiteral("Увеличить")), 4);
    EXPECT_EQ(buttons.count(QStringLiteral("Уменьшить")), 4);
    dialogs_->Source.hide();
}

TEST_F(ElementDialogs, DirectionChoosersShowWholeArrowsAndSayWhereTheyPoint)
{
    for (TVcImageComboBox* dd : { dialogs_->Line.dd, dialogs_->Parcel.dd, dialogs_->Load.dd }) {
        EXPECT_TRUE(dd->GetFlatButtons());
        EXPECT_TRUE(dd->GetFrameVisible());
        EXPECT_EQ(dd->GetFocusColor(), clInfoBk);
        EXPECT_EQ(dd->GetFrameHotStyle(), TFrameStyle::fsFlat);
        EXPECT_EQ(dd->GetItemHeight(), 20);
    }
    TVcImageComboBox* dd = dialogs_->Line.dd;
    // Index 2 is the arrow that is read as "влево", so the spoken value is tied to the position in
    // the list.
    dd->SetItemIndex(2);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dd);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("влево"));
    // Closed, it is named by its direction, labelled by "Направление".
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("влево"));
    const auto labels = a->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), QStringLiteral("Направление"));
    // The closed box shows the whole arrow: a shaft of black pixels at least
    // ten wide across the middle row of the image (a clipped arrow was a dot),
    // by itself and as the line and load dialogs lay it out.
    dd->SetItemIndex(0);
    // Draws the box into an image and returns the longest unbroken run of dark pixels found in any
    // row. Pixels right of the edit field are left out, so the arrow of the drop-down button
    // cannot be mistaken for the shaft.
    auto shaft = [](TVcImageComboBox* box) {
        QImage image(box->size(), QImage::Format_RGB32);
        // With a ratio of 1 an image pixel equals a widget unit, so the edge taken from
        // EditFieldRect can be used directly as a pixel column.
        image.setDevicePixelRatio(1);
        box->render(&image);
        const int field = box->EditFieldRect().right();
        int widest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x <= field; ++x) {
                // A light pixel sets the run back to zero. Dark, dark, light, dark gives runs of
                // 1, 2, 0, 1, and the widest is 2.
                run = qGray(image.pixel(x, y)) < 64 ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    };
    // First the box is measured at the size it asks for itself; the loop below repeats the check
    // at the size each dialog's layout gives it.
    dd->resize(dd->sizeHint());
    EXPECT_GE(shaft(dd), 10);
    for (QDialog* dialog :
        { static_cast<QDialog*>(&dialogs_->Line), static_cast<QDialog*>(&dialogs_->Load) }) {
        TVcImageComboBox* box = dialog == &dialogs_->Line ? dialogs_->Line.dd : dialogs_->Load.dd;
        box->SetItemIndex(0);
        dialog->show();
        // The layout settles the width of the box once the dialog is on screen, so the test waits
        // for that and stops if the window does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_GE(shaft(box), 10) << dialog->windowTitle().toStdString() << " " << box->width();
        dialog->hide();
    }
}

// Fields a screen reader once read unnamed or misnamed: each by the label
// the user sees beside it (or the group title over it).
TEST_F(ElementDialogs, FieldsOnceUnnamedAreReadByTheirVisibleLabels)
{
    // The start choice is switched on before the table below takes the line edit out of L_Begin,
    // so the pointer it stores is the one in use while the dialog is shown.
    dialogs_->Parcel.SetStartChoiceEnabled(true);
    const std::tuple<QDialog*, QWidget*, QString> fields[] = {
        { &dialogs_->Line, dialogs_->Line.LineName, QStringLiteral("Дистпетчерский номер линии") },
        { &dialogs_->ModeWork, dialogs_->ModeWork.Izm_Nagr, QStringLiteral("Изменение нагрузки") },
        { &dialogs_->Parcel, dialogs_->Parcel.L_Begin->lineEdit(), QStringLiteral("Начало") },
    };
    for (const auto& [dialog, field, name] : fields) {
        // A combo box that is not editable has no line edit, so a null pointer is caught here
        // before its accessible interface is asked for.
        ASSERT_NE(field, nullptr) << name.toStdString();
        dialog->show();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), name);
        dialog->hide();
    }
    // The line's source box is labelled by its group's title.
    const auto labels
        = QAccessible::queryAccessibleInterface(dialogs_->Line.ComboBoxSrc)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), QStringLiteral("Источник питания"));
    // The note beside the line number is told with it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialogs_->Line.LineName)->text(QAccessible::Description),
        QStringLiteral("до 9 символов"));
}

TEST_F(ElementDialogs, ReadOnlyStartsOfKnotAndLoadShowTheInfoColour)
{
    EXPECT_EQ(dialogs_->Knot.L_Begin->GetColor(), clInfoBk);
    EXPECT_EQ(dialogs_->Load.L_Begin->GetColor(), clInfoBk);
    EXPECT_EQ(dialogs_->Knot.L_Begin->CurrentColor(), clInfoBk);
}

TEST_F(ElementDialogs, LineListsSourcesAndStoresItsName)
{
    model::TSourceList sources;
    for (const char* name : { "ПС-1", "ПС-2" }) {
        auto s = std::make_unique<model::TSource>();
        s->Name = name;
        sources.Add(std::move(s));
    }
    model::TLine line;
    line.DrawItem.X = 3;
    line.DrawItem.Direction = 2;
    auto& d = dialogs_->Line;
    d.ShowElement(line, sources, 1, false);
    EXPECT_EQ(d.ComboBoxSrc->Count(), 2);
    // The third argument of ShowElement selects the source by index. With the last argument false
    // the line already exists, and the box shows its source without letting it be changed.
    EXPECT_EQ(d.ComboBoxSrc->GetItemIndex(), 1);
    EXPECT_FALSE(d.ComboBoxSrc->isEnabled());
    // The test gives the line no name, so "1" is the name a new TLine starts with.
    EXPECT_EQ(d.LineName->GetText(), "1");
    EXPECT_EQ(d.dd->GetItemIndex(), 2);
    EXPECT_EQ(d.SourceIndex(), 1);

    // Nine characters is the longest name the note beside the field allows, and it must be
    // accepted and stored whole.
    d.LineName->SetText("123456789");
    ASSERT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    d.StoreElement(line);
    EXPECT_EQ(line.Name, "123456789");
    // The drawing position has no field in this test's steps, so storing must leave it as it was,
    // while the direction makes the round trip through the arrow chooser.
    EXPECT_EQ(line.DrawItem.X, 3);
    EXPECT_EQ(line.DrawItem.Direction, 2);
}

TEST_F(ElementDialogs, NamesTheProjectFileCannotHoldAreRefused)
{
    model::TSourceList sources;
    model::TLine line;
    auto& d = dialogs_->Line;
    d.ShowElement(line, sources, 0, true);
    d.LineName->SetText("1;2");
    EXPECT_EQ(PressOk(d, d.Buttons.Ok), 0);
    ASSERT_EQ(messages_.log.size(), 1u);
    EXPECT_EQ(messages_.log[0].text, "Убедитесь что номер линии не включает символ ; и переводы строки");
    // The refused name stays in the edit. StoreElement was not called, so the line keeps its
    // starting name.
    EXPECT_EQ(line.Name, "1");

    MakeLine();
    model::TParcel load;
    load.StartName = "1";
    auto& l = dialogs_->Load;
    l.ShowElement(load, parcels_, true);
    // The wire and the end are given valid values so that the checks get as far as the load's
    // name, which is the one holding the semicolon.
    l.ProvodButEdit->SetText("АС-50");
    l.L_End->SetText("ТП-4");
    l.NagrNameEdit->SetText("Ферма; склад");
    EXPECT_EQ(PressOk(l, l.Buttons.Ok), 0);
    // The log still holds the refusal from the line dialog, so the newest entry is the one
    // compared.
    EXPECT_EQ(messages_.log.back().text,
        "Убедитесь что наименование нагрузки не включает символ ; и переводы строки");
}

TEST_F(ElementDialogs, ModeWorkOffersEveryLineAndTrimsTheChosenWire)
{
    model::TSourceList sources;
    for (int s = 0; s < 2; ++s) {
        auto source = std::make_unique<model::TSource>();
        for (const char* name : { "0101", "0102" }) {
            auto line = std::make_unique<model::TLine>();
            // The second character is replaced by the source's number counted from one. The first
            // source gets 0101 and 0102, the second 0201 and 0202, so all four names differ.
            line->Name = std::string(name).replace(1, 1, std::to_string(s + 1));
            source->Lines.Add(std::move(line));
        }
        sources.Add(std::move(source));
    }
    model::TModeWork mode;
    mode.From = "0101";
    mode.To = "0202";
    auto& d = dialogs_->ModeWork;
    d.ShowElement(mode, sources);
    // Five items: an empty one first, then the two lines of each of the two sources in order. That
    // puts 0202 at index 4.
    ASSERT_EQ(d.L_End->Count(), 5);
    EXPECT_EQ(d.L_End->GetItem(0), "");
    EXPECT_EQ(d.L_End->GetItem(4), "0202");
    EXPECT_EQ(d.L_End->GetText(), "0202");
    EXPECT_FALSE(d.L_begin->isEnabled());

    // Queues the wire the chooser will return; the button click on the next line takes it.
    choosers_.wires.push_back(std::string(" АС-70   "));
    d.ProvodButEdit->ButtonClick();
    // The edit keeps the chooser's blanks around the wire. They are gone by the time the wire has
    // been stored, as the check of JumperWire shows.
    EXPECT_EQ(d.ProvodButEdit->GetText(), " АС-70   ");
    d.Uzel_Begin->SetText("5");
    d.Izm_Nagr->SetText("20");
    ASSERT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    d.StoreElement(mode);
    EXPECT_EQ(mode.JumperWire, "АС-70");
    EXPECT_EQ(mode.JumperStart, "5");
    EXPECT_DOUBLE_EQ(mode.LoadChange, 20);
    EXPECT_EQ(mode.To, "0202");
}

TEST_F(ElementDialogs, ParcelStartChoicesAreThePlainNodesOfTheLine)
{
    MakeLine();
    model::TParcel parcel;
    auto& d = dialogs_->Parcel;
    d.ShowElement(parcel, parcels_, true, false);
    ASSERT_EQ(d.L_Begin->Count(), 2); // "1" and "3"; "2" carries a load
    EXPECT_EQ(d.L_Begin->GetItem(0), "1");
    EXPECT_EQ(d.L_Begin->GetText(), "3"); // an empty start selects the last
    // The last argument of ShowElement is false, so there is no VDT panel and the dialog takes its
    // shorter height.
    EXPECT_EQ(d.height(), app::TFormParcel::HeightWithoutVdt);

    // Editing section 1-3 does not offer its own end.
    d.ShowElement(parcels_.Items(2), parcels_, false, false);
    // The plain nodes are 1 and 3. Section 1-3 ends at 3 itself, and starting a section at its own
    // end would make a loop, so just 1 is left.
    EXPECT_EQ(d.L_Begin->Count(), 1);
    EXPECT_EQ(d.L_Begin->GetText(), "1");
}

// The name edit's typing limit cut a stored name of more than 20 characters
// (the model keeps 50) just by showing it and pressing OK.
TEST_F(ElementDialogs, SourceNameLongerThanTheTypingLimitComesBackWhole)
{
    model::TSource source;
    const std::string longName = "Подстанция Северная-Заречная 110/10 кВ"; // 38 characters
    source.Name = longName;
    auto& d = dialogs_->Source;
    d.ShowElement(source, 0);
    // Nothing is typed between showing and OK, so any difference in the stored name would come
    // from the edit alone.
    EXPECT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    d.StoreElement(source);
    EXPECT_EQ(source.Name, longName);

    // Typing still stops at 20.
    model::TSource fresh;
    d.ShowElement(fresh, -1);
    d.show();
    d.Name->setFocus();
    // Key presses go through the typing limit, while a name set by ShowElement may be longer. Of
    // the 26 letters the first 20 are kept, a to t.
    QTest::keyClicks(d.Name, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(d.Name->GetText(), QStringLiteral("abcdefghijklmnopqrst"));
    // The dialog was opened with show() and not by a script, so the test closes it itself.
    d.reject();
}

// The dialog's fixed heights once left 60-90 empty pixels above its buttons:
// the groups share the room, and the buttons follow the last group closely.
TEST_F(ElementDialogs, SectionDialogHasNoEmptyBandAboveItsButtons)
{
    MakeLine();
    auto& d = dialogs_->Parcel;
    // The taller form with the VDT comes first. The VDT is removed at the end of the turn, so the
    // second turn finds a plain section.
    for (bool vdt : { true, false }) {
        auto& section = parcels_.Items(1);
        if (vdt)
            section.AddVdt();
        d.ShowElement(section, parcels_, false, vdt);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.height(), vdt ? app::TFormParcel::HeightWithVdt : app::TFormParcel::HeightWithoutVdt);
        // Which group stands last depends on the form: the VDT panel when it is shown, otherwise
        // the group that contains pX.
        const QWidget* last = vdt ? static_cast<QWidget*>(d.PanelVdt) : d.pX->parentWidget();
        // Both edges are converted to the dialog's coordinates, because each widget's own position
        // is relative to its parent. Their difference is then the gap, which must lie between 0
        // and 20 pixels: not negative, or the buttons would overlap the group.
        const int groupBottom = last->mapTo(&d, QPoint(0, last->height())).y();
        const int buttonsTop = d.Buttons.Ok->mapTo(&d, QPoint(0, 0)).y();
        EXPECT_LE(buttonsTop - groupBottom, 20) << vdt;
        EXPECT_GE(buttonsTop - groupBottom, 0) << vdt;
        d.reject();
        section.RemoveVdt();
    }
}

TEST_F(ElementDialogs, DuplicateEndIsRefusedOnlyForANewSection)
{
    MakeLine();
    model::TParcel parcel;
    auto& d = dialogs_->Parcel;
    // The first true marks the section as new. MakeLine already has a section ending at 2, so the
    // same end is refused and the parcel stays empty.
    d.ShowElement(parcel, parcels_, true, false);
    d.L_End->SetText("2");
    EXPECT_EQ(PressOk(d, d.Buttons.Ok), 0);
    ASSERT_EQ(messages_.log.size(), 1u);
    EXPECT_EQ(messages_.log[0].text, "С таким наименованием конца уже есть участки на данной линии.");
    EXPECT_TRUE(parcel.EndName.empty());

    d.ShowElement(parcels_.Items(1), parcels_, false, false);
    // Here the end 2 belongs to the section being edited. Refusing it would make an existing
    // section impossible to confirm without renaming it.
    EXPECT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    EXPECT_EQ(messages_.log.size(), 1u);
}

TEST_F(ElementDialogs, RenamingAnEndRenamesTheStartsThatFollowIt)
{
    MakeLine();
    // The first turn renames the end from 1 to N in the section dialog, the second from N to K in
    // the branch point dialog. The second turn works on the names the first one left.
    for (bool knot : { false, true }) {
        auto& section = parcels_.Items(0);
        const std::string oldName = section.EndName.str();
        const std::string newName = knot ? "K" : "N";
        if (knot) {
            dialogs_->Knot.ShowElement(section, parcels_, false);
            dialogs_->Knot.L_End->SetText(QString::fromStdString(newName));
            dialogs_->Knot.StoreElement(section);
        } else {
            dialogs_->Parcel.ShowElement(section, parcels_, false, false);
            dialogs_->Parcel.L_End->SetText(QString::fromStdString(newName));
            // OK is not pressed, because the renaming of the following sections is part of
            // StoreElement. It can reach them through the list that was given to ShowElement.
            dialogs_->Parcel.StoreElement(section);
        }
        EXPECT_EQ(section.EndName, newName);
        // Sections 1 and 2 started at the old end. If they kept its name, no section would end
        // where they begin and they would be cut off from the line.
        EXPECT_EQ(parcels_.Items(1).StartName, newName);
        EXPECT_EQ(parcels_.Items(2).StartName, newName);
    }
}

// "Удалить ВДТ" is part of the dialog's edit: it once took effect at once, and
// "Отмена" afterwards lost the VDT.
TEST_F(ElementDialogs, VdtPanelFieldsAndDeleteThatWaitsForOk)
{
    MakeLine();
    auto& section = parcels_.Items(1);
    auto& vdt = section.AddVdt();
    vdt.Brand = "ВДТ-1";
    vdt.Position = 0.3;
    // The setting is an index and not a percentage: 1 checks RbVdt_15, and choosing RbVdt_10 below
    // stores 0.
    vdt.Setting = 1;
    auto& d = dialogs_->Parcel;
    d.ShowElement(section, parcels_, false, true);
    EXPECT_EQ(d.height(), app::TFormParcel::HeightWithVdt);
    EXPECT_FALSE(d.PanelVdt->isHidden());
    EXPECT_EQ(d.VdtName->GetText(), "ВДТ");
    EXPECT_EQ(d.TransVdtButEdit->GetText(), "ВДТ-1");
    EXPECT_TRUE(d.RbVdt_15->GetChecked());

    d.RbVdt_10->SetChecked(true);
    d.VdtName->SetText("ВДТ-длин");
    ASSERT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    d.StoreElement(section);
    EXPECT_EQ(section.Vdt->Setting, 0);
    EXPECT_EQ(section.Vdt->Caption, "ВДТ-длин");

    d.ShowElement(section, parcels_, false, true);
    EXPECT_EQ(RunScript(d,
                  [&](QDialog&) {
                      // Deleting changes the form of the dialog at once, as its lower height
                      // shows, but the section keeps its VDT while the dialog is open.
                      Click(d.BtnDeleteVdt);
                      EXPECT_EQ(d.height(), app::TFormParcel::HeightWithoutVdt);
                      EXPECT_TRUE(section.HasVdt());
                      Click(d.Buttons.Cancel);
                  }),
        2);
    // Stops the test if the VDT is gone, because the next line follows the pointer to it.
    ASSERT_TRUE(section.HasVdt());
    EXPECT_EQ(section.Vdt->Caption, "ВДТ-длин");

    // Shown again, the removal of the last showing is forgotten: OK alone keeps the VDT.
    d.ShowElement(section, parcels_, false, true);
    ASSERT_EQ(PressOk(d, d.Buttons.Ok), QDialog::Accepted);
    d.StoreElement(section);
    EXPECT_TRUE(section.HasVdt());

    d.ShowElement(section, parcels_, false, true);
    EXPECT_EQ(RunScript(d,
                  [&](QDialog&) {
                      Click(d.BtnDeleteVdt);
                      Click(d.Buttons.Ok);
                  }),
        1);
    // OK alone does not remove the VDT either; the removal that was asked for in the dialog is
    // carried out by StoreElement.
    d.StoreElement(section);
    EXPECT_FALSE(section.HasVdt());
}

// The kind of a section's draw item follows what a dialog stored: the scheme
// draws a section by its load, and a kind left behind made the first look at
// the scheme change the project.
TEST_F(ElementDialogs, StoringASectionKeepsItsKindInStepWithItsLoad)
{
    MakeLine();
    auto& section = parcels_.Items(1); // 100 kVA, no transformer
    // The kind is set wrong on purpose: a section with 100 kVA is marked as a node. The checks
    // below then show that storing works the kind out anew and does not just keep it.
    section.DrawItem.Kind = model::dkNode;
    auto& parcel = dialogs_->Parcel;
    parcel.ShowElement(section, parcels_, false, false);
    parcel.TransButEdit->SetText("ТМ-100");
    ASSERT_EQ(PressOk(parcel, parcel.Buttons.Ok), QDialog::Accepted);
    parcel.StoreElement(section);
    // The section has power and now a transformer as well, which gives dkLoadTrans. The same
    // section then goes on to the next dialogs, each starting from what the one before stored.
    EXPECT_EQ(section.DrawItem.Kind, model::dkLoadTrans);

    auto& load = dialogs_->Load;
    load.ShowElement(section, parcels_, false);
    // Clearing the transformer leaves the power in place, so the section becomes a plain load.
    load.TransButEdit->SetText("");
    ASSERT_EQ(PressOk(load, load.Buttons.Ok), QDialog::Accepted);
    load.StoreElement(section);
    EXPECT_EQ(section.DrawItem.Kind, model::dkLoad);

    auto& knot = dialogs_->Knot;
    knot.ShowElement(section, parcels_, false);
    ASSERT_EQ(PressOk(knot, knot.Buttons.Ok), QDialog::Accepted);
    knot.StoreElement(section);
    // Storing from the branch point dialog clears the load, so the kind falls back to a node
    // without any edit being changed.
    EXPECT_EQ(section.DrawItem.Kind, model::dkNode);
}

TEST_F(ElementDialogs, LoadGraphChooserOpensOnTheCodeAndDrawsTwelvePoints)
{
    struct Case {
        QString text;
        int row;
    };
    // Pairs of a code in the edit and the grid row the chooser should open on. Row 0 is the
    // header, so data begins at row 1. An empty code and 40 both open on row 1, while 7 and 32 are
    // found on their own rows.
    const Case cases[] = { { "", 1 }, { "7", 7 }, { "40", 1 }, { "32", 32 } };
    auto& d = dialogs_->Parcel;
    model::TParcel parcel;
    MakeLine();
    for (const Case& c : cases) {
        d.ShowElement(parcel, parcels_, true, false);
        d.Gr_Nagr->SetText(c.text);
        // Starts at a value no case expects, so a chooser that did not open would fail the
        // comparison and not pass by chance.
        int row = -1;
        // The script captures row by reference and runs inside the ButtonClick below, while the
        // variable still exists. The dialog it receives is the load-graph chooser, which makes the
        // cast valid.
        runner_.scripts.push_back([&](QDialog& chooser) {
            auto& e = static_cast<app::TFormElDemand&>(chooser);
            row = e.SelectedRow();
            Click(e.Buttons.Cancel);
        });
        d.Gr_Nagr->ButtonClick();
        EXPECT_EQ(row, c.row) << c.text.toStdString();
    }

    // Choosing row 8 puts its code into the edit and its name into the hint.
    auto& e = dialogs_->ElDemand;
    runner_.scripts.push_back([&](QDialog&) {
        e.Grid->SetRow(8);
        Click(e.Buttons.Ok);
    });
    d.Gr_Nagr->ButtonClick();
    EXPECT_EQ(d.Gr_Nagr->GetText(), "8");
    // Grid rows count from one below the header and the list of graphs counts from zero, so row 8
    // is Items(7).
    EXPECT_EQ(d.Gr_Nagr->toolTip(), QString::fromStdString(LoadGraphs().Items(7).Name));
    // One point for each month, with the month number as x. Point 9 therefore stands at x = 10.
    ASSERT_EQ(e.Series->count(), 12);
    EXPECT_EQ(e.Series->at(0), QPointF(1, 1));
    EXPECT_EQ(e.Series->at(9), QPointF(10, 0.85));
    EXPECT_EQ(e.Series->color(), QColor(Qt::red));
    // The axis reaches half a step beyond months 1 and 12, so the first and last points do not lie
    // on the edge of the chart.
    EXPECT_EQ(e.AxisX->min(), 0.5);
    EXPECT_EQ(e.AxisX->max(), 12.5);
    EXPECT_EQ(e.AxisX->titleText(), "Номера месяцев в году");
    EXPECT_DOUBLE_EQ(e.AxisY->min(), -0.1);
    EXPECT_DOUBLE_EQ(e.AxisY->max(), 1.1);
    EXPECT_EQ(e.Chart->title(), "График нагрузок");
    EXPECT_FALSE(e.Chart->legend()->isVisible());
    // To a screen reader the grid's fixed row gives the column headers.
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(e.Grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnDescription(0), "Шифр");
    EXPECT_EQ(table->columnDescription(1), "Наименование объекта");
    // The header row is not counted here, so accessible rows start at zero: grid row 8 is read as
    // row 7, both in cellAt and in the selection.
    EXPECT_EQ(table->rowCount(), LoadGraphs().GetCount());
    EXPECT_EQ(
        table->cellAt(7, 1)->text(QAccessible::Name), QString::fromStdString(LoadGraphs().Items(7).Name));
    EXPECT_EQ(table->selectedRows(), QList<int> { 7 });

    // A code that is not a number is reported; the chooser stays closed.
    const int shown = runner_.shown;
    d.Gr_Nagr->SetText("abc");
    d.Gr_Nagr->ButtonClick();
    // The count of dialogs shown has not moved, which proves that the chooser was not opened, and
    // the text stays for the user to correct.
    EXPECT_EQ(runner_.shown, shown);
    EXPECT_EQ(d.Gr_Nagr->GetText(), "abc");
    EXPECT_EQ(messages_.log.back().kind, TMessageRecord::Error);
}

// One row of input that is tried in both the branch point dialog and the load dialog. The two
// share their order of checks but name the point differently, so each has its own expected
// message.
struct PointCheck {
    const char* wire;
    const char* end;
    bool isNew;
    const char* knotMessage; // empty: accepted
    const char* loadMessage;
};

TEST_F(ElementDialogs, KnotAndLoadChecksInTheirOrder)
{
    // The rows follow the order of the checks: wire, empty end, forbidden characters, duplicate
    // end. In the first row both wire and end are missing, and just the wire is reported.
    // Forbidden characters are refused for an existing section too, a duplicate end only for a new
    // one.
    const PointCheck cases[] = {
        { "", "", true, "Выберите марку провода (кабеля)", "Выберите марку провода (кабеля)" },
        { "АС-50", "", true, "Введите наименование точки", "Введите наименование нагрузки" },
        { "АС-50", "a/b", true, "Убедитесь что наименование точки не включает символы \\ / ? * [  ]",
            "Убедитесь что наименование нагрузки не включает символы \\ / ? * [  ]" },
        { "АС-50", "x[1]", false, "Убедитесь что наименование точки не включает символы \\ / ? * [  ]",
            "Убедитесь что наименование нагрузки не включает символы \\ / ? * [  ]" },
        { "АС-50", "2", true, "С таким наименованием конца уже есть участки на данной линии.",
            "С таким наименованием конца уже есть участки на данной линии." },
        { "АС-50", "2", false, "", "" },
        { "АС-50", "9", true, "", "" },
    };
    MakeLine();
    for (const PointCheck& c : cases) {
        for (bool knot : { true, false }) {
            // The log and the section start afresh on each turn, so the count of messages below
            // belongs to this one case.
            messages_.log.clear();
            model::TParcel parcel;
            parcel.StartName = "1";
            int result = 0;
            if (knot) {
                auto& d = dialogs_->Knot;
                // The edits are set after ShowElement, because showing an element fills them from
                // it and would overwrite earlier text.
                d.ShowElement(parcel, parcels_, c.isNew);
                d.ProvodButEdit->SetText(c.wire);
                d.L_End->SetText(c.end);
                result = PressOk(d, d.Buttons.Ok);
            } else {
                auto& d = dialogs_->Load;
                d.ShowElement(parcel, parcels_, c.isNew);
                d.ProvodButEdit->SetText(c.wire);
                d.L_End->SetText(c.end);
                result = PressOk(d, d.Buttons.Ok);
            }
            const std::string expected = knot ? c.knotMessage : c.loadMessage;
            SCOPED_TRACE(std::string(c.end) + (knot ? " knot" : " load"));
            if (expected.empty()) {
                EXPECT_EQ(result, QDialog::Accepted);
                EXPECT_TRUE(messages_.log.empty());
            } else {
                EXPECT_EQ(result, 0);
                // A single message is expected even when several values are wrong, since checking
                // stops at the first refusal.
                ASSERT_EQ(messages_.log.size(), 1u);
                EXPECT_EQ(messages_.log[0].kind, TMessageRecord::Error);
                EXPECT_EQ(messages_.log[0].text.toStdString(), expected);
            }
        }
    }
}

// Names are taken without the blanks around them: a name of blanks is
// refused as an empty one is (a section "5 → ' '" and a node drawn without a
// name were stored), a name found again only with its blanks is the same
// name, and nothing is stored with its blanks.
TEST_F(ElementDialogs, BlankNamesAreRefusedAsEmptyOnesAndNamesAreStoredWithoutTheirBlanks)
{
    MakeLine(); // sections ending at 1, 2 (a load) and 3
    // A case names the dialog to use, the text typed into it, the refusal expected, and what must
    // be stored if there is none. The stored values matter just for the accepted cases.
    struct Case {
        const char* dialog; // "section", "branch point", "load"
        const char* end;
        const char* loadName;
        const char* message; // empty: accepted
        const char* storedEnd;
        const char* storedLoadName;
    };
    // Refusals come first. " 2" is refused because without its blank it equals an existing end,
    // while "9 " is accepted and stored as "9". A load name of blanks alone is accepted and stored
    // empty, since a load needs an end but not a name.
    const Case cases[] = {
        { "section", " ", "", "Введите наименование точки", "", "" },
        { "section", "   ", "", "Введите наименование точки", "", "" },
        { "branch point", " ", "", "Введите наименование точки", "", "" },
        { "branch point", "\t ", "", "Введите наименование точки", "", "" },
        { "load", " ", "", "Введите наименование нагрузки", "", "" },
        { "branch point", " 2", "", "С таким наименованием конца уже есть участки на данной линии.", "", "" },
        { "section", "9 ", "", "", "9", "" },
        { "branch point", " 7 ", "", "", "7", "" },
        { "load", " 8", "  ", "", "8", "" },
        { "load", "8", " Ферма ", "", "8", "Ферма" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " '" + c.end + "'");
        messages_.log.clear();
        model::TParcel parcel;
        parcel.StartName = "1";
        const std::string dialog = c.dialog;
        int result = 0;
        if (dialog == "section") {
            auto& d = dialogs_->Parcel;
            d.SetStartChoiceEnabled(true);
            d.ShowElement(parcel, parcels_, true, false);
            d.L_End->SetText(QString::fromUtf8(c.end));
            result = PressOk(d, d.Buttons.Ok);
            if (result == QDialog::Accepted)
                d.StoreElement(parcel);
        } else if (dialog == "branch point") {
            auto& d = dialogs_->Knot;
            d.ShowElement(parcel, parcels_, true);
            // This dialog and the load dialog check the wire before the name, so they are given
            // one; otherwise the missing wire would be reported and the blank name not reached.
            d.ProvodButEdit->SetText("АС-50");
            d.L_End->SetText(QString::fromUtf8(c.end));
            result = PressOk(d, d.Buttons.Ok);
            // Storing follows an accepted dialog only, so after a refusal the check below can
            // expect an end that is still empty.
            if (result == QDialog::Accepted)
                d.StoreElement(parcel);
        } else {
            auto& d = dialogs_->Load;
            d.ShowElement(parcel, parcels_, true);
            d.ProvodButEdit->SetText("АС-50");
            d.L_End->SetText(QString::fromUtf8(c.end));
            d.NagrNameEdit->SetText(QString::fromUtf8(c.loadName));
            result = PressOk(d, d.Buttons.Ok);
            if (result == QDialog::Accepted)
                d.StoreElement(parcel);
        }
        if (*c.message) {
            EXPECT_EQ(result, 0);
            // The whole list of texts is compared, so a second message after the expected one
            // would fail as well.
            EXPECT_EQ(messages_.Texts(), QStringList { QString::fromUtf8(c.message) });
            EXPECT_TRUE(parcel.EndName.empty());
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(messages_.log.empty()) << messages_.Texts().join(u'\n').toStdString();
            EXPECT_EQ(parcel.EndName, c.storedEnd);
            EXPECT_EQ(parcel.LoadName, c.storedLoadName);
        }
    }
}

TEST_F(ElementDialogs, KnotStoresAPlainNodeAndLoadCarriesItsFollowers)
{
    MakeLine();
    auto& section = parcels_.Items(1); // 1-2, a load
    section.Category = "7";
    section.Trans = "ТМ-100";
    auto& k = dialogs_->Knot;
    k.ShowElement(section, parcels_, false);
    EXPECT_TRUE(k.L_Begin->GetReadOnly());
    choosers_.wires.push_back(std::string("АС-95 "));
    k.ProvodButEdit->ButtonClick();
    // The blank after the wire is dropped as soon as the chooser answers, unlike in the operating
    // mode dialog, where the edit shows it until storing.
    EXPECT_EQ(k.ProvodButEdit->GetText(), "АС-95");
    k.StoreElement(section);
    // A branch point carries no load, so storing one clears the power, category and transformer
    // the section had, while the wire is kept from the edit.
    EXPECT_EQ(section.Power, 0);
    EXPECT_TRUE(section.Category.empty());
    EXPECT_TRUE(section.Trans.empty());
    EXPECT_EQ(section.Wire, "АС-95");

    // Renaming a load point in the load dialog takes the sections that start
    // there (and their VDTs) along; they once stayed at the old name, cut off
    // from the network.
    auto& node = parcels_.Items(0);
    // Section 1-3 gets a VDT before the renaming, to show that only its start changes and the VDT
    // stays with it.
    parcels_.Items(2).AddVdt();
    auto& l = dialogs_->Load;
    l.ShowElement(node, parcels_, false);
    l.L_End->SetText("Z");
    l.NagrNameEdit->SetText("Ферма");
    l.StoreElement(node);
    EXPECT_EQ(node.EndName, "Z");
    EXPECT_EQ(node.LoadName, "Ферма");
    // Both sections started at 1, the old end of the section just stored. They now start at Z, so
    // the line still hangs together.
    EXPECT_EQ(parcels_.Items(1).StartName, "Z");
    EXPECT_EQ(parcels_.Items(2).StartName, "Z");
    EXPECT_TRUE(parcels_.Items(2).HasVdt());
}

} // namespace

namespace {

// Adds nothing to the fixture; deriving from it gives these tests a suite name of their own with
// the same dialogs and scripts.
class BranchPoint : public ElementDialogs { };

TEST_F(BranchPoint, SplitsTheSectionInHalves)
{
    model::TLine line;
    line.Name = "0101";
    auto add = [&](const char* start, const char* end, double length, int x, int y) {
        auto p = std::make_unique<model::TParcel>();
        p->StartName = start;
        p->EndName = end;
        p->Length = length;
        p->Wire = "АС-50";
        p->DrawItem.X = x;
        p->DrawItem.Y = y;
        line.Parcels.Add(std::move(p));
    };
    // Each section's coordinates belong to its end. Section 5-6 therefore runs from (2, 1), where
    // 0101-5 ends, to (7, 4).
    add("0101", "5", 1, 2, 1);
    add("5", "6", 2, 7, 4);
    // Inserting a branch point opens the branch point dialog with proposed values, and the script
    // accepts them as they are. That makes the cast to TFormKnot valid.
    runner_.scripts.push_back([](QDialog& d) { Click(static_cast<app::TFormKnot&>(d).Buttons.Ok); });
    ASSERT_TRUE(app::InsertBranchPoint(*dialogs_, line, 1));
    // The new point takes index 1, the place of the section that was split, and the remaining half
    // follows it at index 2.
    ASSERT_EQ(line.Parcels.GetCount(), 3);
    const auto& knot = line.Parcels.Items(1);
    const auto& rest = line.Parcels.Items(2);
    EXPECT_EQ(knot.StartName, "5");
    // The proposed name joins the two ends of the old section. The second half has to start at
    // exactly this name to stay connected.
    EXPECT_EQ(knot.EndName, "(5-6)");
    EXPECT_DOUBLE_EQ(knot.Length, 1);
    // The new point lies midway in whole numbers: (2 + 7) / 2 gives 4 and (1 + 4) / 2 gives 2, the
    // halves being dropped. The length of 2 is shared as 1 and 1.
    EXPECT_EQ(knot.DrawItem.X, 4);
    EXPECT_EQ(knot.DrawItem.Y, 2);
    EXPECT_EQ(rest.StartName, "(5-6)");
    EXPECT_EQ(rest.EndName, "6");
    EXPECT_DOUBLE_EQ(rest.Length, 1);

    // Cancel changes nothing.
    ASSERT_FALSE(app::InsertBranchPoint(*dialogs_, line, 0));
    // No script was queued for this second call, so OK is not pressed, and the line must still
    // have the three sections from before.
    EXPECT_EQ(line.Parcels.GetCount(), 3);
}

TEST_F(BranchPoint, AVdtStaysOnTheHalfItStandsOn)
{
    struct Case {
        double position;
        bool onKnot;
        double newPosition;
    };
    // The section is 2 long and is cut at 1. A VDT at 0.3 lies on the first half and keeps its
    // position. One at 1.5 lies on the second half, where it is measured from the new point: 1.5 -
    // 1 = 0.5.
    for (const Case& c : { Case { 0.3, true, 0.3 }, Case { 1.5, false, 0.5 } }) {
        model::TLine line;
        line.Name = "0101";
        auto p = std::make_unique<model::TParcel>();
        p->StartName = "0101";
        p->EndName = "1";
        p->Length = 2;
        p->Wire = "АС-50";
        p->AddVdt().Position = c.position;
        line.Parcels.Add(std::move(p));
        runner_.scripts.push_back([](QDialog& d) { Click(static_cast<app::TFormKnot&>(d).Buttons.Ok); });
        ASSERT_TRUE(app::InsertBranchPoint(*dialogs_, line, 0));
        const auto& knot = line.Parcels.Items(0);
        const auto& rest = line.Parcels.Items(1);
        EXPECT_EQ(knot.HasVdt(), c.onKnot);
        // Exactly one half may carry the VDT; a copy on both would add a device that the line does
        // not have.
        EXPECT_EQ(rest.HasVdt(), !c.onKnot);
        const auto& vdt = c.onKnot ? *knot.Vdt : *rest.Vdt;
        EXPECT_DOUBLE_EQ(vdt.Position, c.newPosition);
    }
}

} // namespace
