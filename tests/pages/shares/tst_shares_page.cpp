/*
 * Tests the list of the user's own shares with a fake agent for HTTP and a fake native side for
 * the folder picker. makePage scripts the four GET routes, then activates the page, which starts
 * the load; share labels combine the shares with the friends, circles and groups. Tests act
 * through the real buttons, menus and dialogs, then read the cards, the count line, the toast or
 * the requests the fake recorded. The filter is static state shared by all pages, so init() resets
 * it before each test.
 */
#include "api/agent.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "menu_helpers.h"
#include "fake_native.h"
#include "main/toast.h"
#include "pages/common/grant_row.h"
#include "pages/shares/share_card.h"
#include "share_card_helpers.h"
#include "pages/common/share_editor.h"
#include "pages/shares/shares_page.h"
#include "recording_desktop.h"
#include "system/desktop_services.h"
#include "theme/components/chip.h"
#include "theme/components/lazy_list.h"
#include "theme/components/search_field.h"
#include "theme/elided_text.h"
#include "window/app_window.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Vacances (Léa, circle Proches), Budget (a group left, rights unknown here), Zèbre (nobody).
// The first grant carries keys this client does not know.
const QByteArray kShares = R"([
 {"id":"s1","name":"Vacances","path":"/home/camille/Vacances","grants":[
   {"subject":{"kind":"user","name":"u-lea","since":2024},"rights":"read","expires":1767225600},
   {"subject":{"kind":"circle","name":"c-proches"},"rights":"read_write"}]},
 {"id":"s2","name":"Budget","path":"/home/camille/Budget","grants":[
   {"subject":{"kind":"group","name":"g-old"},"rights":"admin"}]},
 {"id":"s3","name":"Zèbre","path":"/srv/zebre","grants":[]}])";
// Hugo receives none of the shares, which shows whether a list is built from recipients in use or
// from all friends.
const QByteArray kFriends = R"({"friends":[{"id":"u-lea","display_name":"Léa Dubois"},{"id":"u-hugo","display_name":"Hugo"}]})";
const QByteArray kCircles = R"([{"id":"c-proches","name":"Proches"}])";
// Does not contain g-old, so Budget's recipient has no name to show and is labelled as a group the
// user has left.
const QByteArray kGroups = R"({"groups":[{"id":"g-famille","name":"Famille"}]})";

// A hidden list counts as no cards, because it may still hold built rows behind the empty state or
// the error.
QList<ShareCard *> cards(const SharesPage &page)
{
    QList<ShareCard *> out;
    if (page.list()->isVisible())
        for (const QString &key : page.list()->builtKeys())
            out.append(static_cast<ShareCard *>(page.list()->rowFor(key)));
    return out;
}

// Keeps the order of the list's keys, so comparing the result also checks the sorting.
QStringList cardNames(const SharesPage &page)
{
    QStringList out;
    for (ShareCard *c : cards(page))
        out << c->share().name;
    return out;
}

// Null when no such card is built yet; chipNames turns that into an empty list, so both can be
// polled together in a QTRY_COMPARE.
ShareCard *card(const SharesPage &page, const QString &name)
{
    for (ShareCard *c : cards(page))
        if (c->share().name == name)
            return c;
    return nullptr;
}


QString countLine(const SharesPage &page) { return page.findChild<QLabel *>(QStringLiteral("count"))->text(); }
QPushButton *filterButton(const SharesPage &page) { return page.findChild<QPushButton *>(QStringLiteral("filter")); }

// Returns the open menu, or null if none appeared. The menu belongs to the page, so callers must
// not delete it.
QMenu *openFilterMenu(SharesPage &page)
{
    // Menus close themselves and go later: drop the closed ones first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    filterButton(page)->click();
    return page.findChild<QMenu *>(QStringLiteral("filterMenu"));
}



QJsonObject bodyOf(const FakeAgent::Request &r) { return QJsonDocument::fromJson(r.body).object(); }
} // namespace

