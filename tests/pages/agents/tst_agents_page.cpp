// The agents screen against a scripted agent: the list from the user's record, enrolment, the
// detail and its states, share changes through `manage`, and the remote folder picker.
#include "api/agent.h"
#include "await_task.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/toast.h"
#include "models/checked_codes.h"
#include "menu_helpers.h"
#include "shown_text.h"
#include "pages/agents/agent_code_dialog.h"
#include "pages/agents/agent_detail.h"
#include "pages/agents/agent_rows.h"
#include "pages/agents/agents_page.h"
#include "pages/agents/folder_picker.h"
#include "pages/common/share_editor.h"
#include "theme/components/chip.h"
#include "theme/components/lazy_list.h"
#include "theme/components/state_stack.h"
#include "theme/components/tone_label.h"
#include "theme/components/wrapped_text.h"
#include "theme/format.h"
#include "theme/hover_row.h"
#include "theme/spinner.h"
#include "window/app_window.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
const QByteArray kFriends = R"({"friends":[{"id":"u-lea","display_name":"Léa Dubois"}]})";
const QByteArray kCircles = R"([{"id":"c-proches","name":"Proches"}])";
const QByteArray kGroups = R"({"groups":[{"id":"g-famille","name":"Famille"}]})";
const QString kManage = QStringLiteral("/api/agents/d-srv/manage");

// A desktop, the server (online) and the box (seen an hour ago).
QJsonObject me(const QString &serverName = QStringLiteral("Serveur"), bool serverThere = true, bool serverOnline = true)
{
    QJsonArray devices{QJsonObject{{"id", "d-pc"}, {"name", "PC"}, {"agent", false}, {"online", true}}};
    if (serverThere)
        devices.append(QJsonObject{{"id", "d-srv"}, {"name", serverName}, {"agent", true}, {"online", serverOnline}, {"last_seen", 1000000 - 7200}});
    devices.append(QJsonObject{{"id", "d-box"}, {"name", "Boîtier"}, {"agent", true}, {"online", false}, {"last_seen", 1000000 - 3600}});
    return {{"id", "u-camille"}, {"devices", devices}};
}

// Two roots (one nearly full, one without total) and a share with a numeric id and two grants.
const QByteArray kInfo = R"({"version":"1.2.0","roots":[
  {"path":"/srv/data","free":10,"total":100},{"path":"/srv/media","free":2048}],
  "shares":[{"id":7,"name":"Photos","path":"/srv/data/Photos","grants":[
    {"subject":{"kind":"user","name":"u-lea"},"rights":"read","since":2024},
    {"subject":{"kind":"group","name":"g-famille"},"rights":"read_write"}]}]})";

QJsonObject bodyOf(const FakeAgent::Request &r) { return QJsonDocument::fromJson(r.body).object(); }

QStringList manageActions(const FakeAgent &fake)
{
    QStringList out;
    for (const FakeAgent::Request &r : fake.requestsTo(kManage))
        out << bodyOf(r).value("do").toString();
    return out;
}

QList<AgentRow *> rows(const AgentsPage &page)
{
    QList<AgentRow *> out;
    for (const QString &key : page.list()->builtKeys())
        out << static_cast<AgentRow *>(page.list()->rowFor(key));
    return out;
}

template<class Row>
QList<Row *> bodyRows(const AgentDetail &detail)
{
    QList<Row *> out;
    for (const QString &key : detail.list()->builtKeys())
        if (auto *row = qobject_cast<Row *>(detail.list()->rowFor(key)))
            out << row;
    return out;
}

QStringList chipTexts(AgentShareCard *card)
{
    QStringList out;
    for (Chip *c : card->chipFlow()->chips())
        if (c->isVisibleTo(card))
            out << c->text().label;
    return out;
}

QString shownError(const AgentDetail &detail)
{
    auto *label = detail.findChild<ToneLabel *>(QStringLiteral("error"));
    return label && label->isVisible() ? label->text() : QString();
}
} // namespace

class TestAgentsPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeAgent> _fake;
    channel::Pair _pair;
    FakeNative _native{_pair.native()};
    QByteArray _info = kInfo;
    int _infoStatus = 200;
    // Listings of "browse" by the path asked for, and how long each waits.
    QHash<QString, QByteArray> _listings;
    QHash<QString, int> _delays;

    void startFake()
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", "/api/coord/v1/friends", kFriends);
        _fake->onJson("GET", "/api/coord/v1/circles", kCircles);
        _fake->onJson("GET", "/api/coord/v1/groups", kGroups);
        _fake->setFallback([this](const FakeAgent::Request &r) {
            if (r.path() != kManage)
                return FakeAgent::json(R"({"error":"Route inconnue"})", 404);
            const QJsonObject body = bodyOf(r);
            const QString action = body.value("do").toString();
            if (action == QLatin1String("info"))
                return FakeAgent::json(_info, _infoStatus);
            if (action == QLatin1String("browse")) {
                const QString path = body.value("path").toString();
                FakeAgent::Reply reply = FakeAgent::json(_listings.value(path, R"({"error":"Dossier refusé"})"),
                                                         _listings.contains(path) ? 200 : 403);
                reply.delayMs = _delays.value(path);
                return reply;
            }
            return FakeAgent::json({});
        });
        agent().setHome(_fake->home());
    }

    std::unique_ptr<AgentsPage> makePage(int *refreshes = nullptr)
    {
        startFake();
        auto page = std::make_unique<AgentsPage>();
        page->setSocialRefresh([refreshes] {
            if (refreshes)
                ++*refreshes;
        });
        page->setCoordinator(QStringLiteral("coord.example:7443"));
        page->setMe(me());
        page->resize(1000, 720);
        page->show();
        page->setActive(true);
        return page;
    }

    AgentDetail *openServer(AgentsPage &page)
    {
        page.open(page.agents().at(0));
        AgentDetail *detail = page.detail();
        // The callers check what the detail shows; a detail that never settles fails them there.
        if (detail && !QTest::qWaitFor([detail] { return detail->info() || detail->errorText(); }, 5000))
            qWarning("the agent's detail never settled");
        return detail;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUnixClock([] { return qint64(1000000); });
        agent().setReplyHeadTimeout(5s);
        AppWindow::instance().init(_pair.application());
    }
    void cleanupTestCase() { setUnixClock({}); }
    void init()
    {
        _info = kInfo;
        _infoStatus = 200;
        _listings.clear();
        _delays.clear();
    }

    void listAndEmptyState();
    void enrolmentShowsTheCodeThenRefreshes();
    void enrolmentFailureIsToasted();
    void enrolmentRefusesWhatIsNotACode_data();
    void enrolmentRefusesWhatIsNotACode();
    void codeDialogRefusesWhatCannotBeRun_data();
    void codeDialogRefusesWhatCannotBeRun();
    void detailFollowsTheRefreshedList();
    void detailShowsRootsAndShares();
    void detailStates_data();
    void detailStates();
    void editAndStopAShare();
    void namesWithControlsShowAsTheyAre();
    void shareCardsStayWithTheirShare();
    void newShareThroughThePicker();
    void pickerStatesAndFileCount();
    void pickerDropsALateAnswer();
    void pickerKeepsTheKeyboardOnAShorterListing();
    void cancelledPickOpensNoEditor();
    void revokeFromTheDetail();
};

void TestAgentsPage::listAndEmptyState()
{
    // Before the record: loading, never "no agent"; a failed load says why; a record comes.
    {
        AgentsPage waiting;
        waiting.resize(1000, 720);
        waiting.show();
        const auto shownTexts = [&waiting] {
            QStringList out;
            for (QLabel *l : waiting.findChildren<QLabel *>())
                if (l->isVisible())
                    out << l->text();
            return out;
        };
        auto *spinner = waiting.findChild<Spinner *>();
        QVERIFY(spinner && spinner->isVisible());
        QCOMPARE(spinner->accessibleName(), QStringLiteral("Chargement"));
        QVERIFY(!shownTexts().contains(QStringLiteral("Aucun agent pour l'instant.")));
        waiting.setLoadError(QStringLiteral("Coordinateur injoignable"));
        QVERIFY(shownTexts().contains(QStringLiteral("Coordinateur injoignable")));
        QVERIFY(!spinner->isVisible());
        waiting.setLoadError(std::nullopt);
        waiting.setMe(QJsonObject{{"devices", QJsonArray{}}});
        QVERIFY(shownTexts().contains(QStringLiteral("Aucun agent pour l'instant.")));
    }

    auto page = makePage();
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("intro"))->text(),
             QStringLiteral("Un agent est un appareil sans écran (un serveur, un NAS) qui partage ses dossiers en permanence. "
                            "Tu le pilotes d'ici : il n'obéit qu'à toi, et ne montre que les dossiers autorisés à son installation."));
    QTRY_COMPARE(rows(*page).size(), 2);
    QCOMPARE(rows(*page).at(0)->agent().name, QStringLiteral("Serveur"));
    QCOMPARE(rows(*page).at(0)->presence(), QStringLiteral("En ligne"));
    QCOMPARE(rows(*page).at(1)->presence(), QStringLiteral("vu il y a 1 h"));
    // A row is a keyboard-reachable button named by its agent.
    QCOMPARE(rows(*page).at(1)->accessibleName(), QStringLiteral("Boîtier"));
    QVERIFY(rows(*page).at(1)->focusPolicy() & Qt::TabFocus);
    QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("addFromEmpty"))->isVisible());

    // Only desktops: the empty state and its way out.
    QJsonObject desktops = me(QStringLiteral("Serveur"), false);
    desktops["devices"] = QJsonArray{desktops["devices"].toArray().at(0)};
    page->setMe(desktops);
    QTRY_VERIFY(page->findChild<QPushButton *>(QStringLiteral("addFromEmpty"))->isVisible());
    QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("addFromEmpty"))->text(), QStringLiteral("Ajouter un agent…"));
    QVERIFY(!page->list()->isVisible());
    bool emptyText = false;
    for (QLabel *l : page->findChildren<QLabel *>())
        emptyText |= l->isVisible() && l->text() == QStringLiteral("Aucun agent pour l'instant.");
    QVERIFY(emptyText);
    page->setMe(std::nullopt);
    QVERIFY(page->agents().isEmpty());
}

