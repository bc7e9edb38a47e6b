#pragma once

#include <QWidget>

// A screen of the page area. Pages stay alive side by side while the agent is ready;
// only the selected one is active, and a page may load or poll only while active.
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
        activeChanged(active);
    }

protected:
    virtual void activeChanged(bool active) { Q_UNUSED(active); }

private:
    bool _active = false;
};
