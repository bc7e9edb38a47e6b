#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <variant>

class AppWindow;
class Shell;

// Files and folders the desktop hands over (a file manager's "Envoyer vers", "Partager avec
// Fenu"): checked again here, since they may have moved since, then kept until the agent is
// ready; the newest request replaces one still waiting. Sending opens the send dialog, sharing
// the share editor on "Mes partages": nothing leaves before the user chooses.
class FileHandover : public QObject
{
    Q_OBJECT
public:
    FileHandover(Shell &shell, AppWindow &window, QObject *parent = nullptr);

    void send(const QStringList &paths);
    void shareFolder(const QString &path);

private:
    void _apply();

    Shell &_shell;
    struct Send {
        QStringList paths;
    };
    struct Share {
        QString path;
    };
    std::variant<std::monostate, Send, Share> _waiting;
};

// The words of the handovers, shown in toasts.
QString pathsRefusedText();
QString nothingToSendText();
QString folderRefusedText();
QString pathsSkippedText(int count);
