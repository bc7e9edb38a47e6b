#include "models/one_line.h"

namespace {

bool isBidiControl(char16_t unit)
{
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
        || (unit >= 0x2066 && unit <= 0x2069);
}

bool isBreak(char16_t unit)
{
    return unit == u'\t' || unit == u'\n' || unit == u'\v' || unit == u'\f' || unit == u'\r' || unit == 0x0085
        || unit == 0x2028 || unit == 0x2029;
}

} // namespace

QString oneLine(const QString &outside)
{
    QString shown;
    shown.reserve(outside.size());
    bool lastWasBreak = false;
    for (const QChar character : outside) {
        const char16_t unit = character.unicode();
        if (isBidiControl(unit))
            continue;
        if (isBreak(unit)) {
            if (!lastWasBreak)
                shown.append(QLatin1Char(' '));
            lastWasBreak = true;
            continue;
        }
        lastWasBreak = false;
        shown.append(character.category() == QChar::Other_Control ? QChar(QChar::ReplacementCharacter) : character);
    }
    return shown;
}
