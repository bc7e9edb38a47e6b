#pragma once

#include <QObject>
#include <QString>
#include <QSize>
#include <functional>

class QListWidget;
class QWidget;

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

// The list under such a field: no keyboard of its own (the field keeps the keys), no frame,
// the palettes' row gap and text, its size fixed.
QListWidget *fieldList(const QString &objectName, const QString &accessibleName, QSize size, int rowGap,
                       QWidget *parent);
