#include "main/toast.h"
#include "models/one_line.h"

#include "theme/fz.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "theme/components/announcer.h"
#include "theme/components/plain_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct ToastStyle {
    int width = 520;
    int sideMargin = 16;
    int bottomMargin = 24;
    int padding = 14;
    int durationMs = 4000;
};
constexpr ToastStyle kStyle;

// Screen readers announce an alert as it appears, with its name: the message.
class ToastAccessible final : public QAccessibleWidget
{
public:
    explicit ToastAccessible(QWidget *bar) : QAccessibleWidget(bar, QAccessible::AlertMessage) {}
};

QAccessibleInterface *toastAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->objectName() == QLatin1String("fenuToast"))
        return new ToastAccessible(widget);
    return nullptr;
}

// A class of its own, so that its alert role comes before what plain frames are given.
class ToastBar final : public QFrame
{
    Q_OBJECT
public:
    explicit ToastBar(QWidget *window) : QFrame(window), _label(new PlainLabel(this)), _timer(new QTimer(this))
    {
        static const bool factory = (QAccessible::installFactory(toastAccessible), true);
        Q_UNUSED(factory);
        setObjectName(QStringLiteral("fenuToast"));
        setProperty("fzToast", true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(kStyle.padding + 4, kStyle.padding, kStyle.padding + 4, kStyle.padding);
        _label->setWordWrap(true);
        _label->setFont(textFont(TextStyle::BodyMedium));
        layout->addWidget(_label);
        _timer->setSingleShot(true);
        connect(_timer, &QTimer::timeout, this, &QWidget::hide);
        connect(&Theme::instance(), &Theme::changed, this, &ToastBar::_recolor);
        window->installEventFilter(this);
        _recolor();
    }

    void showText(const QString &text)
    {
        _label->setText(text);
        _label->setAccessibleName(text);
        setAccessibleName(text);
        _place();
        // A message that replaces one still shown appears anew, so it is announced too.
        hide();
        show();
        raise();
        _timer->start(kStyle.durationMs);
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
        // Screen readers that ignore an alert appearing inside a window still speak this.
        announce(window(), text);
    }

    QString text() const { return isVisible() ? _label->text() : QString(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize && isVisible())
            _place();
        return QFrame::eventFilter(watched, event);
    }

private:
    void _recolor()
    {
        QPalette palette = _label->palette();
        palette.setColor(QPalette::WindowText, fz().bg);
        _label->setPalette(palette);
        update();
    }

    void _place()
    {
        const QWidget *window = parentWidget();
        const int width = qMin(kStyle.width, window->width() - 2 * kStyle.sideMargin);
        const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
        setGeometry((window->width() - width) / 2, window->height() - height - kStyle.bottomMargin, width, height);
    }

    QLabel *_label;
    QTimer *_timer;
};

ToastBar *barOf(QWidget *context, bool create)
{
    if (!context)
        return nullptr;
    QWidget *window = context->window();
    auto *bar = window->findChild<ToastBar *>(QStringLiteral("fenuToast"), Qt::FindDirectChildrenOnly);
    if (!bar && create)
        bar = new ToastBar(window);
    return bar;
}

} // namespace

void toast(QWidget *context, const QString &text)
{
    if (ToastBar *bar = barOf(context, true))
        bar->showText(oneLine(text));
}

QString currentToast(QWidget *context)
{
    const ToastBar *bar = barOf(context, false);
    return bar ? bar->text() : QString();
}

#include "toast.moc"
