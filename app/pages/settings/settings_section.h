#pragma once

#include "models/settings.h"

#include <QFrame>
#include <QList>

class Pill;
class PlainLabel;
class QHBoxLayout;
class QVBoxLayout;
class ToneLabel;

struct SettingsRowStyle {
    int labelColumn = 150;   // rows' labels, and hint lines indented to line up with the values
    int padding = 20;
    int spacing = 12;
    int titleGap = 6;
    int trailingGap = 6;
};
inline constexpr SettingsRowStyle settingsRowStyle;

// One card of the settings screen: its title in the large title style, an optional button at the
// right of the title, then its rows one under the other.
class SettingsSection : public QFrame {
    Q_OBJECT
public:
    SettingsSection(const QString &title, QWidget *button = nullptr, QWidget *parent = nullptr);
    QVBoxLayout *rows() const { return _rows; }

private:
    QVBoxLayout *_rows;
};

// A row: the label in the fixed column (muted, bold), the value filling the rest, then the
// trailing controls. The value's line is returned so more (a pill) can follow the value.
QHBoxLayout *addRow(QVBoxLayout *rows, const QString &label, QWidget *value, const QList<QWidget *> &trailing = {});
// A value shown in a row: selectable plain text that wraps.
PlainLabel *valueLabel(const QString &objectName);
// A small muted line indented under the values.
ToneLabel *addHint(QVBoxLayout *rows, const QString &objectName, const QString &text = {});
// A pill brought in line with the text, tone and icon the model gives.
void showPill(Pill *pill, const settings::PillText &text);
