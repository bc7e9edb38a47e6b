#include "pages/admin/member_devices.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "main/toast.h"
#include "pages/admin/device_line.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_rows.h"
#include "theme/buttons.h"
#include "theme/components/centred_box.h"
#include "theme/components/lazy_list.h"
#include "theme/components/tone_label.h"
#include "theme/spinner.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct MemberDevicesStyle {
    int width = 480;
    int waitingBand = 80;
    int listMax = 360;
};
constexpr MemberDevicesStyle kStyle;
} // namespace

MemberDevices::MemberDevices(AdminMember member, QWidget *page)
    : QDialog(page ? page->window() : nullptr), _member(std::move(member)), _page(page),
      _errorLabel(new ToneLabel({}, &Fz::danger)), _waiting(centredBox(new Spinner)),
      _none(new ToneLabel(QStringLiteral("Aucun appareil."), &Fz::muted)), _list(new LazyList)
{
    frameDialog(this, QStringLiteral("Appareils de ") + _member.name, QStringLiteral("memberDevices"));
    // One of the four shows at a time; the dialog takes the height of the one shown.
    auto *content = new QWidget;
    content->setFixedWidth(kStyle.width);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    _errorLabel->setObjectName(QStringLiteral("error"));
    _errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _waiting->setFixedHeight(kStyle.waitingBand);
    _none->setObjectName(QStringLiteral("none"));
    _none->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _list->setObjectName(QStringLiteral("devices"));
    _list->setAccessibleName(windowTitle());
    _list->setFitContent(kStyle.listMax);
    // Lines live inside the dialog's list: the dialog is there whenever one is used.
    _list->setDelegate(guardedRows(_list, {
        [this](int) { return new MemberDeviceLine([this](const AdminDevice &d) { return revoke(d); }); },
        [this](QWidget *line, int index) { static_cast<MemberDeviceLine *>(line)->setDevice(_devices->at(index)); },
        [this](int index) { return _devices->at(index).name; },
    }));
    for (QWidget *pane : {static_cast<QWidget *>(_errorLabel), _waiting, static_cast<QWidget *>(_none), static_cast<QWidget *>(_list)})
        column->addWidget(pane);
    dialogColumn(this)->addWidget(content);

    auto *close = filledButton(QStringLiteral("Fermer"), {}, this);
    close->setObjectName(QStringLiteral("close"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    dialogColumn(this)->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    _render();
}

QCoro::Task<> MemberDevices::run(QWidget *page, AdminMember member)
{
    auto *dialog = new MemberDevices(std::move(member), page);
    dialog->load();
    co_await runDialog(dialog, page);
}

QCoro::Task<> MemberDevices::load()
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    const QString path = devicesPath(_member);
    std::variant<QList<AdminDevice>, QString> answer;
    try {
        const QJsonValue value = co_await agent().coord("GET", path);
        answer = readDevices(value);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    if (!self || !_answers.accept(ticket))
        co_return;
    if (auto *failure = std::get_if<QString>(&answer)) {
        _error = *failure;
    } else {
        _devices = std::get<0>(std::move(answer));
        _error.reset();
    }
    _render();
}

QCoro::Task<> MemberDevices::revoke(AdminDevice device)
{
    QPointer self(this);
    const Confirmation question = revokeConfirmation(device, _member.name);
    const bool yes = co_await confirm(this, question.title, question.text, question.action);
    if (!yes || !self)
        co_return;
    const AdminRequest request = revokeRequest(device);
    try {
        co_await agent().coord(request.method, request.path, request.body);
    } catch (const std::exception &error) {
        if (self && _page)
            toast(_page, ::errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    if (_page)
        toast(_page, request.message);
    load();
}

void MemberDevices::_render()
{
    const bool listed = !_error && _devices && !_devices->isEmpty();
    if (_error)
        _errorLabel->setText(*_error);
    QStringList keys;
    if (listed)
        for (const AdminDevice &d : std::as_const(*_devices))
            keys << d.id;
    _list->setKeys(keys);
    _errorLabel->setVisible(_error.has_value());
    _waiting->setVisible(!_error && !_devices);
    _none->setVisible(!_error && _devices && _devices->isEmpty());
    _list->setVisible(listed);
    adjustSize();
}
