#pragma once

#include "models/remote_shares.h"
#include "theme/fz_button.h"
#include "theme/hover_row.h"

#include <QFont>

#include <functional>

class PaintedPart;

// The favourite star of a share: `warn` when pinned, the plain icon colour otherwise.
class StarButton : public FzButton {
    Q_OBJECT
public:
    explicit StarButton(bool favorite = false, QWidget *parent = nullptr);
    bool isFavorite() const { return _favorite; }
    // The share's name goes into what a screen reader hears (« Ajouter Photos aux favoris »).
    void setFavorite(bool favorite, const QString &shareName = {});
    QSize sizeHint() const override { return {32, 32}; }

Q_SIGNALS:
    // The person asked to pin or unpin: a click, Space, or the accessible Toggle action.
    void wanted();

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

// A share as a row of the list or as a tile of the grid. The list reuses rows as the user
// scrolls, so everything shown comes from setShare. Only the star is a widget: the texts, the
// icons and the rights are painted in the places a layout gives them, so a screen of rows costs
// two widgets a row; the row's name reads, for a screen reader, what it shows.
class ShareItem : public HoverRow {
    Q_OBJECT
public:
    enum class Shape { row, tile };
    ShareItem(Shape shape, ShareActions actions, QWidget *parent = nullptr);
    void setShare(const RemoteShare &share, bool favorite);
    const RemoteShare &share() const { return _share; }
    StarButton *star() const { return _star; }
    // The texts as painted: the owner and device line, and the status.
    QString detailText() const { return _detailText; }
    QString statusText() const { return _statusText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _paintStatus(QPainter &p, const QRect &area) const;

    ShareActions _actions;
    Shape _shape;
    RemoteShare _share;
    bool _filled = false;
    QString _detailText;
    QString _statusText;
    QString _rightsText;
    QSize _pillSize;
    // The row's faces, made once: each paint only draws.
    QFont _nameFont;
    QFont _detailFont;
    QFont _statusFont;
    StarButton *_star;
    // Owned by the row's layout.
    PaintedPart *_folder;
    PaintedPart *_name;
    PaintedPart *_detail;
    PaintedPart *_rights;
    PaintedPart *_status;
    PaintedPart *_chevron = nullptr;
};
