#include "pages/browser/browser.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/api_exception.h"
#include "icons/lu.h"
#include "models/listing_reader.h"
#include "pages/common/guarded_action.h"
#include "pages/browser/address_bar.h"
#include "pages/browser/browser_list.h"
#include "pages/browser/browser_model.h"
#include "theme/buttons.h"
#include "theme/components/card.h"
#include "theme/components/centred_box.h"
#include "theme/components/search_field.h"
#include "theme/components/tone_label.h"
#include "theme/gs_mark.h"
#include "theme/spinner.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "theme/components/plain_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct BrowserStyle {
    int searchWidth = 200;
    int searchHeight = 38;
    int gap = 10;
    int sortIcon = 16;
};
constexpr BrowserStyle kStyle;

enum ContentIndex { MessagePane = 0, ErrorPane = 1, SpinnerPane = 2, ListPane = 3 };

} // namespace

BrowserViewState &Browser::view()
{
    static BrowserViewState state;
    return state;
}

Browser::Browser(const RemoteShare &share, Back back, ShowOwner showOwner, QWidget *parent)
    : QWidget(parent),
      _share(share),
      _backToList(std::move(back)),
      _showOwner(std::move(showOwner)),
      _backButton(iconButton(QStringLiteral("arrow-left"), QString())),
      _forwardButton(iconButton(QStringLiteral("arrow-right"), QStringLiteral("Suivant (Alt+→)"))),
      _upButton(iconButton(QStringLiteral("arrow-up"), QStringLiteral("Dossier parent (Alt+↑ ou Retour arrière)"))),
      _homeButton(iconButton(QStringLiteral("house"), QStringLiteral("Accueil du partage"))),
      _address(new AddressBar),
      _selectionBar(nullptr),
      _content(new QStackedWidget),
      _message(new ToneLabel({}, &Fz::muted)),
      _errorLabel(new ToneLabel({}, &Fz::danger)),
      _model(new BrowserModel(this)),
      _list(new BrowserListView(_model)),
      _entryActions(new GuardedItems(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(oneLine(_share.shareName));
    _model->setCanModify(canModify());
    _model->setBusyTest([this](const FolderEntry &e) { return _entryActions->running(child(e.name)); });
    connect(_entryActions, &GuardedItems::changed, _model, &BrowserModel::restyle);
    _model->setThumbUrl([this](const FolderEntry &e) {
        return agent().thumbUrl(_share.deviceId, _share.shareId, child(e.name));
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_buildHeader());
    column->addWidget(_buildTools());
    _selectionBar = _buildSelectionBar();
    column->addWidget(_selectionBar);

    QFrame *card = makeCard();
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->addWidget(_content);
    _message->setObjectName(QStringLiteral("message"));
    _errorLabel->setObjectName(QStringLiteral("error"));
    _content->addWidget(_message);
    _content->addWidget(_errorLabel);
    _content->addWidget(centredBox(new Spinner));
    _content->addWidget(_list);
    column->addWidget(card, 1);

    _list->onTap = [this](int row, bool ctrl) { tap(_model->entryAt(row), ctrl); };
    _list->onToggle = [this](int row) { toggle(_model->entryAt(row).name); };
    _list->onDownload = [this](int row) {
        const QString path = child(_model->entryAt(row).name);
        _entryActions->trigger(path, [this, path] { return download({path}); });
    };
    _list->onMenu = [this](int row, QPoint at) { _openEntryMenu(row, at); };
    _list->setGrid(view().grid);

    // Keys reach onKey before the focused field or control inside the browser (dialogs and
    // menus are windows of their own and keep theirs); mouse back and forward count anywhere.
    qApp->installEventFilter(this);

    QPointer self(this);
    _drop = AppWindow::instance().setOnDrop([self](const QStringList &paths) {
        if (self)
            self->onDrop(paths);
    });

    _render();
    load();
}

Browser::~Browser()
{
    qApp->removeEventFilter(this);
}

const FolderEntries &Browser::entries() const { return _model->entries(); }

QWidget *Browser::_buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(new GsMark(QStringLiteral("GS-03"), oneLine(_share.ownerName + QStringLiteral(" · ") + _share.deviceName)));
    auto *title = new PlainLabel(oneLine(_share.shareName));
    title->setObjectName(QStringLiteral("shareName"));
    title->setFont(textFont(TextStyle::HeadlineMedium));
    title->setAccessibleName(title->text());
    left->addWidget(title);
    row->addLayout(left, 1);
    if (canList()) {
        _downloadAll = outlinedButton(QString(), QStringLiteral("download"));
        _downloadAll->setObjectName(QStringLiteral("downloadFolder"));
        guardAction(_downloadAll, [this] { return download({folderPath()}); });
        row->addWidget(_downloadAll, 0, Qt::AlignBottom);
    }
    if (canUpload()) {
        auto *send = filledButton(QStringLiteral("Envoyer"), QStringLiteral("upload"));
        send->setObjectName(QStringLiteral("send"));
        send->setToolTip(QStringLiteral("Envoyer"));
        _sending = guardMenu(send);
        connect(send, &QPushButton::clicked, this, &Browser::_openSendMenu);
        row->addWidget(send, 0, Qt::AlignBottom);
    }
    return header;
}

QWidget *Browser::_buildTools()
{
    auto *tools = new QWidget;
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _backButton->setObjectName(QStringLiteral("back"));
    _forwardButton->setObjectName(QStringLiteral("forward"));
    _upButton->setObjectName(QStringLiteral("up"));
    _homeButton->setObjectName(QStringLiteral("home"));
    connect(_backButton, &QToolButton::clicked, this, &Browser::goBack);
    connect(_forwardButton, &QToolButton::clicked, this, &Browser::goForward);
    connect(_upButton, &QToolButton::clicked, this, &Browser::goUp);
    connect(_homeButton, &QToolButton::clicked, this, [this] { go({}); });
    for (QToolButton *b : {_backButton, _forwardButton, _upButton, _homeButton})
        row->addWidget(b);
    row->addWidget(_address, 1);
    connect(_address, &AddressBar::editRequested, this, &Browser::startEdit);
    connect(_address, &AddressBar::submitted, this, &Browser::submitAddress);
    if (canList()) {
        _searchField = new SearchField(QStringLiteral("Rechercher ici"));
        _searchField->setObjectName(QStringLiteral("search"));
        _searchField->setFixedSize(kStyle.searchWidth, kStyle.searchHeight);
        connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
            _search = text;
            _applyOrder();
            _renderContent();
        });
        _sortButton = iconButton(QStringLiteral("arrow-down-wide-narrow"), QStringLiteral("Trier"));
        _sortButton->setObjectName(QStringLiteral("sort"));
        connect(_sortButton, &QToolButton::clicked, this, &Browser::_openSortMenu);
        _viewButton = iconButton(QStringLiteral("layout-grid"), QStringLiteral("Afficher en grille"));
        _viewButton->setObjectName(QStringLiteral("view"));
        connect(_viewButton, &QToolButton::clicked, this, [this] {
            view().grid = !view().grid;
            _list->setGrid(view().grid);
            _renderTools();
        });
        row->addSpacing(4);
        row->addWidget(_searchField);
        row->addWidget(_sortButton);
        row->addWidget(_viewButton);
    }
    return tools;
}

