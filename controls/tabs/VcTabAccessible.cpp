// What the tab control tells a screen reader: a page tab list whose first
// children are its tabs (one page tab each, named by its caption, the current
// one selected, pressed to make it current), followed by its child controls.
#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcTabs.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace {

// Describes a tab by its position, not its identity: after tabs are moved or inserted, the same
// element reports whatever tab now stands at index_. Nothing about the tab is stored, so every
// query reads the control afresh.
class TVcPageTabAccessible : public TVcAccessibleElement, public QAccessibleActionInterface {
public:
    TVcPageTabAccessible(TVcCustomTabControl* control, int index)
        : TVcAccessibleElement(control)
        , control_(control)
        , index_(index)
    {
    }

    // False once the control is destroyed, which clears the QPointer, or once tabs were removed
    // and index_ is past the end. A screen reader may hold an element that long, so the methods
    // that read the tab check this first.
    bool isValid() const override { return control_ && index_ < control_->Tabs().Count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const TVcTabData* tab = control_->Tabs().Items(index_);
        switch (t) {
        case QAccessible::Name:
            return StripAccelChars(tab->Caption);
        case QAccessible::Description:
            return tab->Hint;
        default:
            return QString();
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const TVcTabData* tab = control_->Tabs().Items(index_);
        s.selectable = true;
        s.focusable = true;
        s.selected = index_ == control_->GetTabIndex();
        // A tab is no widget and can't hold keyboard focus itself, so the current tab reports
        // focus while the control has it.
        s.focused = s.selected && control_->hasFocus();
        s.disabled = !tab->Enabled || !control_->isEnabled();
        s.invisible = !tab->Visible;
        s.offscreen = !control_->IsTabShown(index_);
        return s;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = control_->TabRect(index_);
        return r.isEmpty() ? QRect() : ScreenRect(r);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast comes before the conversion to void* because the action interface is a second
        // base with its own address; a plain this would give the caller a wrong pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            control_->Guarded([this] { control_->ClickTab(index_); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TVcCustomTabControl> control_;
    int index_;
};

class TVcTabControlAccessible : public QAccessibleWidget {
public:
    explicit TVcTabControlAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::PageTabList)
    {
    }
    ~TVcTabControlAccessible() override
    {
        for (const auto& [index, id] : tabs_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Tabs take the first numbers, hidden ones included, and child widgets follow. With 3 tabs and
    // 2 child widgets the count is 5, and child(3) asks the base class for its child 0.
    int childCount() const override { return TabCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < TabCount())
            return Tab(index);
        return QAccessibleWidget::child(index - TabCount());
    }

    // Compares with the registered tab elements first; one left over from a removed tab gives -1.
    // Otherwise the base class looks among the widgets and its answer moves up by the tab count:
    // widget 1 behind 3 tabs is 4.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : tabs_)
            if (QAccessible::accessibleInterface(id) == child)
                return index < TabCount() ? index : -1;
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : TabCount() + widgetIndex;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = Control()->mapFromGlobal(QPoint(x, y));
        const int tab = Control()->TabAtPos(local);
        if (tab >= 0)
            return Tab(tab);
        return QAccessibleWidget::childAt(x, y);
    }

    QString text(QAccessible::Text t) const override
    {
        // Without a name of its own the list is named by its current tab.
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            const int current = Control()->GetTabIndex();
            if (current >= 0 && current < TabCount())
                text = StripAccelChars(Control()->Tabs().Items(current)->Caption);
        }
        return text;
    }

private:
    TVcCustomTabControl* Control() const { return static_cast<TVcCustomTabControl*>(widget()); }
    int TabCount() const { return Control()->Tabs().Count(); }

    // Creates the element on first request and registers it once. Later calls return the same
    // object through its id, which indexOfChild needs for its comparison. Entries stay when tabs
    // are removed, so an element becomes valid again if the count grows back past its index.
    QAccessibleInterface* Tab(int index) const
    {
        const auto it = tabs_.find(index);
        if (it != tabs_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* tab = new TVcPageTabAccessible(Control(), index);
        tabs_[index] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }

    mutable std::map<int, QAccessible::Id> tabs_;
};

} // namespace

VC_ACCESSIBLE(TVcCustomTabControl, TVcTabControlAccessible);

void NotifyAccessibleTabSelected(TVcCustomTabControl* control, int index)
{
    if (!QAccessible::isActive() || index < 0)
        return;
    QAccessibleEvent selection(control, QAccessible::Selection);
    // Tabs come first among the children, so the tab index is also the child number.
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
}