class TestSharesPage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;
    channel::Pair _pair;
    // Built from _pair, so it must stay declared after it: members are initialised in order of
    // declaration.
    FakeNative _native{_pair.native()};

    // Each call starts a new fake, with request counts at zero and no routes from before. The
    // routes are set before setActive(), since activation sends the requests at once.
    std::unique_ptr<SharesPage> makePage(const QByteArray &shares = kShares, const QByteArray &friends = kFriends)
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", "/api/shares", shares);
        _fake->onJson("GET", "/api/coord/v1/friends", friends);
        _fake->onJson("GET", "/api/coord/v1/circles", kCircles);
        _fake->onJson("GET", "/api/coord/v1/groups", kGroups);
        agent().setHome(_fake->home());
        auto page = std::make_unique<SharesPage>();
        page->resize(1000, 700);
        page->show();
        page->setActive(true);
        return page;
    }

    // Waits for a load started now to be applied: a sentinel for "nothing else was sent".
    void reloadAndWait(SharesPage &page)
    {
        // The groups route serves as the load counter: a higher count means that the requests of
        // this load have reached the fake.
        const int before = _fake->count("/api/coord/v1/groups");
        page.load();
        QTRY_VERIFY(_fake->count("/api/coord/v1/groups") > before);
        QTest::qWait(0);
        // Shares from an earlier load satisfy this too, so tests that expect new content follow up
        // with a QTRY check of their own.
        QTRY_VERIFY(!page.all().isEmpty() || page.errorText());
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
        // The window gets one end of the channel and _native holds the other, so requests for a
        // folder reach the fake.
        AppWindow::instance().init(_pair.application());
    }
    void init() { SharesPage::filter() = MySharesFilter{}; }

    void cardsShowChipsAndNamedControls();
    void emptyListShowsOnlyTheEmptyState();
    void wrongShapesShowErrorOrSkip();
    void audienceFailureKeepsThePreviousLabels();
    void searchFindsRecipientLabelsNotIds();
    void filterMenuAndButtonLabel();
    void othersNamesStayWords_data();
    void othersNamesStayWords();
    void vanishedRecipientFilterStaysInForce();
    void countLineSingularAndPlural();
    void stopAShareAfterConfirmation();
    void editSendsUnknownKeysBack();
    void createProposesTheFolderNameAndPosts();
    void cancelledPickSendsNothing();
    void reloadsWhenShownAgain();
};

void TestSharesPage::cardsShowChipsAndNamedControls()
{
    // A local object installed globally: it has to be taken out again at the end of the test,
    // before it is destroyed.
    RecordingDesktop desktop;
    setDesktopServices(&desktop);
    auto page = makePage();
    // The agent sent Vacances, Budget, Zèbre; the page sorts them by name.
    QTRY_COMPARE(cardNames(*page), (QStringList{"Budget", "Vacances", "Zèbre"}));
    // Polled separately from the names, because the labels depend on the friends and circles,
    // which come in other replies.
    QTRY_COMPARE(chipNames(card(*page, "Vacances")), (QStringList{"Léa Dubois, Lecture", "Cercle Proches, Lecture et écriture"}));
    // A rights value this client does not know is shown as it came.
    QCOMPARE(chipNames(card(*page, "Budget")), QStringList{"Groupe quitté, admin"});
    ShareCard *zebre = card(*page, "Zèbre");
    QVERIFY(zebre->findChild<ElidedText *>(QStringLiteral("nobody"))->isVisible());
    QVERIFY(!zebre->chipFlow()->isVisible());
    QCOMPARE(zebre->findChild<ElidedText *>(QStringLiteral("nobody"))->text(),
             QStringLiteral("Personne d'autre n'y a accès pour l'instant."));

    // Every control names its share; the path opens the folder, also from the keyboard.
    ShareCard *vacances = card(*page, "Vacances");
    QCOMPARE(vacances->editButton()->accessibleName(), QStringLiteral("Modifier « Vacances »"));
    QCOMPARE(vacances->removeButton()->accessibleName(), QStringLiteral("Arrêter le partage « Vacances »"));
    QCOMPARE(vacances->editButton()->toolTip(), QStringLiteral("Modifier"));
    QCOMPARE(vacances->pathLink()->accessibleName(), QStringLiteral("Ouvrir le dossier /home/camille/Vacances"));
    QVERIFY(vacances->pathLink()->focusPolicy() & Qt::TabFocus);
    vacances->pathLink()->setFocus();
    // Space must do what a click does; the recorded path proves that the folder was requested
    // once.
    QTest::keyClick(vacances->pathLink(), Qt::Key_Space);
    QCOMPARE(desktop.revealed, QStringList{"/home/camille/Vacances"});
    setDesktopServices(nullptr);
}

