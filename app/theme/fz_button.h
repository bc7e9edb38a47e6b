#pragma once

#include "theme/anim.h"

#include <QAbstractButton>

// Base of the painted components that react to the pointer: a real button (keyboard focus,
// Space and Enter activate, accessible), with a hover value that fades and a keyboard focus ring.
class FzButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FzButton(QWidget *parent = nullptr, int hoverMs = 120);

    bool isHovered() const { return _hovered; }
    // 0 away from the pointer, 1 under it, in between while fading.
    qreal hoverValue() const { return _hover->value(); }
    bool showsFocusRing() const { return hasFocus() && _keyboardFocus; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintFocusRing(QPainter &p, const QRectF &face, qreal radius) const;
    virtual void hoverChanged(bool hovered);

private:
    Anim *_hover;
    int _hoverMs;
    bool _hovered = false;
    bool _keyboardFocus = false;
};
