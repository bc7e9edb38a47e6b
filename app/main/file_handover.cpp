#include "main/file_handover.h"

#include "main/shell.h"
#include "main/toast.h"
#include "pages/send_to/send_dialog.h"
#include "pages/shares/shares_page.h"
#include "system/local_paths.h"
#include "window/app_window.h"

FileHandover::FileHandover(Shell &shell, AppWindow &window, QObject *parent) : QObject(parent), _shell(shell)
{
    connect(&window, &AppWindow::sendRequested, this, &FileHandover::send);
    connect(&window, &AppWindow::shareFolderRequested, this, &FileHandover::shareFolder);
    connect(&window, &AppWindow::pathsRefused, this, [this] { toast(&_shell, pathsRefusedText()); });
    connect(&shell, &Shell::changed, this, &FileHandover::_apply);
}

void FileHandover::send(const QStringList &paths)
{
    _waiting = Send{paths};
    _apply();
}

void FileHandover::shareFolder(const QString &path)
{
    _waiting = Share{path};
    _apply();
}

void FileHandover::_apply()
{
    if (std::holds_alternative<std::monostate>(_waiting))
        return;
    if (_shell.state() == AgentState::notEnrolled) {
        _waiting = std::monostate{};
        toast(&_shell, QStringLiteral("Rejoins d'abord un réseau : Fenu enverra et partagera ensuite tes fichiers."));
        return;
    }
    if (_shell.state() != AgentState::ready || !_shell.pageSlots())
        return;
    // Taken first: what follows redraws the shell, which comes back here.
    const auto waiting = std::exchange(_waiting, std::monostate{});
    if (const auto *send = std::get_if<Send>(&waiting)) {
        const LocalPaths checked = checkLocalPaths(send->paths);
        if (checked.accepted.isEmpty()) {
            toast(&_shell, nothingToSendText());
            return;
        }
        if (!checked.refused.isEmpty())
            toast(&_shell, pathsSkippedText(int(checked.refused.size())));
        showSendDialog(&_shell, checked.accepted);
    } else if (const auto *share = std::get_if<Share>(&waiting)) {
        const QString folder = checkedFolder(share->path);
        if (folder.isEmpty()) {
            toast(&_shell, folderRefusedText());
            return;
        }
        _shell.setPage(PageSlots::shares);
        if (auto *page = qobject_cast<SharesPage *>(_shell.pageSlots()->slot(PageSlots::shares)))
            page->shareFolder(folder);
    }
}

QString pathsRefusedText()
{
    return QStringLiteral("Envoi refusé : la commande doit donner de 1 à 1000 fichiers après --send, ou un seul "
                          "dossier après --share-folder, sans option ni lien avec eux. Rien n'a été ouvert.");
}

QString nothingToSendText()
{
    return QStringLiteral("Rien à envoyer : ces fichiers n'existent plus, ou ne sont pas à toi.");
}

QString folderRefusedText()
{
    return QStringLiteral("Ce dossier ne peut pas être partagé : il n'existe plus, ou n'est pas à toi.");
}

QString pathsSkippedText(int count)
{
    return count >= 2 ? QStringLiteral("%1 éléments laissés de côté : introuvables, ou pas à toi.").arg(count)
                      : QStringLiteral("1 élément laissé de côté : introuvable, ou pas à toi.");
}
