#include "theme/components/field_list_keys.h"

#include "theme/text_styles.h"

#include <QKeyEvent>
#include <QListWidget>

FieldListKeys::FieldListKeys(QListWidget *list, std::function<void()> open, QObject *parent)
    : QObject(parent), _list(list), _open(std::move(open))
{
}

bool FieldListKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const int count = _list->count();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && count > 0) {
        const int step = key == Qt::Key_Down ? 1 : -1;
        _list->setCurrentRow((qMax(_list->currentRow(), 0) + step + count) % count);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        _open();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QListWidget *fieldList(const QString &objectName, const QString &accessibleName, QSize size, int rowGap,
                       QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    list->setFixedSize(size);
    list->setFocusPolicy(Qt::NoFocus);   // the field keeps the keys; arrows move the choice
    list->setFrameShape(QFrame::NoFrame);
    list->setSpacing(rowGap);
    list->setFont(textFont(TextStyle::BodyLarge));
    list->viewport()->setAutoFillBackground(false);
    return list;
}
