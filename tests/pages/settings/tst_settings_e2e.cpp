// The settings screen inside the shell, against the development agent started from here on a
// seeded demo home, as a user goes through it: a new reception folder, which the next download
// then uses, and leaving the network, which brings back the joining screen.
#include "api/agent.h"
#include "await_task.h"
#include "dialog_helpers.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "pages/settings/device_line.h"
#include "pages/settings/settings_page.h"
#include "screen_e2e.h"
#include "theme/components/lazy_list.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
QJsonValue call(QCoro::Task<QJsonValue> task)
{
    auto outcome = awaitTask(std::move(task));
    if (outcome.error)
        qWarning() << *outcome.error;
    return outcome.value.value_or(QJsonValue());
}

// The demo's photo folder of another device, downloaded whole.
qint64 downloadPhotos()
{
    const auto shares = awaitTask(agent().remote());
    for (const QJsonValue &v : shares.value.value_or(QJsonArray()))
        if (v.toObject().value("share_name").toString() == QLatin1String("Photos vacances")) {
            const QJsonObject s = v.toObject();
            const QJsonObject body{{"device", s.value("device_id")}, {"device_name", s.value("device_name")},
                                   {"share", s.value("share_id")}, {"path", "Bretagne 2024"}};
            return call(agent().post("/api/download", body)).toObject().value("id").toInteger();
        }
    return 0;
}

QJsonObject transfer(qint64 id)
{
    for (const QJsonValue &t : awaitTask(agent().transfers()).value.value_or(QJsonArray()))
        if (t.toObject().value("id").toInteger() == id)
            return t.toObject();
    return {};
}
} // namespace

class TestSettingsE2E : public ScreenE2ETest
{
    Q_OBJECT
private Q_SLOTS:
    void newReceptionFolderThenLeave();
};

void TestSettingsE2E::newReceptionFolderThenLeave()
{
    Shell::Options options;
    options.pollInterval = 300ms;
    Shell shell(options);
    shell.resize(1200, 900);
    shell.show();
    QTRY_COMPARE_WITH_TIMEOUT(shell.currentView()->objectName(), QStringLiteral("pages"), 15000);
    shell.setPage(PageSlots::settings);
    auto *page = qobject_cast<SettingsPage *>(shell.pageSlots()->slot(PageSlots::settings));
    QVERIFY(page);
    QVERIFY(page->isVisible());

    // The account's devices, this one marked and without a revoke button.
    const QString thisDevice = awaitTask(agent().status()).value->value("device_id").toString();
    QTRY_VERIFY_WITH_TIMEOUT(page->deviceList()->rowFor(thisDevice), 10000);
    auto *self = static_cast<DeviceLine *>(page->deviceList()->rowFor(thisDevice));
    QVERIFY(self->label().endsWith(QStringLiteral("  (celui-ci)")));
    QVERIFY(self->revokeButton()->isHidden());

    // A new reception folder, chosen in the picker, shows with the next status.
    QTemporaryDir elsewhere;
    const QString folder = QDir(elsewhere.path()).filePath(QStringLiteral("Reçus ailleurs"));
    _native.scripted.insert(QStringLiteral("pickFolder"), channel::Reply::success(QVariantList{folder}));
    page->findChild<QPushButton *>(QStringLiteral("changeDownloadDir"))->click();
    auto *shown = page->findChild<QLabel *>(QStringLiteral("downloadDir"));
    QTRY_COMPARE_WITH_TIMEOUT(shown->text(), QDir::toNativeSeparators(folder), 10000);
    _native.scripted.remove(QStringLiteral("pickFolder"));

    // The next download lands there.
    call(agent().post("/sim/rate", QJsonObject{{"rate", double(64 << 20)}}));
    const qint64 id = downloadPhotos();
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(transfer(id).value("state").toString() == QLatin1String("done"), 20000);
    const QString local = QDir::fromNativeSeparators(transfer(id).value("local_path").toString());
    QVERIFY2(local.startsWith(folder + QLatin1Char('/')), qPrintable(local));
    QVERIFY(QFileInfo(local).exists());

    // Leaving asks first, then the shell shows the joining screen.
    page->findChild<QPushButton *>(QStringLiteral("leave"))->click();
    QDialog *confirmDialog = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(confirmDialog);
    dialogButton(confirmDialog, QStringLiteral("Quitter"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(shell.currentView()->objectName(), QStringLiteral("joining"), 10000);
    QVERIFY(!awaitTask(agent().status()).value->value("enrolled").toBool());
}

QTEST_MAIN(TestSettingsE2E)
#include "tst_settings_e2e.moc"
