// "fenu:" links opened by the desktop, from the window channel to the field where the person
// confirms: a good link fills the field of its screen and sends nothing; a hostile or misplaced
// one is answered with its message, changes nothing and sends nothing.
#include "api/agent.h"
#include "channel.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "main/toast.h"
#include "models/invite_link.h"
#include "pages/people/friends_tab.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"
#include "pages/setup/setup_page.h"
#include "recording_runner.h"
#include "sentinel.h"
#include "shell_client.h"
#include "window/app_window.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using invite_link::Problem;

namespace {

const QByteArray kEnrolled = R"({"enrolled":true,"coordinator":"coord.exemple.fr:7443"})";
const QByteArray kNotEnrolled = R"({"enrolled":false})";

// A link goes the way the desktop's does, as a "link" call on the window channel.
struct Client : ShellClient {
    using ShellClient::ShellClient;
    void open(const QString &link) { native.callApplication(QStringLiteral("link"), link); }
};

PeoplePage *peoplePage(const Shell &shell)
{
    return shell.pageSlots() ? qobject_cast<PeoplePage *>(shell.pageSlots()->slot(PageSlots::people)) : nullptr;
}

// Every request the client sent since the last clear, but the sentinel's and the loads (GET).
QStringList changesSent(const FakeAgent &fake)
{
    QStringList sent;
    for (const FakeAgent::Request &request : fake.requests())
        if (request.method != "GET")
            sent.append(QString::fromLatin1(request.method + ' ' + request.target));
    return sent;
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _home;
    QTemporaryDir _noProgram;
    RecordingRunner _runner;

    // A fake agent answering the status, and the people page's loads with empty lists.
    static void script(FakeAgent &fake, const QByteArray &status)
    {
        fake.onJson("GET", QStringLiteral("/api/status"), status);
        fake.onJson("GET", QStringLiteral("/api/coord/v1/me"), R"({"id":"u1","name":"Léa","friend_code":"FN-1111-2222"})");
        fake.onJson("GET", QStringLiteral("/api/coord/v1/friends"), R"({"friends":[],"incoming":[],"outgoing":[]})");
        fake.onJson("GET", QStringLiteral("/api/coord/v1/groups"), R"({"groups":[],"invitations":[]})");
        fake.onJson("GET", QStringLiteral("/api/coord/v1/circles"), "[]");
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        _runner.result = [](const RecordingRunner::Call &) { return false; };
        setProcessRunner(&_runner);
        agent().setProgramDir(_noProgram.path());
        agent().setReplyHeadTimeout(5s);
    }

    void goodLinksFillTheirFieldAndSendNothing_data();
    void goodLinksFillTheirFieldAndSendNothing();
    void hostileLinksGetTheirMessageAndChangeNothing_data();
    void hostileLinksGetTheirMessageAndChangeNothing();
    void aLinkBeforeTheFirstStatusWaitsForIt();
    void theJoinButtonSendsWhatTheLinkFilled();
};

void TestLinks::goodLinksFillTheirFieldAndSendNothing_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("coordinator");  // the joining screen's fields; none for the pages
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("tab");              // the people page's tab; -1 for the joining screen

    QTest::newRow("joining, device in no network")
        << kNotEnrolled << "fenu:rejoindre?coordinateur=https://coord.exemple.fr:7443&code=ABCD-EFGH-JKLM"
        << "https://coord.exemple.fr:7443" << "ABCD-EFGH-JKLM" << -1;
    QTest::newRow("friend, enrolled device") << kEnrolled << "fenu:ami?code=FN-1234-5678-9012" << QString()
                                             << "FN-1234-5678-9012" << int(PeoplePage::friendsTab);
    QTest::newRow("group, enrolled device") << kEnrolled << "fenu:groupe?code=GRP-7K2P" << QString() << "GRP-7K2P"
                                            << int(PeoplePage::groupsTab);
}

void TestLinks::goodLinksFillTheirFieldAndSendNothing()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, link);
    QFETCH(QString, coordinator);
    QFETCH(QString, code);
    QFETCH(int, tab);

    FakeAgent fake;
    script(fake, status);
    Client client(fake);
    const bool joining = tab < 0;
    QTRY_COMPARE(client.shell->currentView()->objectName(), joining ? QStringLiteral("joining") : QStringLiteral("pages"));
    QVERIFY(sentinelPassed(fake));
    fake.clearRequests();

    client.open(link);
    const invite_link::Route route = invite_link::route(invite_link::parse(link).link->kind, !joining);
    QCOMPARE(currentToast(client.shell.get()), route.message);
    if (joining) {
        auto *setup = qobject_cast<SetupPage *>(client.shell->currentView());
        QVERIFY(setup);
        QCOMPARE(setup->coordinatorField()->text(), coordinator);
        QCOMPARE(setup->codeField()->text(), code);
        QVERIFY(setup->displayNameField()->text().isEmpty());
    } else {
        QCOMPARE(client.shell->page(), int(PageSlots::people));
        PeoplePage *people = peoplePage(*client.shell);
        QVERIFY(people);
        QCOMPARE(people->tab(), tab);
        QLineEdit *field = tab == PeoplePage::friendsTab ? people->friendsPane()->codeField()
                                                         : people->groupsPane()->codeField();
        QCOMPARE(field->text(), code);
    }
    // Filled, never sent: the person presses the button.
    QVERIFY(sentinelPassed(fake));
    QCOMPARE(changesSent(fake), QStringList());
}

