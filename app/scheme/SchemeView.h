#pragma once
// TSchemeView: the scheme page's view (ImgView): shows the project's scheme
// with scroll bars and the translucent drag layer over it. It owns the
// painter, keeps the painter's bitmap to the part of the field on view and
// redraws the scheme when the view is scrolled or resized. The editor takes
// the mouse from viewport() (view coordinates; Painter().ViewToImage gives
// image pixels).

#include "app/scheme/SchemePainter.h"

#include <QAbstractScrollArea>

#include <exception>
#include <functional>

namespace model {
class TProject;
}

class TSchemeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TSchemeView(model::TProject& project, QWidget* parent = nullptr);
    ~TSchemeView() override;

    scheme::TSchemePainter& Painter() { return painter_; }
    model::TProject& Project() { return project_; }

    // The field in cells (TFormMain::SetFieldSize); the scheme is redrawn.
    void SetFieldSize(model::TGridPoint extent);
    // The full redraw of the part on view.
    void DrawScheme();
    // Told when a redraw fails (the main window shows the message); without
    // it the failure goes to Qt's warning log.
    std::function<void(const std::exception&)> OnDrawError;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    void FollowScroll();

    model::TProject& project_;
    scheme::TSchemePainter painter_;
};
