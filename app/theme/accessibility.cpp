#include "theme/accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("Spinner"))
        return new QAccessibleWidget(widget, QAccessible::ProgressBar);
    if (className == QLatin1String("Pill") || className == QLatin1String("SectionTitle")
        || className == QLatin1String("GsMark") || className == QLatin1String("ElidedText"))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    if (className == QLatin1String("Lu") || className == QLatin1String("Avatar") || className == QLatin1String("FenuLogo"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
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
