#include "api/agent.h"
#include "api/api_exception.h"
#include "fake_agent.h"
#include "pages/setup/setup_page.h"
#include "theme/components/tone_label.h"

#include <QDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace {
const QString kJoinPath = QStringLiteral("/api/join");

QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Opened by the test; the change callback waits for it.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// The change callback of the tests: notes how many join requests the agent had seen when it
// ran, then waits for the gate when one is given.
QCoro::Task<> noteChange(QList<int> *seen, int joins, Gate *gate)
{
    seen->append(joins);
    if (gate)
        co_await qCoro(gate, &Gate::opened);
}

QCoro::Task<> failChange()
{
    throw ApiException(QStringLiteral("L'agent ne répond pas."));
    co_return;
}
} // namespace

class TestSetupPage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;
    QList<int> _changes;          // join requests seen by the agent at each run of the callback
    Gate *_gate = nullptr;      // when set, the callback waits for it

    std::unique_ptr<SetupPage> makePage(const QByteArray &status = R"({"enrolled":false,"device_id":"d-7f3a9c21e4b8aa"})")
    {
        _fake = std::make_unique<FakeAgent>();
        agent().setHome(_fake->home());
        auto page = std::make_unique<SetupPage>(parse(status), [this] {
            return noteChange(&_changes, _fake->count(kJoinPath), _gate);
        });
        page->resize(800, 900);
        page->show();
        return page;
    }
    static void fill(SetupPage &page, const QString &coordinator, const QString &code, const QString &name,
                     const QString &device)
    {
        page.coordinatorField()->setText(coordinator);
        page.codeField()->setText(code);
        page.displayNameField()->setText(name);
        page.deviceNameField()->setText(device);
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
    }
    void init()
    {
        _changes.clear();
        _gate = nullptr;
    }

    void startsEmptyWithNamesInVisualOrder();
    void enterInCodeFieldSendsTheTrimmedForm();
    void successWaitsForTheChangeCallback();
    void refusedCodeShowsTheAgentsWordsAndKeepsTheFields();
    void retryClearsTheErrorAndShowsBusy();
    void failingChangeCallbackShowsItsText();
    void deviceLineFollowsTheStatus();
    void linkShowsWhereItLeadsAndAsksBeforeReplacing();
};

void TestSetupPage::startsEmptyWithNamesInVisualOrder()
{
    auto page = makePage();
    const QList<QPair<QWidget *, QString>> chain{
        {page->coordinatorField(), QStringLiteral("Adresse du coordinateur")},
        {page->codeField(), QStringLiteral("Code d'invitation")},
        {page->displayNameField(), QStringLiteral("Ton nom")},
        {page->deviceNameField(), QStringLiteral("Nom de cet appareil (facultatif)")},
        {page->joinButton(), QStringLiteral("Rejoindre")},
    };
    for (const auto &[widget, name] : chain)
        QCOMPARE(widget->accessibleName(), name);
    // Tab walks the form from top to bottom.
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    page->coordinatorField()->setFocus();
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chain[i].first);
    }
    for (QLineEdit *field : {page->coordinatorField(), page->codeField(), page->displayNameField(), page->deviceNameField()})
        QVERIFY(field->text().isEmpty());
    QVERIFY(page->codeField()->inputMethodHints() & Qt::ImhPreferUppercase);
    QVERIFY(page->joinButton()->isEnabled());
    QVERIFY(!page->errorLabel()->isVisible());
}

void TestSetupPage::enterInCodeFieldSendsTheTrimmedForm()
{
    auto page = makePage();
    _fake->onJson("POST", kJoinPath, R"({"enrolled":true})");
    fill(*page, QStringLiteral(" https://coordinateur.exemple.fr "), QStringLiteral("DEMO-FENU-JOIN "),
         QStringLiteral("   "), QStringLiteral(" PC du salon"));
    QTest::keyClick(page->codeField(), Qt::Key_Return);

    QTRY_COMPARE(_fake->count(kJoinPath), 1);
    const FakeAgent::Request sent = _fake->requestsTo(kJoinPath).first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(parse(sent.body), parse(R"({"coordinator":"https://coordinateur.exemple.fr","code":"DEMO-FENU-JOIN",)"
                                     R"("display_name":null,"device_name":"PC du salon"})"));
    QTRY_VERIFY(!page->busy());
}

void TestSetupPage::successWaitsForTheChangeCallback()
{
    auto page = makePage();
    Gate gate;
    _gate = &gate;
    _fake->onJson("POST", kJoinPath, R"({"enrolled":true})");
    page->joinButton()->click();

    // The callback runs once the agent has answered, and the screen stays busy until it ends.
    QTRY_COMPARE(_changes, QList<int>{1});
    QVERIFY(page->busy());
    QCOMPARE(page->joinButton()->text(), QStringLiteral("Connexion…"));
    QTimer::singleShot(0, &gate, &Gate::opened);
    QTRY_VERIFY(!page->busy());
    QCOMPARE(page->joinButton()->text(), QStringLiteral("Rejoindre"));
    QVERIFY(page->joinButton()->isEnabled());
    QVERIFY(!page->error());
}

