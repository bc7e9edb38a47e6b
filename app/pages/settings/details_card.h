#pragma once

#include "theme/fz_button.h"

#include <QFrame>

class Lu;
class QVBoxLayout;

// The head of an expandable part: chevron, title and subtitle; a checkable button, so the
// keyboard opens it and a screen reader hears whether it is open.
class ExpandHead : public FzButton {
    Q_OBJECT
public:
    ExpandHead(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Lu *_chevron;
};

// A card holding an expandable part, closed at first; its rows show once it is opened, with no
// rule between the head and them.
class DetailsCard : public QFrame {
    Q_OBJECT
public:
    DetailsCard(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QVBoxLayout *rows() const { return _rows; }
    bool isOpen() const;
    void setOpen(bool open);
    ExpandHead *head() const { return _head; }

private:
    ExpandHead *_head;
    QWidget *_body;
    QVBoxLayout *_rows;
};
