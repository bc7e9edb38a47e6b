#include "native_dialogs.h"

#include "models/one_line.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace {

QStringList run(QWidget *owner, const QString &title, QFileDialog::FileMode mode)
{
    QPointer<QFileDialog> dialog = new QFileDialog(owner);
    if (!title.isEmpty())
        dialog->setWindowTitle(oneLine(title));
    dialog->setFileMode(mode);
    if (mode == QFileDialog::Directory) {
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Choisir ce dossier"));
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The owner may have gone while the dialog ran its own loop.
    if (!dialog)
        return {};
    QStringList paths;
    if (accepted) {
        for (const QString &path : dialog->selectedFiles()) {
            if (!path.isEmpty())
                paths.append(QDir::toNativeSeparators(path));
        }
    }
    delete dialog;
    return paths;
}

} // namespace

QStringList pickFolderDialog(QWidget *owner, const QString &title)
{
    return run(owner, title, QFileDialog::Directory);
}

QStringList pickFilesDialog(QWidget *owner, const QString &title)
{
    return run(owner, title, QFileDialog::ExistingFiles);
}