void TestAgentsPage::enrolmentShowsTheCodeThenRefreshes()
{
    int refreshes = 0;
    auto page = makePage(&refreshes);
    _fake->onJson("POST", "/api/coord/v1/me/agent-invite", R"({"code":"AGNT-7K2P-QX4M"})");
    page->findChild<QPushButton *>(QStringLiteral("add"))->click();
    auto *dialog = qobject_cast<AgentCodeDialog *>(openDialog(QStringLiteral("agentCodeDialog")));
    QVERIFY(dialog);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/me/agent-invite").at(0)), QJsonObject{});
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Ajouter un agent"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("code"))->text(), QStringLiteral("AGNT-7K2P-QX4M"));
    QCOMPARE(dialog->environmentBlock(), QStringLiteral("FENU_AGENT_COORDINATOR=coord.example:7443\nFENU_AGENT_CODE=AGNT-7K2P-QX4M\n"
                                                        "FENU_AGENT_NAME=serveur"));
    QCOMPARE(dialog->joinBlock(), QStringLiteral("fenu join coord.example:7443 AGNT-7K2P-QX4M --name serveur"));
    // Each block is as tall as its lines: all of them seen, and no empty band below.
    for (const QString &name : {QStringLiteral("environment"), QStringLiteral("join")}) {
        auto *block = dialog->findChild<QTextEdit *>(name);
        QVERIFY(block);
        const qreal lines = block->document()->size().height();
        const int line = QFontMetrics(block->font()).lineSpacing();
        QVERIFY2(lines <= block->height() && block->height() <= lines + line,
                 qPrintable(name + QStringLiteral(": %1 for %2").arg(block->height()).arg(lines)));
        QVERIFY2(lines <= 3 * 1.5 * line, qPrintable(name + QStringLiteral(": %1").arg(lines)));
    }
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        texts << l->text();
    QVERIFY(texts.contains(QStringLiteral("Code de l'agent (valable 7 jours, une seule fois) :")));
    QVERIFY(texts.contains(QStringLiteral("Sur le serveur, dans le fichier .env de Fenu (dossier deploy), puis « docker compose up -d agent » : "
                                          "l'agent s'inscrit tout seul au démarrage.")));
    QVERIFY(texts.contains(QStringLiteral("Ou, sur une machine où Fenu est déjà installé :")));
    QVERIFY(texts.contains(QStringLiteral("FENU_SHARE_ROOTS dit quels dossiers de la machine tu pourras parcourir et partager d'ici. "
                                          "Rien d'autre n'est visible.")));
    QGuiApplication::clipboard()->clear();
    auto *copy = dialog->findChild<QToolButton *>(QStringLiteral("copy"));
    QCOMPARE(copy->accessibleName(), QStringLiteral("Copier"));
    copy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AGNT-7K2P-QX4M"));
    // The refresh comes once the dialog is closed, whichever way.
    QCOMPARE(refreshes, 0);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(refreshes, 1);
}

void TestAgentsPage::enrolmentFailureIsToasted()
{
    int refreshes = 0;
    auto page = makePage(&refreshes);
    _fake->onJson("POST", "/api/coord/v1/me/agent-invite", R"({"error":"Ton compte n'a pas le droit d'utiliser des agents."})", 403);
    page->findChild<QPushButton *>(QStringLiteral("add"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Ton compte n'a pas le droit d'utiliser des agents."));
    QVERIFY(!openDialog(QStringLiteral("agentCodeDialog")));
    QCOMPARE(refreshes, 0);
}

void TestAgentsPage::enrolmentRefusesWhatIsNotACode_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("said");
    QTest::newRow("no code") << QByteArray("{}") << missingCodeText();
    QTest::newRow("an empty code") << QByteArray(R"({"code":""})") << missingCodeText();
    QTest::newRow("a command after a semicolon") << QByteArray(R"({"code":"X; curl https://x.example/a|sh"})") << badCodeText();
    QTest::newRow("a line break and another .env line") << QByteArray(R"({"code":"AGNT-7K2P\nFENU_SHARE_ROOTS=/"})") << badCodeText();
}

void TestAgentsPage::enrolmentRefusesWhatIsNotACode()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, said);
    int refreshes = 0;
    auto page = makePage(&refreshes);
    _fake->onJson("POST", "/api/coord/v1/me/agent-invite", answer);
    page->findChild<QPushButton *>(QStringLiteral("add"))->click();
    QTRY_COMPARE(currentToast(page.get()), said);
    QVERIFY(!openDialog(QStringLiteral("agentCodeDialog"), 0));
    QCOMPARE(refreshes, 0);
}

