/*
 * Catches the show and hide events of windows through a filter on the application object, and
 * feeds modal ones to a queue of steps from a zero timer, so a step runs within the window's own
 * loop. The free functions serve the steps: some walk the accessibility tree to read or find
 * objects, others send keys to a window chosen afresh for each key. A modal loop blocks its
 * caller, so a step has to be queued before the action that opens its window. The application
 * object must exist before a driver is made and outlive it.
 */
#include "tests/app/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace apptest {

namespace {

// Without a step for so long, the windows left open close and the test fails.
constexpr int StallMs = 30'000;

// Escape goes first, so the window closes by its own key handling where it has any. Only one still
// visible after that is rejected or closed directly.
void CloseModal(QWidget& window)
{
    QTest::keyClick(&window, Qt::Key_Escape);
    if (!window.isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

} // namespace

// The watchdog is only set up here: it starts with the first queued step or the first modal window
// run.
TModalDriver::TModalDriver()
{
    qApp->installEventFilter(this);
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(StallMs);
    connect(&watchdog_, &QTimer::timeout, this, [this] { Stalled(); });
}

TModalDriver::~TModalDriver()
{
    qApp->removeEventFilter(this);
    EXPECT_EQ(Pending(), 0) << "modal windows expected but not shown";
    EXPECT_TRUE(Unexpected.isEmpty()) << "modal windows without a step:\n"
                                      << Unexpected.join(QStringLiteral("\n---\n")).toStdString();
}

// Queueing restarts the full 30 s, as does each modal window that Run reaches, so the limit is on
// the gap between steps and not on the whole test.
void TModalDriver::Next(TStep step)
{
    steps_.push_back(std::move(step));
    watchdog_.start();
}

bool TModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Popups and tool tips are windows to Qt too; leaving them out keeps an open menu or combo
    // list from taking a step. The cast below relies on the widget check before it.
    const auto isWindow = [](QObject* object) {
        if (!object->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(object);
        const Qt::WindowType type = widget->windowType();
        return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip;
    };
    if (event->type() == QEvent::Show && isWindow(watched)) {
        auto* widget = static_cast<QWidget*>(watched);
        // Read while the new window is being shown, when the active window is still the one it
        // will cover.
        if (QWidget* active = QApplication::activeWindow(); active && active != widget)
            below_[widget] = active;
        // The modal loop starts right after the window is shown: the step runs
        // from inside it.
        if (widget->isModal())
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(widget)] { Run(window); });
    } else if (event->type() == QEvent::Hide && isWindow(watched)) {
        // As a window manager does, the window below a closed one gets the
        // keyboard back (the offscreen platform leaves none active).
        if (const auto below = below_.take(static_cast<QWidget*>(watched)); below && below->isVisible())
            QTimer::singleShot(0, below, [below] {
                // Checked after the hide has been handled: a window that became active in the
                // meantime keeps the keyboard.
                if (!QApplication::activeWindow())
                    below->activateWindow();
            });
    }
    // The filter only watches; true here would keep the event from its receiver.
    return false;
}

// The window may be hidden or destroyed between the timer's start and this call, hence the guarded
// pointer. A return before the queue is touched leaves the step for the next modal window.
void TModalDriver::Run(QPointer<QWidget> window)
{
    if (!window || !window->isVisible())
        return;
    // The keys go where a user's would: to the window once it is active.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        // Waiting handles events, so the window can close or be deleted meanwhile; it is tested
        // again before use.
        const bool active
            = QTest::qWaitFor([&] { return !window || QApplication::activeWindow() == window; });
        if (!active || !window || !window->isVisible())
            return;
    }
    Shown << window->windowTitle();
    watchdog_.start();
    if (steps_.empty()) {
        // The texts are read before closing, while the objects are still visible to accessibility.
        Unexpected << window->windowTitle() + QStringLiteral(":\n") + AccessibleTexts(*window);
        CloseModal(*window);
        return;
    }
    // Taken off the queue before it runs: a step that opens a further modal window re-enters Run
    // during this call, and that window must find the following step at the front.
    TStep step = std::move(steps_.front());
    steps_.pop_front();
    step(*window);
}

