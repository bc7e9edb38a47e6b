#pragma once

#include <QWidget>

struct SectionTitleStyle {
    int titlePixelSize = 18;
    int gap = 10;
    int badgeHeight = 20;
    int badgePadding = 7;
    int badgePixelSize = 12;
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
