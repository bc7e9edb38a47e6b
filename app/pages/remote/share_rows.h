#pragma once

#include "models/remote_shares.h"
#include "theme/fz_button.h"
#include "theme/hover_row.h"

#include <functional>

class ElidedText;
class Lu;
class Pill;

// The favourite star of a share: `warn` when pinned, the plain icon colour otherwise.
class StarButton : public FzButton {
    Q_OBJECT
public:
    explicit StarButton(bool favorite = false, QWidget *parent = nullptr);
    bool isFavorite() const { return _favorite; }
    // The share's name goes into what a screen reader hears (« Ajouter Photos aux favoris »).
    void setFavorite(bool favorite, const QString &shareName = {});
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // A click asks for the change; the state shown follows the favourites, not the click.
    void nextCheckState() override { setChecked(_favorite); }

private:
    bool _favorite = false;
    QString _shareName;
};

// What a row or a tile of a share does when used.
struct ShareActions {
    std::function<void(const RemoteShare &)> open;
    std::function<void(const QString &key)> toggleFavorite;
};

// "En ligne" or when the share's device was last seen.
QString shareStatusText(const RemoteShare &share);
// "Name, owner, device, rights, status" as a screen reader reads a share: what a row shows.
QString shareAccessibleName(const RemoteShare &share);

// The dot and the "En ligne" or last-seen text.
class ShareStatus : public QWidget {
    Q_OBJECT
public:
    explicit ShareStatus(QWidget *parent = nullptr);
    void setShare(const RemoteShare &share);

private:
    Lu *_dot;
    ElidedText *_text;
};

// A share as a row of the list or as a tile of the grid. The list reuses rows as the user
// scrolls, so everything shown comes from setShare.
class ShareItem : public HoverRow {
    Q_OBJECT
public:
    enum class Shape { row, tile };
    ShareItem(Shape shape, ShareActions actions, QWidget *parent = nullptr);
    void setShare(const RemoteShare &share, bool favorite);
    const RemoteShare &share() const { return _share; }
    StarButton *star() const { return _star; }

private:
    ShareActions _actions;
    Shape _shape;
    RemoteShare _share;
    bool _filled = false;
    StarButton *_star;
    ElidedText *_name;
    ElidedText *_detail;
    Pill *_rights;
    ShareStatus *_status;
};
