// Every window of the Russian program, opened as a user opens it and read
// through accessibility as a screen reader reads it: no English text. The
// words it may show in Latin letters are names (Ortamir10, AutoCAD, Excel),
// the button "OK", the menu "CAD", the symbols "dP" and "kA" of the
// transformer catalogues, and the file types of the report and DXF dialogs
// ("Excel file", "CAD file"), as the program has always written them.
// Names of files and folders the dialogs list are the user's, not the
// program's, and are not read.
#include "app/UFormMain.h"
#include "app/UWaitDlg.h"
#include "app/scheme/SchemeView.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/app/RunningProgram.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace apptest;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The Latin words of a text that no allowance covers.
QStringList EnglishWords(QString text)
{
    static const char* const allowed[] = { "DemoOrtamir10", "Ortamir10", "Ortamir", "AutoCAD", "Excel file",
        "CAD file", "CAD", "OK", "dP", "kA" };
    for (const char* a : allowed)
        text.replace(QString::fromLatin1(a), QStringLiteral(" "));
    text.remove(QRegularExpression(QStringLiteral("\\*\\.[A-Za-z0-9]+"))); // *.xls, *.dxf
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

// The lists of files and folders, and the folder a file dialog is in, show
// the user's names.
bool ShowsUsersNames(const QObject* object)
{
    if (!object)
        return false;
    if (object->objectName() == QStringLiteral("lookInCombo"))
        return true;
    for (const char* view :
        { "TVcShellList", "TVcShellTree", "TVcShellCombo", "QListView", "QTreeView", "QSidebar" })
        if (object->inherits(view))
            return true;
    return false;
}

class RussianTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Start();
        main_ = &program_.Main();
        main_->CurrentProject.LoadFromFile(
            std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        // A branch point beyond the last load, for the branch point's dialog.
        auto knot = std::make_unique<model::TParcel>();
        knot->StartName = "2";
        knot->EndName = "9";
        knot->Length = 0.5;
        knot->Wire = "АС-35";
        knot->DrawItem.X = 7;
        knot->DrawItem.Y = 2;
        main_->CurrentProject.Sources.Items(0).Lines.Items(0).Parcels.Add(std::move(knot));
        main_->SavedProject.Assign(main_->CurrentProject);
        main_->RefreshDataPage();
    }

    // Reads everything a screen reader gives of the window.
    void Read(QWidget& window)
    {
        ++read_;
        Read(window.windowTitle(), QAccessible::queryAccessibleInterface(&window));
    }
    void Read(const QString& where, QAccessibleInterface* object)
    {
        if (!object || object->state().invisible || ShowsUsersNames(object->object()))
            return;
        for (const QAccessible::Text t : { QAccessible::Name, QAccessible::Value, QAccessible::Description })
            for (const QString& w : EnglishWords(object->text(t)))
                english_ << where + QStringLiteral(": ") + w + QStringLiteral(" in \"") + object->text(t)
                        + u'"';
        for (int i = 0; i < object->childCount(); ++i)
            Read(where, object->child(i));
    }
    // The next modal window is read and closed with Escape.
    void ReadNext()
    {
        driver_.Next([this](QWidget& window) {
            Read(window);
            Key(Qt::Key_Escape);
        });
    }

    TRunningProgram program_;
    TFormMain* main_ = nullptr;
    TModalDriver driver_;
    QStringList english_;
    int read_ = 0;
};

