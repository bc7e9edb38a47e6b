#include "state_probe.h"

#include "shell_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

namespace {

QJsonArray rectOf(const QRect &rect, qreal ratio)
{
    return {qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
            qRound(rect.height() * ratio)};
}

QJsonArray rectOnScreen(const QWidget *widget, qreal ratio)
{
    return rectOf(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), ratio);
}

// A menu's commands, each with its place on the screen while the menu shows.
QJsonArray menuCommands(const QMenu *menu, qreal ratio)
{
    QJsonArray commands;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        QJsonObject command{{QStringLiteral("text"), action->text()}, {QStringLiteral("enabled"), action->isEnabled()}};
        if (menu->isVisible())
            command.insert(QStringLiteral("rect"),
                           rectOf(menu->actionGeometry(action).translated(menu->mapToGlobal(QPoint(0, 0))), ratio));
        commands.append(command);
    }
    return commands;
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
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        state.insert(QStringLiteral("text"), label->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->isCheckable())
            state.insert(QStringLiteral("checked"), button->isChecked());
        state.insert(QStringLiteral("enabled"), button->isEnabled());
    }
    if (const auto *menu = qobject_cast<const QMenu *>(widget))
        state.insert(QStringLiteral("commands"), menuCommands(menu, ratio));
    return state;
}

// The icon's menu with each command's place while it shows, its balloons as handed to the
// system, and where the system says the icon is (empty when it cannot tell).
QJsonObject trayState(ShellWindow *window, qreal ratio)
{
    auto *host = qobject_cast<SystemTrayHost *>(&window->trayHost());
    if (!host)
        return {};
    QMenu *menu = host->menu();
    QJsonArray balloons;
    for (const QStringList &balloon : host->latestBalloons())
        balloons.append(QJsonArray::fromStringList(balloon));
    return {{QStringLiteral("menu"), menuCommands(menu, ratio)},
            {QStringLiteral("menuShown"), menu->isVisible()},
            // The face the menu's text is drawn in, after the font database's fallbacks.
            {QStringLiteral("menuFont"), QFontInfo(menu->font()).family()},
            {QStringLiteral("iconRect"), rectOf(host->icon()->geometry(), ratio)},
            {QStringLiteral("balloons"), host->balloons()},
            {QStringLiteral("latestBalloons"), balloons}};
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
        {QStringLiteral("trayHost"), trayState(window, ratio)},
        {QStringLiteral("taskbarSent"), QJsonObject::fromVariantMap(window->taskbar().host().sent())},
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