void Browser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_typing())
        setFocus();
}

void Browser::_render()
{
    _renderTools();
    _renderSelection();
    _renderContent();
}

void Browser::_renderTools()
{
    const bool below = !_segments.isEmpty();
    const QString backTip = _back.isEmpty() ? QStringLiteral("Retour aux partages (Alt+←)") : QStringLiteral("Précédent (Alt+←)");
    _backButton->setToolTip(backTip);
    _backButton->setAccessibleName(backTip);
    _forwardButton->setEnabled(!_forward.isEmpty());
    _upButton->setEnabled(below);
    _homeButton->setEnabled(below);
    if (_downloadAll)
        _downloadAll->setText(below ? QStringLiteral("Télécharger ce dossier") : QStringLiteral("Tout télécharger"));
    if (_viewButton) {
        const QString tip = view().grid ? QStringLiteral("Afficher en liste") : QStringLiteral("Afficher en grille");
        setButtonIcon(_viewButton, view().grid ? QStringLiteral("list") : QStringLiteral("layout-grid"));
        _viewButton->setToolTip(tip);
        _viewButton->setAccessibleName(tip);
    }

    QList<AddressBar::Piece> pieces{
        {QStringLiteral("Partagé avec moi"), true, [this] { if (_backToList) _backToList(); }},
        {_share.ownerName, true, [this] { if (_showOwner) _showOwner(_share.owner); }},
        {_share.shareName, false, [this] { go({}); }},
    };
    for (int i = 0; i < _segments.size(); ++i) {
        const QStringList upTo = _segments.mid(0, i + 1);
        pieces.append({_segments[i], false, [this, upTo] { go(upTo); }});
    }
    _address->setPieces(pieces);
    _address->setLoading(_loading);
}

