#pragma once

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

class QTextEdit;
class QVBoxLayout;

// The agent code just handed out, with the two ways to enrol a server with it: the lines of the
// container's environment file, or the join command on a machine where the program is installed.
// A code or an address not of their form is refused with the reason in their place.
class AgentCodeDialog : public QDialog {
    Q_OBJECT
public:
    AgentCodeDialog(QString code, QString coordinator, QWidget *parent = nullptr);

    // Empty when the code was refused.
    QString code() const { return _code; }
    // The texts of the two blocks, as the user copies them; empty when refused.
    QString environmentBlock() const;
    QString joinBlock() const;
    // Why something is not shown; empty when everything is.
    QString refusalText() const;

private:
    void _addCode(QVBoxLayout *column);
    void _addBlocks(QVBoxLayout *column, const QString &coordinator);

    QString _code;
    QTextEdit *_environment = nullptr;
    QTextEdit *_join = nullptr;
};

// Shows the dialog on the context's window and waits until it is closed, however it is closed.
QCoro::Task<> showAgentCode(QWidget *context, QString code, QString coordinator);