void TestLinks::hostileLinksGetTheirMessageAndChangeNothing_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("message");

    const auto text = [](Problem problem) { return invite_link::problemText(problem); };
    const QString hundredKb(100 * 1024, QLatin1Char('A'));
    QTest::newRow("quotes and markup in a friend code")
        << kEnrolled << "fenu:ami?code=FN-1234%22%3E%3Cb%3Ex%3C/b%3E%27" << text(Problem::badCode);
    QTest::newRow("a line break in a group code") << kEnrolled << "fenu:groupe?code=GRP-1%0AGRP-2" << text(Problem::badCode);
    QTest::newRow("a line break in the address")
        << kNotEnrolled << "fenu:rejoindre?coordinateur=coord.fr%0AFENU_X=1&code=ABCD" << text(Problem::badAddress);
    QTest::newRow("javascript: as the address")
        << kNotEnrolled << "fenu:rejoindre?coordinateur=javascript:alert(document.cookie)&code=ABCD"
        << text(Problem::badAddress);
    QTest::newRow("a 100 KB code, device in no network")
        << kNotEnrolled << "fenu:rejoindre?coordinateur=coord.fr&code=" + hundredKb << text(Problem::tooLong);
    QTest::newRow("a 100 KB friend code, enrolled") << kEnrolled << "fenu:ami?code=" + hundredKb << text(Problem::tooLong);
    QTest::newRow("an unknown kind") << kEnrolled << "fenu:supprimer?tout=oui" << text(Problem::unknownKind);
    QTest::newRow("the code twice") << kEnrolled << "fenu:ami?code=FN-1234&code=FN-6666" << text(Problem::malformed);
    QTest::newRow("half a joining link") << kNotEnrolled << "fenu:rejoindre?coordinateur=coord.fr" << text(Problem::malformed);
    QTest::newRow("joining while enrolled") << kEnrolled << "fenu:rejoindre?coordinateur=evil.example&code=ABCD-EFGH"
                                            << invite_link::route(invite_link::Kind::network, true).message;
    QTest::newRow("a friend code while in no network") << kNotEnrolled << "fenu:ami?code=FN-1234"
                                                       << invite_link::route(invite_link::Kind::friendCode, false).message;
}

void TestLinks::hostileLinksGetTheirMessageAndChangeNothing()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, link);
    QFETCH(QString, message);

    FakeAgent fake;
    script(fake, status);
    Client client(fake);
    const bool enrolled = status == kEnrolled;
    QTRY_COMPARE(client.shell->currentView()->objectName(), enrolled ? QStringLiteral("pages") : QStringLiteral("joining"));
    QVERIFY(sentinelPassed(fake));
    fake.clearRequests();

    client.open(link);
    QCOMPARE(currentToast(client.shell.get()), message);
    QVERIFY(sentinelPassed(fake));
    QCOMPARE(changesSent(fake), QStringList());
    if (enrolled) {
        // Still on the first page: the people page was not even built.
        QCOMPARE(client.shell->page(), 0);
        QVERIFY(!client.shell->pageSlots()->isBuilt(PageSlots::people));
    } else {
        auto *setup = qobject_cast<SetupPage *>(client.shell->currentView());
        QVERIFY(setup);
        QCOMPARE(setup->coordinatorField()->text(), QString());
        QCOMPARE(setup->codeField()->text(), QString());
    }
}

void TestLinks::aLinkBeforeTheFirstStatusWaitsForIt()
{
    FakeAgent fake;
    script(fake, kNotEnrolled);
    FakeAgent::Reply slow = FakeAgent::json(kNotEnrolled);
    slow.delayMs = 300;
    fake.on("GET", QStringLiteral("/api/status"), slow);
    Client client(fake);
    client.open(QStringLiteral("fenu:rejoindre?coordinateur=coord.exemple.fr&code=ABCD-EFGH"));
    QCOMPARE(client.shell->currentView()->objectName(), QStringLiteral("waiting"));

    QTRY_COMPARE(client.shell->currentView()->objectName(), QStringLiteral("joining"));
    auto *setup = qobject_cast<SetupPage *>(client.shell->currentView());
    QCOMPARE(setup->coordinatorField()->text(), QStringLiteral("coord.exemple.fr"));
    QCOMPARE(setup->codeField()->text(), QStringLiteral("ABCD-EFGH"));
}

void TestLinks::theJoinButtonSendsWhatTheLinkFilled()
{
    FakeAgent fake;
    script(fake, kNotEnrolled);
    fake.onJson("POST", QStringLiteral("/api/join"), "{}");
    Client client(fake);
    QTRY_COMPARE(client.shell->currentView()->objectName(), QStringLiteral("joining"));
    client.open(QStringLiteral("fenu:rejoindre?coordinateur=coord.exemple.fr&code=ABCD-EFGH"));
    auto *setup = qobject_cast<SetupPage *>(client.shell->currentView());
    setup->displayNameField()->setText(QStringLiteral("Léa"));
    setup->joinButton()->click();
    QTRY_COMPARE(fake.count(QStringLiteral("/api/join")), 1);
    const QJsonObject body = QJsonDocument::fromJson(fake.requestsTo(QStringLiteral("/api/join")).first().body).object();
    QCOMPARE(body.value(QStringLiteral("coordinator")).toString(), QStringLiteral("coord.exemple.fr"));
    QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("ABCD-EFGH"));
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
