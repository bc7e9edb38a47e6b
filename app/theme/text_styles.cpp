/*
 * Turns a named text style into a ready QFont. textFont() looks the style up in a fixed table of
 * size, weight and family, then goes through nunito() or fredoka(), which both end in makeFont()
 * so the fonts share the same pixel sizing and hinting.
 */
#include "theme/text_styles.h"

namespace {
QFont makeFont(const QString &family, int pixelSize, int weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct ScaleEntry {
    int pixelSize;
    int weight;
    // Picks the family: HeadlineMedium gives {28, 600, true}, so textFont() returns fredoka(28,
    // 600).
    bool fredoka;
};

ScaleEntry entryOf(TextStyle style)
{
    switch (style) {
    case TextStyle::DisplayLarge: return {57, 400, false};
    case TextStyle::DisplayMedium: return {45, 400, false};
    case TextStyle::DisplaySmall: return {36, 400, false};
    case TextStyle::HeadlineLarge: return {32, 400, false};
    case TextStyle::HeadlineMedium: return {28, 600, true};
    case TextStyle::HeadlineSmall: return {24, 600, true};
    case TextStyle::TitleLarge: return {22, 600, true};
    case TextStyle::TitleMedium: return {16, 700, false};
    case TextStyle::TitleSmall: return {14, 500, false};
    case TextStyle::BodyLarge: return {16, 400, false};
    case TextStyle::BodyMedium: return {14, 400, false};
    case TextStyle::BodySmall: return {12, 400, false};
    case TextStyle::LabelLarge: return {14, 500, false};
    case TextStyle::LabelMedium: return {12, 500, false};
    case TextStyle::LabelSmall: return {11, 500, false};
    }
    // Reached when the value matches no enumerator, for instance after a cast; it gives the same
    // entry as BodyMedium.
    return {14, 400, false};
}
} // namespace

QFont nunito(int pixelSize, int weight)
{
    return makeFont(QStringLiteral("Nunito"), pixelSize, weight);
}

QFont fredoka(int pixelSize, int weight)
{
    return makeFont(QStringLiteral("Fredoka"), pixelSize, weight);
}

QFont textFont(TextStyle style)
{
    const ScaleEntry entry = entryOf(style);
    return entry.fredoka ? fredoka(entry.pixelSize, entry.weight) : nunito(entry.pixelSize, entry.weight);
}
