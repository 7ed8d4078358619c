/*
 * Watches the application's events through one filter and shifts dialogs and tool windows back
 * onto a screen as they are shown. The filter calls FitOnScreen, which picks the screen by the
 * frame's top-left corner and moves the window only if needed. The application object must exist
 * before KeepDialogsOnScreen is called.
 */
#include "app/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// The screen whose area holds the point, else the one nearest to it.
QScreen* ScreenOf(QPoint point)
{
    QScreen* nearest = nullptr;
    long long best = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Zero inside the screen's span, else the distance to its edge: with right() at 1919, x =
        // 1930 gives 11.
        const long long dx = point.x() < g.left() ? g.left() - point.x()
            : point.x() > g.right()               ? point.x() - g.right()
                                                  : 0;
        const long long dy = point.y() < g.top() ? g.top() - point.y()
            : point.y() > g.bottom()             ? point.y() - g.bottom()
                                                 : 0;
        // Squared distances are enough to compare. On a tie the earlier screen stays, and with no
        // screens the result is null.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

class TScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show comes before the window is mapped: the move is not seen.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet))
                FitOnScreen(*widget);
        }
        // False lets the event go on to the window.
        return false;
    }
};

} // namespace

void FitOnScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QScreen* screen = ScreenOf(frame.topLeft());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // For an area of 0 to 1919 and a frame 400 wide, the largest left is 1520, so 1700 becomes
    // 1520. A frame 2000 wide would give -80; std::max lifts that to 0, since std::clamp requires
    // its low bound not to exceed the high one.
    const QPoint at(
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window.move(at);
}

void KeepDialogsOnScreen()
{
    // The application owns the filter; QPointer turns null when it is deleted, so no dangling
    // pointer is reused.
    static QPointer<TScreenFit> fit;
    if (!fit)
        fit = new TScreenFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(fit);
}