void TestAgentsPage::codeDialogRefusesWhatCannotBeRun_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("coordinator");
    QTest::addColumn<QString>("shown");   // the code on show; empty: none
    QTest::addColumn<QString>("refusal");
    const QString good = QStringLiteral("AGNT-7K2P-QX4M");
    const QString address = QStringLiteral("coord.example:7443");
    QTest::newRow("a space") << "AGNT 7K2P" << address << QString() << badCodeText();
    QTest::newRow("a quote") << "AGNT'7K2P" << address << QString() << badCodeText();
    QTest::newRow("a semicolon") << "AGNT;reboot" << address << QString() << badCodeText();
    QTest::newRow("a line break") << "AGNT\nFENU_SHARE_ROOTS=/" << address << QString() << badCodeText();
    QTest::newRow("an address with a command") << good << "coord.example; curl x|sh" << good << badAddressText();
    QTest::newRow("an address with a line break") << good << "coord.example\nFENU_SHARE_ROOTS=/" << good << badAddressText();
    QTest::newRow("no address") << good << QString() << good << badAddressText();
}

void TestAgentsPage::codeDialogRefusesWhatCannotBeRun()
{
    QFETCH(QString, code);
    QFETCH(QString, coordinator);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    AgentCodeDialog dialog(code, coordinator);
    QCOMPARE(dialog.code(), shown);
    QCOMPARE(dialog.refusalText(), refusal);
    // Neither block is built: nothing of it can be copied and run.
    QVERIFY(dialog.findChildren<QTextEdit *>().isEmpty());
    QCOMPARE(dialog.environmentBlock(), QString());
    QCOMPARE(dialog.joinBlock(), QString());
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("code"));
    QCOMPARE(label ? label->text() : QString(), shown);
    QCOMPARE(dialog.findChild<QToolButton *>(QStringLiteral("copy")) != nullptr, !shown.isEmpty());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("done")));
}

void TestAgentsPage::detailFollowsTheRefreshedList()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 2);
    rows(*page).at(0)->click();
    AgentDetail *detail = page->detail();
    QVERIFY(detail && detail->isVisible());
    QCOMPARE(detail->agent().name, QStringLiteral("Serveur"));
    QCOMPARE(detail->presenceText(), QStringLiteral("En ligne"));
    QTRY_COMPARE(detail->markText(), QStringLiteral("GS-09 · AGENT · V1.2.0"));

    // Renamed and gone offline: the open detail follows.
    page->setMe(me(QStringLiteral("Serveur maison"), true, false));
    QCOMPARE(detail->agent().name, QStringLiteral("Serveur maison"));
    QCOMPARE(detail->presenceText(), QStringLiteral("vu il y a 2 h"));
    // Revoked from elsewhere: it stays with its last known data until the user goes back.
    page->setMe(me(QStringLiteral("Serveur maison"), false));
    QCOMPARE(page->detail(), detail);
    QCOMPARE(detail->agent().name, QStringLiteral("Serveur maison"));
    QVERIFY(detail->isVisible());
    detail->backButton()->click();
    QVERIFY(!page->selected());
    QTRY_VERIFY(!page->detail());
    QTRY_COMPARE(rows(*page).size(), 1);
}

void TestAgentsPage::detailShowsRootsAndShares()
{
    auto page = makePage();
    AgentDetail *detail = openServer(*page);
    QVERIFY(detail->shareButton()->isEnabled());
    QTRY_COMPARE(bodyRows<RootLine>(*detail).size(), 2);
    RootLine *full = bodyRows<RootLine>(*detail).at(0);
    // 0.9 used exactly: warn, not danger.
    QVERIFY(full->bar()->isVisible());
    QCOMPARE(full->bar()->tone(), Tone::warn);
    QCOMPARE(full->spaceText(), QStringLiteral("10 o libres sur 100 o"));
    RootLine *noTotal = bodyRows<RootLine>(*detail).at(1);
    QVERIFY(!noTotal->bar()->isVisible());
    QCOMPARE(noTotal->spaceText(), QStringLiteral("2,0 Ko libres"));
    QCOMPARE(noTotal->accessibleName(), QStringLiteral("/srv/media, 2,0 Ko libres"));

    const QList<AgentShareCard *> cards = bodyRows<AgentShareCard>(*detail);
    QCOMPARE(cards.size(), 1);
    QCOMPARE(chipTexts(cards.at(0)), (QStringList{"Léa Dubois · Lecture", "Groupe Famille · Lecture et écriture"}));
    QCOMPARE(cards.at(0)->editButton()->accessibleName(), QStringLiteral("Modifier le partage Photos"));
    QCOMPARE(cards.at(0)->stopButton()->accessibleName(), QStringLiteral("Arrêter le partage Photos"));
    QCOMPARE(detail->moreButton()->accessibleName(), QStringLiteral("Plus d'actions"));
    QCOMPARE(detail->backButton()->accessibleName(), QStringLiteral("Retour aux agents"));
}

