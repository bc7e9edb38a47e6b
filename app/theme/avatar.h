#pragma once

#include "theme/fz.h"

#include <QWidget>

// A round initial in one of six colours picked from the name, always the same for a name.
class Avatar : public QWidget {
    Q_OBJECT
public:
    Avatar(const QString &name, int size = 36, QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return _name; }
    int avatarSize() const { return _size; }

    // Sum of the UTF-16 code units modulo 6: accent, ok, warn, then three fixed colours.
    static int colorIndex(const QString &name);
    static QColor pickColor(const QString &name, const Fz &tokens = fz());
    // The first user-perceived character in capitals; "?" for an empty name.
    static QString initial(const QString &name);

    QSize sizeHint() const override { return {_size, _size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    int _size;
};
