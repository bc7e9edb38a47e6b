#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The product logo image drawn at size by size.
class FenuLogo : public QWidget {
    Q_OBJECT
public:
    explicit FenuLogo(int size = 28, QWidget *parent = nullptr);

    int logoSize() const { return _size; }
    QSize sizeHint() const override { return {_size, _size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The logo scaled smoothly for a size and pixel density; cached.
    static QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);
    // The logo file as decoded once for the whole program (window icon, tray, title bar).
    static const QImage &source();
    // The logo at the file's size, made once and shared by the window icon, the tray and the title bar.
    static QPixmap fullPixmap();
    static QIcon icon();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _size;
};
