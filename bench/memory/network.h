#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The answers of an administrator's agent on a big network: 10 000 members and 50 000 audit
// lines, 5 000 friends and a group of 5 000, 10 000 shares from others, 2 000 own shares and
// 5 000 transfers. Made the same way on every run.
struct Answer {
    QByteArray method;
    QString path;
    QByteArray body;
};
QList<Answer> bigNetwork();
