#include "theme/menu_text.h"

#include "models/one_line.h"

QString menuText(const QString &words)
{
    QString out = oneLine(words);
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
