#include "api/transfer_reader.h"
#include "sentinel.h"
#include "recording_desktop.h"
#include "api/agent.h"
#include "fake_agent.h"
#include "pages/transfers/transfer_card.h"
#include "pages/transfers/throughput_graph.h"
#include "pages/transfers/transfers_page.h"
#include "models/glance_feed.h"
#include "theme/components/plain_label.h"
#include "pages/transfers/transfer_widgets.h"
#include "theme/components/lazy_list.h"
#include "theme/components/wrapped_text.h"
#include "system/desktop_services.h"
#include "icons/lu.h"
#include "theme/elided_text.h"
#include "theme/tone.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

QJsonArray list(const char *json) { return QJsonDocument::fromJson(json).array(); }

QStringList tooltips(const QWidget *scope)
{
    QStringList out;
    for (const QToolButton *b : scope->findChildren<QToolButton *>())
        if (b->isVisibleTo(scope->window()))
            out << b->toolTip();
    return out;
}

QToolButton *button(const QWidget *scope, const QString &tooltip)
{
    for (QToolButton *b : scope->findChildren<QToolButton *>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

QString text(const QWidget *scope, const char *name)
{
    if (auto *elided = scope->findChild<ElidedText *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return elided->text();
    if (auto *wrapped = scope->findChild<WrappedText *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return wrapped->text();
    return QStringLiteral("<none>");
}

QList<qint64> ids(const TransfersPage &page)
{
    QList<qint64> out;
    for (TransferCard *card : page.cards())
        out << transfers::id(card->t());
    return out;
}

const char *const kFolder = R"([{"id":7,"kind":"folder","direction":"download","name":"Bretagne","state":"running",
    "size":400,"done":100,"files":3,"files_done":1,"device_name":"NAS"}])";
const QByteArray kFiles = R"([
    {"id":71,"name":"a.jpg","remote_path":"Bretagne/a.jpg","state":"done","size":10,"done":10},
    {"id":72,"name":"b.jpg","remote_path":"Bretagne/b.jpg","state":"queued","size":10,"done":0},
    {"id":73,"name":"c.jpg","remote_path":"Bretagne/c.jpg","state":"failed","error":"x","size":10,"done":2},
    {"id":74,"name":"d.jpg","remote_path":"Bretagne/d.jpg","state":"running","size":10,"done":5}])";
} // namespace

// The transfers screen against a scripted agent: cards, their controls, folder files, polling.
class TestTransfersPage : public QObject
{
    Q_OBJECT

    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;

    // A page that never polls by itself unless a test asks for it.
    std::unique_ptr<TransfersPage> page(std::chrono::milliseconds interval = 1h)
    {
        auto p = std::make_unique<TransfersPage>(TransfersPage::Options{interval});
        p->resize(900, 700);
        p->show();
        return p;
    }

    // The request count once the requests already sent have all arrived (the client sends
    // from a thread of its own, which a loaded machine may hold back for a while).
    int settledCount(const char *path)
    {
        if (!sentinelPassed(*_fake))
            return -1;
        return _fake->count(path);
    }

private Q_SLOTS:
    void initTestCase() { qputenv("FENU_HOME", _home.path().toUtf8()); }
    void init()
    {
        _fake = std::make_unique<FakeAgent>();
        agent().setHome(_fake->home());
    }
    // A reading a test leaves behind would land on the next test's page: the reader is shared.
    void cleanup() { QTRY_COMPARE(TransferReader::instance().reading(), 0); }

