#include "start_up.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>

#include <cstdio>

DataLocation decideDataLocation(const QString &fenuHome, const QString &programDir)
{
    if (!fenuHome.isEmpty())
        return {fenuHome, false};
    const QString data = QDir::toNativeSeparators(programDir + QStringLiteral("/data"));
    if (!programDir.isEmpty() && QFileInfo(data).isDir())
        return {data, true};
    return {};
}

void announceDataLocation(const DataLocation &location)
{
    if (!location.portable)
        return;
    qputenv("FENU_HOME", location.path.toUtf8());
    qputenv("FENU_PORTABLE", "1");
}

quint64 fnv1a64(const QString &text)
{
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](quint8 byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (const QChar unit : text) {
        mix(quint8(unit.unicode() & 0xff));
        mix(quint8(unit.unicode() >> 8));
    }
    return hash;
}

QString instanceKey(const QString &location)
{
    return QStringLiteral("FenuApp-") + QString::number(fnv1a64(location));
}

bool startsHidden(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' ')).contains(QLatin1String("--hidden"));
}

namespace {

constexpr char kBufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
bool rasterAsked = false;
QtMessageHandler previousHandler = nullptr;

#ifdef Q_OS_LINUX
// The platform says that "none" is no integration it knows, which is what was meant.
void quietAboutNoIntegration(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.qpa.wayland") == 0
        && message.contains(QLatin1String("client buffer integration")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
#endif

} // namespace

void preferRasterWayland()
{
#ifdef Q_OS_LINUX
    if (rasterAsked || !qEnvironmentVariableIsEmpty(kBufferIntegration))
        return;
    qputenv(kBufferIntegration, "none");
    rasterAsked = true;
    previousHandler = qInstallMessageHandler(quietAboutNoIntegration);
#endif
}

void settleRasterWayland()
{
    if (!rasterAsked)
        return;
    rasterAsked = false;
    // The first question about OpenGL is when the platform reads the setting.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QOpenGLContext::supportsThreadedOpenGL();
    qunsetenv(kBufferIntegration);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}
