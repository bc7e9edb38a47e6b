#pragma once

#include <QList>
#include <QString>
#include <QWidget>

struct ChipStyle {
    int height = 26;
    int padding = 10;
    int iconSize = 15;
    int gap = 6;           // between the icon and the text
    int spacing = 6;       // between chips, across and down
    int pixelSize = 12;
    int labelWeight = 800;
    int detailWeight = 600;
    qreal backgroundOpacity = 0.10;
};
inline constexpr ChipStyle chipStyle;

// What one chip shows: an icon, a bold label, and a lighter detail after "  ·  ".
struct ChipText {
    QString icon;
    QString label;
    QString detail;
    bool operator==(const ChipText &) const = default;
};

// A fully rounded chip in `accent` at 10 %, its icon in `accent`, its texts painted as plain
// text; a chip wider than its room is cut with an ellipsis.
class Chip : public QWidget {
    Q_OBJECT
public:
    explicit Chip(QWidget *parent = nullptr);
    void setText(const ChipText &text);
    const ChipText &text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChipText _text;
};

// Chips in lines that wrap to the width; its height follows its width, so a list row holding
// it grows by whole lines. Chip widgets are kept and reused when the chips change.
class ChipFlow : public QWidget {
    Q_OBJECT
public:
    explicit ChipFlow(QWidget *parent = nullptr);
    void setChips(const QList<ChipText> &chips);
    QList<Chip *> chips() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the chips for a width (or only measures when `place` is false); the height used.
    int _flow(int width, bool place) const;
    QList<Chip *> _chips;
    int _shown = 0;
};
