#include "pages/common/share_editor.h"

#include "icons/lu.h"
#include "pages/common/dialogs.h"
#include "pages/common/grant_row.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/elided_text.h"
#include "theme/menu_text.h"
#include "theme/text_styles.h"

#include "theme/components/plain_label.h"
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct ShareEditorStyle {
    int contentWidth = 520;
    int listMaxHeight = 300;
    int menuIcon = 18;
};
constexpr ShareEditorStyle kStyle;

QLabel *mutedLabel(const QString &text, QWidget *parent)
{
    auto *label = new PlainLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}
} // namespace

ShareEditor::ShareEditor(ShareEditorInput input, QWidget *parent)
    : QDialog(parent), _input(std::move(input)), _grants(_input.grants), _name(new QLineEdit(_input.name, this)),
      _nobody(mutedLabel(QStringLiteral("Personne pour l'instant."), this)), _list(new LazyList(this)),
      _hint(mutedLabel(QStringLiteral("Tu partages avec tes amis, tes cercles ou tes groupes : ajoute-en d'abord dans « Personnes »."),
                       this)),
      _add(textButton(QStringLiteral("Ajouter une personne ou un groupe"), QStringLiteral("user-plus"), this))
{
    for (qsizetype i = 0; i < _grants.size(); ++i)
        _keys.append(QString::number(_nextKey++));
    frameDialog(this, _input.title, QStringLiteral("shareEditor"));
    QVBoxLayout *column = dialogColumn(this);

    auto *path = new ElidedText(_input.path, textFont(TextStyle::BodySmall), &Fz::muted, this);
    path->setObjectName(QStringLiteral("path"));
    path->setFixedWidth(kStyle.contentWidth);
    column->addWidget(path);
    auto *nameLabel = new PlainLabel(QStringLiteral("Nom affiché"), this);
    nameLabel->setFont(textFont(TextStyle::LabelLarge));
    nameLabel->setBuddy(_name);
    _name->setObjectName(QStringLiteral("name"));
    _name->setAccessibleName(QStringLiteral("Nom affiché"));
    column->addWidget(nameLabel);
    column->addWidget(_name);
    auto *access = new PlainLabel(QStringLiteral("Accès"), this);
    access->setFont(fredoka(15, 600));
    column->addWidget(access);
    _nobody->setObjectName(QStringLiteral("nobody"));
    column->addWidget(_nobody);

    _list->setObjectName(QStringLiteral("grants"));
    _list->setAccessibleName(QStringLiteral("Accès"));
    _list->setFitContent(kStyle.listMaxHeight);
    const GrantRow::Actions actions{
        [this](const QString &key, const QString &rights) { setRights(int(_keys.indexOf(key)), rights); },
        [this](const QString &key) { removeGrant(int(_keys.indexOf(key))); },
    };
    _list->setDelegate({
        [actions](int) { return new GrantRow(actions); },
        [this](QWidget *row, int index) {
            const Grant &g = _grants.at(index);
            static_cast<GrantRow *>(row)->setGrant(_keys.at(index), g, subjectLabel(g.subject(), _input.audience));
        },
        [this](int index) -> QString {
            const Grant &g = _grants.at(index);
            return subjectLabel(g.subject(), _input.audience) + QStringLiteral(", ") + rightsLabel(g.rights());
        },
    });
    column->addWidget(_list);

    _hint->setObjectName(QStringLiteral("hint"));
    _hint->setFixedWidth(kStyle.contentWidth);
    column->addWidget(_hint);
    _add->setObjectName(QStringLiteral("add"));
    _add->setToolTip(QStringLiteral("Ajouter"));
    setButtonColor(_add, &Fz::accentStrong);
    connect(_add, &QPushButton::clicked, this, &ShareEditor::_openAddMenu);
    column->addWidget(_add, 0, Qt::AlignLeft);
    column->addStretch(1);

    auto *cancel = textButton(QStringLiteral("Annuler"), {}, this);
    auto *save = filledButton(QStringLiteral("Enregistrer"), {}, this);
    save->setObjectName(QStringLiteral("save"));
    addDialogButtons(this, cancel, save);
    save->setDefault(true);
    setFixedWidth(kStyle.contentWidth + column->contentsMargins().left() + column->contentsMargins().right());
    _name->setFocus();
    _render();
}

void ShareEditor::addGrant(const Subject &subject)
{
    _grants.append(Grant::make(subject, QStringLiteral("read")));
    _keys.append(QString::number(_nextKey++));
    _render();
}

void ShareEditor::setRights(int index, const QString &rights)
{
    if (index < 0 || index >= _grants.size())
        return;
    _grants[index].setRights(rights);
    _list->rebind(_keys.at(index));
}

void ShareEditor::removeGrant(int index)
{
    if (index < 0 || index >= _grants.size())
        return;
    _grants.removeAt(index);
    _keys.removeAt(index);
    _render();
}

ShareDraft ShareEditor::draft() const
{
    const QString typed = _name->text().trimmed();
    return {typed.isEmpty() ? _input.name : typed, _grants};
}

void ShareEditor::_render()
{
    _list->setKeys(_keys);
    _list->setVisible(!_grants.isEmpty());
    _nobody->setVisible(_grants.isEmpty());
    _hint->setVisible(_input.audience.isEmpty());
    _add->setVisible(!candidates().isEmpty());
}

void ShareEditor::_openAddMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("addMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Subject &s : candidates()) {
        QAction *a = menu->addAction(luIcon(subjectIcon(s.kind), &Fz::muted), menuText(subjectLabel(s, _input.audience)));
        a->setData(s.key());
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) { addGrant(Subject::fromKey(action->data().toString())); });
    menu->popup(_add->mapToGlobal(QPoint(0, _add->height())));
}

QCoro::Task<std::optional<ShareDraft>> editShare(QWidget *context, ShareEditorInput input)
{
    QPointer<ShareEditor> editor = new ShareEditor(std::move(input), context ? context->window() : nullptr);
    const bool saved = co_await runDialog(editor, context);
    std::optional<ShareDraft> draft;
    if (saved && editor)
        draft = editor->draft();
    co_return draft;
}
