// Files handed over by a file manager, sent through the dialog against a scripted agent.
#include "api/agent.h"
#include "fake_agent.h"
#include "main/toast.h"
#include "pages/send_to/send_dialog.h"
#include "sentinel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
const QByteArray kShares = R"([
  {"device_id":"d1","share_id":"s1","share_name":"Boîte à Ana","owner_name":"Ana","device_name":"Portable","rights":"drop","online":true},
  {"device_id":"d2","share_id":"s3","share_name":"Photos","owner_name":"Bruno","device_name":"NAS","rights":"read_write","online":true},
  {"device_id":"d2","share_id":"s4","share_name":"Lecture","owner_name":"Bruno","device_name":"NAS","rights":"read","online":true},
  {"device_id":"d3","share_id":"s5","share_name":"Archives","owner_name":"Chloé","device_name":"Tour","rights":"drop","online":false}
])";

QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QJsonObject bodyOf(const FakeAgent::Request &request) { return QJsonDocument::fromJson(request.body).object(); }
} // namespace

class TestSendDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;
    std::unique_ptr<QWidget> _window;
    const QStringList _paths{QStringLiteral("/home/ana/a.txt"), QStringLiteral("/home/ana/Été 2026.jpg")};

    SendDialog *dialog() const { return _window->findChild<SendDialog *>(QStringLiteral("sendDialog")); }
    QLineEdit *query() const { return dialog()->findChild<QLineEdit *>(QStringLiteral("query")); }
    QListWidget *list() const { return dialog()->findChild<QListWidget *>(QStringLiteral("targets")); }
    QString status() const { return dialog()->findChild<QLabel *>(QStringLiteral("status"))->text(); }
    void type(const QString &text) { QTest::keyClicks(query(), text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(query(), key, modifiers); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
    }
    void init()
    {
        _fake = std::make_unique<FakeAgent>();
        agent().setHome(_fake->home());
        _fake->onJson("GET", "/api/remote", kShares);
        _fake->onJson("POST", "/api/upload", "{}");
        _window = std::make_unique<QWidget>();
        _window->resize(900, 700);
        _window->show();
        showSendDialog(_window.get(), _paths);
        QVERIFY(dialog());
        QTRY_COMPARE(list()->count(), 3);
    }
    void cleanup() { _window.reset(); }

    void listsWritableSharesOnlineFirst();
    void dropShareTakesEveryPathAtItsTop();
    void readWriteShareLetsTheUserPickAFolder();
    void offlineShareSaysSoAndSendsNothing();
    void secondEnterWhileSendingSendsOnce();
    void refusedUploadsKeepTheDialogOpen();
};

void TestSendDialog::listsWritableSharesOnlineFirst()
{
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Envoyer 2 fichiers vers…"));
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("files"))->text(), QStringLiteral("a.txt, Été 2026.jpg"));
    QCOMPARE(rows(list()), (QStringList{"Boîte à Ana  ·  Ana · Portable · Dépôt seul",
                                        "Photos  ·  Bruno · NAS · Lecture et écriture",
                                        "Archives  ·  Chloé · Tour · Dépôt seul · Hors ligne"}));
    QCOMPARE(query()->accessibleName(), QStringLiteral("Chercher un partage"));
    QCOMPARE(list()->accessibleName(), QStringLiteral("Partages"));
    auto *action = dialog()->findChild<QPushButton *>(QStringLiteral("action"));
    QCOMPARE(action->text(), QStringLiteral("Envoyer"));
    key(Qt::Key_Down);
    QCOMPARE(action->text(), QStringLiteral("Choisir le dossier"));
    type(QStringLiteral("chloe"));
    QCOMPARE(rows(list()).size(), 1);
    type(QStringLiteral(" x"));
    QCOMPARE(status(), QStringLiteral("Aucun partage ne correspond à ta recherche."));
    QVERIFY(!action->isEnabled());
    // Nothing is sent while the user only looks.
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/upload"), 0);
}

