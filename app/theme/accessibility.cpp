#include "theme/accessibility.h"

#include "theme/components/lazy_list_viewport.h"
#include "theme/hover_row.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
// A row is a button only while it has something to do when pressed; otherwise it is a group
// of the texts and controls it holds, and screen readers must not offer to press it (its focus
// policy, which the tap action sets, already says whether it takes the keyboard).
class HoverRowAccessible : public QAccessibleWidget
{
public:
    explicit HoverRowAccessible(HoverRow *row) : QAccessibleWidget(row, QAccessible::Grouping) {}

    QAccessible::Role role() const override
    {
        // A row of a list is read as an item of it, with its place and the list's length.
        if (qobject_cast<LazyListViewport *>(row()->parentWidget()))
            return QAccessible::ListItem;
        return tappable() ? QAccessible::Button : QAccessible::Grouping;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (tappable())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && tappable())
            row()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    HoverRow *row() const { return static_cast<HoverRow *>(widget()); }
    bool tappable() const { return row()->hasTapAction() && row()->isEnabled(); }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("LazyListViewport"))
        return lazyListAccessible(static_cast<LazyListViewport *>(widget));
    if (className == QLatin1String("HoverRow"))
        return new HoverRowAccessible(static_cast<HoverRow *>(widget));
    if (className == QLatin1String("Spinner"))
        return new QAccessibleWidget(widget, QAccessible::ProgressBar);
    if (className == QLatin1String("Pill") || className == QLatin1String("SectionTitle")
        || className == QLatin1String("GsMark") || className == QLatin1String("ElidedText")
        || className == QLatin1String("Chip"))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    if (className == QLatin1String("Lu") || className == QLatin1String("Avatar") || className == QLatin1String("FenuLogo"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // A plain frame only draws a box around its content (a card, a band). Qt reads it as a
    // window's frame, and Orca takes what is inside for another window, not active: silence.
    if (className == QLatin1String("QFrame"))
        return new QAccessibleWidget(widget, widget->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Grouping);
    // The stack of pages holds them, nothing more: « layered pane » at each page said nothing.
    if (className == QLatin1String("QStackedWidget"))
        return new QAccessibleWidget(widget, QAccessible::Client);
    return nullptr;
}
} // namespace

void installAccessibleFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}
