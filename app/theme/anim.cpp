#include "theme/anim.h"

#include <QVariantAnimation>
#include <QWidget>

Anim::Anim(QWidget *target, qreal initial)
    : QObject(target), _widget(target), _animation(new QVariantAnimation(this)), _value(initial), _to(initial)
{
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _value = v.toReal();
        if (_widget)
            _widget->update();
        Q_EMIT stepped(_value);
    });
}

void Anim::start(qreal from, qreal to, int ms, QEasingCurve curve)
{
    _animation->stop();
    _to = to;
    _value = from;
    if (ms <= 0 || qFuzzyCompare(from + 1.0, to + 1.0)) {
        jumpTo(to);
        return;
    }
    _animation->setStartValue(from);
    _animation->setEndValue(to);
    _animation->setDuration(ms);
    _animation->setEasingCurve(curve);
    _animation->start();
}

void Anim::animateTo(qreal to, int ms, QEasingCurve curve)
{
    if (qFuzzyCompare(_to + 1.0, to + 1.0) && (running() || qFuzzyCompare(_value + 1.0, to + 1.0)))
        return;
    start(_value, to, ms, curve);
}

void Anim::jumpTo(qreal value)
{
    _animation->stop();
    _value = _to = value;
    if (_widget)
        _widget->update();
    Q_EMIT stepped(_value);
}

bool Anim::running() const
{
    return _animation->state() == QAbstractAnimation::Running;
}
