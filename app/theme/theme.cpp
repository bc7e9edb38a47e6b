#include "theme/theme.h"

#include "system/assets.h"
#include "theme/accessibility.h"
#include "theme/color_ref.h"
#include "theme/style.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFontDatabase>
#include <QPalette>
#include <QSettings>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <future>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

bool paletteLooksDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// The desktop's own palette, taken before ours replaces it.
QPalette &systemPalette()
{
    static QPalette palette = QGuiApplication::palette();
    return palette;
}
} // namespace

Theme &Theme::instance()
{
    static Theme *theme = new Theme;
    return *theme;
}

Theme::Theme() : _animation(new QVariantAnimation(this))
{
    qRegisterMetaType<ColorRef>();
    setCurrentFz(Fz::light());
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(changeMs);
    _animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _darkness = _fromDarkness + ((_dark ? 1.0 : 0.0) - _fromDarkness) * v.toReal();
        setCurrentFz(Fz::blend(Fz::light(), Fz::dark(), _darkness));
        Q_EMIT changed();
    });
}

bool Theme::animating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void Theme::setDark(bool dark, bool animate)
{
    const Fz &target = dark ? Fz::dark() : Fz::light();
    if (dark == _dark && (animating() || fz() == target))
        return;
    _dark = dark;
    _animation->stop();
    _fromDarkness = _darkness;
    if (!animate) {
        _darkness = dark ? 1.0 : 0.0;
        setCurrentFz(target);
        Q_EMIT changed();
        return;
    }
    _animation->start();
}

void Theme::followSystem()
{
    const QByteArray forced = qgetenv("FENU_APPEARANCE").trimmed().toLower();
    if (forced == "dark" || forced == "light") {
        _forced = true;
        setDark(forced == "dark", false);
        return;
    }
    if (!_following) {
        _following = true;
        systemPalette();
        if (qApp)
            qApp->installEventFilter(this);
#ifndef Q_OS_WIN
        QDBusConnection::sessionBus().connect(portalService, portalPath, portalInterface,
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(_onPortalSettingChanged(QString, QString, QDBusVariant)));
#endif
    }
    _readSystem();
}

void Theme::_readSystem()
{
#ifdef Q_OS_WIN
    QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        setDark(light.toInt() == 0);
    else
        _fallbackToPalette();
#else
    if (!QDBusConnection::sessionBus().isConnected()) {
        _fallbackToPalette();
        return;
    }
    // Asked without blocking: a desktop without the portal must not stall start-up.
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            _fallbackToPalette();
            return;
        }
        // Read wraps the value in one more variant.
        QVariant value = reply.value().variant();
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        _portalAnswered = true;
        _applyPortalValue(value.toUInt());
    });
#endif
}

void Theme::_onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (_forced || group != appearanceGroup || key != colorSchemeKey)
        return;
    _portalAnswered = true;
    _applyPortalValue(value.variant().toUInt());
}

void Theme::_applyPortalValue(uint scheme)
{
    // 1 prefers dark, 2 prefers light, 0 leaves it to the desktop's palette.
    if (scheme == 1 || scheme == 2)
        setDark(scheme == 1);
    else
        _fallbackToPalette();
}

void Theme::_fallbackToPalette()
{
    setDark(paletteLooksDark(systemPalette()));
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    const bool systemChange = event->type() == QEvent::ThemeChange
#ifdef Q_OS_WIN
                              || (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
#endif
        ;
    // One change reaches every window and widget: read the setting once per burst.
    if (systemChange && !_forced && !_rereadPending) {
#ifndef Q_OS_WIN
        if (_portalAnswered)
            return QObject::eventFilter(watched, event);
#endif
        _rereadPending = true;
        QTimer::singleShot(0, this, [this] {
            _rereadPending = false;
            _readSystem();
        });
    }
    return QObject::eventFilter(watched, event);
}

QPalette paletteFor(const Fz &t)
{
    QPalette p;
    const auto both = [&p](QPalette::ColorRole role, const QColor &c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, c);
    };
    both(QPalette::Window, t.bg);
    both(QPalette::Base, t.card);
    both(QPalette::AlternateBase, t.panel);
    both(QPalette::Button, t.card);
    both(QPalette::Light, t.card);
    both(QPalette::Midlight, t.panel);
    both(QPalette::Mid, t.line);
    both(QPalette::Dark, t.line);
    both(QPalette::Shadow, t.line);
    both(QPalette::WindowText, t.ink);
    both(QPalette::Text, t.ink);
    both(QPalette::ButtonText, t.ink);
    both(QPalette::BrightText, t.onAccent);
    both(QPalette::Highlight, t.accentStrong);
    both(QPalette::HighlightedText, t.onAccent);
    both(QPalette::Link, t.accent);
    both(QPalette::LinkVisited, t.accent);
    both(QPalette::PlaceholderText, t.muted);
    both(QPalette::ToolTipBase, t.ink);
    both(QPalette::ToolTipText, t.bg);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, t.muted);
    return p;
}

namespace {

bool registerFonts()
{
    bool all = true;
    for (const char *file :
         {"Nunito_400Regular.ttf", "Nunito_500Medium.ttf", "Nunito_600SemiBold.ttf", "Nunito_700Bold.ttf",
          "Nunito_800ExtraBold.ttf", "Nunito_900Black.ttf",
          "Fredoka_600SemiBold.ttf", "Fredoka_700Bold.ttf"})
        all &= QFontDatabase::addApplicationFont(assetPath(QStringLiteral("fonts/") + QLatin1String(file))) >= 0;
    return all;
}

// Started at most once; the font database is safe to fill from any thread.
std::shared_future<bool> &fontRegistration()
{
    static std::shared_future<bool> registration;
    return registration;
}

} // namespace

void startLoadingFonts()
{
    if (!fontRegistration().valid())
        fontRegistration() = std::async(std::launch::async, &registerFonts).share();
}

bool loadFonts()
{
    if (!fontRegistration().valid())
        fontRegistration() = std::async(std::launch::deferred, &registerFonts).share();
    return fontRegistration().get();
}

void buildTheme(QApplication &app)
{
    // Waited for later by whoever started it, while the rest of the theme is made.
    if (!fontRegistration().valid())
        loadFonts();
    installAccessibleFactory();
    app.setStyle(new FenuStyle);
    // After the style: setting a style hands menus, message boxes, lists, labels and buttons
    // the platform's own fonts again (Windows names one for each), which the application font
    // set afterwards clears.
    QFont font(QStringLiteral("Nunito"));
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    app.setFont(font);

    Theme &theme = Theme::instance();
    const auto apply = [&app] {
        const QPalette palette = paletteFor(fz());
        app.setPalette(palette);
        QToolTip::setPalette(palette);
    };
    QToolTip::setFont(nunito(12, 600));
    QObject::connect(&theme, &Theme::changed, &app, apply);
    theme.followSystem();
    apply();
}
