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
#include "theme/components/card.h"
#include "theme/components/divider.h"
#include "theme/components/search_field.h"
#include "theme/components/state_stack.h"
#include "theme/components/tile_layout.h"
#include "theme/components/tone_label.h"
#include "theme/hover_row.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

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

QScrollArea *makeScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// The old content may be the sender of the signal being handled: delete it later. A control
// that had the keyboard hands it to its stand-in in the new content (same name and share), and
// with keepScroll the column stays where it was scrolled.
void replaceContent(QScrollArea *scroll, QWidget *content, bool keepScroll)
{
    QString focusName;
    QVariant focusShare;
    if (QWidget *f = scroll->window()->focusWidget(); f && scroll->isAncestorOf(f)) {
        focusName = f->objectName();
        focusShare = f->property("shareKey");
    }
    const int scrolled = keepScroll ? scroll->verticalScrollBar()->value() : 0;
    if (QWidget *old = scroll->takeWidget())
        old->deleteLater();
    scroll->setWidget(content);
    scroll->verticalScrollBar()->setValue(scrolled);
    if (focusName.isEmpty())
        return;
    for (QWidget *w : content->findChildren<QWidget *>(focusName))
        if (w->property("shareKey") == focusShare) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
}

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
      _side(makeScroll(nullptr)),
      _searchField(new SearchField(QStringLiteral("Rechercher un partage, une personne…"))),
      _filterButton(outlinedButton(QStringLiteral("Filtres"))),
      _sortButton(iconButton(QStringLiteral("arrow-down-wide-narrow"), QStringLiteral("Trier"))),
      _viewButton(iconButton(QStringLiteral("layout-grid"), QStringLiteral("Afficher en grille"))),
      _countLine(new QLabel),
      _list(makeScroll(nullptr))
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
    main->addWidget(_list, 1);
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
    load();
}

RemotePage::~RemotePage() = default;

Browser *RemotePage::browser() const { return _browser.data(); }

QCoro::Task<> RemotePage::load()
{
    QPointer self(this);
    try {
        const QJsonArray list = co_await agent().remote();
        if (!self)
            co_return;
        _shares = RemoteShare::listFromJson(list);
        _error.reset();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        _error = ::errorText(error);
    }
    _render();
}

QList<RemoteShare> RemotePage::shown() const
{
    return shownShares(all(), view(), _search, prefs().favorites, prefs().recents);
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
    if (_error) {
        _content->showError(*_error);
    } else if (!_shares) {
        _content->showWaiting();
    } else if (_shares->isEmpty()) {
        _content->showEmpty();
    } else {
        _content->showBody();
        _renderBody();
    }
}

void RemotePage::_renderBody()
{
    const RemoteViewState &v = view();
    const SidePanelData side = sidePanel(*_shares, prefs().favorites, prefs().recents);
    if (side != _shownSide || v.filter != _shownSideFilter) {
        replaceContent(_side, buildSidePanel(side, v.filter, [this](const QString &key) { _chooseFilter(key); }), true);
        _shownSide = side;
        _shownSideFilter = v.filter;
    }

    const int active = v.activeFilters();
    _filterButton->setText(v.filterLabel());
    _filterButton->setAccessibleName(v.filterLabel());
    _filterButton->setIcon(luIcon(QStringLiteral("list-filter"), active ? ColorRef(&Fz::accent) : ColorRef(&Fz::ink)));
    const QString viewTip = v.grid ? QStringLiteral("Afficher en liste") : QStringLiteral("Afficher en grille");
    setButtonIcon(_viewButton, v.grid ? QStringLiteral("list") : QStringLiteral("layout-grid"));
    _viewButton->setToolTip(viewTip);
    _viewButton->setAccessibleName(viewTip);

    const QList<RemoteShare> list = shown();
    _countLine->setText(shareCountText(int(list.size())));
    if (list != _shownList || prefs().favorites != _shownFavorites || v.grid != _shownGrid || v.filter != _shownListFilter) {
        _renderList(list);
    }
}

void RemotePage::_renderList(const QList<RemoteShare> &list)
{
    const RemoteViewState &v = view();
    // A refresh or a star keeps the reader where they were; another filter or view starts at the top.
    const bool keepScroll = v.filter == _shownListFilter && v.grid == _shownGrid;
    _shownList = list;
    _shownFavorites = prefs().favorites;
    _shownGrid = v.grid;
    _shownListFilter = v.filter;

    auto *container = new QWidget;
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    if (list.isEmpty()) {
        const QString text = v.filter == QLatin1String("fav")
            ? QStringLiteral("Aucun favori : clique sur l'étoile d'un partage pour l'épingler ici.")
            : QStringLiteral("Aucun partage ne correspond.");
        auto *label = new ToneLabel(text, &Fz::muted, container);
        label->setObjectName(QStringLiteral("noneShown"));
        column->addWidget(label, 1);
        replaceContent(_list, container, keepScroll);
        return;
    }

    QWidget *holder = container;
    QLayout *items;
    if (v.grid) {
        items = new TileLayout(kStyle.tileWidth, kStyle.tileHeight, kStyle.tileGap);
        column->addLayout(items);
    } else {
        QFrame *card = makeCard(container);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(1, 1, 1, 1);
        rows->setSpacing(0);
        column->addWidget(card);
        holder = card;
        items = rows;
    }
    column->addStretch(1);

    const QStringList &favorites = prefs().favorites;
    for (int i = 0; i < list.size(); ++i) {
        const RemoteShare &share = list.at(i);
        const QString key = share.key();
        ShareActions actions;
        actions.open = [this, share] { openShare(share); };
        actions.toggleFavorite = [this, key] {
            prefs().toggleFavorite(key);
            _render();
        };
        const bool fav = favorites.contains(key);
        HoverRow *row = v.grid ? makeShareTile(share, fav, actions) : makeShareRow(share, fav, actions);
        row->setObjectName(QStringLiteral("share"));
        row->setProperty("shareKey", key);
        if (auto *star = row->findChild<StarButton *>()) {
            star->setObjectName(QStringLiteral("star"));
            star->setProperty("shareKey", key);
        }
        if (!v.grid && i > 0)
            items->addWidget(new Divider(Qt::Horizontal, holder));
        items->addWidget(row);
    }
    replaceContent(_list, container, keepScroll);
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
