#pragma once

#include <QWidget>

class QCheckBox;
class PlainLabel;
class ToneLabel;

// A system switch: its title (bold) with the explanation under it (small, muted), and the switch
// at the right. The switch is read aloud by its title; it says "toggled" only for the user's
// changes, never for the values the screen shows.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    SwitchRow(const QString &title, const QString &objectName, QWidget *parent = nullptr);

    void setValue(bool on);
    bool value() const;
    void setExplanation(const QString &text);
    // Without a way to change it the switch is disabled.
    void setChangeable(bool changeable);

    QString title() const;
    QString explanation() const;
    QCheckBox *toggle() const { return _switch; }

Q_SIGNALS:
    void toggled(bool on);

private:
    PlainLabel *_title;
    ToneLabel *_explanation;
    QCheckBox *_switch;
};
