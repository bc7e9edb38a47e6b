#include "theme/buttons.h"

#include "icons/lu.h"
#include "theme/menu_text.h"
#include "theme/spinner.h"
#include "theme/style.h"
#include "theme/text_styles.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>

namespace {
QPushButton *makePush(const char *kind, int weight, const QString &text, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("fzKind", QString::fromLatin1(kind));
    button->setProperty("fzIcon", icon);
    button->setFont(nunito(14, weight));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

// Keeps the busy ring where the style draws the icon.
class BusyRing : public Spinner {
public:
    explicit BusyRing(QPushButton *button) : Spinner(buttonMetrics.iconSize, button), _button(button)
    {
        setObjectName(QStringLiteral("fzBusyRing"));
        button->installEventFilter(this);
        place();
    }
    void place()
    {
        const QRect where = pushButtonIconRect(_button);
        if (where != geometry())
            setGeometry(where);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new label moves the icon without resizing the button, so follow every repaint too.
        if (watched == _button && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
                                   || event->type() == QEvent::Show || event->type() == QEvent::Paint))
            place();
        return Spinner::eventFilter(watched, event);
    }

private:
    QPushButton *_button;
};

BusyRing *ringOf(const QPushButton *button)
{
    return button->findChild<BusyRing *>(QStringLiteral("fzBusyRing"), Qt::FindDirectChildrenOnly);
}
} // namespace

QPushButton *filledButton(const QString &text, const QString &icon, QWidget *parent)
{
    return makePush("filled", 800, text, icon, parent);
}

QPushButton *outlinedButton(const QString &text, const QString &icon, QWidget *parent)
{
    return makePush("outlined", 700, text, icon, parent);
}

QPushButton *textButton(const QString &text, const QString &icon, QWidget *parent)
{
    return makePush("text", 800, text, icon, parent);
}

QToolButton *iconButton(const QString &icon, const QString &tooltip, QWidget *parent, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setProperty("fzKind", QStringLiteral("icon"));
    button->setProperty("fzIcon", icon);
    button->setProperty("fzIconSize", iconSize);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

void setButtonIcon(QPushButton *button, const QString &icon)
{
    button->setProperty("fzIcon", icon);
    button->updateGeometry();
    button->update();
    if (BusyRing *ring = ringOf(button))
        ring->place();
}

void setButtonIcon(QToolButton *button, const QString &icon)
{
    button->setProperty("fzIcon", icon);
    button->update();
}

void setButtonColor(QPushButton *button, const ColorRef &background)
{
    button->setProperty("fzColor", QVariant::fromValue(background));
    button->update();
}

void setButtonBusy(QPushButton *button, bool busy)
{
    button->setProperty("fzBusy", busy);
    button->setEnabled(!busy);
    BusyRing *ring = ringOf(button);
    if (busy && !ring) {
        ring = new BusyRing(button);
        ring->show();
    } else if (!busy && ring) {
        delete ring;
    }
    button->updateGeometry();
    button->update();
}

bool isButtonBusy(const QPushButton *button)
{
    return button->property("fzBusy").toBool();
}

void setFilterButton(QPushButton *button, const QString &label, bool active)
{
    // The label may name someone: read as words, never as a shortcut mark.
    button->setText(menuText(label));
    button->setAccessibleName(label);
    button->setIcon(luIcon(QStringLiteral("list-filter"), active ? ColorRef(&Fz::accent) : ColorRef(&Fz::ink)));
}
