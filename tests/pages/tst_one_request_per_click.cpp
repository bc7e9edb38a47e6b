// One request per click, over the screens' actions: a second click, a click on the other button
// of the same action or a second Enter while the first request is out sends nothing more.
#include "api/agent.h"
#include "await_task.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "pages/agents/agents_page.h"
#include "pages/people/friends_tab.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"
#include "pages/settings/settings_page.h"
#include "pages/shares/shares_page.h"
#include "recording_runner.h"
#include "sentinel.h"
#include "system/autostart.h"
#include "window/app_window.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
const QByteArray kMe = R"({"id":"u-camille","display_name":"Camille","friend_code":"FN-1234-5678-9012",
  "devices":[{"id":"d-srv","name":"Serveur","agent":true,"online":true}]})";
const QByteArray kStatus = R"({"enrolled":true,"device_name":"PC","device_id":"d-salon","coordinator":"coord.exemple.fr:7443"})";

FakeAgent::Reply hanging()
{
    FakeAgent::Reply reply;
    reply.hang = true;
    return reply;
}
} // namespace

class TestOneRequestPerClick : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    channel::Pair _pair;
    FakeNative _native{_pair.native()};
    RecordingRunner _runner;

    int sent(const FakeAgent &fake, const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const FakeAgent::Request &r : fake.requestsTo(path))
            n += r.method == method;
        return n;
    }

    // The screen of the row, shown and loaded, with the action's request left unanswered.
    std::unique_ptr<QWidget> screen(const QString &name, FakeAgent &fake)
    {
        fake.onJson("GET", "/api/coord/v1/me", kMe);
        fake.onJson("GET", "/api/coord/v1/friends", R"({"friends":[]})");
        fake.onJson("GET", "/api/coord/v1/circles", "[]");
        fake.onJson("GET", "/api/coord/v1/groups", R"({"groups":[]})");
        fake.onJson("GET", "/api/me", kMe);
        fake.onJson("GET", "/api/status", kStatus);
        fake.onJson("GET", "/api/shares", "[]");
        fake.on("POST", "/api/coord/v1/me/agent-invite", hanging());
        fake.on("POST", "/api/invite-device", hanging());
        fake.on("POST", "/api/coord/v1/friends", hanging());
        fake.on("POST", "/api/coord/v1/groups/join", hanging());
        std::unique_ptr<QWidget> widget;
        if (name == QLatin1String("agents")) {
            auto page = std::make_unique<AgentsPage>();
            page->setCoordinator(QStringLiteral("coord.exemple.fr:7443"));
            // A record without agents: the empty state's button shows too.
            page->setMe(QJsonObject{{"devices", QJsonArray{}}});
            widget = std::move(page);
        } else if (name == QLatin1String("settings")) {
            auto page = std::make_unique<SettingsPage>(QJsonDocument::fromJson(kStatus).object(), [] { return nothingThen(); });
            // The registry's way, through the recording runner: nothing of this machine is read.
            page->useAutostart(Autostart(Autostart::Method::Registry, QStringLiteral("/opt/fenu/fenu_app")));
            widget = std::move(page);
        } else if (name == QLatin1String("shares")) {
            widget = std::make_unique<SharesPage>();
        } else {
            auto page = std::make_unique<PeoplePage>();
            page->setTab(name == QLatin1String("groups") ? PeoplePage::groupsTab : PeoplePage::friendsTab);
            widget = std::move(page);
        }
        widget->resize(1000, 800);
        widget->show();
        if (auto *page = qobject_cast<Page *>(widget.get()))
            page->setActive(true);
        return widget;
    }
    static QCoro::Task<> nothingThen() { co_return; }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
        AppWindow::instance().init(_pair.application());
        setProcessRunner(&_runner);
    }

    void secondTriggerSendsNothing_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("buttons");   // clicked in turn
        QTest::addColumn<QString>("field");         // Enter twice there instead, with the text below
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");          // the POST counted; empty: the folder picker opened
        const QString invite = QStringLiteral("/api/coord/v1/me/agent-invite");
        QTest::newRow("Ajouter un agent, twice") << "agents" << QStringList{"add", "add"} << QString() << QString() << invite;
        QTest::newRow("Ajouter un agent… then Ajouter un agent")
            << "agents" << QStringList{"addFromEmpty", "add"} << QString() << QString() << invite;
        QTest::newRow("Ajouter un de mes appareils, twice")
            << "settings" << QStringList{"addDevice", "addDevice"} << QString() << QString() << "/api/invite-device";
        QTest::newRow("Envoyer la demande, twice")
            << "friends" << QStringList{"send", "send"} << QString() << "FN-1111-2222-3333" << "/api/coord/v1/friends";
        QTest::newRow("Enter twice in the friend code")
            << "friends" << QStringList{} << "friendCode" << "FN-1111-2222-3333" << "/api/coord/v1/friends";
        QTest::newRow("Envoyer la demande, then Enter")
            << "friends" << QStringList{"send"} << "friendCode" << "FN-1111-2222-3333" << "/api/coord/v1/friends";
        QTest::newRow("Rejoindre a group, twice")
            << "groups" << QStringList{"join", "join"} << QString() << "ABCD-EFGH-JKLM" << "/api/coord/v1/groups/join";
        QTest::newRow("Enter twice in the group code")
            << "groups" << QStringList{} << "groupCode" << "ABCD-EFGH-JKLM" << "/api/coord/v1/groups/join";
        QTest::newRow("Partager un dossier, twice") << "shares" << QStringList{"share", "share"} << QString() << QString() << QString();
        QTest::newRow("Choisir un dossier… then Partager un dossier")
            << "shares" << QStringList{"choose", "share"} << QString() << QString() << QString();
    }

    void secondTriggerSendsNothing()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, buttons);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, path);

        FakeAgent fake;
        agent().setHome(fake.home());
        // The picker stays open, as a picker run as another program does with the window live.
        _native.mode = FakeNative::Mode::NeverAnswer;
        const qsizetype pickersBefore = _native.methods().count(QStringLiteral("pickFolder"));
        std::unique_ptr<QWidget> page = this->screen(screen, fake);
        if (auto *people = qobject_cast<PeoplePage *>(page.get()))
            QTRY_VERIFY(people->data().has_value());
        auto *edit = page->findChild<QLineEdit *>(field.isEmpty() ? QStringLiteral("friendCode") : field);
        if (!typed.isEmpty()) {
            if (screen == QLatin1String("groups"))
                edit = page->findChild<QLineEdit *>(QStringLiteral("groupCode"));
            QVERIFY(edit);
            edit->setText(typed);
        }

        const auto shown = [&page](const QString &name) -> QAbstractButton * {
            for (QAbstractButton *b : page->findChildren<QAbstractButton *>(name))
                if (b->isVisible())
                    return b;
            return nullptr;
        };
        // Every button is there before the first click: an empty state shows once loaded.
        for (const QString &name : std::as_const(buttons))
            QTRY_VERIFY2(shown(name), qPrintable(name));
        for (const QString &name : std::as_const(buttons))
            QTest::mouseClick(shown(name), Qt::LeftButton);
        if (!field.isEmpty()) {
            QVERIFY(edit);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            if (buttons.isEmpty())
                QTest::keyClick(edit, Qt::Key_Return);
        }

        if (path.isEmpty()) {
            QTRY_COMPARE(_native.methods().count(QStringLiteral("pickFolder")), pickersBefore + 1);
            _native.flush();
            QVERIFY(sentinelPassed(fake));
            QCOMPARE(_native.methods().count(QStringLiteral("pickFolder")), pickersBefore + 1);
        } else {
            QTRY_COMPARE(sent(fake, "POST", path), 1);
            QVERIFY(sentinelPassed(fake));
            QCOMPARE(sent(fake, "POST", path), 1);
        }
        page.reset();
        // The picker answers nothing once the screen is gone; the action ends with it.
        _native.mode = FakeNative::Mode::Answer;
        for (const channel::Responder &r : std::as_const(_native.held))
            r.send(channel::Reply::success(QVariantList{}));
        _native.held.clear();
        // A call answered at once comes back after those replies: by then the action has ended
        // and nothing is left suspended when the test ends.
        QVERIFY(awaitTask(AppWindow::instance().setTooltip(QStringLiteral("fin"))).finished);
    }
};

QTEST_MAIN(TestOneRequestPerClick)
#include "tst_one_request_per_click.moc"