void TestSharesPage::emptyListShowsOnlyTheEmptyState()
{
    // An empty array is a valid answer and leads to the invitation to share, unlike the wrong
    // shape in the next test.
    auto page = makePage("[]");
    auto *choose = page->findChild<QPushButton *>(QStringLiteral("choose"));
    QTRY_VERIFY(choose->isVisible());
    QCOMPARE(choose->text(), QStringLiteral("Choisir un dossier…"));
    QVERIFY(!page->findChild<QLabel *>(QStringLiteral("count"))->isVisible());
    QVERIFY(!page->findChild<SearchField *>(QStringLiteral("search"))->isVisible());
    // The ordinary share button stays, so there are two ways to begin.
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("share"))->isVisible());
}

void TestSharesPage::wrongShapesShowErrorOrSkip()
{
    // The route must answer a bare array; an object around it is an error, not an empty list.
    auto page = makePage(R"({"shares":[]})");
    auto *error = page->findChild<QLabel *>(QStringLiteral("error"));
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), *page->errorText());
    QVERIFY(!page->findChild<SearchField *>(QStringLiteral("search"))->isVisible());

    // A share without id and grants of the wrong kind are skipped; the rest shows.
    _fake->onJson("GET", "/api/shares", R"([{"name":"sans id","path":"/a","grants":[]},
        {"id":"s9","name":"Mauvais","path":"/b","grants":"tous"},
        {"id":"s1","name":"Bon","path":"/c","grants":[7,{"subject":{"kind":"user","name":"u-lea"},"rights":"read"}]}])");
    page->load();
    // Of three entries one survives: the first has no id, the second has a text for grants. In the
    // third the grant 7 is dropped and the valid one gives the single chip.
    QTRY_COMPARE(cardNames(*page), QStringList{"Bon"});
    QVERIFY(!error->isVisible());
    QCOMPARE(chipNames(card(*page, "Bon")), QStringList{"Léa Dubois, Lecture"});
}

void TestSharesPage::audienceFailureKeepsThePreviousLabels()
{
    auto page = makePage();
    // value(0) gives an empty string while the card has no chips, so polling cannot read past the
    // end.
    QTRY_COMPARE(chipNames(card(*page, "Vacances")).value(0), QStringLiteral("Léa Dubois, Lecture"));
    // One of the three fails, then one answers a name that is not a text: the audience stays.
    _fake->onJson("GET", "/api/coord/v1/circles", R"({"error":"coordinateur injoignable"})", 502);
    // replace() changes the array in place, hence the copy of the constant. The new name marks
    // this load: once "Vacances 2" shows, the second answer has been applied.
    _fake->onJson("GET", "/api/shares", QByteArray(kShares).replace("Vacances", "Vacances 2"));
    reloadAndWait(*page);
    QTRY_VERIFY(card(*page, "Vacances 2"));
    QCOMPARE(chipNames(card(*page, "Vacances 2")).value(1), QStringLiteral("Cercle Proches, Lecture et écriture"));
    // Circles work again, so the malformed friend is the only fault in this round.
    _fake->onJson("GET", "/api/coord/v1/circles", kCircles);
    _fake->onJson("GET", "/api/coord/v1/friends", R"({"friends":[{"id":"u-lea","display_name":null}]})");
    _fake->onJson("GET", "/api/shares", QByteArray(kShares).replace("Vacances", "Vacances 3"));
    reloadAndWait(*page);
    QTRY_VERIFY(card(*page, "Vacances 3"));
    QCOMPARE(chipNames(card(*page, "Vacances 3")).value(0), QStringLiteral("Léa Dubois, Lecture"));
    // The rejected answer listed one friend without Hugo; two entries mean that the old list was
    // kept whole, not merged.
    QCOMPARE(page->audience().friends.entries().size(), 2);
}