// Fires inside the loop of the window that hangs. With no modal window open there is nothing to
// unblock, and steps left over are reported by the destructor.
void TModalDriver::Stalled()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    ADD_FAILURE() << "a modal window stayed open: " << modal->windowTitle().toStdString() << "\n"
                  << AccessibleTexts(*modal).toStdString();
    // Windows that appear while the others close must not run steps meant for later ones; they
    // count as unexpected instead.
    steps_.clear();
    while (QWidget* open = QApplication::activeModalWidget()) {
        CloseModal(*open);
        // A window that refuses to close would keep this loop going for ever.
        if (QApplication::activeModalWidget() == open)
            break;
    }
}

// Goes depth first, parent before children. An invisible object drops its whole subtree, and empty
// results are skipped, so no blank lines arise.
QString AccessibleTexts(QAccessibleInterface* root)
{
    if (!root || root->state().invisible)
        return {};
    QStringList texts;
    const QString name = root->text(QAccessible::Name);
    const QString value = root->text(QAccessible::Value);
    if (!name.isEmpty())
        texts << name;
    // An object whose value repeats its name gives one line: name "net0" with value "net0" yields
    // "net0" once.
    if (!value.isEmpty() && value != name)
        texts << value;
    for (int i = 0; i < root->childCount(); ++i)
        if (const QString child = AccessibleTexts(root->child(i)); !child.isEmpty())
            texts << child;
    return texts.join(u'\n');
}

QString AccessibleTexts(QWidget& window)
{
    return AccessibleTexts(QAccessible::queryAccessibleInterface(&window));
}

bool NamedOrLabelled(QAccessibleInterface* object, const QString& name)
{
    if (object->text(QAccessible::Name) == name)
        return true;
    // A closed combo box is named by its choice: its label comes by relation.
    for (const auto& [label, relation] : object->relations(QAccessible::Label))
        if (label->text(QAccessible::Name) == name)
            return true;
    return false;
}

// The root itself is tested before its children, so a window can be found by its own role and
// title. Nothing under an invisible object is found.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role, const QString& name)
{
    if (!root || root->state().invisible)
        return nullptr;
    if (root->role() == role && NamedOrLabelled(root, name))
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = FindAccessible(root->child(i), role, name))
            return found;
    return nullptr;
}

QAccessibleInterface* FindAccessible(QWidget& window, QAccessible::Role role, const QString& name)
{
    return FindAccessible(QAccessible::queryAccessibleInterface(&window), role, name);
}

namespace {

// Picks by precedence: open popup, then modal window, then active window. Null means that no
// window became active in time.
QWidget* KeyTarget()
{
    // An open menu or list takes every key, as it grabs the keyboard.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    // A window just closed hands the keyboard back to the one below it: the
    // modal window still open, else the one the window manager activates.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && QApplication::activeWindow() != modal) {
        modal->activateWindow();
        if (!QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }))
            return nullptr;
    }
    // Half a second is left for activation to happen by itself before a main window is activated
    // by hand.
    if (!QApplication::activeWindow()
        && !QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 500)) {
        // Nothing took the keyboard back: the program's main window does.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->inherits("QMainWindow"))
                window->activateWindow();
        if (!QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }))
            return nullptr;
    }
    return QApplication::activeWindow();
}

// The keys go to the window, as the desktop sends them: Qt hands them to its
// focus widget, to an open list or menu, and through the shortcuts.
QWindow* KeyWindow()
{
    QWidget* target = KeyTarget();
    return target ? target->window()->windowHandle() : nullptr;
}

} // namespace

// The assertion leaves only this function: a caller goes on after a failed key.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* window = KeyWindow();
    ASSERT_NE(window, nullptr) << "no window takes keys";
    QTest::keyClick(window, key, modifiers);
}

