/*
 * Lets the user choose files or a folder, first through the window's native dialog and, when that
 * gives no answer at all, through a dialog run as a child process. chooseFallback() settles which
 * tool that is, filesCommand() and folderCommand() turn it into a command line, and _run() awaits
 * the child and returns its output, from which the paths are read. A cancelled dialog, a child
 * that fails and a system without a usable tool all end in the same empty result, so callers
 * cannot tell them apart.
 */
#include "picker/pickers.h"

#include "system/process_runner.h"
#include "window/app_window.h"

#include <QStandardPaths>

namespace picker {

Fallback chooseFallback(bool windows, const QString &desktop, bool hasZenity, bool hasKDialog)
{
    if (windows)
        return Fallback::PowerShell;
    // The variable may list several desktops, so whole entries are compared: "X:kde" counts as
    // KDE. With both tools installed KDE gets kdialog and any other desktop zenity; the only tool
    // present is taken whatever the desktop.
    const bool kde = desktop.split(QLatin1Char(':')).contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
    if (kde && hasKDialog)
        return Fallback::KDialog;
    if (hasZenity)
        return Fallback::Zenity;
    return hasKDialog ? Fallback::KDialog : Fallback::None;
}

Fallback systemFallback()
{
#ifdef Q_OS_WIN
    return Fallback::PowerShell;
#else
    return chooseFallback(false, qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                          !QStandardPaths::findExecutable(QStringLiteral("zenity")).isEmpty(),
                          !QStandardPaths::findExecutable(QStringLiteral("kdialog")).isEmpty());
#endif
}

namespace {
// The first line makes the dialog's output UTF-8, as _run decodes it.
QString scriptOf(const QStringList &lines)
{
    QString script;
    for (const QString &line : lines)
        script += line + QLatin1Char('\n');
    return script;
}
const QString kUtf8Output = QStringLiteral("[Console]::OutputEncoding = [Text.Encoding]::UTF8");
const QString kForms = QStringLiteral("Add-Type -AssemblyName System.Windows.Forms");
} // namespace

// A cancelled dialog prints nothing, which splitPaths() turns into an empty list; otherwise the
// names come one per line. kFilesTitle goes in unescaped, so it must hold none of the characters
// that powerShellQuoted() escapes.
QString fileScript()
{
    return scriptOf({
        kUtf8Output,
        kForms,
        QStringLiteral("$d = New-Object System.Windows.Forms.OpenFileDialog"),
        QStringLiteral("$d.Title = \"") + kFilesTitle + QLatin1Char('"'),
        QStringLiteral("$d.Multiselect = $true"),
        QStringLiteral("if ($d.ShowDialog() -eq \"OK\") { $d.FileNames -join \"`n\" }"),
    });
}

// The title goes inside a double-quoted PowerShell string: its quotes, "$" and backticks are
// escaped, so no title can end the string and run something of its own.
QString powerShellQuoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // PowerShell also accepts the curly double quotes as string delimiters, hence the three
        // code points. The title Say "$5" becomes Say `"`$5`".
        if (c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('"') || c == QChar(0x201C)
            || c == QChar(0x201D) || c == QChar(0x201E))
            out += QLatin1Char('`');
        out += c;
    }
    return out;
}

QString folderScript(const QString &title)
{
    return scriptOf({
        kUtf8Output,
        kForms,
        QStringLiteral("$d = New-Object System.Windows.Forms.FolderBrowserDialog"),
        QStringLiteral("$d.Description = \"") + powerShellQuoted(title) + QLatin1Char('"'),
        QStringLiteral("$d.ShowNewFolderButton = $true"),
        QStringLiteral("if ($d.ShowDialog() -eq \"OK\") { $d.SelectedPath }"),
    });
}

