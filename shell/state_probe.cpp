#include "state_probe.h"

#include "shell_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

namespace {

QJsonArray rectOnScreen(const QWidget *widget, qreal ratio)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return {qRound(origin.x() * ratio), qRound(origin.y() * ratio), qRound(widget->width() * ratio),
            qRound(widget->height() * ratio)};
}

QJsonObject widgetState(const QWidget *widget, qreal ratio)
{
    QJsonObject state{{QStringLiteral("object"), widget->objectName()},
                      {QStringLiteral("name"), widget->accessibleName()},
                      {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
                      {QStringLiteral("rect"), rectOnScreen(widget, ratio)},
                      // False while a scrolled area or the window's edge hides it.
                      {QStringLiteral("shown"), !widget->visibleRegion().isEmpty()}};
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        state.insert(QStringLiteral("text"), field->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->isCheckable())
            state.insert(QStringLiteral("checked"), button->isChecked());
        state.insert(QStringLiteral("enabled"), button->isEnabled());
    }
    return state;
}

QJsonObject snapshot(ShellWindow *window)
{
    const qreal ratio = window->devicePixelRatioF();
    QJsonArray widgets;
    // Every top-level widget counts: dialogs and menus are windows of their own.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        const QList<QWidget *> all = top->findChildren<QWidget *>();
        for (QWidget *widget : QList<QWidget *>{top} + all)
            if (widget->isVisible() && (!widget->objectName().isEmpty() || !widget->accessibleName().isEmpty()))
                widgets.append(widgetState(widget, ratio));
    }
    const TaskbarValue &progress = window->taskbar().value();
    return {
        {QStringLiteral("pid"), QCoreApplication::applicationPid()},
        {QStringLiteral("program"), QCoreApplication::applicationFilePath()},
        {QStringLiteral("visible"), window->isVisible()},
        {QStringLiteral("active"), window->isActiveWindow()},
        {QStringLiteral("minimized"), window->isMinimized()},
        {QStringLiteral("maximized"), window->isMaximized()},
        {QStringLiteral("ratio"), ratio},
        {QStringLiteral("geometry"), rectOnScreen(window, ratio)},
        {QStringLiteral("tray"), window->tray().active()},
        {QStringLiteral("tooltip"), window->tray().tooltip()},
        {QStringLiteral("progress"), QJsonObject{{QStringLiteral("state"), int(progress.state())},
                                                 {QStringLiteral("permille"), progress.permille()},
                                                 {QStringLiteral("count"), progress.count()}}},
        {QStringLiteral("widgets"), widgets},
    };
}

} // namespace

void installStateProbe(ShellWindow *window)
{
    const QString path = qEnvironmentVariable("FENU_PROBE_STATE");
    if (path.isEmpty())
        return;
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window, path] {
        // Written whole and renamed, so a reader never sees half a state.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QJsonDocument(snapshot(window)).toJson(QJsonDocument::Compact));
        file.commit();
    });
    timer->start(200);
}
