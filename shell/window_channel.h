#pragma once

#include <QString>
#include <QVariant>

class ShellWindow;
namespace channel {
class Responder;
}

// The native side of "fenu/window": performs one call from the application on the window
// and answers it exactly once. Unknown names (compared case-sensitively) are answered as
// not implemented; nothing is ever answered with an error, and an argument of the wrong
// type changes nothing.
void answerWindowCall(ShellWindow &window, const QString &method, const QVariant &argument,
                      const channel::Responder &responder);