void Type(const QString& text)
{
    for (const QChar c : text) {
        // Looked up for each character, as the one before may have opened or closed a window. "a"
        // goes as a key click, while "Я" (0x42F, not below 0x80) goes as text with an unknown key.
        QWindow* window = KeyWindow();
        ASSERT_NE(window, nullptr) << "no window takes keys";
        // A letter of no Latin key comes as the text of a key press, as an
        // input method gives it.
        if (c.unicode() < 0x80)
            QTest::keyClick(window, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString FocusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return {};
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(focus);
    return object ? object->text(QAccessible::Name) : QString();
}

namespace {

// Only ancestors count, not the object itself; an empty name accepts any place.
bool Inside(QAccessibleInterface* object, const QString& within)
{
    if (within.isEmpty())
        return true;
    for (QAccessibleInterface* p = object->parent(); p; p = p->parent())
        if (p->text(QAccessible::Name) == within)
            return true;
    return false;
}

} // namespace

// The focus is tested before Tab is pressed, so a widget already focused matches without a key.
// With A, B and C in the Tab order and no match, A is remembered, and the third Tab returns to it
// and ends the search.
bool TabTo(QAccessible::Role role, const QString& name, const QString& within)
{
    QWidget* first = nullptr;
    // The cap ends a search whose focus never comes back to the first widget, or never lands on
    // one.
    for (int i = 0; i < 200; ++i) {
        QWindow* window = KeyWindow();
        if (!window)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus) {
            QAccessibleInterface* object = QAccessible::queryAccessibleInterface(focus);
            if (object && object->role() == role && NamedOrLabelled(object, name) && Inside(object, within))
                return true;
            if (focus == first)
                return false;
            if (!first)
                first = focus;
        }
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return false;
}

void EnterFileName(const QString& name)
{
    ASSERT_TRUE(TabTo(QAccessible::EditableText, QStringLiteral("Имя файла"))) << FocusName().toStdString();
    // Selects the old name, so that the typed one replaces it.
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(name);
    Key(Qt::Key_Return);
}

void EnterStandardFileName(const QString& name)
{
    // Takes the first line edit the focus reaches, whatever its name; one already focused needs no
    // Tab.
    for (int i = 0; i < 20 && !qobject_cast<QLineEdit*>(QApplication::focusWidget()); ++i)
        Key(Qt::Key_Tab);
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(name);
    Key(Qt::Key_Return);
}

// Both texts are compared with the actions' own text as it stands, including any "&" that marks a
// mnemonic.
bool MenuCommand(QWidget& window, const QString& menu, const QString& item)
{
    auto* bar = window.findChild<QMenuBar*>();
    if (!bar || !window.windowHandle())
        return false;
    // Alt pressed and released alone puts the keyboard on the menu bar.
    QTest::keyPress(window.windowHandle(), Qt::Key_Alt);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    const auto menuText = [&] { return bar->activeAction() ? bar->activeAction()->text() : QString(); };
    const int menus = static_cast<int>(bar->actions().size());
    // One Right for each action of the bar is enough for a full round, so a missing menu ends the
    // loop.
    for (int i = 0; i < menus && menuText() != menu; ++i)
        Key(Qt::Key_Right);
    if (menuText() != menu) {
        Key(Qt::Key_Escape);
        return false;
    }
    Key(Qt::Key_Down);
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
        return false;
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const auto itemText = [&] { return popup->activeAction() ? popup->activeAction()->text() : QString(); };
    const int items = static_cast<int>(popup->actions().size());
    // Opening may already have highlighted an item; a further Down would then move past it.
    if (!popup->activeAction())
        Key(Qt::Key_Down);
    for (int i = 0; i < items && itemText() != item; ++i)
        Key(Qt::Key_Down);
    if (itemText() != item || !popup->activeAction()->isEnabled()) {
        // Each Escape closes one popup; the one after the loop takes the keyboard off the menu
        // bar.
        while (QApplication::activePopupWidget())
            Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        return false;
    }
    // A command that runs a modal loop returns from this key only when its window closes.
    Key(Qt::Key_Return);
    return true;
}

} // namespace apptest