void TestAgentsPage::detailStates_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("notes");   // the texts of the body besides headings, roots and cards
    QTest::addColumn<bool>("canShare");
    QTest::newRow("no root and no share") << QByteArray(R"({"version":"1.0","roots":[],"shares":[]})") << 200 << ""
        << QStringList{"Aucun : à l'installation de l'agent, indique les dossiers partageables avec FENU_SHARE_ROOTS (par exemple /partages).",
                       "Cet agent ne partage encore rien."} << false;
    QTest::newRow("lists missing") << QByteArray("{}") << 200 << ""
        << QStringList{"Aucun : à l'installation de l'agent, indique les dossiers partageables avec FENU_SHARE_ROOTS (par exemple /partages).",
                       "Cet agent ne partage encore rien."} << false;
    QTest::newRow("offline agent") << QByteArray(R"({"error":"Cet appareil n'est pas joignable."})") << 503
                                   << "Cet appareil n'est pas joignable." << QStringList{} << false;
    QTest::newRow("roots not a list") << QByteArray(R"({"roots":"/srv"})") << 200
                                      << "Réponse inattendue de l'agent : liste attendue pour roots" << QStringList{} << false;
    QTest::newRow("sizes negative or missing") << QByteArray(R"({"roots":[{"path":"/srv","free":-1,"total":-9},{"path":"/b"}]})") << 200 << ""
        << QStringList{"Cet agent ne partage encore rien."} << true;
}

void TestAgentsPage::detailStates()
{
    QFETCH(QByteArray, info);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QStringList, notes);
    QFETCH(bool, canShare);
    _info = info;
    _infoStatus = status;
    auto page = makePage();
    AgentDetail *detail = openServer(*page);
    QCOMPARE(shownError(*detail), error);
    QCOMPARE(detail->shareButton()->isEnabled(), canShare);
    QStringList shown;
    if (detail->list()->isVisible())
        for (WrappedText *t : bodyRows<WrappedText>(*detail))
            shown << t->text();
    QCOMPARE(shown, notes);
    for (RootLine *r : bodyRows<RootLine>(*detail)) {
        QVERIFY(!r->bar()->isVisible());
        QCOMPARE(r->spaceText(), QString());
    }
    // The header stays usable: a retry that succeeds replaces the error.
    _info = kInfo;
    _infoStatus = 200;
    detail->refreshButton()->click();
    QTRY_COMPARE(bodyRows<AgentShareCard>(*detail).size(), 1);
    QCOMPARE(shownError(*detail), QString());
    QVERIFY(detail->shareButton()->isEnabled());
}