    void emptyStateUntilTransfersArrive();
    void pollsOnlyWhileActive();
    void failedPollKeepsTheQueue();
    void lateAnswerOfAnOlderPollIsDropped();
    void cardsFollowTheAgentOrderAndKeepTheirIdentity();
    void cardShowsItsTransfer_data();
    void cardShowsItsTransfer();
    void clearButtonOnlyWhileSomethingIsFinished_data();
    void clearButtonOnlyWhileSomethingIsFinished();
    void clearPostsThenReloadsUnlessItFails();
    void controlsPostThenReloadWhateverTheAnswer_data();
    void controlsPostThenReloadWhateverTheAnswer();
    void revealOpensTheLocalPath();
    void folderOpensOntoItsFilesSortedByRank();
    void openFolderFollowsItsFilesAtEachTickAndStaysOpen();
    void failedFilesRequestShowsTheDividerAndNoLine();
    void fileLineRetries();
    void openingAFolderMovesTheCardsBelow();
    void waitingBarsSlideOnlyWhileActive();
    void longQueueBuildsCardsInViewOnly();
    void throughputFollowsThePolls();
};

void TestTransfersPage::emptyStateUntilTransfersArrive()
{
    _fake->on("GET", "/api/transfers", [] { FakeAgent::Reply r; r.body = "[]"; r.delayMs = 200; return r; }());
    auto p = page();
    p->setActive(true);
    auto *empty = p->findChild<QLabel *>("emptyText");
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Aucun transfert."));
    QTRY_COMPARE(p->tick(), 1);
    QVERIFY(empty->isVisible());
    p->showTransfers(list(R"([{"id":1,"name":"a","state":"running"}])"));
    QVERIFY(!empty->isVisible());
    QCOMPARE(p->cards().size(), 1);
    QVERIFY(p->cards().first()->isVisible());
}

void TestTransfersPage::pollsOnlyWhileActive()
{
    _fake->onJson("GET", "/api/transfers", "[]");
    auto p = page(40ms);
    QTest::qWait(200);   // five periods of the quickened timer
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/transfers"), 0);
    QVERIFY(!p->polling());

    p->setActive(true);
    QVERIFY(p->polling());
    QTRY_VERIFY(_fake->count("/api/transfers") >= 3);

    p->setActive(false);
    QVERIFY(!p->polling());
    const int stopped = settledCount("/api/transfers");
    QTest::qWait(250);
    QCOMPARE(settledCount("/api/transfers"), stopped);

    p->setActive(true);
    QTRY_VERIFY(_fake->count("/api/transfers") >= stopped + 3);
    p.reset();

    // Shown again: loaded at once, not at the next tick (which never comes within the test).
    // A fresh agent, so requests of the fast page still on their way are not counted.
    init();
    _fake->onJson("GET", "/api/transfers", "[]");
    auto slow = page(1h);
    const int before = _fake->count("/api/transfers");
    slow->setActive(true);
    QTRY_COMPARE(_fake->count("/api/transfers"), before + 1);
    slow->setActive(false);
    slow->setActive(true);
    QTRY_COMPARE(_fake->count("/api/transfers"), before + 2);
}

void TestTransfersPage::failedPollKeepsTheQueue()
{
    _fake->onJson("GET", "/api/transfers", R"([{"id":1,"name":"a","state":"running"}])");
    auto p = page();
    p->setActive(true);
    QTRY_COMPARE(p->tick(), 1);
    _fake->onJson("GET", "/api/transfers", R"({"error":"Agent occupé"})", 500);
    p->load();
    QTRY_COMPARE(_fake->count("/api/transfers"), 2);
    QVERIFY(sentinelPassed(*_fake));   // the failure has come back
    QCOMPARE(p->tick(), 1);
    QCOMPARE(ids(*p), QList<qint64>{1});
}

void TestTransfersPage::lateAnswerOfAnOlderPollIsDropped()
{
    int polls = 0;
    _fake->setHandler([&](const FakeAgent::Request &) {
        FakeAgent::Reply reply;
        reply.body = ++polls == 1 ? R"([{"id":1,"state":"running"}])" : R"([{"id":2,"state":"paused"}])";
        reply.delayMs = polls == 1 ? 300 : 0;
        return reply;
    });
    auto p = page();
    p->load();
    QTRY_COMPARE(polls, 1);
    p->load();
    QTRY_COMPARE(ids(*p), QList<qint64>{2});
    QTRY_COMPARE(_fake->answered("/api/transfers"), 2);   // the late answer has left the agent
    QVERIFY(sentinelPassed(*_fake));                       // and reached the client
    QCOMPARE(ids(*p), QList<qint64>{2});
    QCOMPARE(p->tick(), 1);
}

