#include "pages/remote/remote_page.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "icons/lu.h"
#include "main/page_header.h"
#include "pages/browser/browser.h"
#include "pages/remote/share_rows.h"
#include "pages/remote/side_panel.h"
#include "system/app_prefs.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/search_field.h"
#include "theme/components/state_stack.h"
#include "theme/components/tone_label.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "theme/components/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
struct RemotePageStyle {
    int sideWidth = 230;
    int searchHeight = 40;
    int gap = 12;
    int tileWidth = 250;
    int tileHeight = 112;
    int tileGap = 10;
    QMargins margins{28, 20, 28, 20};
};
constexpr RemotePageStyle kStyle;

} // namespace

RemoteViewState &RemotePage::view()
{
    static RemoteViewState state;
    return state;
}

RemotePage::RemotePage(QWidget *parent)
    : Page(parent),
      _timer(new QTimer(this)),
      _pages(new QStackedWidget(this)),
      _content(new StateStack(QStringLiteral("inbox"), QStringLiteral("Personne ne partage encore de dossier avec toi."))),
      _side(new LazyList),
      _searchField(new SearchField(QStringLiteral("Rechercher un partage, une personne…"))),
      _filterButton(outlinedButton(QStringLiteral("Filtres"))),
      _sortButton(iconButton(QStringLiteral("arrow-down-wide-narrow"), QStringLiteral("Trier"))),
      _viewButton(iconButton(QStringLiteral("layout-grid"), QStringLiteral("Afficher en grille"))),
      _countLine(new PlainLabel),
      _list(new LazyList),
      _noneShown(new ToneLabel({}, &Fz::muted))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kStyle.margins);
    outer->addWidget(_pages);

    auto *listPage = new QWidget;
    auto *column = new QVBoxLayout(listPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *refresh = outlinedButton(QStringLiteral("Actualiser"), QStringLiteral("refresh-cw"));
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { load(); });
    column->addWidget(new PageHeader(QStringLiteral("GS-02"), QStringLiteral("Réseau"), QStringLiteral("Partagé avec moi"), {refresh}));
    column->addWidget(_content, 1);
    _pages->addWidget(listPage);

    auto *body = new QWidget;
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(kStyle.gap);
    _side->setFixedWidth(kStyle.sideWidth);
    _side->setObjectName(QStringLiteral("sidePanel"));
    _side->setAccessibleName(QStringLiteral("Filtres des partages"));
    _side->setMargins(QMargins(0, 0, 8, 0));
    _side->setSpacing(2);
    _side->setDelegate({
        [this](int kind) {
            return new SideEntryRow(SideEntry::Kind(kind), [this](const QString &key) { _chooseFilter(key); });
        },
        [this](QWidget *row, int index) {
            const SideEntry &entry = _sideEntries.at(index);
            static_cast<SideEntryRow *>(row)->setEntry(entry, entry.key == view().filter);
        },
        [this](int index) { return _sideEntries.at(index).label; },
        [this](int index) { return int(_sideEntries.at(index).kind); },
    });
    bodyRow->addWidget(_side);
    auto *main = new QVBoxLayout;
    main->setSpacing(10);
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    _searchField->setFixedHeight(kStyle.searchHeight);
    _searchField->setObjectName(QStringLiteral("search"));
    toolbar->addWidget(_searchField, 1);
    _filterButton->setObjectName(QStringLiteral("filter"));
    _filterButton->setToolTip(QStringLiteral("Filtrer"));
    _sortButton->setObjectName(QStringLiteral("sort"));
    _viewButton->setObjectName(QStringLiteral("view"));
    toolbar->addWidget(_filterButton);
    toolbar->addWidget(_sortButton);
    toolbar->addWidget(_viewButton);
    main->addLayout(toolbar);
    _countLine->setObjectName(QStringLiteral("count"));
    _countLine->setFont(nunito(12, 800));
    _countLine->setForegroundRole(QPalette::PlaceholderText);
    main->addWidget(_countLine);
    _list->setObjectName(QStringLiteral("list"));
    _list->setAccessibleName(QStringLiteral("Partages"));
    const ShareActions actions{
        [this](const RemoteShare &share) { openShare(share); },
        [this](const QString &key) {
            prefs().toggleFavorite(key);
            _render();
        },
    };
    _list->setDelegate({
        [actions](int kind) { return new ShareItem(ShareItem::Shape(kind), actions); },
        [this](QWidget *row, int index) {
            const RemoteShare &share = _shownList.at(index);
            static_cast<ShareItem *>(row)->setShare(share, prefs().favorites.contains(share.key()));
        },
        [this](int index) { return shareAccessibleName(_shownList.at(index)); },
        [](int) { return int(view().grid ? ShareItem::Shape::tile : ShareItem::Shape::row); },
    });
    main->addWidget(_list, 1);
    _noneShown->setObjectName(QStringLiteral("noneShown"));
    _noneShown->hide();
    main->addWidget(_noneShown, 1);
    bodyRow->addLayout(main, 1);
    _content->setBody(body);

    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        _search = text;
        _render();
    });
    connect(_filterButton, &QPushButton::clicked, this, &RemotePage::_openFilterMenu);
    connect(_sortButton, &QToolButton::clicked, this, &RemotePage::_openSortMenu);
    connect(_viewButton, &QToolButton::clicked, this, [this] {
        view().grid = !view().grid;
        _render();
    });

    _timer->setInterval(refreshMs);
    connect(_timer, &QTimer::timeout, this, &RemotePage::_onTick);
    _timer->start();
    _render();
}

