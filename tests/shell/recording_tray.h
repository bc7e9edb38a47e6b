#pragma once

#include "tray.h"

#include <QStringList>
#include <memory>

// A notification area that records what the shell asks of it; `accepts` decides whether
// the system would take the icon.
class RecordingTray final : public TrayHost
{
public:
    struct Balloon {
        QString title;
        QString body;
    };
    bool accepts = true;
    bool markup = false;   // whether this system reads balloon bodies as markup
    bool shown = false;
    int adds = 0;
    // Shared, so a test can still read it once the window that owns this tray is gone.
    std::shared_ptr<int> removes = std::make_shared<int>(0);
    QStringList tooltips;  // as added or updated
    QList<Balloon> balloons;

    bool add(const QString &tooltip) override
    {
        ++adds;
        if (!accepts)
            return false;
        shown = true;
        tooltips.append(tooltip);
        return true;
    }
    void remove() override
    {
        ++*removes;
        shown = false;
    }
    void setTooltip(const QString &tooltip) override { tooltips.append(tooltip); }
    void showBalloon(const QString &title, const QString &body) override { balloons.append({title, body}); }
    bool rendersMarkup() const override { return markup; }
};
