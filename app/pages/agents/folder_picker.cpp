#include "pages/agents/folder_picker.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/api_exception.h"
#include "icons/lu.h"
#include "pages/common/dialogs.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/tone_label.h"
#include "theme/elided_text.h"
#include "theme/hover_row.h"
#include "theme/spinner.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
struct FolderPickerStyle {
    QSize content{560, 420};
    int pathHeight = 38;
    int spinner = 16;
    int rowIcon = 20;
    int radius = 10;
};
constexpr FolderPickerStyle kStyle;

// A rounded box on `panel` (or `card`) with a `line` border, behind what it holds.
class Box : public QWidget {
public:
    Box(FzToken fill, QWidget *parent = nullptr) : QWidget(parent), _fill(fill)
    {
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fz().line, 1.0));
        p.setBrush(fz().*_fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStyle.radius, kStyle.radius);
    }

private:
    FzToken _fill;
};

// One folder of the listing: its icon, its name in bold and a chevron; a click opens it.
class FolderRow : public HoverRow {
public:
    explicit FolderRow(std::function<void(const QString &path)> open)
        : _open(std::move(open)), _icon(new Lu({}, kStyle.rowIcon)), _name(new ElidedText({}, nunito(14, 800)))
    {
        setObjectName(QStringLiteral("folderRow"));
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        _icon->setColor(&Fz::accent);
        row->addWidget(_icon);
        row->addWidget(_name, 1);
        auto *chevron = new Lu(QStringLiteral("chevron-right"), 18);
        chevron->setColor(&Fz::muted);
        row->addWidget(chevron);
        setChild(content);
        setCardStyle(false);
        setPadding({12, 9, 12, 9});
        setTapAction([this] {
            if (_open)
                _open(_entry.path);
        });
    }
    void setEntry(const AgentFolder &entry, const QString &icon)
    {
        _entry = entry;
        _icon->setName(icon);
        _name->setText(entry.name);
        setAccessibleName(oneLine(entry.name));
    }

private:
    std::function<void(const QString &)> _open;
    AgentFolder _entry;
    Lu *_icon;
    ElidedText *_name;
};
} // namespace

FolderPicker::FolderPicker(QString agentId, QWidget *parent)
    : QDialog(parent), _agentId(std::move(agentId)),
      _up(iconButton(QStringLiteral("arrow-up"), QStringLiteral("Dossier parent"))),
      _path(new ElidedText({}, nunito(14, 800))), _spinner(new Spinner(kStyle.spinner)), _box(new QStackedWidget),
      _error(new ToneLabel({}, &Fz::danger)), _message(new ToneLabel({}, &Fz::muted)), _rows(new LazyList),
      _files(new ElidedText({}, nunito(12, 700), &Fz::muted)),
      _confirm(filledButton(QStringLiteral("Partager ce dossier")))
{
    frameDialog(this, QStringLiteral("Dossier à partager"), QStringLiteral("folderPicker"));
    auto *content = new QWidget(this);
    content->setFixedSize(kStyle.content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *nav = new QHBoxLayout;
    nav->setSpacing(8);
    _up->setObjectName(QStringLiteral("parent"));
    nav->addWidget(_up);
    auto *pathBox = new Box(&Fz::panel);
    pathBox->setFixedHeight(kStyle.pathHeight);
    auto *pathRow = new QHBoxLayout(pathBox);
    pathRow->setContentsMargins(12, 0, 12, 0);
    _path->setObjectName(QStringLiteral("path"));
    pathRow->addWidget(_path);
    nav->addWidget(pathBox, 1);
    nav->addWidget(_spinner);
    column->addLayout(nav);

    auto *frame = new Box(&Fz::card);
    auto *inside = new QVBoxLayout(frame);
    inside->setContentsMargins(1, 1, 1, 1);
    inside->addWidget(_box);
    _error->setObjectName(QStringLiteral("error"));
    _box->addWidget(_error);
    _message->setObjectName(QStringLiteral("message"));
    _box->addWidget(_message);
    _rows->setObjectName(QStringLiteral("folders"));
    _rows->setAccessibleName(QStringLiteral("Dossiers"));
    _rows->setMargins({4, 4, 4, 4});
    _rows->setDelegate({
        [this](int) { return new FolderRow([this](const QString &path) { list(path); }); },
        [this](QWidget *row, int index) {
            static_cast<FolderRow *>(row)->setEntry(_state.listing.folders.at(index), folderPickerView(_state).rowIcon);
        },
        [this](int index) { return _state.listing.folders.at(index).name; },
    });
    _box->addWidget(_rows);
    column->addWidget(frame, 1);
    _files->setObjectName(QStringLiteral("files"));
    column->addWidget(_files);
    dialogColumn(this)->addWidget(content);

    auto *cancel = textButton(QStringLiteral("Annuler"), {}, this);
    _confirm->setObjectName(QStringLiteral("confirm"));
    addDialogButtons(this, cancel, _confirm);
    connect(_up, &QToolButton::clicked, this, [this] { list(_state.listing.parent); });
    _render();
}

FolderPicker::~FolderPicker() = default;

QCoro::Task<> FolderPicker::list(QString path)
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    _newest = ticket;
    _state.loading = true;
    _render();
    const QJsonObject body{{QStringLiteral("do"), QStringLiteral("browse")}, {QStringLiteral("path"), path}};
    std::variant<FolderListing, QString> answer;
    try {
        const QByteArray bytes = co_await agent().manageReply(_agentId, body);
        if (!self)
            co_return;
        // A folder of many entries is read away from the window, which only takes the result.
        answer = co_await QtConcurrent::run(&readFolderListing, bytes);
    } catch (const std::exception &error) {
        answer = errorText(error);
    }
    // An answer to an older click than the one shown (or pending) is dropped.
    if (!self || !_answers.accept(ticket))
        co_return;
    if (ticket == _newest)
        _state.loading = false;
    if (auto *listing = std::get_if<FolderListing>(&answer)) {
        showListing(std::move(*listing));
        co_return;
    }
    _state.error = std::get<QString>(answer);
    _render();
}

