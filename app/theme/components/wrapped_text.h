#pragma once

#include "theme/fz.h"

#include <QFont>
#include <QWidget>

// Text in a token colour, wrapped on at most `lines` lines. Its height follows its width
// without height-for-width, so a new text only touches the layouts when the line count changes.
class WrappedText : public QWidget {
    Q_OBJECT
public:
    WrappedText(const QFont &font, int lines, QWidget *parent = nullptr);
    void setText(const QString &text);
    void setColor(FzToken color);
    QString text() const { return _text; }
    FzToken color() const { return _color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _fit();

    QFont _font;
    int _lines;
    QString _text;
    FzToken _color = &Fz::muted;
};
