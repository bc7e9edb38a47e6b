#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

// The one animation primitive: start(from, to, ms), then read value() while painting.
// Each step repaints the target widget.
class Anim : public QObject {
    Q_OBJECT
public:
    explicit Anim(QWidget *target, qreal initial = 0.0);

    void start(qreal from, qreal to, int ms, QEasingCurve curve = QEasingCurve::OutCubic);
    // Animates from wherever the value is now; does nothing when already heading there.
    void animateTo(qreal to, int ms, QEasingCurve curve = QEasingCurve::OutCubic);
    void jumpTo(qreal value);
    qreal value() const { return _value; }
    qreal target() const { return _to; }
    bool running() const;

Q_SIGNALS:
    void stepped(qreal value);

private:
    QWidget *_widget;
    QVariantAnimation *_animation;
    qreal _value;
    qreal _to;
};
