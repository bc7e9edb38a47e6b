#pragma once

#include "models/remote_shares.h"
#include "theme/fz.h"
#include "theme/fz_button.h"

#include <QLabel>
#include <QLayout>
#include <functional>

class HoverRow;

// The favourite star of a share: `warn` when pinned, the plain icon colour otherwise.
class StarButton : public FzButton {
    Q_OBJECT
public:
    StarButton(bool favorite, QWidget *parent = nullptr);
    bool isFavorite() const { return _favorite; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _favorite;
};

// What a row or a tile of a share does when used.
struct ShareActions {
    std::function<void()> open;
    std::function<void()> toggleFavorite;
};

// "Name, owner, rights" as a screen reader reads a share.
QString shareAccessibleName(const RemoteShare &share);

HoverRow *makeShareRow(const RemoteShare &share, bool favorite, const ShareActions &actions);
HoverRow *makeShareTile(const RemoteShare &share, bool favorite, const ShareActions &actions);
// The dot and the "En ligne" or last-seen text.
QWidget *makeShareStatus(const RemoteShare &share);

// Centred wrapped text in a token colour (muted for hints, danger for errors), following theme changes.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    ToneLabel(const QString &text, FzToken tone, QWidget *parent = nullptr);

private:
    void _apply();
    FzToken _tone;
};

// The child centred in a box of its own, for content states (spinner, messages).
QWidget *centredBox(QWidget *child);

// A one-unit line in `line` between rows.
QWidget *makeDivider(QWidget *parent = nullptr);

// Items in a grid of equal tiles at most maxWidth wide, filling the line.
class TileLayout : public QLayout {
public:
    TileLayout(int maxWidth, int tileHeight, int gap, QWidget *parent = nullptr);
    ~TileLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

    // Columns that fit in the width, at least one.
    int columns(int width) const;

private:
    int _arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> _items;
    int _maxWidth;
    int _tileHeight;
    int _gap;
};
