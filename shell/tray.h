#pragma once

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>

class QMenu;
class QSystemTrayIcon;

// The first `units` UTF-16 units of a text, one fewer when the cut would split a
// surrogate pair.
QString cutUtf16(const QString &text, int units);

// A notice's body as the notification server reads it. Servers that render body markup (the
// freedesktop ones) would turn a file name such as "<a href=…>" into a link: there it is escaped.
QString notificationBody(const QString &text, bool rendersMarkup);

// What puts the icon in the notification area. The program uses the system's; tests use
// a recording one.
class TrayHost : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // False when the system refuses the icon.
    virtual bool add(const QString &tooltip) = 0;
    virtual void remove() = 0;
    virtual void setTooltip(const QString &tooltip) = 0;
    virtual void showBalloon(const QString &title, const QString &body) = 0;
    // Whether the system reads a balloon's body as markup.
    virtual bool rendersMarkup() const = 0;

Q_SIGNALS:
    // A left click on the icon or "Ouvrir Fenu" in its menu.
    void openRequested();
    // A menu command for the application: "downloads" or "quit".
    void commandChosen(const QString &command);
};

// The icon's state as the window channel drives it: added at most once, its tooltip kept
// across a removal, notices only while it shows.
class Tray
{
public:
    static constexpr int kTooltipUnits = 127;
    static constexpr int kTitleUnits = 63;
    static constexpr int kBodyUnits = 255;

    explicit Tray(TrayHost &host) : _host(host) {}
    bool active() const { return _active; }
    QString tooltip() const { return _tooltip; }

    // An icon that the system refuses stays inactive and is not tried again by itself.
    void add();
    void remove();
    void setTooltip(const QString &text);
    void notify(const QString &title, const QString &body);

private:
    TrayHost &_host;
    bool _active = false;
    QString _tooltip;
};

// The system's notification-area icon with its menu.
class SystemTrayHost final : public TrayHost
{
    Q_OBJECT
public:
    explicit SystemTrayHost(QObject *parent = nullptr);
    ~SystemTrayHost() override;
    bool add(const QString &tooltip) override;
    void remove() override;
    void setTooltip(const QString &tooltip) override;
    void showBalloon(const QString &title, const QString &body) override;
    bool rendersMarkup() const override;
    QMenu *menu() const { return _menu; }
    QSystemTrayIcon *icon() const { return _icon; }
    // The balloons handed to the system, for the state probe: how many, and the latest ones'
    // titles and bodies (a few, newest last).
    static constexpr int kBalloonsKept = 8;
    int balloons() const { return _balloons; }
    const QList<QStringList> &latestBalloons() const { return _latest; }

private:
    QMenu *_menu;
    QSystemTrayIcon *_icon;
    int _balloons = 0;
    QList<QStringList> _latest;
};