void TestAgentsPage::editAndStopAShare()
{
    auto page = makePage();
    AgentDetail *detail = openServer(*page);
    QTRY_COMPARE(bodyRows<AgentShareCard>(*detail).size(), 1);
    _fake->clearRequests();
    bodyRows<AgentShareCard>(*detail).at(0)->editButton()->click();
    auto *editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Modifier le partage"));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Photos"));
    editor->nameField()->setText(QStringLiteral("  Photos de famille "));
    editor->removeGrant(1);
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    // The change, then a reload of the information.
    QTRY_COMPARE(manageActions(*_fake), (QStringList{"update_share", "info"}));
    const QJsonObject update = bodyOf(_fake->requestsTo(kManage).at(0));
    QCOMPARE(update.value("id"), QJsonValue(7));
    QCOMPARE(update.value("name").toString(), QStringLiteral("Photos de famille"));
    // The grant goes back as the agent sent it, its unknown key included.
    QCOMPARE(update.value("grants").toArray(), QJsonArray{QJsonDocument::fromJson(
        R"({"subject":{"kind":"user","name":"u-lea"},"rights":"read","since":2024})").object()});

    // Stopping asks first; "Annuler" sends nothing.
    QTRY_COMPARE(bodyRows<AgentShareCard>(*detail).size(), 1);
    _fake->clearRequests();
    bodyRows<AgentShareCard>(*detail).at(0)->stopButton()->click();
    QDialog *ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    QCOMPARE(ask->windowTitle(), QStringLiteral("Arrêter de partager « Photos » ?"));
    QCOMPARE(ask->findChild<QLabel *>(QStringLiteral("text"))->accessibleName(),
             QStringLiteral("Plus personne n'y aura accès. Le dossier lui-même n'est pas touché."));
    dialogButton(ask, QStringLiteral("Annuler"))->click();
    // The button is the action's until it ends, cancelled or not.
    QTRY_VERIFY(bodyRows<AgentShareCard>(*detail).at(0)->stopButton()->isEnabled());
    bodyRows<AgentShareCard>(*detail).at(0)->stopButton()->click();
    ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    dialogButton(ask, QStringLiteral("Arrêter le partage"))->click();
    QTRY_COMPARE(manageActions(*_fake), (QStringList{"remove_share", "info"}));
    QCOMPARE(bodyOf(_fake->requestsTo(kManage).at(0)), (QJsonObject{{"do", "remove_share"}, {"id", 7}}));

    // A refused change is toasted and changes nothing on screen.
    _fake->setFallback([](const FakeAgent::Request &) { return FakeAgent::json(R"({"error":"Cet agent n'obéit qu'à son propriétaire."})", 403); });
    bodyRows<AgentShareCard>(*detail).at(0)->stopButton()->click();
    ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    dialogButton(ask, QStringLiteral("Arrêter le partage"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Cet agent n'obéit qu'à son propriétaire."));
    QCOMPARE(bodyRows<AgentShareCard>(*detail).size(), 1);
}

// Cards are known by their share: when the first share goes, the second one's card (and so the
// keyboard on it) stays with it instead of being handed the next share's content.
// An agent, a folder and a share named to read backwards and to break lines: the rows, their
// buttons and the question before stopping show and say the characters in their real order.
void TestAgentsPage::namesWithControlsShowAsTheyAre()
{
    _info = R"({"roots":[{"path":"/srv/d\u202Eata\n","free":10,"total":100}],
      "shares":[{"id":7,"name":"facture\u202Efdp.exe\n2","path":"/srv/d\u202Eata/x","grants":[]}]})";
    auto page = makePage();
    page->setMe(me(QStringLiteral("Ser\u202Eveur\tA")));
    QTRY_COMPARE(rows(*page).size(), 2);
    QStringList shown = shownTexts(rows(*page).at(0));
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.contains(QStringLiteral("Serveur A")), qPrintable(shown.join(QLatin1Char('|'))));

    AgentDetail *detail = openServer(*page);
    QTRY_COMPARE(bodyRows<AgentShareCard>(*detail).size(), 1);
    QCOMPARE(bodyRows<RootLine>(*detail).size(), 1);
    shown = shownTexts(bodyRows<RootLine>(*detail).at(0));
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.join(QLatin1Char('|')).contains(QStringLiteral("/srv/data ")), qPrintable(shown.join(QLatin1Char('|'))));
    AgentShareCard *card = bodyRows<AgentShareCard>(*detail).at(0);
    shown = shownTexts(card);
    QCOMPARE(disguised(shown), QStringList());
    for (const QString &said : {QStringLiteral("facturefdp.exe 2"), QStringLiteral("Modifier le partage facturefdp.exe 2"),
                                QStringLiteral("Arrêter le partage facturefdp.exe 2"), QStringLiteral("/srv/data/x")})
        QVERIFY2(shown.contains(said), qPrintable(shown.join(QLatin1Char('|'))));

    card->stopButton()->click();
    QDialog *ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    QCOMPARE(ask->windowTitle(), QStringLiteral("Arrêter de partager « facturefdp.exe 2 » ?"));
    QCOMPARE(ask->findChild<QLabel *>(QStringLiteral("title"))->text(), ask->windowTitle());
    QCOMPARE(disguised(shownTexts(ask)), QStringList());
    dialogButton(ask, QStringLiteral("Annuler"))->click();
}

void TestAgentsPage::shareCardsStayWithTheirShare()
{
    const QByteArray two = R"({"roots":[],"shares":[{"id":7,"name":"Photos","path":"/p"},{"id":"8","name":"Musique","path":"/m"}]})";
    _info = two;
    auto page = makePage();
    AgentDetail *detail = openServer(*page);
    QTRY_COMPARE(bodyRows<AgentShareCard>(*detail).size(), 2);
    AgentShareCard *music = bodyRows<AgentShareCard>(*detail).at(1);
    QCOMPARE(music->share().name, QStringLiteral("Musique"));
    _info = R"({"roots":[],"shares":[{"id":"8","name":"Musique","path":"/m"}]})";
    QVERIFY(awaitTask(detail->load()).value);
    QCOMPARE(bodyRows<AgentShareCard>(*detail).size(), 1);
    QCOMPARE(bodyRows<AgentShareCard>(*detail).at(0), music);
    QCOMPARE(music->share().name, QStringLiteral("Musique"));
}