void TestSendDialog::dropShareTakesEveryPathAtItsTop()
{
    type(QStringLiteral("boite"));
    key(Qt::Key_Return);
    QTRY_COMPARE(_fake->count("/api/upload"), 2);
    const QList<FakeAgent::Request> sent = _fake->requestsTo("/api/upload");
    for (int i = 0; i < 2; ++i)
        QCOMPARE(bodyOf(sent[i]), (QJsonObject{{"device", "d1"}, {"device_name", "Portable"}, {"share", "s1"},
                                               {"local", _paths[i]}, {"remote_dir", ""}}));
    QTRY_VERIFY(!dialog());
    QCOMPARE(currentToast(_window.get()), QStringLiteral("2 envois lancés"));
}

void TestSendDialog::readWriteShareLetsTheUserPickAFolder()
{
    _fake->onJson("GET", "/api/remote/d2/s3/list",
                  R"([{"name":"z.txt"},{"name":"vacances","dir":true},{"name":"Archives","dir":true},{"name":"..","dir":true}])");
    type(QStringLiteral("photos"));
    key(Qt::Key_Return);
    QTRY_COMPARE(rows(list()), (QStringList{"Archives", "vacances"}));
    QCOMPARE(_fake->requestsTo("/api/remote/d2/s3/list").last().target, QByteArray("/api/remote/d2/s3/list?path="));
    QCOMPARE(list()->accessibleName(), QStringLiteral("Dossiers"));
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("where"))->text(), QStringLiteral("Dans : Photos"));
    type(QStringLiteral("vac"));
    key(Qt::Key_Return);
    QTRY_COMPARE(dialog()->folder(), QStringList{"vacances"});
    QTRY_COMPARE(_fake->count("/api/remote/d2/s3/list"), 2);
    QCOMPARE(_fake->requestsTo("/api/remote/d2/s3/list").last().target, QByteArray("/api/remote/d2/s3/list?path=vacances"));
    // Backspace in the empty field climbs back, then back to the shares.
    key(Qt::Key_Backspace);
    QTRY_COMPARE(dialog()->folder(), QStringList{});
    QTRY_COMPARE(rows(list()), (QStringList{"Archives", "vacances"}));
    key(Qt::Key_Backspace);
    QVERIFY(!dialog()->inFolders());
    QCOMPARE(rows(list()).size(), 3);
    // And into the folder again, sent there with Ctrl+Enter.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_COMPARE(rows(list()), (QStringList{"Archives", "vacances"}));
    key(Qt::Key_Return);
    QTRY_COMPARE(dialog()->folder(), QStringList{"Archives"});
    QTRY_COMPARE(_fake->count("/api/remote/d2/s3/list"), 4);
    key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(_fake->count("/api/upload"), 2);
    for (const FakeAgent::Request &request : _fake->requestsTo("/api/upload"))
        QCOMPARE(bodyOf(request).value("remote_dir").toString(), QStringLiteral("Archives"));
    QTRY_VERIFY(!dialog());
}

void TestSendDialog::offlineShareSaysSoAndSendsNothing()
{
    type(QStringLiteral("archives"));
    key(Qt::Key_Return);
    QCOMPARE(status(), QStringLiteral("« Archives » est hors ligne : rien n'est envoyé. Choisis un autre partage, ou "
                                      "réessaie quand il sera en ligne."));
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/upload"), 0);
    QVERIFY(dialog()->isVisible());
}

void TestSendDialog::secondEnterWhileSendingSendsOnce()
{
    FakeAgent::Reply slow = FakeAgent::json("{}");
    slow.delayMs = 300;
    _fake->on("POST", "/api/upload", slow);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    QTest::mouseClick(dialog()->findChild<QPushButton *>(QStringLiteral("action")), Qt::LeftButton);
    QTRY_VERIFY(!dialog());
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/upload"), 2);   // one per path, once
}

void TestSendDialog::refusedUploadsKeepTheDialogOpen()
{
    _fake->onJson("POST", "/api/upload", R"({"error":"Partage plein"})", 507);
    key(Qt::Key_Return);
    QTRY_COMPARE(_fake->answered("/api/upload"), 2);
    QTRY_VERIFY(status().contains(QStringLiteral("Partage plein")));
    QVERIFY(dialog()->isVisible());
    QVERIFY(dialog()->findChild<QPushButton *>(QStringLiteral("action"))->isEnabled());
}

QTEST_MAIN(TestSendDialog)
#include "tst_send_dialog.moc"
