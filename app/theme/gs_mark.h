#pragma once

#include <QWidget>

struct GsMarkStyle {
    int square = 7;
    int gap = 8;
    int pixelSize = 11;
    int weight = 800;
    qreal letterSpacing = 1.4;
};

// The page mark: a small `accent` square, then "CODE · LABEL" in small spaced capitals.
class GsMark : public QWidget {
    Q_OBJECT
public:
    GsMark(const QString &code, const QString &label, QWidget *parent = nullptr);

    void setCode(const QString &code);
    void setLabel(const QString &label);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont _font() const;
    QString _code;
    QString _label;
    GsMarkStyle _style;
};
