#pragma once

#include <QObject>
#include <functional>

class QListWidget;

// Up, Down and Enter typed in a search field move in the list under it and open the choice,
// so the hands stay on the keys (the palettes over the window).
class FieldListKeys : public QObject
{
public:
    FieldListKeys(QListWidget *list, std::function<void()> open, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *_list;
    std::function<void()> _open;
};
