#include "theme/accessibility.h"

#include "theme/components/lazy_list_viewport.h"
#include "theme/hover_row.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QScrollBar>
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

// A scroll area's children are its viewport and the scroll bars and corner on show. Qt's own
// interface indexes that list unchecked, and the bridge passes on whatever index a screen reader
// asks for: once a scroll bar hides, a reader holding the old count read past the list's end.
class ScrollAreaAccessible : public QAccessibleWidget
{
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area) : QAccessibleWidget(area, QAccessible::Client) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList kids = children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(children().indexOf(qobject_cast<QWidget *>(child->object())));
    }
    // Qt's search goes through child(), so it stays within the list too.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return widget() && area()->isVisible() ? QAccessibleWidget::childAt(x, y) : nullptr;
    }

private:
    QAbstractScrollArea *area() const { return static_cast<QAbstractScrollArea *>(widget()); }
    QWidgetList children() const
    {
        QWidgetList kids;
        if (!widget())
            return kids;
        if (QWidget *viewport = area()->viewport())
            kids.append(viewport);
        // A bar sits in a container of Qt's that also holds the widgets added beside it.
        for (QScrollBar *bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                kids.append(bar->parentWidget());
        }
        if (QWidget *corner = area()->cornerWidget(); corner && corner->isVisible())
            kids.append(corner);
        return kids;
    }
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
    // Reached only by areas Qt has no richer interface for (text editors and item views are
    // matched by their own class names before the search climbs to these).
    if (className == QLatin1String("QScrollArea") || className == QLatin1String("QAbstractScrollArea"))
        return new ScrollAreaAccessible(static_cast<QAbstractScrollArea *>(widget));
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
