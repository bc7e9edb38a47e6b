#pragma once

#include "models/quick_switch.h"
#include "system/allocator.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <vector>

// A screen of the page area. A page is built when first shown, then stays alive beside the
// others while the agent is ready; only the selected one is active, and a page may load or poll
// only while active.
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr) : QWidget(parent) {}
    bool isActive() const { return _active; }
    void setActive(bool active)
    {
        if (_active == active)
            return;
        _active = active;
        if (_release) {
            if (active)
                _release->stop();
            else
                _release->start();
        }
        activeChanged(active);
    }

    // Loads again what the page shows (F5); a page with nothing to load does nothing.
    virtual void reload() {}
    // What of the page the quick switcher may open by name, and opening one of them by its id.
    virtual std::vector<SwitchItem> switchItems() const { return {}; }
    virtual void showItem(const QString &id) { Q_UNUSED(id); }

    // A page holding long lists lets them go once it has not been shown for this long: its
    // `release()` runs then, and the page loads again when next shown, as it does anyway.
    void releaseWhenHiddenFor(std::chrono::milliseconds after)
    {
        if (!_release) {
            _release = new QTimer(this);
            _release->setSingleShot(true);
            connect(_release, &QTimer::timeout, this, [this] {
                if (_active)
                    return;
                release();
                releaseFreedMemorySoon();
            });
        }
        _release->setInterval(after);
    }

protected:
    virtual void activeChanged(bool active) { Q_UNUSED(active); }
    virtual void release() {}

private:
    bool _active = false;
    QTimer *_release = nullptr;
};
