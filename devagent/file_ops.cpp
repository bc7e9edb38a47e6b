/*
 * File steps for transfers that write into a part file beside the destination: choosing a free
 * name, copying piece by piece and hashing.
 */
#include "file_ops.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString uniquePath(const QString &dir, const QString &name)
{
    QString candidate = dir + u'/' + name;
    const QFileInfo fi(name);
    const QString base = fi.completeBaseName().isEmpty() ? name : fi.completeBaseName();
    // The number goes before the last suffix: "a.tar.gz" becomes "a.tar (2).gz". A name like
    // ".profile" has no base, so it is kept whole and becomes ".profile (2)".
    const QString ext = fi.suffix().isEmpty() || fi.completeBaseName().isEmpty() ? QString() : u'.' + fi.suffix();
    // A name is also taken while its part file exists, so two running transfers do not share one.
    for (int i = 2; QFileInfo::exists(candidate) || QFileInfo::exists(partPath(candidate)); ++i)
        candidate = dir + u'/' + base + QStringLiteral(" (%1)").arg(i) + ext;
    return candidate;
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

qint64 copyChunk(const QString &source, const QString &part, qint64 offset, qint64 budget)
{
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly) || !src.seek(offset))
        return -1;
    QDir().mkpath(QFileInfo(part).absolutePath());
    QFile dst(part);
    // Later chunks use ReadWrite because WriteOnly alone would empty the file.
    if (!dst.open(offset == 0 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadWrite))
        return -1;
    // Bytes left beyond the offset are cut off: a part of 500 bytes resumed at 300 shrinks to 300.
    if (dst.size() != offset && !dst.resize(offset))
        return -1;
    dst.seek(offset);
    const QByteArray data = src.read(qMax<qint64>(0, budget));
    if (!data.isEmpty() && dst.write(data) != data.size())
        return -1;
    return data.size();
}

QString partPath(const QString &dest) { return dest + QStringLiteral(".fenu-part"); }
