#include "theme/components/announcer.h"
#include "models/one_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kShownMs = 6000;

// Screen readers speak a notification as it appears, with its name; it takes no keyboard and
// nothing can be done with it, so it never stands in anyone's way.
class AnnouncerAccessible final : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface *announcerAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->objectName() == QLatin1String("fenuAnnouncer"))
        return new AnnouncerAccessible(widget);
    return nullptr;
}

class Announcer final : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *window) : QWidget(window), _hide(new QTimer(this))
    {
        static const bool factory = (QAccessible::installFactory(announcerAccessible), true);
        Q_UNUSED(factory);
        setObjectName(QStringLiteral("fenuAnnouncer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Drawn nowhere: one pixel in the corner, under everything else.
        setGeometry(0, 0, 1, 1);
        lower();
        _hide->setSingleShot(true);
        connect(_hide, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }

    void say(const QString &text)
    {
        _text = text;
        setAccessibleName(text);
        // Shown anew each time, so the same text said twice is heard twice.
        hide();
        show();
        lower();
        _hide->start(kShownMs);
    }

    QString text() const { return _text; }

private:
    QTimer *_hide;
    QString _text;
};

Announcer *announcerOf(QWidget *context, bool create)
{
    if (!context)
        return nullptr;
    QWidget *window = context->window();
    auto *announcer = window->findChild<Announcer *>(QStringLiteral("fenuAnnouncer"), Qt::FindDirectChildrenOnly);
    if (!announcer && create)
        announcer = new Announcer(window);
    return announcer;
}

} // namespace

void announce(QWidget *context, const QString &text)
{
    if (text.isEmpty())
        return;
    if (Announcer *announcer = announcerOf(context, true))
        announcer->say(oneLine(text));
}

QString lastAnnouncement(QWidget *context)
{
    const Announcer *announcer = announcerOf(context, false);
    return announcer ? announcer->text() : QString();
}

#include "announcer.moc"
