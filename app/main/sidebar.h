#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class ElidedText;
class Lu;
class NavItem;
class QVBoxLayout;
struct ScreenSpec;

struct SidebarStyle {
    int width = 236;
    int top = 42 + 14;     // below the title bar that lies over the window's top
    int sideMargin = 12;
    int bottomMargin = 16;
    int footerPixelSize = 9;
};
inline constexpr SidebarStyle sidebarStyle;

// The navigation column: one entry per screen of the screen table, with its gate and badge,
// the network line and the version footer.
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    struct State {
        int page = 0;
        bool ready = false;
        QJsonObject status;
        bool staff = false;
        bool canAgents = false;
        int pending = 0;
    };

    explicit Sidebar(QWidget *parent = nullptr);
    void setState(const State &state);

    // The entries shown, in order (for tests and screen readers).
    QList<NavItem *> visibleEntries() const;
    NavItem *entryFor(int page) const;
    QString networkText() const;
    QString deviceText() const;
    QString footerText() const;
    bool networkShown() const;

Q_SIGNALS:
    void pageSelected(int page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Entry {
        const ScreenSpec *screen;
        NavItem *item;
    };
    QList<Entry> _entries;
    QWidget *_network;
    Lu *_dot;
    ElidedText *_networkName;
    ElidedText *_device;
    ElidedText *_footer;
    std::optional<bool> _reachable;   // the dot is recoloured only when this flips
};
