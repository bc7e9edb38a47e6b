#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

// The open dialog of that name, once it shows; null when none comes within the wait.
inline QDialog *openDialog(const QString &name, int waitMs = 3000)
{
    QDialog *found = nullptr;
    const auto look = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
                found = d;
        return found != nullptr;
    };
    for (int waited = 0; !look() && waited < waitMs; waited += 10)
        QTest::qWait(10);
    return found;
}

inline QPushButton *dialogButton(QDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
