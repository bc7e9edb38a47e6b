#include "first_frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

QByteArray residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "0";
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0);
    return "0";
}

class Probe final : public QObject
{
public:
    Probe(QWidget *window, QString name) : QObject(window), _window(window), _name(std::move(name)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Opaque children may cover the window itself, so any paint inside it counts.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !_seen && widget && widget->window() == _window
            && (_name.isEmpty() || widget->objectName() == _name)) {
            _seen = true;
            // After the paint event returns the frame is on its way to the screen.
            QTimer::singleShot(0, this, [] {
                std::fputs("first-frame\n", stderr);
                std::fflush(stderr);
            });
            // Memory is read once the view has settled; a profile of start-up alone ends here.
            QTimer::singleShot(qEnvironmentVariableIsSet("FENU_PROBE_QUIT") ? 0 : 800, this, [] {
                std::fprintf(stderr, "rss-kb %s\n", residentKilobytes().constData());
                std::fflush(stderr);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *_window;
    QString _name;   // empty: any widget
    bool _seen = false;
};

} // namespace

void installFirstFrameProbe(QWidget *window)
{
    const QString wanted = qEnvironmentVariable("FENU_PROBE_FIRST_FRAME");
    if (wanted.isEmpty())
        return;
    qApp->installEventFilter(new Probe(window, wanted == QLatin1String("1") ? QString() : wanted));
}
