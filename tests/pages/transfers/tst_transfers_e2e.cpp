#include "built_program.h"
#include "dev_agent_process.h"
#include "recording_desktop.h"
#include "api/agent.h"
#include "await_task.h"
#include "pages/transfers/transfer_card.h"
#include "pages/transfers/transfers_page.h"
#include "pages/transfers/transfer_widgets.h"
#include "theme/components/wrapped_text.h"
#include "system/desktop_services.h"
#include "theme/elided_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

QString stateText(const TransferCard *card)
{
    return card->findChild<WrappedText *>("state", Qt::FindDirectChildrenOnly)->text();
}

QStringList tooltips(const TransferCard *card)
{
    QStringList out;
    for (const QToolButton *b : card->findChildren<QToolButton *>())
        out << b->toolTip();
    return out;
}

QToolButton *button(const TransferCard *card, const QString &tooltip)
{
    for (QToolButton *b : card->findChildren<QToolButton *>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}
} // namespace

// The transfers screen against the development agent, started as its own process on a
// seeded demo home: real downloads, controls and a result deleted behind the agent's back.
class TestTransfersEndToEnd : public QObject
{
    Q_OBJECT

    DevAgentProcess _agent{builtProgram(QStringLiteral("fenu")), smallDemo()};
    RecordingDesktop _desktop;

    // A smaller large file, so the whole download ends within the test's waits.
    static QProcessEnvironment smallDemo()
    {
        QProcessEnvironment env;
        env.insert("FENU_DEMO_LARGE_MB", "8");
        return env;
    }
    QJsonValue call(QCoro::Task<QJsonValue> task)
    {
        auto outcome = awaitTask(std::move(task));
        if (outcome.error)
            qWarning() << *outcome.error;
        return outcome.value.value_or(QJsonValue());
    }
    void rate(qint64 bytesPerSecond)
    {
        call(agent().post("/sim/rate", QJsonObject{{"rate", double(bytesPerSecond)}}));
    }
    qint64 download(const QString &shareName, const QString &path)
    {
        const auto shares = awaitTask(agent().remote());
        for (const QJsonValue &v : shares.value.value_or(QJsonArray()))
            if (v.toObject().value("share_name").toString() == shareName) {
                const QJsonObject s = v.toObject();
                const QJsonValue answer = call(agent().post(
                    "/api/download", QJsonObject{{"device", s.value("device_id")}, {"device_name", s.value("device_name")},
                                                 {"share", s.value("share_id")}, {"path", path}}));
                return answer.toObject().value("id").toInteger();
            }
        return 0;
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void downloadPauseResumeRevealAndDownloadAgain();
    void folderTransferOpensOntoItsFiles();
};

void TestTransfersEndToEnd::initTestCase()
{
    const QString failure = _agent.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    qputenv("FENU_HOME", _agent.home().toUtf8());
    setDesktopServices(&_desktop);
}

void TestTransfersEndToEnd::cleanupTestCase()
{
    setDesktopServices(nullptr);
    _agent.stop();
}

void TestTransfersEndToEnd::downloadPauseResumeRevealAndDownloadAgain()
{
    TransfersPage page(TransfersPage::Options{200ms});
    page.resize(900, 700);
    page.show();
    page.setActive(true);

    rate(256 << 10);
    const qint64 id = download("Films et vidéos", "Sauvegarde disque vacances.img");
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(page.card(id), 5000);
    TransferCard *card = page.card(id);

    // Progress, speed and remaining time while it runs.
    const QRegularExpression running(QStringLiteral("^\\d+ %  ·  256,0 Ko/s  ·  \\d+s$"));
    QTRY_VERIFY_WITH_TIMEOUT(running.match(stateText(card)).hasMatch() && card->bar()->value() > 0, 10000);
    QCOMPARE(tooltips(card), (QStringList{"Mettre en pause", "Annuler"}));

    QTest::mouseClick(button(card, "Mettre en pause"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stateText(card).startsWith(QStringLiteral("En pause à ")), 5000);
    QCOMPARE(tooltips(card), (QStringList{"Reprendre", "Annuler"}));
    const qreal pausedAt = card->bar()->value();
    QTest::qWait(600);
    QCOMPARE(card->bar()->value(), pausedAt);

    QTest::mouseClick(button(card, "Reprendre"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(card->bar()->value() > pausedAt && !stateText(card).startsWith("En pause"), 10000);

    rate(64 << 20);
    QTRY_COMPARE_WITH_TIMEOUT(stateText(card), QStringLiteral("Terminé et vérifié"), 20000);
    QVERIFY(card->findChild<QWidget *>("verified")->isVisible());
    QVERIFY(page.clearButton()->isVisible());
    const QString local = card->t().value("local_path").toString();
    QVERIFY(QFile::exists(local));
    QTest::mouseClick(button(card, "Afficher dans le dossier"), Qt::LeftButton);
    QCOMPARE(_desktop.revealed, QStringList{local});

    // The result deleted behind the agent's back.
    QVERIFY(QFile::remove(local));
    QTRY_COMPARE_WITH_TIMEOUT(stateText(card), QStringLiteral("Fichier déplacé ou supprimé"), 5000);
    QVERIFY(card->findChild<ElidedText *>("name")->font().strikeOut());
    QCOMPARE(card->bar()->color(), &Fz::line);
    QCOMPARE(tooltips(card), QStringList{"Télécharger à nouveau"});
    QTest::mouseClick(button(card, "Télécharger à nouveau"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(stateText(card), QStringLiteral("Terminé et vérifié"), 20000);
    QCOMPARE(page.card(id), card);
    QVERIFY(QFile::exists(card->t().value("local_path").toString()));
}

void TestTransfersEndToEnd::folderTransferOpensOntoItsFiles()
{
    TransfersPage page(TransfersPage::Options{200ms});
    page.resize(900, 700);
    page.show();
    page.setActive(true);
    rate(64 << 20);
    const qint64 id = download("Photos vacances", "Bretagne 2024");
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(page.card(id), 5000);
    TransferCard *card = page.card(id);
    QVERIFY(card->folder());
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 20));
    QVERIFY(card->expanded());
    QTRY_VERIFY_WITH_TIMEOUT(stateText(card).startsWith(QStringLiteral("Terminé")), 20000);
    const int files = card->t().value("files").toInt();
    QVERIFY(files > 1);
    QVERIFY(stateText(card).endsWith(QStringLiteral("  ·  %1/%1 fichiers").arg(files)));
    // The open card keeps following its files until every line says so.
    QTRY_COMPARE_WITH_TIMEOUT(card->findChildren<TransferFileLine *>().size(), files, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(card->files().begin(), card->files().end(),
                                         [](const QJsonValue &f) { return f.toObject().value("state") == "done"; }),
                             5000);
}

QTEST_MAIN(TestTransfersEndToEnd)
#include "tst_transfers_e2e.moc"
