#include "pages/shares/shares_page.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/api_exception.h"
#include "api/encoding.h"
#include "icons/lu.h"
#include "main/page_header.h"
#include "main/toast.h"
#include "models/remote_shares.h"
#include "pages/common/audience_loader.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "pages/common/guarded_rows.h"
#include "pages/shares/share_card.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/plain_label.h"
#include "theme/components/search_field.h"
#include "theme/components/state_stack.h"
#include "theme/components/tone_label.h"
#include "theme/menu_text.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <variant>

namespace {
struct SharesPageStyle {
    QMargins margins{28, 20, 28, 20};
    int searchHeight = 40;
    int cardGap = 10;
};
constexpr SharesPageStyle kStyle;
} // namespace

MySharesFilter &SharesPage::filter()
{
    static MySharesFilter state;
    return state;
}

SharesPage::SharesPage(QWidget *parent)
    : Page(parent),
      _content(new StateStack(QStringLiteral("folder-open"), QStringLiteral("Tu ne partages encore aucun dossier."))),
      _searchField(new SearchField(QStringLiteral("Rechercher un partage, un dossier, un destinataire…"))),
      _filterButton(outlinedButton(QStringLiteral("Filtres"))), _countLine(new PlainLabel),
      _list(new LazyList), _noneShown(new ToneLabel(QStringLiteral("Aucun partage ne correspond."), &Fz::muted))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kStyle.margins);
    column->setSpacing(16);
    auto *share = filledButton(QStringLiteral("Partager un dossier"), QStringLiteral("plus"));
    share->setObjectName(QStringLiteral("share"));
    // Both buttons run one at a time, the picker and the editor included: the window stays live
    // behind a picker run as a separate program.
    _creation = guardAction(share, [this] { return create(); });
    GuardedAction *creation = _creation;
    column->addWidget(new PageHeader(QStringLiteral("GS-04"), QStringLiteral("Cet appareil"), QStringLiteral("Mes partages"), {share}));
    column->addWidget(_content, 1);

    auto *choose = outlinedButton(QStringLiteral("Choisir un dossier…"));
    choose->setObjectName(QStringLiteral("choose"));
    creation->alsoOn(choose);
    _content->addEmptyAction(choose);

    auto *body = new QWidget;
    auto *main = new QVBoxLayout(body);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(10);
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    _searchField->setObjectName(QStringLiteral("search"));
    _searchField->setFixedHeight(kStyle.searchHeight);
    toolbar->addWidget(_searchField, 1);
    _filterButton->setObjectName(QStringLiteral("filter"));
    _filterButton->setToolTip(QStringLiteral("Filtrer"));
    toolbar->addWidget(_filterButton);
    main->addLayout(toolbar);
    _countLine->setObjectName(QStringLiteral("count"));
    _countLine->setFont(nunito(12, 800));
    _countLine->setForegroundRole(QPalette::PlaceholderText);
    main->addWidget(_countLine);

    _list->setObjectName(QStringLiteral("list"));
    _list->setAccessibleName(QStringLiteral("Mes partages"));
    _list->setSpacing(kStyle.cardGap);
    // Cards live inside the page's list: the page is there whenever one is used.
    const ShareCardActions actions{
        [this](const MyShare &s) { return edit(s); },
        [this](const MyShare &s) { return remove(s); },
        [](const QString &path) { Agent::reveal(path); },
    };
    _list->setDelegate(guardedRows(_list, {
        [actions](int) { return new ShareCard(actions); },
        [this](QWidget *card, int index) {
            const MyShare &s = _shownList.at(index);
            static_cast<ShareCard *>(card)->setShare(s, grantChips(s.grants, _audience));
        },
        [this](int index) { return _shownList.at(index).name; },
    }));
    main->addWidget(_list, 1);
    _noneShown->setObjectName(QStringLiteral("noneShown"));
    main->addWidget(_noneShown, 1);
    _content->setBody(body);

    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        _search = text;
        _render();
    });
    connect(_filterButton, &QPushButton::clicked, this, &SharesPage::_openFilterMenu);
    _render();
}

SharesPage::~SharesPage() = default;

void SharesPage::activeChanged(bool active)
{
    if (active)
        load();
}