// Writes the low byte of each unit first, whatever the byte order of the machine: "d" is 0x64,
// gives the bytes 64 00 and encodes to "ZAA=". A character outside the basic plane is two units
// and so four bytes.
QString _ps(const QString &script)
{
    QByteArray bytes;
    bytes.reserve(script.size() * 2);
    for (const QChar unit : script) {
        bytes.append(char(unit.unicode() & 0xff));
        bytes.append(char(unit.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toBase64());
}

// -NoProfile keeps the user's profile script from printing into output that is read as paths, and
// -STA gives the Windows Forms dialogs the single-threaded apartment they need. Base64 holds no
// spaces or quotes, so the script needs no quoting on the command line.
QStringList powerShellArguments(const QString &script)
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-STA"), QStringLiteral("-EncodedCommand"), _ps(script)};
}

std::optional<Command> filesCommand(Fallback fallback)
{
    switch (fallback) {
    case Fallback::PowerShell:
        return Command{QStringLiteral("powershell.exe"), powerShellArguments(fileScript())};
    // Zenity would join several paths with "|"; the line feed makes its output fit splitPaths(),
    // as --separate-output does for kdialog.
    case Fallback::Zenity:
        return Command{QStringLiteral("zenity"),
                       {QStringLiteral("--file-selection"), QStringLiteral("--multiple"),
                        QStringLiteral("--separator=\n"), QStringLiteral("--title=") + kFilesTitle}};
    case Fallback::KDialog:
        return Command{QStringLiteral("kdialog"),
                       {QStringLiteral("--title"), kFilesTitle, QStringLiteral("--multiple"),
                        QStringLiteral("--separate-output"), QStringLiteral("--getopenfilename")}};
    case Fallback::None:
        break;
    }
    return std::nullopt;
}

std::optional<Command> folderCommand(Fallback fallback, const QString &title)
{
    switch (fallback) {
    case Fallback::PowerShell:
        return Command{QStringLiteral("powershell.exe"), powerShellArguments(folderScript(title))};
    case Fallback::Zenity:
        return Command{QStringLiteral("zenity"),
                       {QStringLiteral("--file-selection"), QStringLiteral("--directory"),
                        QStringLiteral("--title=") + title}};
    case Fallback::KDialog:
        return Command{QStringLiteral("kdialog"),
                       {QStringLiteral("--title"), title, QStringLiteral("--getexistingdirectory")}};
    case Fallback::None:
        break;
    }
    return std::nullopt;
}

QCoro::Task<QString> _run(ProcessRunner &runner, Command command)
{
    ProcessResult result;
    try {
        result = co_await runner.run(command.program, command.arguments);
    } catch (...) {
        co_return QString();
    }
    // Zenity and kdialog report a cancellation by a non-zero code, while the PowerShell scripts
    // just print nothing; both paths lead to the empty text.
    if (!result.started || result.exitCode != 0)
        co_return QString();
    co_return QString::fromUtf8(result.standardOutput).trimmed();
}

QStringList splitPaths(const QString &output)
{
    QStringList paths;
    for (const QString &piece : output.split(QLatin1Char('\n'))) {
        const QString path = piece.trimmed();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QCoro::Task<QStringList> pickFiles(AppWindow &window, ProcessRunner &runner, Fallback fallback)
{
    // An empty list from the native dialog is a cancellation, not a reason to ask again.
    if (const std::optional<QStringList> chosen = co_await window.pick(kFilesTitle, false))
        co_return *chosen;
    const std::optional<Command> command = filesCommand(fallback);
    if (!command)
        co_return QStringList();
    co_return splitPaths(co_await _run(runner, *command));
}

QCoro::Task<std::optional<QString>> pickDirectory(AppWindow &window, ProcessRunner &runner, Fallback fallback,
                                                  QString title)
{
    if (const std::optional<QStringList> chosen = co_await window.pick(title, true)) {
        if (chosen->isEmpty())
            co_return std::nullopt;
        co_return chosen->first();
    }
    const std::optional<Command> command = folderCommand(fallback, title);
    if (!command)
        co_return std::nullopt;
    const QString output = co_await _run(runner, *command);
    if (output.isEmpty())
        co_return std::nullopt;
    // Only the first line counts as the folder. _run() has trimmed the output, so that line is not
    // blank here.
    co_return output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace picker

QCoro::Task<QStringList> pickFiles()
{
    return picker::pickFiles(AppWindow::instance(), processRunner(), picker::systemFallback());
}

QCoro::Task<std::optional<QString>> pickDirectory(QString title)
{
    // Not a coroutine itself: it passes on the inner task, which holds its own copy of the title
    // and so does not depend on this call's parameter.
    return picker::pickDirectory(AppWindow::instance(), processRunner(), picker::systemFallback(), title);
}
