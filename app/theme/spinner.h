/*
 * Declares a fixed-size widget whose size hints both follow one diameter, which the constructor
 * raises to at least 8.
 */
#pragma once

#include "theme/color_ref.h"

#include <QWidget>

class QVariantAnimation;

// A spinning progress ring in `accent`; turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 36, QWidget *parent = nullptr);

    void setColor(const ColorRef &color);
    int diameter() const { return _diameter; }
    QSize sizeHint() const override { return {_diameter, _diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool spinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    // Refers to a theme member and is resolved at paint time, so it follows theme changes.
    ColorRef _color = &Fz::accent;
    // Parented to the widget, which deletes it.
    QVariantAnimation *_turn;
};