RemotePage::~RemotePage() = default;

Browser *RemotePage::browser() const { return _browser.data(); }

std::vector<SwitchItem> RemotePage::switchItems() const
{
    std::vector<SwitchItem> items;
    for (const RemoteShare &share : all())
        items.push_back({SwitchItem::Kind::share, share.shareName,
                         share.ownerName + QStringLiteral(" · ") + share.deviceName, share.key()});
    return items;
}

void RemotePage::showItem(const QString &key)
{
    for (const RemoteShare &share : all())
        if (share.key() == key) {
            openShare(share);
            return;
        }
}

void RemotePage::reload()
{
    if (_browser)
        _browser->load();
    else
        load();
}

QCoro::Task<> RemotePage::load()
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    std::variant<ShareSnapshot, QString> answer;
    try {
        const QByteArray body = co_await agent().remoteReply();
        if (!self)
            co_return;
        // A long list is read away from the window, which only takes the result; a short one
        // is read at once (a worker would cost more than the reading).
        if (body.size() < Agent::decodeAsideFrom)
            answer = readSharesReply(body, prefs().favorites, prefs().recents);
        else
            answer = co_await QtConcurrent::run(&readSharesReply, body, prefs().favorites, prefs().recents);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    // Loads overlap (a refresh, the timer, showing the page again): an older answer, or an
    // older failure, never replaces a newer one.
    if (!self || !_answers.accept(ticket))
        co_return;
    if (auto *snapshot = std::get_if<ShareSnapshot>(&answer)) {
        showSnapshot(std::move(*snapshot));
    } else {
        _error = std::get<QString>(answer);
        _render();
    }
}

void RemotePage::showShares(const QJsonArray &list)
{
    showSnapshot(readShares(list, prefs().favorites, prefs().recents));
}

void RemotePage::showSnapshot(ShareSnapshot snapshot)
{
    _shares = std::move(snapshot.shares);
    _texts = std::move(snapshot.texts);
    _sideData = std::move(snapshot.side);
    _sideFavorites = std::move(snapshot.favorites);
    _sideRecents = std::move(snapshot.recents);
    _sideEntries.clear();
    _error.reset();
    _render();
}

QList<RemoteShare> RemotePage::shown() const
{
    return _shares ? shownShares(*_shares, view(), _search, prefs().favorites, prefs().recents, &_texts)
                   : QList<RemoteShare>{};
}

void RemotePage::activeChanged(bool active)
{
    if (active)
        load();
}

void RemotePage::_onTick()
{
    if (isActive() && !_open)
        load();
}

void RemotePage::openShare(const RemoteShare &share)
{
    prefs().opened(share.key());
    _closeShare();
    _open = share;
    _browser = new Browser(
        share, [this] { _closeShare(); }, [this](const QString &owner) { _showOwner(owner); });
    _browser->setObjectName(QStringLiteral("browser:") + share.key());
    _pages->addWidget(_browser);
    _render();
}

void RemotePage::_closeShare()
{
    _open.reset();
    if (_browser) {
        _pages->removeWidget(_browser);
        _browser->hide();
        _browser->deleteLater();
        _browser = nullptr;
    }
    _render();
}

void RemotePage::_showOwner(const QString &owner)
{
    view().filter = QStringLiteral("person:") + owner;
    _closeShare();
}

void RemotePage::_chooseFilter(const QString &key)
{
    view().filter = key;
    _render();
}

void RemotePage::_render()
{
    if (_open && _browser) {
        _pages->setCurrentWidget(_browser);
        return;
    }
    _pages->setCurrentIndex(0);
    if (_content->showState(_error, _shares.has_value(), _shares && _shares->isEmpty()))
        _renderBody();
}