void FolderPicker::showListing(FolderListing listing)
{
    QStringList keys;
    keys.reserve(listing.folders.size());
    for (const AgentFolder &e : std::as_const(listing.folders))
        keys.append(e.path);
    // The listing and its keys change together; another folder starts at its top, with no row
    // of the last one kept (and the keyboard, if the list had it, on its first row).
    _state.listing = std::move(listing);
    _state.error.reset();
    _rows->reset(keys);
    _render();
}

void FolderPicker::_render()
{
    const FolderPickerView view = folderPickerView(_state);
    _up->setEnabled(view.canGoUp);
    _confirm->setEnabled(view.canConfirm);
    _path->setText(view.pathText);
    _path->setAccessibleName(oneLine(view.pathText));
    _spinner->setVisible(view.busy);
    QWidget *shown = _rows;
    if (view.body == FolderPickerView::Body::error) {
        _error->setText(view.bodyText);
        shown = _error;
    } else if (view.body == FolderPickerView::Body::empty) {
        _message->setText(view.bodyText);
        shown = _message;
    }
    // A list that goes with the keyboard in it leaves it on "Dossier parent", not on a button
    // that closes the dialog.
    QWidget *focus = QApplication::focusWidget();
    if (shown != _rows && focus && (focus == _rows || _rows->isAncestorOf(focus)) && _up->isEnabled())
        _up->setFocus(Qt::OtherFocusReason);
    _box->setCurrentWidget(shown);
    _files->setText(view.filesLine);
    _files->setVisible(!view.filesLine.isEmpty());
}

QString FolderPicker::pathText() const { return _path->text(); }
QString FolderPicker::bodyText() const
{
    auto *label = qobject_cast<ToneLabel *>(_box->currentWidget());
    return label ? label->text() : QString();
}
QString FolderPicker::filesLine() const { return _files->isVisibleTo(this) ? _files->text() : QString(); }

QCoro::Task<std::optional<QString>> pickAgentFolder(QWidget *context, QString agentId)
{
    QPointer<FolderPicker> picker = new FolderPicker(std::move(agentId), context ? context->window() : nullptr);
    picker->list(QString());
    const bool chosen = co_await runDialog(picker, context);
    // The dialog is deleted later: its state is still there when it has just closed.
    std::optional<QString> folder;
    if (chosen && picker && !picker->path().isEmpty())
        folder = picker->path();
    co_return folder;
}
