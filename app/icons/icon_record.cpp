// Build tool: records every SVG icon of a folder into one file of painter commands
// (icon_pictures.h), with the SVG renderer of the machine that builds.
//   icon_record SVG_FOLDER OUTPUT
#include "icons/icon_pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_record SVG_FOLDER OUTPUT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    IconPictures icons;
    for (const QString &file : folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        QSvgRenderer renderer(folder.filePath(file));
        if (!renderer.isValid()) {
            std::fprintf(stderr, "icon_record: %s is not a valid SVG file\n", qPrintable(file));
            return 1;
        }
        IconPicture icon;
        icon.viewBox = renderer.viewBoxF().size();
        {
            QPainter painter(&icon.picture);
            renderer.render(&painter, QRectF(QPointF(0, 0), icon.viewBox));
        }
        icons.insert(file.chopped(4), std::move(icon));
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (icons.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(writeIconPictures(icons)) < 0 || !out.commit()) {
        std::fprintf(stderr, "icon_record: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
