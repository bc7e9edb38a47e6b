#include "tray.h"

#include "theme/fenu_logo.h"

#include <QMenu>
#include <QSystemTrayIcon>

QString cutUtf16(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

QString notificationBody(const QString &text, bool rendersMarkup)
{
    if (!rendersMarkup)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

void Tray::add()
{
    if (_active)
        return;
    if (_tooltip.isEmpty())
        _tooltip = QStringLiteral("Fenu");
    _active = _host.add(_tooltip);
}

void Tray::remove()
{
    if (!_active)
        return;
    _host.remove();
    _active = false;
}

void Tray::setTooltip(const QString &text)
{
    _tooltip = cutUtf16(text, kTooltipUnits);
    if (_active)
        _host.setTooltip(_tooltip);
}

void Tray::notify(const QString &title, const QString &body)
{
    if (_active)
        // Cut before escaping: an entity cut in half would show as text.
        _host.showBalloon(cutUtf16(title, kTitleUnits), notificationBody(cutUtf16(body, kBodyUnits), _host.rendersMarkup()));
}

SystemTrayHost::SystemTrayHost(QObject *parent)
    : TrayHost(parent), _menu(new QMenu), _icon(new QSystemTrayIcon(this))
{
    QAction *open = _menu->addAction(QStringLiteral("Ouvrir Fenu"), this, &TrayHost::openRequested);
    _menu->setDefaultAction(open);
    _menu->addAction(QStringLiteral("Ouvrir le dossier de réception"), this,
                     [this] { Q_EMIT commandChosen(QStringLiteral("downloads")); });
    _menu->addSeparator();
    _menu->addAction(QStringLiteral("Quitter Fenu"), this, [this] { Q_EMIT commandChosen(QStringLiteral("quit")); });

    _icon->setIcon(FenuLogo::icon());
    _icon->setContextMenu(_menu);
    connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT openRequested();
    });
}

SystemTrayHost::~SystemTrayHost()
{
    delete _icon;
    delete _menu;
}

bool SystemTrayHost::add(const QString &tooltip)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    _icon->setToolTip(tooltip);
    _icon->show();
    return _icon->isVisible();
}

void SystemTrayHost::remove() { _icon->hide(); }

void SystemTrayHost::setTooltip(const QString &tooltip) { _icon->setToolTip(tooltip); }

bool SystemTrayHost::rendersMarkup() const
{
    // Windows and macOS show the text as it is; the freedesktop servers take body markup.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return false;
#else
    return true;
#endif
}

void SystemTrayHost::showBalloon(const QString &title, const QString &body)
{
    _icon->showMessage(title, body, _icon->icon());
    ++_balloons;
    _latest.append({title, body});
    if (_latest.size() > kBalloonsKept)
        _latest.removeFirst();
}
