#include "window_channel.h"

#include "channel.h"
#include "taskbar_argument.h"
#include "native_dialogs.h"
#include "shell_window.h"

#include <QMetaObject>
#include <QPointer>

namespace {

bool isBool(const QVariant &value) { return value.typeId() == QMetaType::Bool; }
bool isText(const QVariant &value) { return value.typeId() == QMetaType::QString; }
QString textOr(const QVariant &value) { return isText(value) ? value.toString() : QString(); }

// Each method gives its reply value; an invalid QVariant is null.
using Method = QVariant (*)(ShellWindow &window, const QVariant &argument);

const QHash<QString, Method> &methods()
{
    static const QHash<QString, Method> table{
        {QStringLiteral("startDrag"),
         [](ShellWindow &w, const QVariant &) {
             w.startMove();
             return QVariant();
         }},
        {QStringLiteral("minimize"),
         [](ShellWindow &w, const QVariant &) {
             w.showMinimized();
             return QVariant();
         }},
        {QStringLiteral("toggleMaximize"), [](ShellWindow &w, const QVariant &) { return QVariant(w.toggleMaximize()); }},
        {QStringLiteral("isMaximized"), [](ShellWindow &w, const QVariant &) { return QVariant(w.isMaximized()); }},
        {QStringLiteral("close"),
         [](ShellWindow &w, const QVariant &) {
             // Posted, like a close from the system: the reply does not wait for its outcome.
             QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection);
             return QVariant();
         }},
        {QStringLiteral("show"),
         [](ShellWindow &w, const QVariant &) {
             w.present();
             return QVariant();
         }},
        {QStringLiteral("hide"),
         [](ShellWindow &w, const QVariant &) {
             w.hide();
             return QVariant();
         }},
        {QStringLiteral("exit"),
         [](ShellWindow &w, const QVariant &) {
             w.exitProgram();
             return QVariant();
         }},
        {QStringLiteral("setHideOnClose"),
         [](ShellWindow &w, const QVariant &argument) {
             if (isBool(argument))
                 w.setHideOnClose(argument.toBool());
             return QVariant();
         }},
        {QStringLiteral("setTray"),
         [](ShellWindow &w, const QVariant &argument) {
             if (isBool(argument) && argument.toBool())
                 w.tray().add();
             else
                 w.tray().remove();
             return QVariant();
         }},
        {QStringLiteral("setTooltip"),
         [](ShellWindow &w, const QVariant &argument) {
             if (isText(argument))
                 w.tray().setTooltip(argument.toString());
             return QVariant();
         }},
        {QStringLiteral("setProgress"),
         [](ShellWindow &w, const QVariant &argument) {
             if (const std::optional<TaskbarValue> value = parseTaskbarArgument(argument))
                 w.taskbar().set(*value);
             return QVariant();
         }},
        {QStringLiteral("notify"),
         [](ShellWindow &w, const QVariant &argument) {
             if (argument.typeId() == QMetaType::QVariantMap) {
                 const QVariantMap notice = argument.toMap();
                 w.tray().notify(textOr(notice.value(QStringLiteral("title"))),
                                 textOr(notice.value(QStringLiteral("body"))));
             }
             return QVariant();
         }},
        {QStringLiteral("pickFolder"),
         [](ShellWindow &w, const QVariant &argument) { return QVariant(pickFolderDialog(&w, textOr(argument))); }},
        {QStringLiteral("pickFiles"),
         [](ShellWindow &w, const QVariant &argument) { return QVariant(pickFilesDialog(&w, textOr(argument))); }},
        {QStringLiteral("isStartHidden"), [](ShellWindow &w, const QVariant &) { return QVariant(w.startHidden()); }},
    };
    return table;
}

} // namespace

void answerWindowCall(ShellWindow &window, const QString &method, const QVariant &argument,
                      const channel::Responder &responder)
{
    const Method perform = methods().value(method);
    if (!perform) {
        responder.notImplemented();
        return;
    }
    // A dialog runs its own loop, in which the window may be destroyed; the reply is
    // still sent, and dropped by the channel if it is gone.
    responder.success(perform(window, argument));
}
