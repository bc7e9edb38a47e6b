#pragma once

#include "models/my_shares.h"
#include "theme/components/chip.h"
#include "theme/fz_button.h"
#include "theme/hover_row.h"

#include <functional>
#include <qcoro/qcorotask.h>

class ChipFlow;
class ElidedText;
class QToolButton;

// The chips of a share's grants: kind icon, recipient label, rights label (a value this client
// does not know is shown as it came).
QList<ChipText> grantChips(const QList<Grant> &grants, const Audience &audience);

// A folder path that opens the folder in the file manager when used (pointer or keyboard).
class PathLink : public FzButton {
    Q_OBJECT
public:
    explicit PathLink(QWidget *parent = nullptr);
    void setPath(const QString &path);
    QString path() const { return _path; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString _path;
};

// What a card does when its controls are used.
struct ShareCardActions {
    std::function<QCoro::Task<>(const MyShare &)> edit;
    std::function<QCoro::Task<>(const MyShare &)> remove;
    std::function<void(const QString &path)> reveal;
};

// A share of the user as a card of the list: folder, name, path, the recipients as chips,
// and the pencil and unlink buttons. The list reuses cards as the user scrolls, so everything
// shown comes from setShare.
class ShareCard : public HoverRow {
    Q_OBJECT
public:
    explicit ShareCard(ShareCardActions actions, QWidget *parent = nullptr);
    void setShare(const MyShare &share, const QList<ChipText> &chips);
    const MyShare &share() const { return _share; }
    ChipFlow *chipFlow() const { return _chips; }
    PathLink *pathLink() const { return _path; }
    QToolButton *editButton() const { return _edit; }
    QToolButton *removeButton() const { return _remove; }

private:
    ShareCardActions _actions;
    MyShare _share;
    QList<ChipText> _chipTexts;
    bool _filled = false;
    ElidedText *_name;
    PathLink *_path;
    ChipFlow *_chips;
    ElidedText *_nobody;
    QToolButton *_edit;
    QToolButton *_remove;
};
