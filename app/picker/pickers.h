#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class AppWindow;
class ProcessRunner;

// Files to send: the native dialog first, a dialog run as a child process when the native
// side cannot show one. Empty when the user cancelled or nothing could be shown.
QCoro::Task<QStringList> pickFiles();
// One folder, or null when the user cancelled or nothing could be shown.
QCoro::Task<std::optional<QString>> pickDirectory(QString title);

namespace picker {

inline const QString kFilesTitle = QStringLiteral("Fichiers à envoyer");

// Which child-process dialog stands in for the native one.
enum class Fallback { None, PowerShell, Zenity, KDialog };

// Windows always has PowerShell; elsewhere the desktop's own tool is preferred when it is
// installed (kdialog on KDE), then whichever of the two exists.
Fallback chooseFallback(bool windows, const QString &desktop, bool hasZenity, bool hasKDialog);
Fallback systemFallback();

struct Command {
    QString program;
    QStringList arguments;
};

// The PowerShell scripts, one line feed after every line.
QString fileScript();
// Text for a double-quoted PowerShell string, its quotes, "$" and backticks escaped.
QString powerShellQuoted(const QString &text);
QString folderScript(const QString &title);
// Base64 of the script's UTF-16LE code units, as "-EncodedCommand" expects.
QString _ps(const QString &script);
QStringList powerShellArguments(const QString &script);

// Null for Fallback::None.
std::optional<Command> filesCommand(Fallback fallback);
std::optional<Command> folderCommand(Fallback fallback, const QString &title);

// The child's trimmed standard output, or the empty text when it could not start or
// ended with a non-zero code (a cancelled dialog among them).
QCoro::Task<QString> _run(ProcessRunner &runner, Command command);

// Lines of the output, each trimmed (carriage returns included), empty ones left out.
QStringList splitPaths(const QString &output);

// The pickers with their collaborators given, for tests. Coroutines take texts by value:
// a caller's temporary may be gone when they resume.
QCoro::Task<QStringList> pickFiles(AppWindow &window, ProcessRunner &runner, Fallback fallback);
QCoro::Task<std::optional<QString>> pickDirectory(AppWindow &window, ProcessRunner &runner, Fallback fallback,
                                                  QString title);

} // namespace picker
