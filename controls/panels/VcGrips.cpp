#include "controls/panels/VcGrips.h"

#include "controls/drawing/VcAccessibility.h"

#include <QAccessibleWidget>

namespace {

class TVcSizeGripAccessible : public QAccessibleWidget {
public:
    explicit TVcSizeGripAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Размер окна");
        return QAccessibleWidget::text(t);
    }
};

// The handle's value is the size of the pane before it, as a screen reader
// reads the position of a separator that can be moved.
class TVcSplitterHandleAccessible : public QAccessibleWidget {
public:
    explicit TVcSplitterHandleAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Separator)
    {
    }
    QSplitterHandle* Handle() const { return static_cast<QSplitterHandle*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QSplitter* splitter = Handle()->splitter();
            return splitter && !splitter->accessibleName().isEmpty() ? splitter->accessibleName()
                                                                     : QStringLiteral("Разделитель");
        }
        if (t == QAccessible::Value) {
            const QSplitter* splitter = Handle()->splitter();
            if (!splitter)
                return QString();
            const int index = splitter->indexOf(Handle());
            const QList<int> sizes = splitter->sizes();
            return index > 0 && index <= sizes.size() ? QString::number(sizes[index - 1]) : QString();
        }
        return QAccessibleWidget::text(t);
    }
};

} // namespace

VC_ACCESSIBLE(TVcSizeGrip, TVcSizeGripAccessible);
VC_ACCESSIBLE(TVcSplitterHandle, TVcSplitterHandleAccessible);
// Qt's own grips and handles (the standard file dialogs of the report and the
// drawing hold them) reached the bus with the role "unknown" and no name.
[[maybe_unused]] static const bool vcAccessibleQSizeGrip
    = RegisterVcAccessible("QSizeGrip", &CreateVcAccessible<TVcSizeGripAccessible>);
[[maybe_unused]] static const bool vcAccessibleQSplitterHandle
    = RegisterVcAccessible("QSplitterHandle", &CreateVcAccessible<TVcSplitterHandleAccessible>);

QSplitterHandle* TVcPaneSplitter::createHandle()
{
    return new TVcSplitterHandle(orientation(), this);
}
