#pragma once

#include <QByteArray>
#include <QString>

// A reduced picture (at most 256 px a side) of an image file; empty when it is not one.
QByteArray thumbnail(const QString &file, QByteArray *contentType);
