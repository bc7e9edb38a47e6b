#pragma once

#include <QWidget>

// A 1-pixel rule in `line`, following theme changes: across a column (horizontal), or
// down a row (vertical) as between the sidebar and the content.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
