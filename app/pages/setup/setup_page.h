#pragma once

#include <QJsonObject>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class GuardedAction;
class QLabel;
class QLineEdit;
class QPushButton;
class ToneLabel;

// The joining screen, shown in place of the pages while the agent answers but this device
// belongs to no network: asks the agent to enrol it with a coordinator and an invitation code.
class SetupPage : public QWidget
{
    Q_OBJECT
public:
    // Runs after a successful request and is awaited: the shell's refresh, which replaces
    // this screen by the pages once the status says the device is enrolled.
    using ChangeCallback = std::function<QCoro::Task<>()>;

    SetupPage(const QJsonObject &status, ChangeCallback onChanged, QWidget *parent = nullptr);

    // A newer status from the shell's polls (the device line follows it).
    void setStatus(const QJsonObject &status);
    QCoro::Task<> join();
    // The coordinator's address and the code of an invitation link, checked by the link model:
    // both fields replaced together, shown as they are; the person confirms with the button.
    // Over other values already typed, the person is asked first.
    void fillFromLink(const QString &coordinator, const QString &code);

    bool busy() const { return _busy; }
    const std::optional<QString> &error() const { return _error; }
    QLineEdit *coordinatorField() const { return _coordinator; }
    QLineEdit *codeField() const { return _code; }
    QLineEdit *displayNameField() const { return _displayName; }
    QLineEdit *deviceNameField() const { return _deviceName; }
    QPushButton *joinButton() const { return _button; }
    ToneLabel *errorLabel() const { return _errorLabel; }
    ToneLabel *deviceLabel() const { return _device; }
    QLabel *destinationLabel() const { return _destination; }
    ToneLabel *warningsLabel() const { return _warnings; }

private:
    QCoro::Task<> _join();
    void _render();
    void _fill(const QString &coordinator, const QString &code);
    QCoro::Task<> _askThenFill(QString coordinator, QString code);

    ChangeCallback _onChanged;
    QJsonObject _status;
    bool _busy = false;
    std::optional<QString> _error;

    QLineEdit *_coordinator;
    QLineEdit *_code;
    QLineEdit *_displayName;
    QLineEdit *_deviceName;
    QPushButton *_button;
    GuardedAction *_joinAction;
    ToneLabel *_errorLabel;
    ToneLabel *_device;
    QLabel *_destination;
    ToneLabel *_warnings;
};
