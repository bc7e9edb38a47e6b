#pragma once

#include "theme/color_ref.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Lu;

// The rounded box of both banners: the colour at 12 % with a 1-pixel border at 50 %.
class BannerBox : public QFrame
{
    Q_OBJECT
public:
    explicit BannerBox(QWidget *parent = nullptr);
    void setColor(const ColorRef &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    QHBoxLayout *row() const { return _row; }
    QVBoxLayout *texts() const { return _texts; }
    Lu *icon() const { return _icon; }

private:
    ColorRef _color;
    QHBoxLayout *_row;
    QVBoxLayout *_texts;
    Lu *_icon;
};

// A newer version exists; required ones are shown in `danger`, optional ones in `warn`.
class UpdateBanner : public BannerBox
{
    Q_OBJECT
public:
    explicit UpdateBanner(QWidget *parent = nullptr);
    void setUpdate(const QJsonObject &update);
    QString text() const;
    QPushButton *downloadButton() const { return _download; }

private:
    QLabel *_text;
    QPushButton *_download;
    QString _link;
    QJsonObject _shown;   // every poll hands the update again; only a new one is redrawn
};

// Security notices about the account, waiting to be acknowledged.
class SecurityBanner : public BannerBox
{
    Q_OBJECT
public:
    explicit SecurityBanner(QWidget *parent = nullptr);
    void setNotices(const QJsonArray &notices);
    QStringList lines() const;

Q_SIGNALS:
    void acknowledged();
    void devicesRequested();

private:
    QList<QLabel *> _lines;
    QJsonArray _shown;
};
