#pragma once

#include "models/agents.h"
#include "pages/common/latest_answer.h"

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class ElidedText;
class LazyList;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Spinner;
class ToneLabel;

// Walks an agent's disk through its `manage` "browse" action, from the folders its installation
// allows down into sub-folders and back up; the folder open is the one chosen. Files are only
// counted. Rows are built for what is on screen, so a folder of any length opens at once.
class FolderPicker : public QDialog {
    Q_OBJECT
public:
    explicit FolderPicker(QString agentId, QWidget *parent = nullptr);
    ~FolderPicker() override;

    // Lists a folder (the empty path for the top level); the answer to the newest request wins.
    QCoro::Task<> list(QString path);
    // Takes a listing read elsewhere, as a successful answer would.
    void showListing(FolderListing listing);

    const FolderPickerState &state() const { return _state; }
    QString path() const { return _state.listing.path; }
    LazyList *rows() const { return _rows; }
    QToolButton *parentButton() const { return _up; }
    QPushButton *confirmButton() const { return _confirm; }
    QString pathText() const;
    QString bodyText() const;
    QString filesLine() const;

private:
    void _render();

    QString _agentId;
    FolderPickerState _state;
    LatestAnswer _answers;
    quint64 _newest = 0;
    QToolButton *_up;
    ElidedText *_path;
    Spinner *_spinner;
    QStackedWidget *_box;
    ToneLabel *_error;
    ToneLabel *_message;
    LazyList *_rows;
    ElidedText *_files;
    QPushButton *_confirm;
};

// Opens the picker on the context's window for that agent and waits for it: the folder open when
// "Partager ce dossier" is pressed, nothing when cancelled or dismissed.
QCoro::Task<std::optional<QString>> pickAgentFolder(QWidget *context, QString agentId);
