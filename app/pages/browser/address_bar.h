#pragma once

#include "theme/fz_button.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class Spinner;

// One clickable piece of the path: muted and semi-bold for the first two, `ink` and extra bold after.
class Crumb : public FzButton {
    Q_OBJECT
public:
    Crumb(const QString &text, bool muted, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont _font() const;
    bool _muted;
};

// The path of the open folder as breadcrumbs, scrolled to their end; a click beside them
// (or startEdit) turns the bar into a one-line address field.
class AddressBar : public QWidget {
    Q_OBJECT
public:
    struct Piece {
        QString text;
        bool muted = false;
        std::function<void()> action;
    };
    explicit AddressBar(QWidget *parent = nullptr);

    void setPieces(const QList<Piece> &pieces);
    void setLoading(bool loading);
    bool isLoading() const;
    void startEdit(const QString &address);
    void leaveEdit();
    bool editing() const { return _editing; }
    QLineEdit *field() const { return _field; }
    QList<Crumb *> crumbs() const;

Q_SIGNALS:
    void editRequested();
    void submitted(const QString &text);
    void editLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _scrollToEnd();
    QStackedWidget *_stack;
    QScrollArea *_scroll;
    QWidget *_row;
    QHBoxLayout *_rowLayout;
    Spinner *_spinner;
    QLineEdit *_field;
    bool _editing = false;
};
