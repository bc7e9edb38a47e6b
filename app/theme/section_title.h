#pragma once

#include "theme/components/count_badge.h"

#include <QWidget>

struct SectionTitleStyle {
    int titlePixelSize = 18;
    int gap = 10;
    CountBadgeStyle badge{.height = 20, .padding = 7, .pixelSize = 12,
                          .fill = &Fz::line, .fillOpacity = 0.60, .text = &Fz::muted};
};
inline constexpr SectionTitleStyle sectionTitleStyle;

// A section heading in "Fredoka" with its count in a rounded badge; the rest of the row is empty.
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    // A negative count shows no badge.
    SectionTitle(const QString &text, int count = -1, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setCount(int count);
    QString text() const { return _text; }
    int count() const { return _count; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _updateName();
    QString _text;
    int _count;
};
