#pragma once

#include <QWidget>

class QPushButton;

// The card shown while the local agent does not answer, with the button that starts it.
class AgentDown : public QWidget
{
    Q_OBJECT
public:
    explicit AgentDown(QWidget *parent = nullptr);
    void setStarting(bool starting);
    QPushButton *startButton() const { return _button; }

Q_SIGNALS:
    void startRequested();

private:
    QPushButton *_button;
};
