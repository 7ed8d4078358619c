#include "app/scheme/SchemeView.h"

#include "model/Project.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtGlobal>

#include <algorithm>
#include <exception>

TSchemeView::TSchemeView(model::TProject& project, QWidget* parent)
    : QAbstractScrollArea(parent)
    , project_(project)
{
    setObjectName(QStringLiteral("ImgView"));
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // The bitmap holds only what is on view: a whole field of thousands of
    // cells would take gigabytes.
    painter_.SetViewport(QRect());
    painter_.OnChanged = [this] { viewport()->update(); };
    project_.OnBeginDragItem = [this](const model::TDrawItem& item) { painter_.BeginDragItem(item); };
    project_.OnBeginDragLink = [this](const model::TDrawItem& item) { painter_.BeginDragLink(item); };
}

TSchemeView::~TSchemeView()
{
    project_.OnBeginDragItem = nullptr;
    project_.OnBeginDragLink = nullptr;
}

void TSchemeView::SetFieldSize(model::TGridPoint extent)
{
    painter_.SetFieldSize(extent);
    UpdateScrollBars();
    FollowScroll();
}

void TSchemeView::DrawScheme()
{
    // Called from the view's own scroll and resize handlers too: nothing may
    // leave them. A drawing that fails keeps what was drawn and is reported.
    try {
        painter_.DrawScheme(project_);
    } catch (const std::exception& e) {
        viewport()->update();
        if (OnDrawError)
            OnDrawError(e);
        else
            qWarning("Scheme drawing failed: %s", e.what());
    }
}

void TSchemeView::UpdateScrollBars()
{
    const QSize field = painter_.FieldSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, field.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, field.height() - view.height()));
}

// The painter's bitmap covers the part on view; the scheme is redrawn there.
void TSchemeView::FollowScroll()
{
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter_.ScrollOffset = { -scroll.x(), -scroll.y() };
    painter_.SetViewport(QRect(scroll, viewport()->size()));
    DrawScheme();
}

void TSchemeView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    const QRect shown = painter_.Viewport();
    const QPoint origin(painter_.ScrollOffset.X, painter_.ScrollOffset.Y);
    p.drawImage(shown.topLeft() + origin, painter_.Bitmap());
    const scheme::TDragLayer& layer = painter_.DragLayer();
    if (layer.Visible) {
        p.setOpacity(layer.MasterAlpha / 255.0);
        p.drawImage(layer.Location, layer.Bitmap);
    }
}

void TSchemeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    FollowScroll();
}

void TSchemeView::scrollContentsBy(int, int)
{
    FollowScroll();
}
