/*
 * Shows a fixed-size box of centred labels over a gradient panel and closes it on a mouse release.
 * The constructor builds the widgets, and Prepare fills most captions at each showing, so they
 * follow the current language. Clicks reach the box by two routes: its own handler, and an event
 * filter on its child widgets. The global FormAbout points to the first instance alive.
 */
#include "app/UFormAbout.h"

#include "app/Localization.h"
#include "controls/drawing/VcCommon.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "platform/Numbers.h"

#include <QEvent>
#include <QMouseEvent>

TFormAbout* FormAbout = nullptr;

namespace {

// The format version written into every project file.
constexpr int ProjectFileVersion = 460;

// Makes one line of the box's single column: 16 + 368 + 16 fills the width of 400, so callers
// choose only the vertical place. Transparency lets the panel's gradient show through.
TVcLabel* MakeLabel(QWidget* parent, const char* name, int top, int height, const QFont& font)
{
    auto* label = new TVcLabel(parent);
    label->SetAutoSize(false);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->SetAlignment(TAlignment::taCenter);
    label->SetWordWrap(true);
    label->SetTransparent(true);
    label->setGeometry(16, top, 368, height);
    return label;
}

} // namespace

QString ProgramVersionText()
{
    // 460 * 0.01 with one decimal gives "4.6"; the last digit is not shown, so 461 would read the
    // same.
    return QString::fromStdString(platform::FormatFixed(ProjectFileVersion * 0.01, 1));
}

TFormAbout::TFormAbout(QWidget* mainWindow)
    : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    // As high as its texts: it once had an empty band at the bottom.
    setFixedSize(400, 232);
    // Created before the labels: they are its siblings, and Qt stacks later siblings on top.
    auto* panel = new TVcPanel(this);
    panel->setGeometry(8, 8, 384, 216);
    panel->SetBorderOuter(TFrameStyleEx::fsLowered);
    panel->SetVisualStyle(TVcVisualStyle::vsGradient);
    productName_ = MakeLabel(this, "ProductName", 24, 36, MakeFont(QStringLiteral("Arial"), -28, true));
    SetFontColor(*productName_, clNavy);
    subtitle_ = MakeLabel(this, "Subtitle", 66, 40, MakeFont(QStringLiteral("Arial"), -13));
    version_ = MakeLabel(this, "Version", 112, 20, MakeFont(QStringLiteral("Arial"), -13, true));
    auto* maker = MakeLabel(this, "Maker", 146, 40, MakeFont(QStringLiteral("Arial"), -12));
    maker->SetCaption(QStringLiteral("ООО «Зельт»\nПрограммы для проектирования электрических сетей"));
    developer_ = MakeLabel(this, "Developer", 196, 20, MakeFont(QStringLiteral("Arial"), -12));
    // Runs after all the children are made; a widget added below this loop would not close the box
    // when clicked.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->installEventFilter(this);
    if (!FormAbout)
        FormAbout = this;
}

TFormAbout::~TFormAbout()
{
    // A second instance must not clear the pointer to the first.
    if (FormAbout == this)
        FormAbout = nullptr;
}

void TFormAbout::Prepare()
{
    productName_->SetCaption(QStringLiteral("Ortamir10"));
    subtitle_->SetCaption(QStringLiteral("Схемы и расчёты сетей 6, 10 (без и с ВДТ), 20 кВ\n"
                                         "на потери напряжения и токи короткого замыкания"));
    version_->SetCaption(
        (IsEnglish() ? QStringLiteral("Version ") : QStringLiteral("Версия ")) + ProgramVersionText());
    // No address or telephone: the box once showed invented ones.
    developer_->SetCaption(
        IsEnglish() ? QStringLiteral("Developer: Zelt Ltd.") : QStringLiteral("Разработчик: ООО «Зельт»"));
}

void TFormAbout::showEvent(QShowEvent* event)
{
    Prepare();
    // Centred only over a visible main window; otherwise the position is left as it is.
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

void TFormAbout::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
    accept();
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        accept();
        // Consumes the release, so it does not travel on to the box and call accept a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
