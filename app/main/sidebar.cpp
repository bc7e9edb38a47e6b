/*
 * Draws the navigation column: one entry per row of the screen table, then the network block and
 * the version at the bottom. The constructor creates the widgets once; after that setState alone
 * refreshes them, from the status, page, gates and counts the shell passes at every redraw. A
 * click travels the other way, as pageSelected with the row's slot, and the entry is marked
 * selected only when the shell answers with a new state. The shortcuts read visibleEntries to
 * number the pages.
 */
#include "main/sidebar.h"

#include "api/json.h"
#include "icons/lu.h"
#include "main/nav_item.h"
#include "main/screens.h"
#include "theme/components/announcer.h"
#include "theme/elided_text.h"
#include "theme/fz.h"
#include "theme/gs_mark.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QFont footerFont()
{
    QFont font = nunito(sidebarStyle.footerPixelSize, 800);
    // Absolute spacing adds 1.6 pixels between letters whatever the font size; a percentage would
    // scale with it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

} // namespace

Sidebar::Sidebar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(sidebarStyle.width);
    setAccessibleName(QStringLiteral("Navigation"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(sidebarStyle.sideMargin, sidebarStyle.top, sidebarStyle.sideMargin, sidebarStyle.bottomMargin);
    layout->setSpacing(2);

    auto *mark = new GsMark(QStringLiteral("GS-00"), QStringLiteral("Partage"), this);
    auto *markRow = new QHBoxLayout;
    markRow->setContentsMargins(12, 0, 0, 0);
    markRow->addWidget(mark);
    layout->addLayout(markRow);
    layout->addSpacing(14);

    for (const ScreenSpec &screen : screens()) {
        auto *item = new NavItem(QLatin1String(screen.icon), QString::fromUtf8(screen.label), this);
        // The signal carries the slot, not the position in the sidebar, so rows can be reordered
        // without changing which page an entry opens.
        const int page = screen.slot;
        connect(item, &NavItem::clicked, this, [this, item, page] {
            Q_EMIT pageSelected(page);
            // The keyboard stays where it was or lands on the page's first control: the page's
            // name is heard either way.
            announce(this, item->accessibleName());
        });
        layout->addWidget(item);
        // The entry keeps the address of the table's row, not a copy, so the rows behind screens()
        // must outlive the sidebar.
        _entries.append({&screen, item});
    }
    // The stretch takes the spare height and pushes the network block and the footer to the
    // bottom.
    layout->addStretch(1);

    _network = new QWidget(this);
    auto *network = new QVBoxLayout(_network);
    network->setContentsMargins(12, 0, 4, 10);
    network->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    _dot = new Lu(QStringLiteral("dot"), 10, _network);
    _networkName = new ElidedText(QString(), nunito(13, 800), &Fz::ink, _network);
    nameRow->addWidget(_dot);
    nameRow->addWidget(_networkName, 1);
    network->addLayout(nameRow);
    _device = new ElidedText(QString(), nunito(12, 500), &Fz::muted, _network);
    network->addWidget(_device);
    layout->addWidget(_network);

    _footer = new ElidedText(QString(), footerFont(), &Fz::muted, this);
    _footer->setOpacity(0.7);
    auto *footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(12, 0, 0, 0);
    footerRow->addWidget(_footer);
    layout->addLayout(footerRow);

    // paintEvent reads the panel colour each time, so a theme change needs no more than a repaint.
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    // Must stay last: setState writes to the entries, the network block and the footer, which all
    // have to exist by now.
    setState(State{});
}

void Sidebar::setState(const State &state)
{
    const QJsonObject &status = state.status;
    const qint64 active = json::toInt(status.value(QStringLiteral("active_transfers")));
    for (const Entry &entry : std::as_const(_entries)) {
        // A closed gate hides the entry, while an agent that is not ready only disables it. The
        // menu therefore keeps its shape when the agent goes down, but nothing in it stays
        // selected.
        entry.item->setVisible(gateOpen(entry.screen->gate, state.staff, state.canAgents));
        entry.item->setEnabled(state.ready);
        entry.item->setSelected(state.ready && entry.screen->slot == state.page);
        qint64 count = 0;
        switch (entry.screen->badge) {
        case Badge::none: break;
        case Badge::pending: count = state.pending; break;
        case Badge::activeTransfers: count = active; break;
        }
        // An empty text stands for no badge: a count of 3 gives "3", while 0 or less gives an
        // empty string.
        entry.item->setBadge(count > 0 ? QString::number(count) : QString());
    }

    const bool enrolled = json::isTrue(status.value(QStringLiteral("enrolled")));
    _network->setVisible(enrolled);
    // The coordinator counts as reachable as long as the status gives no error text, which
    // includes a status that is still empty.
    const bool reachable = !json::optString(status.value(QStringLiteral("coordinator_error")));
    // The colour is set only when the answer flips, so polls that bring the same result leave the
    // dot alone.
    if (reachable != _reachable) {
        _reachable = reachable;
        _dot->setColor(reachable ? &Fz::ok : &Fz::danger);
    }
    // When the coordinator cannot be reached, the message takes the place of the network's name;
    // the device line below stays.
    _networkName->setText(reachable ? json::toString(status.value(QStringLiteral("network_name")), QStringLiteral("Réseau"))
                                    : QStringLiteral("Coordinateur injoignable"));
    _device->setText(json::toString(status.value(QStringLiteral("display_name"))) + QStringLiteral(" · ")
                     + json::toString(status.value(QStringLiteral("device_name"))));
    // Built from the two labels, so it has to follow both setText calls or a screen reader would
    // hear the previous state.
    _network->setAccessibleName(_networkName->text() + QStringLiteral(", ") + _device->text());
    _footer->setText(QStringLiteral("GORVAN SYSTEMS · v")
                     + json::toString(status.value(QStringLiteral("version")), QStringLiteral("0.1.0")));
}

QList<NavItem *> Sidebar::visibleEntries() const
{
    QList<NavItem *> shown;
    // isHidden tells whether the entry itself was hidden by its gate. isVisible would also be
    // false for every entry while the window is hidden, and the list would come back empty.
    for (const Entry &entry : _entries)
        if (!entry.item->isHidden())
            shown.append(entry.item);
    return shown;
}

// Gives the entry even when its gate hides it, and null for a page that has none.
NavItem *Sidebar::entryFor(int page) const
{
    for (const Entry &entry : _entries)
        if (entry.screen->slot == page)
            return entry.item;
    return nullptr;
}

QString Sidebar::networkText() const { return _networkName->text(); }
QString Sidebar::deviceText() const { return _device->text(); }
QString Sidebar::footerText() const { return _footer->text(); }
bool Sidebar::networkShown() const { return !_network->isHidden(); }

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), fz().panel);
}