void Browser::_renderContent()
{
    if (!canList()) {
        _message->setText(QStringLiteral("Dépôt seul : tu peux envoyer des fichiers ici (bouton Envoyer, ou glisse-les sur "
                                         "la fenêtre), mais pas voir le contenu."));
        _content->setCurrentIndex(MessagePane);
    } else if (_error) {
        _errorLabel->setText(*_error);
        _content->setCurrentIndex(ErrorPane);
    } else if (!_listed) {
        _content->setCurrentIndex(SpinnerPane);
    } else if (entries().empty()) {
        _message->setText(canUpload() ? QStringLiteral("Dossier vide. Glisse des fichiers sur la fenêtre pour les envoyer ici.")
                                      : QStringLiteral("Dossier vide"));
        _content->setCurrentIndex(MessagePane);
    } else if (_model->rowCount() == 0) {
        _message->setText(QStringLiteral("Rien ne correspond à « ") + _search + QStringLiteral(" » dans ce dossier."));
        _content->setCurrentIndex(MessagePane);
    } else {
        _content->setCurrentIndex(ListPane);
    }
}

void Browser::_applyOrder()
{
    _model->setOrder(filterOrder(entries(), _sorted, _search));
}

QList<FolderEntry> Browser::shown() const
{
    QList<FolderEntry> list;
    list.reserve(_model->rowCount());
    for (int i = 0; i < _model->rowCount(); ++i)
        list.append(_model->entryAt(i));
    return list;
}

QCoro::Task<> Browser::load()
{
    if (!canList()) {
        _listed = true;
        _model->setEntries({}, {});
        _renderContent();
        co_return;
    }
    const quint64 ticket = _listings.ticket();
    _loading = true;
    _address->setLoading(true);
    QPointer self(this);
    try {
        const QByteArray body = co_await agent().listReply(_share.deviceId, _share.shareId, folderPath());
        // An answer for a folder the user has left is not this folder's listing.
        if (!self || !_listings.accept(ticket))
            co_return;
        FolderEntries fresh = readListing(body);
        _sorted = sortedOrder(fresh, view().sort, view().descending);
        std::vector<int> order = filterOrder(fresh, _sorted, _search);
        QStringList kept;
        if (!_selection.isEmpty()) {
            QSet<QString> names;
            for (const FolderEntry &e : fresh)
                names.insert(e.name);
            for (const QString &name : std::as_const(_selection))
                if (names.contains(name))
                    kept.append(name);
        }
        _model->setEntries(std::move(fresh), std::move(order));
        _listed = true;
        _error.reset();
        _setSelection(kept);
    } catch (const std::exception &error) {
        if (!self || !_listings.accept(ticket))
            co_return;
        _error = ::errorText(error);
    }
    _loading = false;
    _address->setLoading(false);
    _renderContent();
}