void TestTransfersPage::cardsFollowTheAgentOrderAndKeepTheirIdentity()
{
    auto p = page();
    p->showTransfers(list(R"([{"id":1,"name":"un","state":"running"},{"id":2,"name":"deux","state":"queued"},
                              {"id":3,"name":"trois","state":"paused"}])"));
    QCOMPARE(ids(*p), (QList<qint64>{1, 2, 3}));
    TransferCard *one = p->card(1), *three = p->card(3);
    QPointer<TransferCard> two = p->card(2);

    p->showTransfers(list(R"([{"id":3,"name":"trois","state":"running"},{"id":4,"name":"quatre","state":"queued"},
                              {"id":1,"name":"un","state":"running"}])"));
    QCOMPARE(ids(*p), (QList<qint64>{3, 4, 1}));
    QCOMPARE(p->card(1), one);
    QCOMPARE(p->card(3), three);
    // No card shows the transfer that left; its widget may have been handed to the one that came.
    QVERIFY(!p->card(2));
    QVERIFY(!two || transfers::id(two->t()) == 4);
    QCOMPARE(text(three, "state"), QStringLiteral("0 %"));
    // Widgets stand in the agent's order on screen too.
    QTRY_VERIFY(p->card(3)->y() < p->card(4)->y() && p->card(4)->y() < p->card(1)->y());
}

void TestTransfersPage::cardShowsItsTransfer_data()
{
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("struck");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<qreal>("bar");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("running download of one file")
        << QByteArray(R"({"id":1,"name":"film.mkv","direction":"download","state":"running","size":2048,"done":1024,
                         "device_name":"NAS de Hugo","remote_path":"Films/film.mkv"})")
        << "depuis NAS de Hugo · Films/film.mkv" << "2,0 Ko" << false << false << false << 0.5
        << QStringList{"Mettre en pause", "Annuler"};
    QTest::newRow("queued send moves without value")
        << QByteArray(R"({"id":1,"name":"a.txt","direction":"upload","state":"queued","size":10,"done":5,
                         "device_name":"PC","remote_path":"a.txt"})")
        << "vers PC · a.txt" << "10 o" << false << false << true << 0.5 << QStringList{"Mettre en pause", "Annuler"};
    QTest::newRow("folder route has no path")
        << QByteArray(R"({"id":1,"name":"Photos","kind":"folder","direction":"download","state":"paused",
                         "size":null,"done":null,"device_name":"NAS","remote_path":"Photos"})")
        << "depuis NAS" << "0 o" << false << false << false << 0.0 << QStringList{"Reprendre", "Annuler"};
    QTest::newRow("verified download of size 0 is full")
        << QByteArray(R"({"id":1,"name":"vide","direction":"download","state":"done","size":0,"verified":true,
                         "device_name":"NAS","remote_path":"vide"})")
        << "depuis NAS · vide" << "0 o" << false << true << false << 1.0 << QStringList{"Afficher dans le dossier"};
    QTest::newRow("missing result is struck through and offers a new download")
        << QByteArray(R"({"id":1,"name":"film.mkv","direction":"download","state":"done","size":10,"done":10,
                         "verified":true,"missing":true,"device_name":"NAS","remote_path":"film.mkv"})")
        << "depuis NAS · film.mkv" << "10 o" << true << false << false << 1.0 << QStringList{"Télécharger à nouveau"};
}