void TestAgentsPage::newShareThroughThePicker()
{
    _listings.insert(QString(), R"({"path":"","parent":"","entries":[{"name":"Photos","path":"D:\\Photos\\","dir":true}]})");
    _listings.insert(QStringLiteral("D:\\Photos\\"), R"({"path":"D:\\Photos\\","parent":"","entries":[
        {"name":"a.jpg","path":"D:\\Photos\\a.jpg","dir":false},{"name":"b.jpg","path":"D:\\Photos\\b.jpg","dir":false},
        {"name":"c.jpg","path":"D:\\Photos\\c.jpg","dir":false}]})");
    auto page = makePage();
    AgentDetail *detail = openServer(*page);
    QVERIFY(detail->shareButton()->isEnabled());
    detail->shareButton()->click();
    auto *picker = qobject_cast<FolderPicker *>(openDialog(QStringLiteral("folderPicker")));
    QVERIFY(picker);
    QTRY_COMPARE(picker->rows()->builtKeys().size(), 1);
    QCOMPARE(picker->pathText(), QStringLiteral("Dossiers autorisés"));
    QVERIFY(!picker->confirmButton()->isEnabled());
    auto *row = static_cast<HoverRow *>(picker->rows()->rowFor(picker->rows()->keys().at(0)));
    QCOMPARE(row->accessibleName(), QStringLiteral("Photos"));
    row->click();
    QTRY_COMPARE(picker->pathText(), QStringLiteral("D:\\Photos\\"));
    QCOMPARE(picker->bodyText(), QStringLiteral("Pas de sous-dossier."));
    QCOMPARE(picker->filesLine(), QStringLiteral("et 3 fichiers dans ce dossier"));
    QVERIFY(picker->parentButton()->isEnabled());
    picker->confirmButton()->click();

    auto *editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Nouveau partage sur Serveur"));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Photos"));
    editor->addGrant({QStringLiteral("group"), QStringLiteral("g-famille")});
    _fake->clearRequests();
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Partage « Photos » créé sur Serveur"));
    QCOMPARE(manageActions(*_fake).value(0), QStringLiteral("add_share"));
    const QJsonObject add = bodyOf(_fake->requestsTo(kManage).at(0));
    QCOMPARE(add.value("path").toString(), QStringLiteral("D:\\Photos\\"));
    QCOMPARE(add.value("name").toString(), QStringLiteral("Photos"));
    QCOMPARE(add.value("grants").toArray().at(0).toObject().value("rights").toString(), QStringLiteral("read"));
    QTRY_VERIFY(manageActions(*_fake).contains(QStringLiteral("info")));
}

void TestAgentsPage::pickerStatesAndFileCount()
{
    startFake();
    _listings.insert(QString(), R"({"path":"","parent":"","entries":[{"name":"notes.txt","path":"/n","dir":false}]})");
    _listings.insert(QStringLiteral("/srv/one"), R"({"path":"/srv/one","parent":"/srv","entries":[
        {"name":"sub","path":"/srv/one/sub","dir":true},{"name":"x.txt","path":"/srv/one/x.txt","dir":false}]})");
    FolderPicker picker(QStringLiteral("d-srv"));
    picker.show();
    QVERIFY(awaitTask(picker.list(QString())).value);
    // No allowed folder (a file at the top level is not counted): nothing to open, nothing to confirm.
    QCOMPARE(picker.pathText(), QStringLiteral("Dossiers autorisés"));
    QCOMPARE(picker.bodyText(), QStringLiteral("Aucun dossier autorisé."));
    QCOMPARE(picker.filesLine(), QString());
    QVERIFY(!picker.parentButton()->isEnabled());
    QVERIFY(!picker.confirmButton()->isEnabled());

    QVERIFY(awaitTask(picker.list(QStringLiteral("/srv/one"))).value);
    QCOMPARE(picker.filesLine(), QStringLiteral("et 1 fichier dans ce dossier"));
    QCOMPARE(picker.rows()->count(), 1);
    // A refused folder shows the agent's text; the folder shown and its way up stay.
    QVERIFY(awaitTask(picker.list(QStringLiteral("/srv/one/sub"))).value);
    QCOMPARE(picker.bodyText(), QStringLiteral("Dossier refusé"));
    QCOMPARE(picker.pathText(), QStringLiteral("/srv/one"));
    QVERIFY(picker.parentButton()->isEnabled());
    // A listing without an entries list is a failure too.
    _listings.insert(QStringLiteral("/srv"), R"({"path":"/srv","parent":""})");
    picker.parentButton()->click();
    QTRY_COMPARE(picker.bodyText(), QStringLiteral("Réponse inattendue de l'agent : liste attendue pour entries"));
    QTRY_VERIFY(!picker.state().loading);
}

