#pragma once

#include "theme/fz.h"

#include <QLabel>

// Centred wrapped text in a token colour (muted for hints, danger for errors), following theme changes.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    ToneLabel(const QString &text, FzToken tone, QWidget *parent = nullptr);

private:
    void _apply();
    FzToken _tone;
};
