#pragma once

#include "models/agents.h"
#include "theme/hover_row.h"

#include <functional>
#include <qcoro/qcorotask.h>

class ChipFlow;
class ElidedText;
class Lu;
class QToolButton;

// An agent in the list: the bot mark, its name, "En ligne" or when it was last seen, and a
// chevron; the whole row opens it.
class AgentRow : public HoverRow {
    Q_OBJECT
public:
    explicit AgentRow(std::function<void(const AgentDevice &)> open, QWidget *parent = nullptr);
    void setAgent(const AgentDevice &agent);
    const AgentDevice &agent() const { return _agent; }
    QString presence() const;

private:
    std::function<void(const AgentDevice &)> _open;
    AgentDevice _agent;
    ElidedText *_name;
    ElidedText *_presence;
};

// How full a volume is: a thin, fully rounded bar on a `line` track.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    explicit UsageBar(QWidget *parent = nullptr);
    void setUsed(double used, Tone tone);
    double used() const { return _used; }
    Tone tone() const { return _tone; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _used = 0;
    Tone _tone = Tone::accent;
};

// An allowed folder of an agent on a card: its path, how full its volume is and its free space.
class RootLine : public QWidget {
    Q_OBJECT
public:
    explicit RootLine(QWidget *parent = nullptr);
    void setRoot(const AgentRoot &root);
    UsageBar *bar() const { return _bar; }
    QString spaceText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedText *_path;
    UsageBar *_bar;
    ElidedText *_space;
};

// A share of an agent on a card: folder, name, path, its recipients (or the warning that nobody
// has access), and the buttons that change and stop it.
class AgentShareCard : public HoverRow {
    Q_OBJECT
public:
    struct Actions {
        std::function<QCoro::Task<>(const AgentShare &)> edit;
        std::function<QCoro::Task<>(const AgentShare &)> stop;
    };
    explicit AgentShareCard(Actions actions, QWidget *parent = nullptr);
    void setShare(const AgentShare &share, const Audience &audience);
    const AgentShare &share() const { return _share; }
    ChipFlow *chipFlow() const { return _chips; }
    QToolButton *editButton() const { return _edit; }
    QToolButton *stopButton() const { return _stop; }

private:
    Actions _actions;
    AgentShare _share;
    ElidedText *_name;
    ElidedText *_path;
    ChipFlow *_chips;
    ElidedText *_nobody;
    QToolButton *_edit;
    QToolButton *_stop;
};
