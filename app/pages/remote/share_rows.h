#pragma once

#include "models/remote_shares.h"
#include "theme/fz_button.h"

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