void TestSharesPage::searchFindsRecipientLabelsNotIds()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    auto *search = page->findChild<SearchField *>(QStringLiteral("search"));
    // Outer spaces and letter case are ignored. The checks that follow do not wait, since the
    // search filters what is already loaded.
    search->setText(QStringLiteral("  PROCHES "));
    QCOMPARE(cardNames(*page), QStringList{"Vacances"});
    QCOMPARE(countLine(*page), QStringLiteral("1 partage"));
    // The id is in the data but never on screen, so it must find nothing.
    search->setText(QStringLiteral("c-proches"));
    QVERIFY(cards(*page).isEmpty());
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("noneShown"))->isVisible());
    // The replacement label is what the user sees for g-old, so it can be searched like a real
    // name.
    search->setText(QStringLiteral("groupe quitté"));
    QCOMPARE(cardNames(*page), QStringList{"Budget"});
    search->clearButton()->click();
    QCOMPARE(cards(*page).size(), 3);
}

void TestSharesPage::othersNamesStayWords_data()
{
    // Each row runs the test once, with the same name shown in a different place.
    QTest::addColumn<QString>("place");
    QTest::newRow("the filter menu's entry") << "menu";
    QTest::newRow("the filter button") << "button";
    QTest::newRow("the share editor's add menu") << "editor";
}

