#pragma once

#include <QByteArray>
#include <QHash>
#include <QPicture>
#include <QSizeF>
#include <QString>

// The shipped icons as recorded painter commands: each drawn once at build time by an SVG
// renderer into a QPicture, played back at any size and pixel ratio, so the program itself
// needs no SVG library on any platform.
struct IconPicture {
    QPicture picture;
    QSizeF viewBox; // the size the picture was recorded at
};
using IconPictures = QHash<QString, IconPicture>;

// The file's bytes: a format tag, then name, view box and picture data for each icon.
QByteArray writeIconPictures(const IconPictures &icons);
// Everything the bytes hold, or nothing when they are not a whole file of this format.
IconPictures readIconPictures(const QByteArray &bytes);
// Draws the icon into the square (0, 0, size, size) of the painter.
void playIconPicture(QPainter &painter, const IconPicture &icon, qreal size);
