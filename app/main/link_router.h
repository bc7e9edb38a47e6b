#pragma once

#include "models/invite_link.h"

#include <QObject>
#include <QString>
#include <optional>

class Shell;

// The "fenu:" links the desktop opens (outside input): read, kept until the agent says which
// screen they go to, then their values put in the field where they are used, on that screen.
// A malformed link, or one that cannot be followed here, is only answered with a message.
// Nothing is sent: the person presses the button.
class LinkRouter : public QObject
{
    Q_OBJECT
public:
    explicit LinkRouter(Shell &shell);

    void open(const QString &text);
    // After each redraw of the shell: a link waiting for the agent's answer goes now if it can.
    void apply();

private:
    Shell &_shell;
    std::optional<invite_link::Link> _link;  // read, waiting for the agent's first answer
};
