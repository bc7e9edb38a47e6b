#pragma once

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

class QTextEdit;

// The agent code just handed out, with the two ways to enrol a server with it: the lines of the
// container's environment file, or the join command on a machine where the program is installed.
class AgentCodeDialog : public QDialog {
    Q_OBJECT
public:
    AgentCodeDialog(QString code, QString coordinator, QWidget *parent = nullptr);

    QString code() const { return _code; }
    // The texts of the two blocks, as the user copies them.
    QString environmentBlock() const;
    QString joinBlock() const;

private:
    QString _code;
    QTextEdit *_environment;
    QTextEdit *_join;
};

// Shows the dialog on the context's window and waits until it is closed, however it is closed.
QCoro::Task<> showAgentCode(QWidget *context, QString code, QString coordinator);
