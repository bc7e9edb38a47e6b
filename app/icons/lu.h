#pragma once

#include "theme/color_ref.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

// A named icon of the shipped set, tinted with one colour. "dot" is a filled circle;
// no name keeps an empty square so rows stay aligned.
class Lu : public QWidget {
    Q_OBJECT
public:
    // A size of 0 takes the ambient icon size, else 24.
    explicit Lu(const QString &name = {}, int size = 24, QWidget *parent = nullptr);

    QString name() const { return _name; }
    void setName(const QString &name);
    int iconSize() const;
    void setIconSize(int size);
    // Without a colour the icon takes the ambient text colour of its palette.
    void setColor(const ColorRef &color);
    void clearColor();
    // Multiplies the colour's opacity (e.g. 0.3 for a disabled look).
    void setOpacity(qreal opacity);
    QColor effectiveColor() const;

    QSize sizeHint() const override { return {iconSize(), iconSize()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    int _size; // 0: ambient
    ColorRef _color;
    qreal _opacity = 1.0;
};

// Ambient icon settings for every Lu inside scope that has none of its own (like a theme's icon
// settings for one subtree): colour, size and an opacity that multiplies the colour's.
void setAmbientIconColor(QWidget *scope, const ColorRef &color);
void setAmbientIconSize(QWidget *scope, int size);
void setAmbientIconOpacity(QWidget *scope, qreal opacity);

// The icon drawn at size by size (logical pixels) in one colour; cached.
QPixmap luPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);
// The icon as a QIcon (menus, actions, item views), drawn at whatever size is asked in the
// colour resolved at that moment, so it follows theme changes; disabled it is `muted` at 50 %.
QIcon luIcon(const QString &name, const ColorRef &color = &Fz::ink);
// Parses every shipped icon on a thread of its own, so the first painting of each only draws it.
// Optional: an icon not parsed yet is parsed when first drawn, as without it.
// waitForIconsParsed waits until that thread has finished (false on a timeout).
void startParsingIcons();
bool waitForIconsParsed(int timeoutMs);
// Whether the icon file of the name is shipped ("dot" and no name count as present).
bool luExists(const QString &name);
