/*
 * Shows a small non-modal window with one text over the main window while long work runs, and
 * closes it when the scope object ends. The first window built registers itself in FormWait,
 * through which the scope objects reach it.
 */
#include "app/UWaitDlg.h"

#include "app/Localization.h"
#include "controls/drawing/VcCommon.h"
#include "controls/panels/VcPanels.h"

#include <QApplication>
#include <QVBoxLayout>

TFormWait* FormWait = nullptr;

TFormWait::TFormWait(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormWait"));
    setWindowTitle(QStringLiteral("Ждите..."));
    setModal(false);
    setFixedSize(223, 49);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new TVcPanel(this);
    panel_->setObjectName(QStringLiteral("Panel"));
    panel_->SetColor(clInfoBk);
    panel_->setFont(MakeFont(QStringLiteral("Arial"), -13, true));
    layout->addWidget(panel_);
    if (!FormWait)
        FormWait = this;
}

TFormWait::~TFormWait()
{
    // A second window's end leaves the registered one reachable.
    if (FormWait == this)
        FormWait = nullptr;
}

void TFormWait::ShowText(const QString& text)
{
    panel_->SetCaption(text);
    QApplication::processEvents();
    show();
    raise();
    // Work that follows in this thread would hold up painting, so pending events are handled here;
    // queued input can run other code before this returns.
    QApplication::processEvents();
}

void TFormWait::showEvent(QShowEvent* event)
{
    setWindowTitle(GetLocalText(QStringLiteral("Wait")));
    if (QWidget* main = parentWidget()) {
        const QRect area = main->frameGeometry();
        // At 223 by 49 the offset is (111, 24).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

TWaitBoxScope::TWaitBoxScope(const QString& text)
{
    SetText(text);
}

TWaitBoxScope::~TWaitBoxScope()
{
    if (FormWait)
        FormWait->close();
}

void TWaitBoxScope::SetText(const QString& text)
{
    if (FormWait)
        FormWait->ShowText(text);
}