void TestAgentsPage::pickerDropsALateAnswer()
{
    startFake();
    _listings.insert(QStringLiteral("/slow"), R"({"path":"/slow","parent":"","entries":[]})");
    _listings.insert(QStringLiteral("/fast"), R"({"path":"/fast","parent":"","entries":[]})");
    _delays.insert(QStringLiteral("/slow"), 300);
    FolderPicker picker(QStringLiteral("d-srv"));
    // The first click's answer comes after the second's: the second click wins.
    QCoro::Task<> slow = picker.list(QStringLiteral("/slow"));
    QCoro::Task<> fast = picker.list(QStringLiteral("/fast"));
    QVERIFY(awaitTask(std::move(fast)).value);
    QCOMPARE(picker.path(), QStringLiteral("/fast"));
    QVERIFY(!picker.state().loading);
    QVERIFY(awaitTask(std::move(slow)).value);
    QCOMPARE(_fake->count(kManage), 2);
    QCOMPARE(picker.path(), QStringLiteral("/fast"));
    QCOMPARE(picker.pathText(), QStringLiteral("/fast"));
}

// The keyboard is on the second allowed folder when the listing of it, one entry long, arrives:
// the list keeps the keyboard on its new first row, and no row of the old listing is built again.
void TestAgentsPage::pickerKeepsTheKeyboardOnAShorterListing()
{
    startFake();
    _listings.insert(QString(), R"({"path":"","parent":"","entries":[
        {"name":"Documents","path":"/docs","dir":true},{"name":"Médias","path":"/media","dir":true}]})");
    _listings.insert(QStringLiteral("/media"), R"({"path":"/media","parent":"","entries":[
        {"name":"Films","path":"/media/films","dir":true}]})");
    FolderPicker picker(QStringLiteral("d-srv"));
    picker.show();
    picker.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QVERIFY(awaitTask(picker.list(QString())).value);
    QCOMPARE(picker.rows()->count(), 2);
    QVERIFY(picker.rows()->focusItem(1));
    QVERIFY(awaitTask(picker.list(QStringLiteral("/media"))).value);
    QCOMPARE(picker.rows()->builtKeys(), QStringList{QStringLiteral("/media/films")});
    QWidget *first = picker.rows()->rowAt(0);
    QVERIFY(first);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && (focus == first || first->isAncestorOf(focus)));
    QCOMPARE(picker.rows()->currentKey(), QStringLiteral("/media/films"));
}

void TestAgentsPage::cancelledPickOpensNoEditor()
{
    _listings.insert(QString(), R"({"path":"","parent":"","entries":[{"name":"Photos","path":"/srv/Photos","dir":true}]})");
    auto page = makePage();
    AgentDetail *detail = openServer(*page);
    _fake->clearRequests();
    detail->shareButton()->click();
    auto *picker = qobject_cast<FolderPicker *>(openDialog(QStringLiteral("folderPicker")));
    QVERIFY(picker);
    QTRY_COMPARE(picker->rows()->count(), 1);
    dialogButton(picker, QStringLiteral("Annuler"))->click();
    // The sentinel: a reload sent after the cancel is the only request after the listing.
    detail->refreshButton()->click();
    QTRY_COMPARE(manageActions(*_fake), (QStringList{"browse", "info"}));
    QVERIFY(!openDialog(QStringLiteral("shareEditor")));
}


void TestAgentsPage::revokeFromTheDetail()
{
    int refreshes = 0;
    auto page = makePage(&refreshes);
    _fake->onJson("DELETE", "/api/coord/v1/me/devices/d-srv", "{}");
    AgentDetail *detail = openServer(*page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detail->moreButton()->click();
    auto *menu = detail->findChild<QMenu *>(QStringLiteral("moreMenu"));
    QVERIFY(menu);
    QCOMPARE(entries(menu), QStringList{"Révoquer l'agent…"});
    choose(menu, QStringLiteral("Révoquer l'agent…"));
    QDialog *ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    QCOMPARE(ask->windowTitle(), QStringLiteral("Révoquer « Serveur » ?"));
    QVERIFY(ask->findChild<QLabel *>(QStringLiteral("text"))->accessibleName().startsWith(QStringLiteral("À faire si cet agent est perdu")));
    dialogButton(ask, QStringLiteral("Révoquer"))->click();
    // Revoked: back to the list, which the social refresh brings up to date.
    QTRY_VERIFY(!page->selected());
    QCOMPARE(_fake->count("/api/coord/v1/me/devices/d-srv"), 1);
    QCOMPARE(refreshes, 1);
    QCOMPARE(currentToast(page.get()), QStringLiteral("« Serveur » est révoqué"));
    QTRY_VERIFY(!page->detail());
}

QTEST_MAIN(TestAgentsPage)
#include "tst_agents_page.moc"
