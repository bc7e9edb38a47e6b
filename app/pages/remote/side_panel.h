#pragma once

#include "models/remote_shares.h"
#include "theme/side_item.h"

class Avatar;
class Lu;
class QLabel;

// One line of the share list's side panel, reused for other entries of its kind as the panel
// scrolls: a filter entry (icon), a person (avatar and online dot), or a heading.
class SideEntryRow : public QWidget {
    Q_OBJECT
public:
    SideEntryRow(SideEntry::Kind kind, std::function<void(const QString &key)> choose, QWidget *parent = nullptr);
    void setEntry(const SideEntry &entry, bool selected);
    SideItem *item() const { return _item; }

    QSize sizeHint() const override;

private:
    std::function<void(const QString &)> _choose;
    QString _key;
    SideItem *_item = nullptr;
    Lu *_icon = nullptr;
    Avatar *_avatar = nullptr;
    Lu *_dot = nullptr;
    QLabel *_heading = nullptr;
};
