#pragma once

#include "theme/color_ref.h"

#include <QList>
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