void Browser::go(const QStringList &segments, bool record)
{
    if (record && joinPath(segments) != joinPath(_segments)) {
        _back.append(_segments);
        _forward.clear();
    }
    _listings.invalidate();
    _segments = segments;
    _listed = false;
    _error.reset();
    _sorted.clear();
    _model->setEntries({}, {});
    _selection.clear();
    _model->setSelection({});
    _search.clear();
    if (_searchField) {
        const QSignalBlocker block(_searchField);
        _searchField->clear();
        _searchField->setText(QString());
    }
    _render();
    load();
}

void Browser::goBack()
{
    if (_back.isEmpty()) {
        if (_backToList)
            _backToList();
        return;
    }
    _forward.append(_segments);
    go(_back.takeLast(), false);
}

void Browser::goForward()
{
    if (_forward.isEmpty())
        return;
    _back.append(_segments);
    go(_forward.takeLast(), false);
}

void Browser::goUp()
{
    if (!_segments.isEmpty())
        go(_segments.mid(0, _segments.size() - 1));
}

bool Browser::editing() const { return _address->editing(); }

void Browser::startEdit()
{
    QStringList parts{_share.shareName};
    parts.append(_segments);
    _address->startEdit(parts.join(QLatin1Char('/')));
}

void Browser::submitAddress(const QString &text)
{
    const QStringList pieces = parseAddress(text, _share.shareName);
    _leaveEdit();
    go(pieces);
}

void Browser::_leaveEdit()
{
    _address->leaveEdit();
    setFocus();
}

bool Browser::_typing() const
{
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return edit && !edit->isReadOnly() && isAncestorOf(edit);
}

bool Browser::onKey(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::AltModifier) {
        if (key == Qt::Key_Left) {
            goBack();
            return true;
        }
        if (key == Qt::Key_Right) {
            goForward();
            return true;
        }
        if (key == Qt::Key_Up) {
            goUp();
            return true;
        }
    }
    if (_typing()) {
        if (key == Qt::Key_Escape && mods == Qt::NoModifier && editing()) {
            _leaveEdit();
            return true;
        }
        return false;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Backspace) {
        goUp();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_A) {
        selectAllShown();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_L) {
        startEdit();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        clearSelection();
        return true;
    }
    return false;
}

void Browser::keyPressEvent(QKeyEvent *event)
{
    if (!onKey(event))
        QWidget::keyPressEvent(event);
}

bool Browser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if ((button == Qt::BackButton || button == Qt::ForwardButton) && (widget == this || isAncestorOf(widget))) {
            if (button == Qt::BackButton)
                goBack();
            else
                goForward();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()
        && isAncestorOf(static_cast<QWidget *>(watched)))
        return onKey(static_cast<QKeyEvent *>(event));
    return false;
}

void Browser::_openSortMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sortMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<std::pair<QString, QString>> orders{
        {QStringLiteral("name"), QStringLiteral("Nom")}, {QStringLiteral("size"), QStringLiteral("Taille")}, {QStringLiteral("date"), QStringLiteral("Date")}};
    for (const auto &[value, label] : orders) {
        const bool current = view().sort == value;
        QAction *a = menu->addAction(label);
        a->setData(value);
        // The other entries keep an empty place of the same width.
        a->setIcon(current ? luIcon(view().descending ? QStringLiteral("arrow-down") : QStringLiteral("arrow-up"))
                           : luIcon(QString()));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        view().choose(action->data().toString());
        _sorted = sortedOrder(entries(), view().sort, view().descending);
        _applyOrder();
        _renderContent();
    });
    menu->popup(_sortButton->mapToGlobal(QPoint(0, _sortButton->height())));
}
