#pragma once

#include "models/people.h"
#include "theme/hover_row.h"

class ElidedText;
class QToolButton;

// A member of a circle: avatar and name in a rounded chip.
class PersonChip : public QWidget {
    Q_OBJECT
public:
    explicit PersonChip(QWidget *parent = nullptr);
    void setName(const QString &name);
    QString name() const { return _name; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
};

// Chips in lines that wrap to the width; its height follows its width.
class PersonChipFlow : public QWidget {
    Q_OBJECT
public:
    explicit PersonChipFlow(QWidget *parent = nullptr);
    void setNames(const QStringList &names);
    QStringList names() const { return _names; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int _flow(int width, bool place) const;
    QStringList _names;
    QList<PersonChip *> _chips;
};

// One circle: its icon, name, members (or "Personne pour l'instant"), "Modifier", "Supprimer".
// A click anywhere outside the buttons opens the editor too.
class CircleRow : public HoverRow {
    Q_OBJECT
public:
    explicit CircleRow(QWidget *parent = nullptr);
    void setCircle(const Circle &circle);
    const Circle &circle() const { return _circle; }
    PersonChipFlow *chips() const { return _chips; }
    QWidget *nobody() const { return _nobody; }
    QToolButton *editButton() const { return _edit; }
    QToolButton *removeButton() const { return _remove; }

private:
    Circle _circle;
    ElidedText *_name;
    PersonChipFlow *_chips;
    QWidget *_nobody;
    QToolButton *_edit;
    QToolButton *_remove;
};
