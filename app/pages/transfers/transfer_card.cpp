#include "pages/transfers/transfer_card.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/json.h"
#include "icons/lu.h"
#include "pages/common/guarded_action.h"
#include "pages/transfers/transfer_widgets.h"
#include "theme/components/divider.h"
#include "theme/components/wrapped_text.h"
#include "theme/components/lazy_list.h"
#include "theme/buttons.h"
#include "theme/elided_text.h"
#include "theme/format.h"
#include "theme/style.h"
#include "theme/text_styles.h"
#include "theme/tone.h"

#include <QHBoxLayout>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>


namespace {
struct CardStyle {
    int gap = 12;          // between the icon square, the body, the buttons and the chevron
    int bodyGap = 5;
    int nameGap = 6;
    int bar = 6;
    int buttonGap = 2;
    int badge = 15;
    int chevron = 20;
    int filesMax = 320;
    int fileGap = 6;
    int fileBar = 90;
    int fileBarHeight = 4;
    int fileButton = 18;
    int indent = 38 + 12;  // the file lines start under the body
};
constexpr CardStyle kCard;

QFont nameFont(bool struck)
{
    QFont font = nunito(14, 800);
    font.setStrikeOut(struck);
    return font;
}
QFont pathFont(bool struck)
{
    QFont font = nunito(13, 500);
    font.setStrikeOut(struck);
    return font;
}
// The widget's own font carries the strike too, so it can be read back.
void setTextFontOf(ElidedText *text, const QFont &font)
{
    text->setFont(font);
    text->setTextFont(font);
}
} // namespace

namespace transfers {
QCoro::Task<> control(qint64 id, QString action, std::function<void()> reload)
{
    try {
        co_await agent().post(QStringLiteral("/api/transfers/%1/%2").arg(id).arg(action), QJsonObject{});
    } catch (const std::exception &) {
        // The reload that follows shows the unchanged state.
    }
    if (reload)
        reload();
}
} // namespace transfers

