#pragma once

#include <QLineEdit>

class QToolButton;

// A search field with the "search" icon in front and, while it holds text, an "x" button
// at its end that empties it. The "x" is a real button, reachable with Tab.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(const QString &hint, QWidget *parent = nullptr);
    QToolButton *clearButton() const { return _clear; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _sync();
    QToolButton *_clear;
};
