#pragma once

#include <QFont>

// The type scale of the client, sizes in logical pixels.
enum class TextStyle {
    DisplayLarge, DisplayMedium, DisplaySmall,
    HeadlineLarge, HeadlineMedium, HeadlineSmall,
    TitleLarge, TitleMedium, TitleSmall,
    BodyLarge, BodyMedium, BodySmall,
    LabelLarge, LabelMedium, LabelSmall,
};

QFont textFont(TextStyle style);
// A "Nunito" font of the given pixel size and weight (400 to 900), for component labels.
QFont nunito(int pixelSize, int weight);
QFont fredoka(int pixelSize, int weight);