void TestTransfersPage::cardShowsItsTransfer()
{
    QFETCH(QByteArray, transfer);
    QFETCH(QString, route);
    QFETCH(QString, size);
    QFETCH(bool, struck);
    QFETCH(bool, badge);
    QFETCH(bool, moving);
    QFETCH(qreal, bar);
    QFETCH(QStringList, buttons);

    auto p = page();
    p->showTransfers(QJsonArray{QJsonDocument::fromJson(transfer).object()});
    TransferCard *card = p->cards().value(0);
    QVERIFY(card);
    const QJsonObject t = QJsonDocument::fromJson(transfer).object();
    QCOMPARE(text(card, "name"), t.value("name").toString());
    QCOMPARE(card->findChild<ElidedText *>("name")->font().strikeOut(), struck);
    QCOMPARE(card->findChild<QWidget *>("verified")->isVisible(), badge);
    QCOMPARE(text(card, "size"), size);
    QCOMPARE(text(card, "route"), route);
    QCOMPARE(card->bar()->isMoving(), moving);
    QCOMPARE(card->bar()->value(), bar);
    QCOMPARE(card->bar()->color(), toneToken(transfers::barColor(t)));
    QCOMPARE(text(card, "state"), transfers::stateLabel(t).text);
    QCOMPARE(tooltips(card), buttons);
    // Screen readers get the name and the state; every button says what it does to which transfer.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(card);
    QCOMPARE(a->text(QAccessible::Name), t.value("name").toString());
    QCOMPARE(a->text(QAccessible::Description), transfers::stateLabel(t).text);
    QStringList names;
    for (transfers::Button button : transfers::buttons(t))
        names << transfers::buttonName(button, t.value("name").toString());
    QStringList shown;
    for (QToolButton *b : card->findChildren<QToolButton *>())
        shown << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
    QCOMPARE(shown, names);
}

void TestTransfersPage::clearButtonOnlyWhileSomethingIsFinished_data()
{
    QTest::addColumn<QByteArray>("queue");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty") << QByteArray("[]") << false;
    QTest::newRow("running and paused") << QByteArray(R"([{"id":1,"state":"running"},{"id":2,"state":"paused"}])")
                                        << false;
    QTest::newRow("one done") << QByteArray(R"([{"id":1,"state":"running"},{"id":2,"state":"done"}])") << true;
    QTest::newRow("one failed") << QByteArray(R"([{"id":1,"state":"failed"}])") << true;
    QTest::newRow("one cancelled") << QByteArray(R"([{"id":1,"state":"cancelled"}])") << true;
}

void TestTransfersPage::clearButtonOnlyWhileSomethingIsFinished()
{
    QFETCH(QByteArray, queue);
    QFETCH(bool, shown);
    auto p = page();
    p->showTransfers(list(R"([{"id":9,"state":"done"}])"));
    QVERIFY(p->clearButton()->isVisible());
    p->showTransfers(QJsonDocument::fromJson(queue).array());
    QCOMPARE(p->clearButton()->isVisible(), shown);
    QCOMPARE(p->clearButton()->text(), QStringLiteral("Effacer les terminés"));
}

void TestTransfersPage::clearPostsThenReloadsUnlessItFails()
{
    _fake->onJson("POST", "/api/transfers/clear", "{}");
    _fake->onJson("GET", "/api/transfers", R"([{"id":2,"state":"running"}])");
    auto p = page();
    p->showTransfers(list(R"([{"id":1,"state":"done"},{"id":2,"state":"running"}])"));
    QTest::mouseClick(p->clearButton(), Qt::LeftButton);
    QTRY_COMPARE(ids(*p), QList<qint64>{2});
    QCOMPARE(_fake->requestsTo("/api/transfers/clear").first().body, QByteArray("{}"));
    QVERIFY(!p->clearButton()->isVisible());

    // A refused clear is not followed by a reload.
    p->showTransfers(list(R"([{"id":1,"state":"done"}])"));
    _fake->clearRequests();
    _fake->onJson("POST", "/api/transfers/clear", R"({"error":"non"})", 500);
    QTest::mouseClick(p->clearButton(), Qt::LeftButton);
    QTRY_COMPARE(_fake->count("/api/transfers/clear"), 1);
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/transfers"), 0);
}

