#include "pages/people/circle_editor.h"

#include "models/one_line.h"
#include "pages/common/dialogs.h"
#include "pages/people/people_widgets.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/plain_label.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct CircleEditorStyle {
    int width = 420;
    int listHeight = 320;
    int avatar = 28;
};
constexpr CircleEditorStyle kStyle;

// One friend to tick: avatar, name, and the box.
class FriendTick : public QWidget {
public:
    explicit FriendTick(std::function<void(const QString &, bool)> onTick)
        : _avatar(new Avatar({}, kStyle.avatar)), _name(new ElidedText({}, nunito(14, 700), &Fz::ink)), _box(new QCheckBox)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(10);
        row->addWidget(_avatar);
        row->addWidget(_name, 1);
        row->addWidget(_box);
        _box->setObjectName(QStringLiteral("tick"));
        QObject::connect(_box, &QCheckBox::toggled, this, [this, onTick](bool on) {
            if (!_binding)
                onTick(_id, on);
        });
    }
    void bind(const Person &person, bool ticked)
    {
        _binding = true;
        _id = person.id;
        _avatar->setName(person.name);
        _name->setText(person.name);
        _box->setChecked(ticked);
        _box->setAccessibleName(oneLine(person.name));
        _binding = false;
    }

protected:
    // The whole line ticks, not only the box.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            _box->toggle();
    }

private:
    Avatar *_avatar;
    ElidedText *_name;
    QCheckBox *_box;
    QString _id;
    bool _binding = false;
};
} // namespace

CircleEditor::CircleEditor(const Circle &circle, const QList<Person> &friends, QWidget *parent)
    : QDialog(parent), _draft(circle), _friends(friends), _name(new QLineEdit(circle.name))
{
    frameDialog(this, QStringLiteral("Modifier le cercle"), QStringLiteral("circleEditor"));
    QVBoxLayout *column = dialogColumn(this);
    auto *caption = new PlainLabel(QStringLiteral("Nom"));
    caption->setFont(textFont(TextStyle::LabelLarge));
    caption->setBuddy(_name);
    _name->setObjectName(QStringLiteral("name"));
    _name->setAccessibleName(QStringLiteral("Nom"));
    _name->setFixedWidth(kStyle.width);
    column->addWidget(caption);
    column->addWidget(_name);
    auto *members = new PlainLabel(QStringLiteral("Membres (parmi tes amis)"));
    members->setFont(nunito(13, 800));
    members->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(members);
    if (friends.isEmpty()) {
        auto *none = new PlainLabel(QStringLiteral("Ajoute d'abord des amis."));
        none->setObjectName(QStringLiteral("noFriends"));
        column->addWidget(none);
    } else {
        _list = tabList(QStringLiteral("Membres (parmi tes amis)"));
        _list->setObjectName(QStringLiteral("friends"));
        _list->setSpacing(2);
        _list->setFitContent(kStyle.listHeight);
        _list->setFixedWidth(kStyle.width);
        _list->setDelegate({
            [this](int) { return new FriendTick([this](const QString &id, bool on) { setTicked(id, on); }); },
            [this](QWidget *row, int index) {
                const Person &p = _friends.at(index);
                static_cast<FriendTick *>(row)->bind(p, _draft.isTicked(p.id));
            },
            [this](int index) { return _friends.at(index).name; },
        });
        QStringList keys;
        for (int i = 0; i < friends.size(); ++i)
            keys.append(friends.at(i).id + QLatin1Char('#') + QString::number(i));
        _list->setKeys(keys);
        column->addWidget(_list);
    }
    connect(_name, &QLineEdit::textChanged, this, [this](const QString &text) { _draft.name = text; });
    auto *cancel = textButton(QStringLiteral("Annuler"));
    auto *save = filledButton(QStringLiteral("Enregistrer"));
    save->setObjectName(QStringLiteral("save"));
    addDialogButtons(this, cancel, save);
    cancel->setAutoDefault(false);
    save->setDefault(true);
}

void CircleEditor::setTicked(const QString &id, bool ticked)
{
    _draft.setTicked(id, ticked);
    if (!_list)
        return;
    // Every line showing that friend follows (an answer may list a friend twice).
    for (const QString &key : _list->builtKeys())
        _list->rebind(key);
}

QCoro::Task<std::optional<QJsonObject>> editCircle(QWidget *context, Circle circle, QList<Person> friends)
{
    QPointer<CircleEditor> editor = new CircleEditor(circle, friends, context ? context->window() : nullptr);
    const bool saved = co_await runDialog(editor, context);
    std::optional<QJsonObject> body;
    // Deleted later: the draft is still there when the dialog has just closed.
    if (saved && editor)
        body = editor->draft().body();
    co_return body;
}