TransferFileLine::TransferFileLine(std::function<void()> reload, GuardedItems *guards, QWidget *parent)
    : QWidget(parent), _reload(std::move(reload)), _guards(guards),
      _path(new ElidedText({}, pathFont(false), &Fz::ink, this)),
      _bar(new TransferBar(kCard.fileBarHeight, this)),
      _state(new ElidedText({}, nunito(12, 700), &Fz::muted, this))
{
    _path->setObjectName(QStringLiteral("path"));
    _state->setObjectName(QStringLiteral("state"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    _path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _state->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _bar->setFixedWidth(kCard.fileBar);
    row->addWidget(_path, 3);
    row->addWidget(_bar, 0, Qt::AlignVCenter);
    row->addWidget(_state, 2);
    setMinimumHeight(kCard.fileButton + 10);
}

void TransferFileLine::setFile(const QJsonObject &file)
{
    if (_filled && file == _file)
        return;
    _filled = true;
    _file = file;
    const bool missing = transfers::isMissing(file);
    _path->setText(json::toString(file.value(QLatin1String("remote_path"))));
    if (_path->font().strikeOut() != missing)
        setTextFontOf(_path, pathFont(missing));
    _path->setColor(missing ? &Fz::muted : &Fz::ink);
    _bar->setValue(transfers::progress(file));
    _bar->setColor(toneToken(transfers::fileBarColor(file)));
    const transfers::Label label = transfers::stateLabel(file);
    _state->setText(label.text);
    _state->setColor(toneToken(label.color));

    const bool retry = missing || transfers::state(file) == QLatin1String("failed");
    if (retry && !_retry) {
        _retry = iconButton(QStringLiteral("refresh-cw"), {}, this, kCard.fileButton);
        GuardedAction *retrying = guardAction(_retry, [this] { return transfers::control(transfers::id(_file), QStringLiteral("retry"), _reload); });
        if (_guards)
            retrying->keyed(_guards, [this] { return QString::number(transfers::id(_file)); });
        static_cast<QHBoxLayout *>(layout())->addWidget(_retry);
    } else if (!retry && _retry) {
        delete _retry;
        _retry = nullptr;
    }
    if (_retry) {
        syncGuards(_retry);
        const QString tip = missing ? QStringLiteral("Télécharger à nouveau") : QStringLiteral("Réessayer ce fichier");
        _retry->setToolTip(tip);
        _retry->setAccessibleName(transfers::buttonName(missing ? transfers::Button::downloadAgain : transfers::Button::retry,
                                                        _path->text()));
    }
}

TransferCard::TransferCard(Actions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)),
      _icon(new TransferIcon(this)),
      _name(new ElidedText({}, nameFont(false), &Fz::ink, this)),
      _badge(new Lu(QStringLiteral("badge-check"), kCard.badge, this)),
      _size(new ElidedText({}, nunito(12, 600), &Fz::muted, this)),
      _route(new ElidedText({}, nunito(12, 500), &Fz::muted, this)),
      _bar(new TransferBar(kCard.bar, this)),
      _state(new WrappedText(nunito(12, 700), 2, this)),
      _buttons(new QHBoxLayout),
      _chevron(new Lu(QStringLiteral("chevron-down"), kCard.chevron, this)),
      _divider(nullptr),
      _fileList(nullptr)
{
    _name->setObjectName(QStringLiteral("name"));
    _size->setObjectName(QStringLiteral("size"));
    _route->setObjectName(QStringLiteral("route"));
    _state->setObjectName(QStringLiteral("state"));
    _badge->setObjectName(QStringLiteral("verified"));
    _chevron->setObjectName(QStringLiteral("chevron"));
    _badge->setColor(&Fz::ok);
    _badge->hide();
    _chevron->setColor(&Fz::muted);
    _chevron->hide();

    auto *top = new QHBoxLayout;
    top->setSpacing(kCard.gap);
    top->addWidget(_icon, 0, Qt::AlignVCenter);
    auto *body = new QVBoxLayout;
    body->setSpacing(kCard.bodyGap);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(kCard.nameGap);
    nameRow->addWidget(_name);
    nameRow->addWidget(_badge, 0, Qt::AlignVCenter);
    nameRow->addWidget(_size, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    body->addLayout(nameRow);
    body->addWidget(_route);
    body->addSpacing(2);
    body->addWidget(_bar);
    body->addWidget(_state);
    top->addLayout(body, 1);
    // Room for two buttons whatever the state, so the bars of the cards line up.
    auto *buttonBox = new QWidget(this);
    buttonBox->setMinimumWidth(2 * buttonMetrics.iconButton + kCard.buttonGap);
    buttonBox->setLayout(_buttons);
    _buttons->setContentsMargins(0, 0, 0, 0);
    _buttons->setSpacing(kCard.buttonGap);
    top->addWidget(buttonBox, 0, Qt::AlignVCenter);
    top->addWidget(_chevron, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(top);
}

// Most cards never open, so the file area is built on the first opening only. A folder may hold
// thousands of files: its lines are built for the ones in view only.
void TransferCard::_buildFileArea()
{
    _divider = new Divider(Qt::Horizontal, this);
    _divider->setObjectName(QStringLiteral("divider"));
    _fileList = new LazyList(this);
    _fileList->setObjectName(QStringLiteral("files"));
    _fileList->setAccessibleName(QStringLiteral("Fichiers"));
    _fileList->setFitContent(kCard.filesMax);
    _fileList->setSpacing(kCard.fileGap);
    _fileList->setMargins(QMargins(kCard.indent, 0, 0, 0));
    _fileList->setDelegate({
        [this](int) { return new TransferFileLine(_actions.reload, _actions.guards); },
        [this](QWidget *line, int index) { static_cast<TransferFileLine *>(line)->setFile(_files.at(index).toObject()); },
        [this](int index) { return json::toString(_files.at(index).toObject().value(QLatin1String("remote_path"))); },
    });
    contentLayout()->addWidget(_divider);
    contentLayout()->addWidget(_fileList);
}

bool TransferCard::barMoves() const { return _bar->isMoving(); }

void TransferCard::setTransfer(const QJsonObject &transfer)
{
    if (_filled && transfer == _t)
        return;
    const bool first = !_filled;
    const bool wasFolder = _filled && folder();
    _filled = true;
    _t = transfer;
    const bool down = transfers::isDownload(_t);
    const bool missing = transfers::isMissing(_t);
    _icon->set(folder() ? QStringLiteral("folder") : down ? QStringLiteral("arrow-down") : QStringLiteral("arrow-up"),
               down ? &Fz::accent : &Fz::ok);

    const QString name = oneLine(json::toString(_t.value(QLatin1String("name"))));
    _name->setText(name);
    if (_name->font().strikeOut() != missing)
        setTextFontOf(_name, nameFont(missing));
    _name->setColor(missing ? &Fz::muted : &Fz::ink);
    _badge->setVisible(transfers::isVerified(_t) && !missing);
    _size->setText(humanSize(double(transfers::size(_t))));

    QString route = (down ? QStringLiteral("depuis ") : QStringLiteral("vers "))
        + json::toString(_t.value(QLatin1String("device_name")));
    if (!folder())
        route += QStringLiteral(" · ") + json::toString(_t.value(QLatin1String("remote_path")));
    _route->setText(route);

    const QString state = transfers::state(_t);
    _bar->setMoving(transfers::barMoves(state));
    _bar->setValue(transfers::progress(_t));
    _bar->setColor(toneToken(transfers::barColor(_t)));
    const transfers::Label label = transfers::stateLabel(_t);
    _state->setText(label.text);
    _state->setColor(toneToken(label.color));

    setAccessibleName(name);
    setAccessibleDescription(label.text);
    _renderButtons();

    if (first || folder() != wasFolder) {
        _chevron->setVisible(folder());
        if (folder())
            setTapAction([this] { toggle(); });
        else
            setTapAction({});
    }
}

void TransferCard::toggle()
{
    if (folder() && _actions.toggle)
        _actions.toggle(transfers::id(_t));
}

void TransferCard::setFolderView(const FolderView &view)
{
    const bool open = view.expanded && folder();
    if (open == _expanded && view.files == _files && (!open || _fileList))
        return;
    _expanded = open;
    _files = view.files;
    _chevron->setName(_expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"));
    if (!_expanded && !_fileList)
        return;
    if (!_fileList)
        _buildFileArea();
    _divider->setVisible(_expanded);
    _fileList->setVisible(_expanded);
    // Files are known by id; one without an id keeps its place as its key.
    QStringList keys;
    keys.reserve(_files.size());
    QSet<qint64> seen;
    for (qsizetype i = 0; i < _files.size(); ++i) {
        const qint64 id = transfers::id(_files.at(i).toObject());
        keys.append(id > 0 && !seen.contains(id) ? QString::number(id) : QStringLiteral("#%1").arg(i));
        seen.insert(id);
    }
    _fileList->setKeys(keys);
}

void TransferCard::_renderButtons()
{
    const QList<transfers::Button> wanted = transfers::buttons(_t);
    const QString name = json::toString(_t.value(QLatin1String("name")));
    if (wanted == _shown) {
        // A reused card keeps its buttons: they take the name of its new transfer.
        for (int i = 0, b = 0; i < _buttons->count() && b < _shown.size(); ++i)
            if (QWidget *w = _buttons->itemAt(i)->widget()) {
                w->setAccessibleName(transfers::buttonName(_shown.at(b++), name));
                syncGuards(w);
            }
        return;
    }
    _shown = wanted;
    while (QLayoutItem *item = _buttons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _buttons->addStretch(1);
    for (transfers::Button button : wanted) {
        QToolButton *b = iconButton(transfers::icon(button), transfers::tooltip(button), this);
        b->setAccessibleName(transfers::buttonName(button, name));
        if (button == transfers::Button::reveal)
            connect(b, &QToolButton::clicked, this, [this] { Agent::reveal(json::toString(_t.value(QLatin1String("local_path")))); });
        else if (GuardedAction *acting = guardAction(b, [this, button] { return transfers::control(transfers::id(_t), transfers::action(button), _actions.reload); });
                 _actions.guards)
            acting->keyed(_actions.guards, [this] { return QString::number(transfers::id(_t)); });
        _buttons->addWidget(b, 0, Qt::AlignVCenter);
    }
}
