#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QStackedLayout;
class Shell;

// The pages of the ready view, kept alive side by side so each keeps its state while hidden;
// the gated slots follow the role gates. What each slot holds comes from the screen table
// (main/screens.h). A page is built the first time it is shown: until then its slot holds an
// empty stand-in, so start-up pays only for the page on screen.
class PageSlots : public QWidget
{
    Q_OBJECT
public:
    // The slot numbers of the screens the code names; the screen table gives every slot its row.
    enum Index { remote = 0, shares = 1, people = 2, transfers = 3, settings = 4, admin = 5, agents = 6 };
    // Builds the screen of one slot; gated slots are only asked for when their gate is open.
    using Factory = std::function<QWidget *(int index, Shell &shell)>;

    PageSlots(Shell &shell, Factory factory, QWidget *parent = nullptr);
    // Brings the gated slots and the selection in line with the shell, building the page shown
    // if it is shown for the first time.
    void sync();
    // What the slot holds now: its page, the empty page of a closed gate, or the stand-in of a
    // page not shown yet (object name "page-later").
    QWidget *slot(int index) const { return _slots.at(index); }
    bool isOpen(int index) const { return _gated.at(index); }
    bool isBuilt(int index) const { return _built.at(index); }

    // The screens of the table; tests may hand in their own.
    static Factory defaultFactory();

private:
    QWidget *_build(int index);
    QWidget *_standIn(int index);
    void _replace(int index, QWidget *widget);
    bool _gateOpen(int index) const;

    Shell &_shell;
    Factory _factory;
    QStackedLayout *_stack;
    QList<QWidget *> _slots;
    QList<bool> _gated;
    QList<bool> _built;
};
