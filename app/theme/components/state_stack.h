#pragma once

#include <QStackedWidget>

#include <optional>

class QVBoxLayout;
class ToneLabel;

struct StateStackStyle {
    int emptyIcon = 48;
};
inline constexpr StateStackStyle stateStackStyle;

// The four states of a list screen's content, one shown at a time: the error in `danger`
// (a label named "error"), a centred spinner while waiting, the empty state (icon and text in
// `muted`), and the body the screen hands in.
class StateStack : public QStackedWidget {
    Q_OBJECT
public:
    StateStack(const QString &emptyIcon, const QString &emptyText, QWidget *parent = nullptr);

    // The stack takes the body; it is set once.
    void setBody(QWidget *body);
    // A button under the empty state's text (the way out of an empty list), centred.
    void addEmptyAction(QWidget *action);
    void showError(const QString &text);
    void showWaiting();
    void showEmpty();
    void showBody();
    // The state a loaded list is in: its error, else waiting for its first answer, else empty,
    // else its body (true then, for the caller to fill it).
    bool showState(const std::optional<QString> &error, bool loaded, bool empty);

    ToneLabel *errorLabel() const { return _error; }

private:
    enum Pane { errorPane, waitingPane, emptyPane, bodyPane };
    ToneLabel *_error;
    QVBoxLayout *_emptyColumn;
};
