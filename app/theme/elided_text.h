#pragma once

#include "theme/color_ref.h"

#include <QFont>
#include <QWidget>

// One line of text in a token colour, cut with an ellipsis when the room is short.
class ElidedText : public QWidget {
    Q_OBJECT
public:
    ElidedText(const QString &text, const QFont &font, const ColorRef &color = &Fz::ink, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    void setColor(const ColorRef &color);
    void setTextFont(const QFont &font);
    void setAlignment(Qt::Alignment alignment);
    void setOpacity(qreal opacity);
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QFont _font;
    ColorRef _color;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
    qreal _opacity = 1.0;
};