void TestSharesPage::othersNamesStayWords()
{
    QFETCH(QString, place);
    auto page = makePage(kShares, R"({"friends":[{"id":"u-lea","display_name":"Tom & Léa"}]})");
    // The menu and the editor take their names from the audience, so it must have arrived before
    // either is opened.
    QTRY_COMPARE(page->audienceName(QStringLiteral("user:u-lea")), QStringLiteral("Tom & Léa"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Finds the entry by its first word, which is the same whether or not the "&" has been
    // doubled. A null menu gives null, which the caller's QVERIFY reports.
    const auto named = [](QMenu *menu) -> QAction * {
        for (QAction *a : menu ? menu->actions() : QList<QAction *>{})
            if (a->text().startsWith(QLatin1String("Tom")))
                return a;
        return nullptr;
    };
    QString shown;
    // Built with the loaded audience for every row, but shown only for the "editor" one.
    ShareEditor editor({QStringLiteral("Nouveau partage"), QStringLiteral("/p"), QStringLiteral("P"), {}, page->audience()});
    if (place == QLatin1String("editor")) {
        editor.show();
        editor.addButton()->click();
        QAction *entry = named(editor.findChild<QMenu *>(QStringLiteral("addMenu")));
        QVERIFY(entry);
        shown = entry->text();
    } else {
        QAction *entry = named(openFilterMenu(*page));
        QVERIFY(entry);
        shown = entry->text();
        if (place == QLatin1String("button")) {
            // The button takes the recipient's name only once the entry has been chosen.
            choose(page->findChild<QMenu *>(QStringLiteral("filterMenu")), entry->text());
            shown = filterButton(*page)->text();
            // Accessible names are not parsed for shortcuts, so here the "&" stays single.
            QCOMPARE(filterButton(*page)->accessibleName(), QStringLiteral("Tom & Léa"));
        }
    }
    // Shown whole, "&" included, and no Alt key bound to the name.
    QCOMPARE(shown, QStringLiteral("Tom && Léa"));
    QVERIFY(QKeySequence::mnemonic(shown).isEmpty());
}

void TestSharesPage::filterMenuAndButtonLabel()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    QMenu *menu = openFilterMenu(*page);
    // Recipients come from the shares themselves, sorted by label: Hugo and Famille receive
    // nothing and are absent. "-" stands for a separator, and admin gets no entry among the
    // rights.
    QCOMPARE(entries(menu), (QStringList{"Cercle Proches", "Groupe quitté", "Léa Dubois", "Sans destinataire", "-",
                                         "Lecture", "Lecture et écriture", "Dépôt seul"}));
    for (QAction *a : menu->actions())
        QVERIFY(a->isSeparator() || !a->text().isEmpty());
    choose(menu, QStringLiteral("Léa Dubois"));
    QCOMPARE(cardNames(*page), QStringList{"Vacances"});
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Léa Dubois"));

    menu = openFilterMenu(*page);
    // The star marks the ticked entry.
    QCOMPARE(entries(menu).mid(0, 4), (QStringList{"Cercle Proches", "Groupe quitté", "Léa Dubois*", "Sans destinataire"}));
    // Positions 0 to 3 are recipients, 4 a separator, 5 to 7 the rights; the reset entry and its
    // separator follow from 8, and appear only while a filter is set.
    QCOMPARE(entries(menu).mid(8), (QStringList{"-", "Enlever les filtres"}));
    choose(menu, QStringLiteral("Dépôt seul"));
    // The subject alone names the button when rights are chosen too.
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Léa Dubois"));
    // Léa may only read Vacances, so asking for Léa and deposit-only together leaves nothing.
    QVERIFY(cards(*page).isEmpty());

    // "Sans destinataire" replaces the recipient; with a rights filter nothing can show.
    choose(openFilterMenu(*page), QStringLiteral("Sans destinataire"));
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Sans destinataire"));
    QVERIFY(cards(*page).isEmpty());
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("noneShown"))->isVisible());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("noneShown"))->text(), QStringLiteral("Aucun partage ne correspond."));
    // Choosing the right a second time removes it. Only "Sans destinataire" is left, which matches
    // Zèbre.
    choose(openFilterMenu(*page), QStringLiteral("Dépôt seul"));
    QCOMPARE(cardNames(*page), QStringList{"Zèbre"});
    choose(openFilterMenu(*page), QStringLiteral("Sans destinataire"));   // ticked again: removed
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Filtres"));

    choose(openFilterMenu(*page), QStringLiteral("Lecture"));
    choose(openFilterMenu(*page), QStringLiteral("Lecture et écriture"));
    // Without a recipient to name, the button counts the chosen rights.
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Filtres (2)"));
    // Rights add up as alternatives or as a set, Vacances fits both ways with one grant of each
    // kind; Budget has only admin, and Zèbre has no grants.
    QCOMPARE(cardNames(*page), QStringList{"Vacances"});
    choose(openFilterMenu(*page), QStringLiteral("Enlever les filtres"));
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Filtres"));
    QCOMPARE(cards(*page).size(), 3);

    // The filters outlive the page.
    choose(openFilterMenu(*page), QStringLiteral("Cercle Proches"));
    // The new page is built while the old one still exists, then replaces it. Nothing but the
    // static filter carries the choice over.
    page = makePage();
    QTRY_COMPARE(cardNames(*page), QStringList{"Vacances"});
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Cercle Proches"));
}

void TestSharesPage::vanishedRecipientFilterStaysInForce()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    choose(openFilterMenu(*page), QStringLiteral("Groupe quitté"));
    QCOMPARE(cardNames(*page), QStringList{"Budget"});
    // The group disappears from every share, while the only share left has no recipient at all.
    _fake->onJson("GET", "/api/shares", R"([{"id":"s1","name":"Vacances","path":"/v","grants":[]}])");
    reloadAndWait(*page);
    // The remaining share stays hidden: dropping the filter silently would show the user more than
    // was asked for.
    QTRY_VERIFY(cards(*page).isEmpty());
    QCOMPARE(filterButton(*page)->text(), QStringLiteral("Groupe quitté"));
    QMenu *menu = openFilterMenu(*page);
    // No recipient is left to list, not even the chosen one, so the reset entry is the way out of
    // this filter.
    QCOMPARE(entries(menu), (QStringList{"Sans destinataire", "-", "Lecture", "Lecture et écriture", "Dépôt seul", "-",
                                         "Enlever les filtres"}));
    choose(menu, QStringLiteral("Enlever les filtres"));
    QCOMPARE(cardNames(*page), QStringList{"Vacances"});
}

