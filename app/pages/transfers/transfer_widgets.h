#pragma once

#include "theme/color_ref.h"

#include <QList>
#include <QScrollArea>
#include <QWidget>

// A rounded progress bar on `line`: either a value or, while a transfer has not started
// to carry data, a segment that slides. The slide reads one shared clock, so the page can
// drive every moving bar with a single timer and only repaint the visible ones.
class TransferBar : public QWidget {
    Q_OBJECT
public:
    explicit TransferBar(int height, QWidget *parent = nullptr);
    void setValue(qreal value);
    void setMoving(bool moving);
    void setColor(FzToken color);
    qreal value() const { return _value; }
    bool isMoving() const { return _moving; }
    FzToken color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal _value = 0;
    bool _moving = false;
    FzToken _color = &Fz::accent;
};

// The 38-unit square that tells a download (accent) from a send (ok), and a folder from a file.
class TransferIcon : public QWidget {
    Q_OBJECT
public:
    explicit TransferIcon(QWidget *parent = nullptr);
    void set(const QString &icon, FzToken color);
    QString icon() const { return _icon; }
    FzToken color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    FzToken _color = &Fz::accent;
};

// A transparent vertical scroller as tall as its content, up to a limit.
class CappedScroll : public QScrollArea {
    Q_OBJECT
public:
    CappedScroll(int maxHeight, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int _maxHeight;
};

// A column of cards placed one under the other, as tall as they are. Unlike a box layout it
// moves only the cards whose place changed, so a card that changes inside leaves the others alone.
class CardColumn : public QWidget {
    Q_OBJECT
public:
    CardColumn(int gap, QScrollArea *area);
    // The cards in the order shown; they must be children of the column.
    void setCards(const QList<QWidget *> &cards);
    const QList<QWidget *> &cards() const { return _cards; }

    QSize sizeHint() const override { return {0, _height}; }
    QSize minimumSizeHint() const override { return {0, _height}; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();

    int _gap;
    QScrollArea *_area;
    QList<QWidget *> _cards;
    int _height = 0;
};