TEST_F(RussianTexts, NoWindowShowsAnEnglishText)
{
    // The main window on both pages, and every command the program has.
    Read(*main_);
    QAccessibleInterface* scheme = FindAccessible(*main_, QAccessible::PageTab, Text("Схема"));
    ASSERT_NE(scheme, nullptr);
    scheme->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Read(*main_);
    for (const QAction* action : main_->findChildren<QAction*>())
        for (const QString& text : { action->text(), action->toolTip() })
            for (const QString& w : EnglishWords(text))
                english_ << QStringLiteral("action: ") + w + QStringLiteral(" in \"") + text + u'"';

    // The scheme's element dialogs, by a double click on each kind of element,
    // and the element chooser of the creation mode.
    main_->DrawScheme();
    QWidget* view = main_->SchemeView()->viewport();
    const auto centre = [](const model::TDrawItem& item) {
        const model::TPixelRect r = model::ItemRect(item, model::GridToPixel(item.X, item.Y));
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    std::vector<QPoint> elements;
    for (const int kind : { model::dkNode, model::dkLoadTrans }) {
        const model::TDrawItem* found = nullptr;
        const model::TSourceList& sources = main_->CurrentProject.Sources;
        for (int s = 0; s < sources.GetCount() && !found; ++s)
            for (int l = 0; l < sources.Items(s).Lines.GetCount() && !found; ++l)
                for (int p = 0; p < sources.Items(s).Lines.Items(l).Parcels.GetCount() && !found; ++p)
                    if (const auto& item = sources.Items(s).Lines.Items(l).Parcels.Items(p).DrawItem;
                        item.Kind == kind)
                        found = &item;
        if (found)
            elements.push_back(centre(*found));
    }
    ASSERT_EQ(elements.size(), 2u);
    for (const QPoint at : elements) {
        ReadNext();
        QTest::mouseMove(view, at);
        ASSERT_NE(main_->Hit.Kind, 0);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    }
    QAccessibleInterface* creation
        = FindAccessible(*main_, QAccessible::CheckBox, Text("Режим создания схемы"));
    ASSERT_NE(creation, nullptr);
    creation->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ReadNext();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 20, view->height() - 20));
    creation->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QAccessibleInterface* data = FindAccessible(*main_, QAccessible::PageTab, Text("Данные"));
    data->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // The record dialogs from the data grids; the section with its VDT, and
    // the load-graph chooser and the catalogues it opens.
    for (const char* grid : { "Источники питания", "Линии", "Режимы работы" }) {
        ASSERT_TRUE(TabTo(QAccessible::Table, Text(grid)));
        ReadNext();
        Key(Qt::Key_Return);
    }
    ASSERT_TRUE(TabTo(QAccessible::Table, Text("Источники питания")));
    Key(Qt::Key_Down); // the source whose line has a VDT on its second section
    ASSERT_TRUE(TabTo(QAccessible::Table, Text("Описание линий")));
    Key(Qt::Key_Down);
    driver_.Next([this](QWidget& section) {
        Read(section);
        for (const char* chooser : { "Провод, кабель", "Шифр графика нагрузок", "Марка трансформатора",
                 "Марка трансформатора ВДТ" }) {
            ASSERT_TRUE(TabTo(QAccessible::EditableText, Text(chooser)));
            ReadNext();
            Key(Qt::Key_F4);
        }
        Key(Qt::Key_Escape);
    });
    Key(Qt::Key_Return);

    // The catalogue windows for editing, and the record forms they open.
    for (const char* catalogue :
        { "Провода и кабели", "Трансформаторы", "Вольтодобавочные трансформаторы" }) {
        ASSERT_TRUE(MenuCommand(*main_, Text("Справочники"), Text(catalogue)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() != main_; }));
        QWidget& window = *QApplication::activeWindow();
        Read(window);
        ReadNext();
        ASSERT_TRUE(TabTo(QAccessible::Button, Text("Исправить")));
        Key(Qt::Key_Space);
        ASSERT_TRUE(TabTo(QAccessible::Button, Text("Закрыть")));
        Key(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main_; }));
    }

    // About, the project's forms, the report and DXF dialogs.
    ReadNext();
    ASSERT_TRUE(MenuCommand(*main_, Text("Помощь"), Text("О программе")));
    for (const char* command : { "Открыть проект", "Сохранить проект как ..." }) {
        ReadNext();
        ASSERT_TRUE(MenuCommand(*main_, Text("Проект"), Text(command)));
    }
    ReadNext();
    ASSERT_TRUE(MenuCommand(*main_, Text("Расчёты"), Text("Расчёт режима без ВДТ")));
    ReadNext();
    ASSERT_TRUE(MenuCommand(*main_, Text("CAD"), Text("Электрическая схема")));

    // The wait box, the save prompt and a question.
    FormWait->ShowText(Text("Расчёт: 0101"));
    Read(*FormWait);
    FormWait->close();
    main_->CurrentProject.Sources.Items(0).U = 20;
    ReadNext(); // "Вы уверены, что хотите закрыть программу?": Escape is No
    main_->close();
    ReadNext(); // the save prompt: Escape keeps the changed project
    ASSERT_TRUE(MenuCommand(*main_, Text("Проект"), Text("Новый проект")));

    EXPECT_EQ(driver_.Pending(), 0);
    EXPECT_GE(read_, 25);
    EXPECT_TRUE(english_.isEmpty()) << english_.join(u'\n').toStdString();
}

} // namespace