void TestTransfersPage::controlsPostThenReloadWhateverTheAnswer_data()
{
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("pause") << QByteArray(R"({"id":5,"state":"running"})") << "Mettre en pause"
                           << "/api/transfers/5/pause" << 200;
    QTest::newRow("cancel") << QByteArray(R"({"id":5,"state":"paused"})") << "Annuler" << "/api/transfers/5/cancel"
                            << 200;
    QTest::newRow("resume refused still reloads") << QByteArray(R"({"id":5,"state":"paused"})") << "Reprendre"
                                                  << "/api/transfers/5/resume" << 409;
    QTest::newRow("retry") << QByteArray(R"({"id":12,"state":"failed"})") << "Réessayer" << "/api/transfers/12/retry"
                           << 200;
    QTest::newRow("download again") << QByteArray(R"({"id":5,"state":"done","missing":true})")
                                    << "Télécharger à nouveau" << "/api/transfers/5/retry" << 200;
}

void TestTransfersPage::controlsPostThenReloadWhateverTheAnswer()
{
    QFETCH(QByteArray, transfer);
    QFETCH(QString, tooltip);
    QFETCH(QString, path);
    QFETCH(int, status);
    _fake->onJson("POST", path, status == 200 ? "{}" : R"({"error":"non"})", status);
    _fake->onJson("GET", "/api/transfers", "[" + transfer + "]");
    auto p = page();
    p->showTransfers(QJsonArray{QJsonDocument::fromJson(transfer).object()});
    QToolButton *b = button(p.get(), tooltip);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_COMPARE(p->tick(), 2);
    QCOMPARE(_fake->requests().size(), 2);
    QCOMPARE(_fake->requests().at(0).method, QByteArray("POST"));
    QCOMPARE(_fake->requests().at(0).path(), path);
    QCOMPARE(_fake->requests().at(0).body, QByteArray("{}"));
    QCOMPARE(_fake->requests().at(1).path(), QStringLiteral("/api/transfers"));
}

void TestTransfersPage::revealOpensTheLocalPath()
{
    RecordingDesktop desktop;
    setDesktopServices(&desktop);
    auto p = page();
    p->showTransfers(list(R"([{"id":1,"state":"done","direction":"download","local_path":"/home/u/Fenu/film.mkv"}])"));
    QTest::mouseClick(button(p.get(), "Afficher dans le dossier"), Qt::LeftButton);
    setDesktopServices(nullptr);
    QCOMPARE(desktop.revealed, QStringList{"/home/u/Fenu/film.mkv"});
    QCOMPARE(_fake->requests().size(), 0);
}

void TestTransfersPage::folderOpensOntoItsFilesSortedByRank()
{
    _fake->on("GET", "/api/transfers/7/files", FakeAgent::json(kFiles));
    auto p = page();
    p->showTransfers(list(kFolder));
    TransferCard *card = p->card(7);
    QVERIFY(card->hasTapAction());
    const QWidget *divider = card->findChild<QWidget *>("divider");
    QVERIFY(!divider || !divider->isVisible());
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 20));
    QVERIFY(card->expanded());
    QCOMPARE(card->findChild<Lu *>("chevron")->name(), QStringLiteral("chevron-up"));
    QTRY_COMPARE(card->findChildren<TransferFileLine *>().size(), 4);
    QVERIFY(card->findChild<QWidget *>("divider")->isVisible());
    QStringList paths, states, retries;
    for (TransferFileLine *line : card->findChildren<TransferFileLine *>()) {
        paths << text(line, "path");
        states << text(line, "state");
        retries << tooltips(line);
    }
    // Running first, then troubled, then waiting, then the rest.
    QCOMPARE(paths, (QStringList{"Bretagne/d.jpg", "Bretagne/c.jpg", "Bretagne/b.jpg", "Bretagne/a.jpg"}));
    QCOMPARE(states, (QStringList{"50 %", "Échec : x", "En attente de son tour", "Terminé"}));
    QCOMPARE(retries, QStringList{"Réessayer ce fichier"});

    // Closing keeps the files; a single-file card does nothing on a click.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 20));
    QVERIFY(!card->expanded());
    QCOMPARE(card->files().size(), 4);
    p->showTransfers(list(R"([{"id":8,"state":"running","name":"f"}])"));
    QTest::mouseClick(p->card(8), Qt::LeftButton, {}, QPoint(200, 20));
    QVERIFY(!p->card(8)->expanded());
    QVERIFY(!p->card(8)->findChild<QWidget *>("chevron")->isVisible());
}