QCoro::Task<> SharesPage::load()
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    std::variant<QList<MyShare>, QString> answer;
    try {
        const QByteArray body = co_await agent().sharesReply();
        if (!self)
            co_return;
        // A long list is read away from the window, which only takes the result.
        answer = co_await QtConcurrent::run(&readMySharesReply, body);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    if (!self)
        co_return;
    if (auto *failure = std::get_if<QString>(&answer)) {
        if (_answers.accept(ticket)) {
            _error = *failure;
            _render();
        }
        co_return;
    }
    // The labels need the audience; when it cannot be had, the one held stays.
    std::optional<Audience> fetched = co_await loadAudience();
    if (!self)
        co_return;
    Audience audience = fetched ? std::move(*fetched) : _audience;
    QList<MyShare> shares = std::get<QList<MyShare>>(std::move(answer));
    MyShareTexts texts = co_await QtConcurrent::run(&myShareTexts, shares, audience);
    // Loads overlap (showing the page again, a change, a refresh): an older answer never wins.
    if (!self || !_answers.accept(ticket))
        co_return;
    showShares(std::move(shares), std::move(audience), std::move(texts));
}

void SharesPage::showShares(QList<MyShare> shares, Audience audience)
{
    MyShareTexts texts = myShareTexts(shares, audience);
    showShares(std::move(shares), std::move(audience), std::move(texts));
}

void SharesPage::showShares(QList<MyShare> shares, Audience audience, MyShareTexts texts)
{
    _shares = std::move(shares);
    _audience = std::move(audience);
    _texts = std::move(texts);
    _error.reset();
    _render();
}

QList<MyShare> SharesPage::shown() const
{
    return _shares ? shownMyShares(*_shares, filter(), _search, _audience, &_texts) : QList<MyShare>{};
}

void SharesPage::_render()
{
    if (_content->showState(_error, _shares.has_value(), _shares && _shares->isEmpty()))
        _renderBody();
}

void SharesPage::_renderBody()
{
    const MySharesFilter &f = filter();
    setFilterButton(_filterButton, f.label(_audience), f.active());

    _shownList = shown();
    _countLine->setText(shareCountText(int(_shownList.size())));
    QStringList keys;
    keys.reserve(_shownList.size());
    for (const MyShare &s : std::as_const(_shownList))
        keys.append(s.id);
    _list->setKeys(keys);
    _list->setVisible(!_shownList.isEmpty());
    _noneShown->setVisible(_shownList.isEmpty());
}

void SharesPage::_openFilterMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("filterMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const MySharesFilter &f = filter();
    const auto entry = [menu](const QString &text, const QString &value, bool ticked, const QString &icon = {}) {
        QAction *a = icon.isEmpty() ? menu->addAction(text) : menu->addAction(luIcon(icon, &Fz::muted), text);
        a->setCheckable(true);
        a->setChecked(ticked);
        a->setData(value);
    };
    // Every recipient of every share, whatever the search or the filters hide now.
    for (const auto &[key, label] : recipientEntries(all(), _audience))
        entry(menuText(label), key, f.subject == key, subjectIcon(Subject::fromKey(key).kind));
    entry(QStringLiteral("Sans destinataire"), MySharesFilter::kNone, f.subject == MySharesFilter::kNone);
    menu->addSeparator();
    for (const QString &rights : kRightsValues)
        entry(rightsLabel(rights), QStringLiteral("r:") + rights, f.rights.contains(rights));
    if (f.active()) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Enlever les filtres"))->setData(QStringLiteral("clear"));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        filter().choose(action->data().toString());
        _render();
    });
    // Right edges aligned: the button sits at the window's right, the menu opens inwards.
    menu->popup(_filterButton->mapToGlobal(QPoint(_filterButton->width() - menu->sizeHint().width(), _filterButton->height())));
}

QCoro::Task<> SharesPage::remove(MyShare share)
{
    QPointer self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Arrêter de partager « %1 » ?").arg(oneLine(share.name)),
                                      QStringLiteral("Plus personne n'y aura accès. Le dossier lui-même n'est pas touché."),
                                      QStringLiteral("Arrêter le partage"));
    if (!yes || !self)
        co_return;
    try {
        co_await agent().del(QStringLiteral("/api/shares/") + encodePathSegment(share.id));
    } catch (const std::exception &error) {
        if (self)
            toast(this, ::errorText(error));
        co_return;
    }
    if (self)
        load();
}

std::vector<SwitchItem> SharesPage::switchItems() const
{
    std::vector<SwitchItem> items;
    for (const MyShare &share : all())
        items.push_back({SwitchItem::Kind::myShare, share.name, share.path, share.id});
    return items;
}

void SharesPage::showItem(const QString &id)
{
    for (const MyShare &share : all())
        if (share.id == id) {
            _searchField->setText(share.name);
            return;
        }
}
