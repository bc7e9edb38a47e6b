#include "theme/menu_text.h"

QString menuText(const QString &words)
{
    QString out = words;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
