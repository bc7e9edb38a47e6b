#pragma once

#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QTest>

// The window with its dialog drawn where it stands over it, dimmed behind, for the pictures
// to look at (a dialog is a window of its own, which grabbing the main one leaves out).
inline bool saveWithDialog(QWidget &window, const char *dialogName, const QString &file)
{
    QTest::qWait(400);
    QDialog *dialog = window.findChild<QDialog *>(QLatin1String(dialogName));
    if (!dialog || !dialog->isVisible())
        return false;
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 60));
    const QPoint at((window.width() - dialog->width()) / 2, 140);
    painter.drawPixmap(at, dialog->grab());
    painter.end();
    return picture.save(file);
}
