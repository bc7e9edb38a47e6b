#pragma once

#include <QWidget>
#include <functional>

class ElidedText;
class Grant;
class Lu;
class QComboBox;
class QToolButton;

// One recipient in the share editor: kind icon, label, rights drop-down and the "x" that
// removes it. Rows are reused as the list scrolls; they name their grant by key.
class GrantRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &key, const QString &rights)> setRights;
        std::function<void(const QString &key)> remove;
    };
    explicit GrantRow(Actions actions, QWidget *parent = nullptr);
    void setGrant(const QString &key, const Grant &grant, const QString &label);
    QComboBox *rights() const { return _rights; }
    QToolButton *removeButton() const { return _remove; }

private:
    Actions _actions;
    QString _key;
    Lu *_icon;
    ElidedText *_label;
    QComboBox *_rights;
    QToolButton *_remove;
};
