#pragma once

#include "theme/fz.h"

#include <QObject>

class QApplication;
class QDBusVariant;
class QVariantAnimation;

// The one theme: follows the system's light or dark setting and moves every token together.
class Theme : public QObject {
    Q_OBJECT
public:
    static Theme &instance();

    bool isDark() const { return _dark; }
    // Where the current tokens stand between the light (0) and the dark (1) set.
    qreal darkness() const { return _darkness; }
    // Tokens move together over 200 ms (or at once without animation).
    void setDark(bool dark, bool animate = true);
    // Follows the desktop setting from now on; FENU_APPEARANCE=light|dark forces one.
    void followSystem();
    bool animating() const;

    static constexpr int changeMs = 200;

Q_SIGNALS:
    // Every painted widget repaints on it; emitted at each step of a change.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void _onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    Theme();
    void _readSystem();
    void _applyPortalValue(uint scheme);
    void _fallbackToPalette();

    bool _dark = false;
    bool _following = false;
    bool _portalAnswered = false;
    bool _forced = false;
    bool _rereadPending = false;
    qreal _darkness = 0.0;
    qreal _fromDarkness = 0.0;
    QVariantAnimation *_animation;
};

// Loads the fonts, installs the proxy style and the palette of the current tokens, keeps them
// in line with Theme::changed and follows the system setting. Once startLoadingFonts() has run,
// the fonts are left to it: the caller waits with loadFonts() before making any widget.
void buildTheme(QApplication &app);
// The palette that standard widgets take from the tokens.
class QPalette;
QPalette paletteFor(const Fz &tokens);
// Registers the shipped Nunito and Fredoka fonts once, waiting for a registration already under
// way; true when all loaded.
bool loadFonts();
// Starts the registration on a worker, so start-up can go on meanwhile; needs the application.
// Text measured or drawn before loadFonts() returns is in a fallback face.
void startLoadingFonts();
