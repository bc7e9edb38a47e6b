#include "pages/shares/share_card.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "pages/common/guarded_action.h"
#include "theme/buttons.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct ShareCardStyle {
    int folderIcon = 26;
    int gap = 14;
    int chipsGap = 8;
    int pathPx = 12;
};
constexpr ShareCardStyle kStyle;

QFont pathFont() { return nunito(kStyle.pathPx, 600); }
} // namespace

QList<ChipText> grantChips(const QList<Grant> &grants, const Audience &audience)
{
    QList<ChipText> out;
    out.reserve(grants.size());
    for (const Grant &g : grants) {
        const Subject who = g.subject();
        out.append({subjectIcon(who.kind), subjectLabel(who, audience), rightsLabel(g.rights())});
    }
    return out;
}

PathLink::PathLink(QWidget *parent) : FzButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // As wide as the card lets it be: the text is painted from the left and only the text takes clicks.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Ouvrir le dossier"));
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void PathLink::setPath(const QString &path)
{
    // Only shown: the folder opened is the share's own path.
    const QString shown = oneLine(path);
    if (shown == _path && !accessibleName().isEmpty())
        return;
    _path = shown;
    setAccessibleName(QStringLiteral("Ouvrir le dossier ") + shown);
    updateGeometry();
    update();
}

QSize PathLink::sizeHint() const
{
    const QFontMetrics fm(pathFont());
    return {fm.horizontalAdvance(_path) + 4, fm.height() + 2};
}

QSize PathLink::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool PathLink::hitButton(const QPoint &pos) const
{
    return pos.x() < std::min(width(), QFontMetrics(pathFont()).horizontalAdvance(_path) + 4) && rect().contains(pos);
}

void PathLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fz &t = fz();
    QFont font = pathFont();
    font.setUnderline(isHovered());
    p.setFont(font);
    p.setPen(isHovered() ? t.accent : t.muted);
    const QFontMetrics fm(font);
    const QString shown = fm.elidedText(_path, Qt::ElideMiddle, width() - 4);
    const QRect face(0, 0, std::min(width(), fm.horizontalAdvance(shown) + 4), height());
    p.drawText(face.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (showsFocusRing())
        paintFocusRing(p, QRectF(face), 4);
}

ShareCard::ShareCard(ShareCardActions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)),
      _name(new ElidedText({}, textFont(TextStyle::TitleMedium), &Fz::ink)), _path(new PathLink),
      _chips(new ChipFlow),
      _nobody(new ElidedText(QStringLiteral("Personne d'autre n'y a accès pour l'instant."), nunito(13, 800), &Fz::warn)),
      _edit(iconButton(QStringLiteral("pencil"), QStringLiteral("Modifier"))),
      _remove(iconButton(QStringLiteral("unlink"), QStringLiteral("Arrêter le partage")))
{
    setObjectName(QStringLiteral("shareCard"));
    _name->setObjectName(QStringLiteral("name"));
    _path->setObjectName(QStringLiteral("path"));
    _chips->setObjectName(QStringLiteral("chips"));
    _nobody->setObjectName(QStringLiteral("nobody"));
    _edit->setObjectName(QStringLiteral("edit"));
    _remove->setObjectName(QStringLiteral("remove"));
    connect(_path, &QAbstractButton::clicked, this, [this] {
        if (_actions.reveal)
            _actions.reveal(_share.path);
    });
    guardAction(_edit, [this] { return _actions.edit ? _actions.edit(_share) : nothingToDo(); });
    guardAction(_remove, [this] { return _actions.remove ? _actions.remove(_share) : nothingToDo(); });

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.gap);
    auto *folder = new Lu(QStringLiteral("folder"), kStyle.folderIcon, content);
    folder->setColor(&Fz::accent);
    row->addWidget(folder, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_name);
    texts->addWidget(_path);
    texts->addSpacing(kStyle.chipsGap);
    texts->addWidget(_chips);
    texts->addWidget(_nobody);
    row->addLayout(texts, 1);
    row->addWidget(_edit, 0, Qt::AlignTop);
    row->addWidget(_remove, 0, Qt::AlignTop);
    setChild(content);
    setCardStyle(true);
}

void ShareCard::setShare(const MyShare &share, const QList<ChipText> &chips)
{
    if (_filled && share == _share && chips == _chipTexts)
        return;
    _filled = true;
    _share = share;
    _chipTexts = chips;
    _name->setText(share.name);
    _path->setPath(share.path);
    _chips->setChips(chips);
    _chips->setVisible(!chips.isEmpty());
    _nobody->setVisible(chips.isEmpty());
    const QString name = oneLine(share.name);
    setAccessibleName(name);
    setProperty("shareId", share.id);
    // The buttons name their share, so a screen reader tells the cards' buttons apart.
    _edit->setAccessibleName(QStringLiteral("Modifier « %1 »").arg(name));
    _remove->setAccessibleName(QStringLiteral("Arrêter le partage « %1 »").arg(name));
}
