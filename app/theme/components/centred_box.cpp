#include "theme/components/centred_box.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget *centredBox(QWidget *child)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return box;
}
