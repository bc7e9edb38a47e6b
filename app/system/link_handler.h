#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

// The desktop's handler for "fenu:" links on Windows: the user's URL protocol key, written and
// removed by the "reg" tool, the same way as the autostart value. (Linux desktops read the
// MimeType of the installed desktop entry instead.) The program gets the link as one quoted
// argument, which it reads as outside input.
class LinkHandler
{
public:
    // program: the program the links start (this one by default).
    explicit LinkHandler(QString program = {});

    // True when every "reg" run succeeded. On, the key is written only when "reg query" reads
    // another command than this program's.
    QCoro::Task<bool> set(bool on) const;

    // Whether what "reg query" wrote names this command as the key's value.
    static bool holdsCommand(const QByteArray &queryOutput, const QString &command);
    static QString command(const QString &program);

    // The "reg" argument lists, one element per argument: adding takes several runs.
    static QList<QStringList> addArguments(const QString &program);
    static QStringList queryArguments();
    static QStringList deleteArguments();

private:
    QString _program;
};
