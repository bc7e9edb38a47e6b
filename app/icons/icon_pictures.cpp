#include "icons/icon_pictures.h"

#include <QDataStream>
#include <QPainter>

#include <algorithm>

namespace {
constexpr quint32 magic = 0x46454e49; // "FENI"
constexpr quint32 version = 1;
constexpr auto streamVersion = QDataStream::Qt_6_4;
} // namespace

QByteArray writeIconPictures(const IconPictures &icons)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << magic << version << quint32(icons.size());
    // In name order, so the same icons always make the same file.
    QStringList names = icons.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const IconPicture &icon = icons[name];
        out << name << icon.viewBox << QByteArray(icon.picture.data(), icon.picture.size());
    }
    return bytes;
}

IconPictures readIconPictures(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    quint32 tag = 0, format = 0, count = 0;
    in >> tag >> format >> count;
    if (in.status() != QDataStream::Ok || tag != magic || format != version)
        return {};
    IconPictures icons;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        QSizeF viewBox;
        QByteArray data;
        in >> name >> viewBox >> data;
        if (in.status() != QDataStream::Ok || viewBox.isEmpty())
            return {};
        IconPicture icon;
        icon.viewBox = viewBox;
        icon.picture.setData(data.constData(), uint(data.size()));
        icons.insert(name, std::move(icon));
    }
    return in.atEnd() ? icons : IconPictures{};
}

void playIconPicture(QPainter &painter, const IconPicture &icon, qreal size)
{
    painter.save();
    painter.scale(size / icon.viewBox.width(), size / icon.viewBox.height());
    painter.drawPicture(0, 0, icon.picture);
    painter.restore();
}