void TestSetupPage::refusedCodeShowsTheAgentsWordsAndKeepsTheFields()
{
    auto page = makePage();
    _fake->onJson("POST", kJoinPath, R"({"error":"Code d'invitation inconnu."})", 400);
    fill(*page, QStringLiteral("https://coordinateur.exemple.fr"), QStringLiteral("ABCD-EFGH-JKLM"),
         QStringLiteral("Léa"), QStringLiteral("<b>PC</b>"));
    page->joinButton()->click();

    QTRY_VERIFY(page->error().has_value());
    QCOMPARE(*page->error(), QStringLiteral("Code d'invitation inconnu."));
    ToneLabel *error = page->errorLabel();
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Code d'invitation inconnu."));
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QVERIFY(error->font().bold());
    QCOMPARE(error->palette().color(QPalette::WindowText), fz().danger);

    QCOMPARE(page->joinButton()->text(), QStringLiteral("Rejoindre"));
    QVERIFY(page->joinButton()->isEnabled());
    QCOMPARE(page->coordinatorField()->text(), QStringLiteral("https://coordinateur.exemple.fr"));
    QCOMPARE(page->codeField()->text(), QStringLiteral("ABCD-EFGH-JKLM"));
    QCOMPARE(page->displayNameField()->text(), QStringLiteral("Léa"));
    QCOMPARE(page->deviceNameField()->text(), QStringLiteral("<b>PC</b>"));
    QVERIFY(_changes.isEmpty());
}

void TestSetupPage::retryClearsTheErrorAndShowsBusy()
{
    auto page = makePage();
    _fake->onJson("POST", kJoinPath, R"({"error":"Indique le code d'invitation."})", 400);
    page->joinButton()->click();
    QTRY_VERIFY(page->errorLabel()->isVisible());

    FakeAgent::Reply hang;
    hang.hang = true;
    _fake->on("POST", kJoinPath, hang);
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    QCOMPARE(page->joinButton()->text(), QStringLiteral("Connexion…"));
    QVERIFY(!page->joinButton()->isEnabled());
    QVERIFY(!page->errorLabel()->isVisible());
    QTRY_COMPARE(_fake->count(kJoinPath), 2);

    // Enter again while the request is out sends nothing more: the sentinel comes alone.
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    _fake->onJson("GET", QStringLiteral("/sentinel"), "{}");
    agent().get(QStringLiteral("/sentinel"));
    QTRY_COMPARE(_fake->count(QStringLiteral("/sentinel")), 1);
    QCOMPARE(_fake->count(kJoinPath), 2);
    QVERIFY(page->busy());
}

void TestSetupPage::failingChangeCallbackShowsItsText()
{
    _fake = std::make_unique<FakeAgent>();
    agent().setHome(_fake->home());
    _fake->onJson("POST", kJoinPath, "{}");
    SetupPage page(QJsonObject{}, [] { return failChange(); });
    page.show();
    page.joinButton()->click();
    QTRY_VERIFY(page.errorLabel()->isVisible());
    QCOMPARE(page.errorLabel()->text(), QStringLiteral("L'agent ne répond pas."));
    QVERIFY(page.joinButton()->isEnabled());
}

void TestSetupPage::deviceLineFollowsTheStatus()
{
    auto page = makePage(R"({"device_id":"abc"})");
    QCOMPARE(page->deviceLabel()->text(), QStringLiteral("Appareil abc         …"));
    QCOMPARE(page->deviceLabel()->textFormat(), Qt::PlainText);
    page->setStatus(parse(R"({"device_id":"d-7f3a9c21e4b8aa"})"));
    QCOMPARE(page->deviceLabel()->text(), QStringLiteral("Appareil d-7f3a9c21e4…"));
}

void TestSetupPage::linkShowsWhereItLeadsAndAsksBeforeReplacing()
{
    auto page = makePage();
    QVERIFY(page->destinationLabel()->isHidden());
    page->fillFromLink(QStringLiteral("http://famille-dupont.fr.verification-compte.example.net:8443"),
                       QStringLiteral("ABCD-EFGH-JKLM"));
    const QString line = page->destinationLabel()->text();
    QVERIFY2(line.startsWith(QStringLiteral("Tu vas rejoindre : ")) && line.endsWith(QStringLiteral(".example.net")), qPrintable(line));
    QVERIFY(page->destinationLabel()->isVisible());
    QCOMPARE(page->destinationLabel()->textFormat(), Qt::PlainText);
    QVERIFY(page->warningsLabel()->text().contains(QStringLiteral("http://")));
    QVERIFY(page->warningsLabel()->text().contains(QStringLiteral("port inhabituel (8443)")));

    // Values typed by hand stay until the person says to replace them.
    fill(*page, QStringLiteral("https://coord.exemple.fr"), QStringLiteral("WXYZ-WXYZ-WXYZ"), {}, {});
    QVERIFY(page->warningsLabel()->isHidden());
    page->fillFromLink(QStringLiteral("https://192.0.2.7"), QStringLiteral("ABCD-EFGH-JKLM"));
    QDialog *asked = nullptr;
    QTRY_VERIFY((asked = page->findChild<QDialog *>()) && asked->isVisible());
    QCOMPARE(page->coordinatorField()->text(), QStringLiteral("https://coord.exemple.fr"));
    asked->reject();
    QTRY_VERIFY(!asked->isVisible());
    QCOMPARE(page->coordinatorField()->text(), QStringLiteral("https://coord.exemple.fr"));
    QCOMPARE(page->codeField()->text(), QStringLiteral("WXYZ-WXYZ-WXYZ"));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->fillFromLink(QStringLiteral("https://192.0.2.7"), QStringLiteral("ABCD-EFGH-JKLM"));
    QTRY_VERIFY((asked = page->findChild<QDialog *>()) && asked->isVisible());
    asked->accept();
    QTRY_COMPARE(page->coordinatorField()->text(), QStringLiteral("https://192.0.2.7"));
    QCOMPARE(page->destinationLabel()->text(), QStringLiteral("Tu vas rejoindre : 192.0.2.7"));
    QVERIFY(page->warningsLabel()->text().contains(QStringLiteral("une adresse IP")));
    QCOMPARE(_fake->count(kJoinPath), 0);  // nothing goes before « Rejoindre »
}

QTEST_MAIN(TestSetupPage)
#include "tst_setup_page.moc"