void TestSharesPage::countLineSingularAndPlural()
{
    auto page = makePage();
    QTRY_COMPARE(countLine(*page), QStringLiteral("3 partages"));
    auto *search = page->findChild<SearchField *>(QStringLiteral("search"));
    // The folder path is searched as well: Vacances and Budget lie under /home/camille, Zèbre
    // under /srv.
    search->setText(QStringLiteral("/home/camille"));
    QCOMPARE(countLine(*page), QStringLiteral("2 partages"));
    search->setText(QStringLiteral("zèbre"));
    QCOMPARE(countLine(*page), QStringLiteral("1 partage"));
    search->setText(QStringLiteral("rien de tel"));
    // French uses the singular for zero.
    QCOMPARE(countLine(*page), QStringLiteral("0 partage"));
}

void TestSharesPage::stopAShareAfterConfirmation()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    // Success without a body: the page must not expect JSON here.
    _fake->on("DELETE", "/api/shares/s2", FakeAgent::json("", 204));

    // Annuler: nothing is sent (a reload afterwards is the sentinel).
    card(*page, "Budget")->removeButton()->click();
    QDialog *d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Arrêter de partager « Budget » ?"));
    dialogButton(d, QStringLiteral("Annuler"))->click();
    reloadAndWait(*page);
    QCOMPARE(_fake->count("/api/shares/s2"), 0);

    // Taken after the cancelled round and its reload, so any increase below comes from the
    // deletion.
    const int loads = _fake->count("/api/shares");
    card(*page, "Budget")->removeButton()->click();
    d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    dialogButton(d, QStringLiteral("Arrêter le partage"))->click();
    QTRY_COMPARE(_fake->count("/api/shares/s2"), 1);
    QCOMPARE(_fake->requestsTo("/api/shares/s2").first().method, QByteArray("DELETE"));
    QTRY_VERIFY(_fake->count("/api/shares") > loads);
    // Success is silent; the toast is kept for the refusal tested next.
    QVERIFY(currentToast(page.get()).isEmpty());

    // A refusal shows the agent's message and leaves the list as it was.
    _fake->onJson("DELETE", "/api/shares/s1", R"({"error":"Ce partage n'existe pas."})", 404);
    card(*page, "Vacances")->removeButton()->click();
    d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    dialogButton(d, QStringLiteral("Arrêter le partage"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Ce partage n'existe pas."));
    // The fake's list was never changed, so three cards is also the count after the successful
    // deletion; what is checked is that the refusal removes none.
    QCOMPARE(cards(*page).size(), 3);
}

void TestSharesPage::editSendsUnknownKeysBack()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    // Scripted before the dialog opens, so the answer is ready when the form is saved.
    _fake->on("PUT", "/api/shares/s1", FakeAgent::json("{}"));
    card(*page, "Vacances")->editButton()->click();
    auto *editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Modifier le partage"));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Vacances"));
    // Léa's rights go up through her row's drop-down.
    QTRY_VERIFY(editor->list()->rowFor(editor->list()->keys().first()));
    // The first key is Léa's grant, as in the share. The wait above is needed because rows are
    // built lazily.
    auto *lea = static_cast<GrantRow *>(editor->list()->rowFor(editor->list()->keys().first()));
    QCOMPARE(lea->rights()->accessibleName(), QStringLiteral("Droits de Léa Dubois"));
    QCOMPARE(lea->removeButton()->accessibleName(), QStringLiteral("Retirer Léa Dubois"));
    lea->rights()->setCurrentIndex(lea->rights()->findData(QStringLiteral("read_write")));
    // A change made by code does not emit activated(), so the signal is sent by hand, as if the
    // user had picked the entry.
    Q_EMIT lea->rights()->activated(lea->rights()->currentIndex());
    editor->nameField()->setText(QStringLiteral("  Vacances d'été "));
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();

    QTRY_COMPARE(_fake->count("/api/shares/s1"), 1);
    const QJsonObject body = bodyOf(_fake->requestsTo("/api/shares/s1").first());
    // The whole body is compared: "since" and "expires" must come back untouched although the
    // right beside them changed. The name is trimmed, and the path is not sent.
    const QJsonObject expected = QJsonDocument::fromJson(R"({"name":"Vacances d'été","grants":[
        {"subject":{"kind":"user","name":"u-lea","since":2024},"rights":"read_write","expires":1767225600},
        {"subject":{"kind":"circle","name":"c-proches"},"rights":"read_write"}]})").object();
    QCOMPARE(body, expected);
}