void TestTransfersPage::openFolderFollowsItsFilesAtEachTickAndStaysOpen()
{
    _fake->on("GET", "/api/transfers/7/files", FakeAgent::json(kFiles));
    auto p = page();
    p->showTransfers(list(kFolder));
    TransferCard *card = p->card(7);
    p->showTransfers(list(kFolder));
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/transfers/7/files"), 0);  // closed cards do not follow their files

    card->toggle();
    QTRY_COMPARE(card->files().size(), 4);
    _fake->on("GET", "/api/transfers/7/files", FakeAgent::json(R"([{"id":71,"state":"done","remote_path":"a"}])"));
    p->showTransfers(list(R"([{"id":7,"kind":"folder","direction":"download","name":"Bretagne","state":"running",
        "size":400,"done":300,"files":3,"files_done":2,"device_name":"NAS"}])"));
    QCOMPARE(p->card(7), card);
    QVERIFY(card->expanded());
    QTRY_COMPARE(card->findChildren<TransferFileLine *>().size(), 1);
    QCOMPARE(_fake->count("/api/transfers/7/files"), 2);
    QCOMPARE(text(card, "state"), QStringLiteral("75 %  ·  2/3 fichiers"));
}

void TestTransfersPage::failedFilesRequestShowsTheDividerAndNoLine()
{
    _fake->onJson("GET", "/api/transfers/7/files", R"({"error":"Ce transfert n'existe pas."})", 404);
    auto p = page();
    p->showTransfers(list(kFolder));
    TransferCard *card = p->card(7);
    card->toggle();
    QTRY_COMPARE(_fake->count("/api/transfers/7/files"), 1);
    QVERIFY(sentinelPassed(*_fake));
    QVERIFY(card->findChild<QWidget *>("divider")->isVisible());
    QCOMPARE(card->findChildren<TransferFileLine *>().size(), 0);

    // A later failure keeps the lines already shown.
    _fake->on("GET", "/api/transfers/7/files", FakeAgent::json(kFiles));
    p->showTransfers(list(kFolder));
    QTRY_COMPARE(card->findChildren<TransferFileLine *>().size(), 4);
    _fake->onJson("GET", "/api/transfers/7/files", R"({"error":"Agent occupé"})", 500);
    p->showTransfers(list(kFolder));
    QTRY_COMPARE(_fake->count("/api/transfers/7/files"), 3);
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(card->findChildren<TransferFileLine *>().size(), 4);
}

void TestTransfersPage::fileLineRetries()
{
    _fake->on("GET", "/api/transfers/7/files",
              FakeAgent::json(R"([{"id":73,"state":"failed","remote_path":"c"},
                                  {"id":75,"state":"done","missing":true,"remote_path":"e"}])"));
    _fake->onJson("POST", "/api/transfers/73/retry", "{}");
    _fake->onJson("POST", "/api/transfers/75/retry", "{}");
    _fake->onJson("GET", "/api/transfers", kFolder);
    auto p = page();
    p->showTransfers(list(kFolder));
    p->card(7)->toggle();
    QTRY_COMPARE(p->card(7)->findChildren<TransferFileLine *>().size(), 2);
    const auto lines = p->card(7)->findChildren<TransferFileLine *>();
    QCOMPARE(tooltips(lines[1]), QStringList{"Télécharger à nouveau"});
    QVERIFY(lines[1]->findChild<ElidedText *>("path")->font().strikeOut());
    QCOMPARE(text(lines[1], "state"), QStringLiteral("Fichier déplacé ou supprimé"));
    QTest::mouseClick(button(lines[0], "Réessayer ce fichier"), Qt::LeftButton);
    QTRY_COMPARE(_fake->count("/api/transfers"), 1);
    QTest::mouseClick(button(lines[1], "Télécharger à nouveau"), Qt::LeftButton);
    QTRY_COMPARE(_fake->count("/api/transfers"), 2);
    QCOMPARE(_fake->count("/api/transfers/73/retry"), 1);
    QCOMPARE(_fake->count("/api/transfers/75/retry"), 1);
}

void TestTransfersPage::openingAFolderMovesTheCardsBelow()
{
    _fake->on("GET", "/api/transfers/7/files", FakeAgent::json(kFiles));
    QJsonArray queue = list(kFolder);
    queue.append(QJsonObject{{"id", 8}, {"name", "f"}, {"state", "running"}});
    // The page's own first reading, whenever it lands, shows the same queue.
    _fake->onJson("GET", "/api/transfers", QJsonDocument(queue).toJson(QJsonDocument::Compact));
    auto p = page();
    p->showTransfers(queue);
    QVERIFY(sentinelPassed(*_fake));
    TransferCard *folder = p->card(7), *below = p->card(8);
    QVERIFY(folder && below);
    QTest::qWait(100);  // the state label fits its first width
    QCOMPARE(below->y(), folder->geometry().bottom() + 1 + 10);
    const int closed = folder->height();
    folder->toggle();
    QTRY_COMPARE(folder->findChildren<TransferFileLine *>().size(), 4);
    QTRY_VERIFY(folder->height() > closed + 4 * 20);
    QTRY_COMPARE(below->y(), folder->geometry().bottom() + 1 + 10);
    QVERIFY(below->width() == folder->width() && below->width() > 0);
    folder->toggle();
    QTRY_COMPARE(folder->height(), closed);
    QTRY_COMPARE(below->y(), folder->geometry().bottom() + 1 + 10);
}

namespace {
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

void TestTransfersPage::waitingBarsSlideOnlyWhileActive()
{
    _fake->onJson("GET", "/api/transfers", R"([{"id":1,"state":"queued"},{"id":2,"state":"running","size":10,"done":5}])");
    auto p = page();
    p->setActive(true);
    QTRY_COMPARE(p->cards().size(), 2);
    PaintCounter queued, running;
    p->card(1)->bar()->installEventFilter(&queued);
    p->card(2)->bar()->installEventFilter(&running);
    QTest::qWait(100);  // first drawing of the new cards
    queued.paints = running.paints = 0;
    QTest::qWait(300);
    QVERIFY(queued.paints >= 3);
    QCOMPARE(running.paints, 0);  // a bar with a value is only drawn again when it changes

    p->setActive(false);
    QTest::qWait(50);
    const int stopped = queued.paints;
    QTest::qWait(200);
    QCOMPARE(queued.paints, stopped);
}

// Two thousand transfers: cards for the ones in view only, and the keyboard still reaches the last.
void TestTransfersPage::longQueueBuildsCardsInViewOnly()
{
    QJsonArray queue;
    for (int i = 1; i <= 2000; ++i)
        queue.append(QJsonObject{{"id", i}, {"name", QStringLiteral("f%1").arg(i)}, {"state", "running"},
                                 {"size", 10}, {"done", 5}});
    auto p = page();
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.get()));
    p->showTransfers(queue);
    QCOMPARE(p->list()->count(), 2000);
    QVERIFY2(p->cards().size() > 3 && p->list()->rowWidgetCount() < 30, qPrintable(QString::number(p->list()->rowWidgetCount())));
    QCOMPARE(ids(*p).first(), 1);

    QVERIFY(p->list()->focusItem(0));
    QCOMPARE(QApplication::focusWidget(), button(p->card(1), "Mettre en pause"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QVERIFY(p->card(2000));
    QCOMPARE(QApplication::focusWidget(), button(p->card(2000), "Mettre en pause"));
    QVERIFY(p->list()->rowWidgetCount() < 30);

    // A poll in which the last transfer moved keeps the keyboard on its card.
    queue[1999] = QJsonObject{{"id", 2000}, {"name", "f2000"}, {"state", "running"}, {"size", 10}, {"done", 9}};
    TransferCard *last = p->card(2000);
    p->showTransfers(queue);
    QCOMPARE(p->card(2000), last);
    QCOMPARE(text(last, "state"), QStringLiteral("90 %"));
    QCOMPARE(QApplication::focusWidget(), button(last, "Mettre en pause"));
}


void TestTransfersPage::throughputFollowsThePolls()
{
    GlanceFeed feed;
    qint64 now = 1'000'000;
    feed.setClock([&now] { return now; });
    TransferReader reader(feed);
    auto p = std::make_unique<TransfersPage>(TransfersPage::Options{1h, &reader});
    p->resize(900, 700);
    p->show();
    ThroughputStrip *strip = p->throughput();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->figures()->text(), QStringLiteral("Réception 0 o/s, envoi 0 o/s"));

    // Downloads add up, a paused one does not count; the one send is at rest.
    _fake->onJson("GET", "/api/transfers", R"([
        {"id":1,"direction":"download","state":"running","size":100,"done":10,"rate":3404019},
        {"id":2,"direction":"download","state":"running","size":100,"done":10,"rate":1000000},
        {"id":3,"direction":"download","state":"paused","size":100,"done":10,"rate":777},
        {"id":4,"direction":"upload","state":"queued","size":100,"done":0}])");
    p->setActive(true);
    QTRY_COMPARE(p->tick(), 1);
    const QString figures = QStringLiteral("Réception 4,2 Mo/s, envoi 0 o/s");
    QCOMPARE(strip->figures()->text(), figures);
    QCOMPARE(strip->figures()->accessibleName(), figures);
    // The newest moment lies at the right end of the curve.
    ThroughputGraph *graph = strip->graph();
    const QPoint right(graph->width() - 10, graph->height() / 2);
    QCOMPARE(graph->tipAt(right), QStringLiteral("À l'instant : ") + figures);

    // Half a minute later the send flows and the downloads ended: both moments are kept.
    now += 30'000;
    _fake->onJson("GET", "/api/transfers", R"([{"id":4,"direction":"upload","state":"running","size":100,"done":50,"rate":2048}])");
    p->load();
    QTRY_COMPARE(p->tick(), 2);
    QCOMPARE(strip->figures()->text(), QStringLiteral("Réception 0 o/s, envoi 2,0 Ko/s"));
    const int halfMinute = int(graph->width() - 8 - (graph->width() - 16) * 30.0 / 120.0);
    QCOMPARE(graph->tipAt({halfMinute, graph->height() / 2}), QStringLiteral("Il y a 30 s : ") + figures);
    // No moment lies midway between two polls that far apart.
    QCOMPARE(graph->tipAt({(halfMinute + right.x()) / 2, graph->height() / 2}), QString());

    // Two quiet minutes later the curves are gone and the graph says nothing moves.
    now += 121'000;
    _fake->onJson("GET", "/api/transfers", "[]");
    p->load();
    QTRY_COMPARE(p->tick(), 3);
    QVERIFY(feed.throughput().quiet());
    QCOMPARE(graph->tipAt(right), QString());
    QCOMPARE(strip->figures()->text(), QStringLiteral("Réception 0 o/s, envoi 0 o/s"));
    // The graph asked nothing of its own: one request per poll.
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/transfers"), 3);
}

QTEST_MAIN(TestTransfersPage)
#include "tst_transfers_page.moc"