void RemotePage::_renderBody()
{
    const RemoteViewState &v = view();
    _syncSide();

    setFilterButton(_filterButton, v.filterLabel(), v.activeFilters() > 0);
    const QString viewTip = v.grid ? QStringLiteral("Afficher en liste") : QStringLiteral("Afficher en grille");
    setButtonIcon(_viewButton, v.grid ? QStringLiteral("list") : QStringLiteral("layout-grid"));
    _viewButton->setToolTip(viewTip);
    _viewButton->setAccessibleName(viewTip);

    _shownList = shown();
    _countLine->setText(shareCountText(int(_shownList.size())));
    _renderList();
}

void RemotePage::_syncSide()
{
    // The counts do not depend on the search: they are counted again only when the shares,
    // the favourites or the recents changed.
    if (_sideFavorites != prefs().favorites || _sideRecents != prefs().recents) {
        _sideFavorites = prefs().favorites;
        _sideRecents = prefs().recents;
        _sideData = sidePanel(*_shares, _sideFavorites, _sideRecents);
        _sideEntries.clear();
    }
    if (_sideEntries.isEmpty()) {
        _sideEntries = sideEntries(_sideData);
        _sideKeys.clear();
        _sideKeys.reserve(_sideEntries.size());
        for (const SideEntry &entry : std::as_const(_sideEntries))
            _sideKeys.append(entry.key);
    }
    _side->setKeys(_sideKeys);
}

void RemotePage::_renderList()
{
    const RemoteViewState &v = view();
    QStringList keys;
    keys.reserve(_shownList.size());
    for (const RemoteShare &share : std::as_const(_shownList))
        keys.append(share.key());
    // A refresh or a star keeps the reader where they were; another filter or view starts at the top.
    if (v.filter != _shownListFilter || v.grid != _shownGrid || !_listShaped) {
        // The keys go with the shares just stored, before anything else; the new shape is
        // placed with them.
        _list->reset(keys);
        _listShaped = true;
        _shownListFilter = v.filter;
        _shownGrid = v.grid;
        _list->setCardFrame(!v.grid);
        _list->setSpacing(v.grid ? kStyle.tileGap : 0);
        _list->setTiles(v.grid ? LazyList::Tiles{kStyle.tileWidth, kStyle.tileHeight} : LazyList::Tiles{});
    } else {
        _list->setKeys(keys);
    }
    if (_shownList.isEmpty())
        _noneShown->setText(v.filter == QLatin1String("fav")
                                ? QStringLiteral("Aucun favori : clique sur l'étoile d'un partage pour l'épingler ici.")
                                : QStringLiteral("Aucun partage ne correspond."));
    _noneShown->setVisible(_shownList.isEmpty());
    _list->setVisible(!_shownList.isEmpty());
}

void RemotePage::_openFilterMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("filterMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    RemoteViewState &v = view();
    const QList<std::pair<QString, QString>> rights{{QStringLiteral("read"), QStringLiteral("Lecture")},
                                                    {QStringLiteral("read_write"), QStringLiteral("Lecture et écriture")},
                                                    {QStringLiteral("drop"), QStringLiteral("Dépôt seul")}};
    for (const auto &[value, label] : rights) {
        QAction *a = menu->addAction(label);
        a->setCheckable(true);
        a->setChecked(v.rights.contains(value));
        a->setData(value);
    }
    menu->addSeparator();
    QAction *online = menu->addAction(QStringLiteral("En ligne seulement"));
    online->setCheckable(true);
    online->setChecked(v.onlineOnly);
    online->setData(QStringLiteral("online"));
    if (v.activeFilters()) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Enlever les filtres"))->setData(QStringLiteral("clear"));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        RemoteViewState &v = view();
        const QString value = action->data().toString();
        if (value == QLatin1String("online")) {
            v.onlineOnly = !v.onlineOnly;
        } else if (value == QLatin1String("clear")) {
            v.rights.clear();
            v.onlineOnly = false;
        } else if (!v.rights.remove(value)) {
            v.rights.insert(value);
        }
        _render();
    });
    menu->popup(_filterButton->mapToGlobal(QPoint(0, _filterButton->height())));
}

void RemotePage::_openSortMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sortMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<std::pair<QString, QString>> orders{{QStringLiteral("name"), QStringLiteral("Nom")},
                                                    {QStringLiteral("person"), QStringLiteral("Personne")},
                                                    {QStringLiteral("online"), QStringLiteral("En ligne d'abord")}};
    for (const auto &[value, label] : orders) {
        QAction *a = menu->addAction(label);
        a->setCheckable(true);
        a->setChecked(view().sort == value);
        a->setData(value);
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        view().sort = action->data().toString();
        _render();
    });
    menu->popup(_sortButton->mapToGlobal(QPoint(0, _sortButton->height())));
}
