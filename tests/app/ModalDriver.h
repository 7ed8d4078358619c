#pragma once
// Drives the program's real modal windows as a user at the keyboard would:
// each window shown modally (a dialog, a message box, a file form) runs the
// next step of a queue inside its own modal loop. A step sends keys to the
// window and reads it through accessibility; what it leaves open stays open
// (a step may press a key that opens a further modal window: that one takes
// the next step while the key is being handled).
//
// A modal window without a step is recorded and closed with Escape, and a
// watchdog closes every modal window when the queue stalls, so that a fault
// fails the test instead of hanging it.

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class QMenuBar;
class QWidget;

namespace apptest {

class TModalDriver : public QObject {
public:
    using TStep = std::function<void(QWidget& window)>;

    TModalDriver();
    ~TModalDriver() override;

    // The next modal window shown runs `step`.
    void Next(TStep step);
    // Steps not yet run.
    int Pending() const { return static_cast<int>(steps_.size()); }
    // Every modal window shown, by its title, in order.
    QStringList Shown;
    // Titles and texts of the modal windows that found no step.
    QStringList Unexpected;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(QPointer<QWidget> window);
    void Stalled();

    std::deque<TStep> steps_;
    QHash<QWidget*, QPointer<QWidget>> below_; // the window active before each modal one
    QTimer watchdog_;
};

// The whole text a screen reader gives of a window: the names and values of
// every object below it that is not invisible, one per line.
QString AccessibleTexts(QWidget& window);
QString AccessibleTexts(QAccessibleInterface* root);
// Whether the object's name, or the name of a label it is labelled by, is `name`.
bool NamedOrLabelled(QAccessibleInterface* object, const QString& name);
// The first object below `root` of this role named or labelled `name` (not
// invisible); nullptr when there is none.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role, const QString& name);
QAccessibleInterface* FindAccessible(QWidget& window, QAccessible::Role role, const QString& name);

// Keys to the widget that has the focus (the application's focus widget).
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed into the focus widget.
void Type(const QString& text);
// Tab until the focus widget is an accessible object of this role and name (or label)
// (inside an object named `within`, when given: "Сдвинуть элементы вправо" of "Сдвиг элементов");
// false when a whole round did not find it.
bool TabTo(QAccessible::Role role, const QString& name, const QString& within = QString());
// The focus widget's accessible name.
QString FocusName();
// In the project's open or save form: the name typed into "Имя файла" over
// what it holds, then Enter.
void EnterFileName(const QString& name);
// In a standard file dialog (the report's, the drawing's): the name typed
// into its name field, then Enter.
void EnterStandardFileName(const QString& name);
// Chooses a command of the window's menu bar from the keyboard: Alt, the
// arrows to the menu and the item, Enter. False when the menu or the item is
// not found (or the item is disabled).
bool MenuCommand(QWidget& window, const QString& menu, const QString& item);

} // namespace apptest