void TestSharesPage::createProposesTheFolderNameAndPosts()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    // The trailing slash is deliberate input: the proposed name must still be "Musique" and not
    // empty, while the path is posted exactly as picked.
    _native.scripted.insert(QStringLiteral("pickFolder"), channel::Reply::success(QVariantList{"/home/camille/Musique/"}));
    _fake->onJson("POST", "/api/shares", R"({"id":"s4","name":"Musique","path":"/home/camille/Musique","grants":[]})", 201);
    page->findChild<QPushButton *>(QStringLiteral("share"))->click();
    auto *editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QCOMPARE(_native.calls.last().method, QStringLiteral("pickFolder"));
    QCOMPARE(_native.calls.last().argument.toString(), QStringLiteral("Dossier à partager"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Nouveau partage"));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Musique"));
    // Adds the recipient directly, without the menu. No right is given, and the request below
    // shows that it defaults to read.
    editor->addGrant({"group", "g-famille"});
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Partage « Musique » créé"));
    // The same route also receives the GETs of each load, so the POST has to be picked out. If
    // there is none, the method stays empty and the comparison below fails.
    FakeAgent::Request post;
    for (const FakeAgent::Request &r : _fake->requestsTo("/api/shares"))
        if (r.method == "POST")
            post = r;
    QCOMPARE(post.method, QByteArray("POST"));
    const QJsonObject expected = QJsonDocument::fromJson(R"({"path":"/home/camille/Musique/","name":"Musique",
        "grants":[{"subject":{"kind":"group","name":"g-famille"},"rights":"read"}]})").object();
    QCOMPARE(bodyOf(post), expected);
    _native.scripted.remove(QStringLiteral("pickFolder"));
}

void TestSharesPage::cancelledPickSendsNothing()
{
    auto page = makePage();
    QTRY_COMPARE(cards(*page).size(), 3);
    // _native lives as long as the test object and keeps the calls of earlier tests, so only the
    // difference counts.
    const qsizetype calls = _native.calls.size();
    page->findChild<QPushButton *>(QStringLiteral("share"))->click();   // the fake native side answers no folder
    // Makes sure the picker was really asked; otherwise the checks below would pass before
    // anything had happened.
    QTRY_COMPARE(_native.calls.size(), calls + 1);
    reloadAndWait(*page);
    // Only a visible editor counts, since a closed one from an earlier test may still await
    // deletion.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->isVisible() && w->objectName() == QLatin1String("shareEditor")));
    // The fake is new for this test, so its whole record can be checked: loads use GET, and a
    // created share would show up as a POST.
    for (const FakeAgent::Request &r : _fake->requests())
        QCOMPARE(r.method, QByteArray("GET"));
}

void TestSharesPage::reloadsWhenShownAgain()
{
    auto page = makePage();
    // One load when it becomes active, none of its own when it is built.
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups"), 1);
    // Compared as a difference, so the check does not depend on how many requests the first load
    // made.
    const int before = _fake->count("/api/shares");
    page->setActive(false);
    page->setActive(true);
    QTRY_COMPARE(_fake->count("/api/shares"), before + 1);
    reloadAndWait(*page);
    // One load from the reactivation and one from reloadAndWait; a duplicate load on reactivation
    // would have raised the count further.
    QCOMPARE(_fake->count("/api/shares"), before + 2);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSharesPage)
#include "tst_shares_page.moc"
