#include "api/agent.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "main/shortcuts.h"
#include "pages/common/page.h"
#include "theme/components/search_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// A page of the test's own: a search field on the pages that have one, a plain field and a
// button on every page, and how many times it was asked to load again.
class KeysPage : public Page
{
public:
    KeysPage(int slot, bool withSearch)
    {
        setObjectName(QStringLiteral("slot%1").arg(slot));
        auto *column = new QVBoxLayout(this);
        if (withSearch) {
            search = new SearchField(QStringLiteral("Rechercher"), this);
            column->addWidget(search);
        }
        note = new QLineEdit(this);
        column->addWidget(note);
        button = new QPushButton(QStringLiteral("Bouton"), this);
        column->addWidget(button);
    }
    void reload() override { ++reloads; }
    void showItem(const QString &id) override { shownItem = id; }
    QString shownItem;
    SearchField *search = nullptr;
    QLineEdit *note;
    QPushButton *button;
    int reloads = 0;
};
} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;
    std::unique_ptr<Shell> _shell;

    KeysPage *page(int slot) const { return static_cast<KeysPage *>(_shell->pageSlots()->slot(slot)); }
    KeysPage *shown() const { return page(_shell->page()); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
    }
    void init()
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", "/api/status", R"({"enrolled":true})");
        _fake->onJson("GET", "/api/coord/v1/me", R"({"id":"u-me","display_name":"Camille","devices":[]})");
        _fake->onJson("GET", "/api/coord/v1/friends", R"({"friends":[{"id":"u-1","display_name":"Léa Dubois"}]})");
        _fake->onJson("GET", "/api/coord/v1/groups", R"({"groups":[{"id":"g-1","name":"Les Transfuges"}]})");
        agent().setHome(_fake->home());
        Shell::Options options;
        options.pollInterval = 1h;
        // The shares page has no search field here.
        options.pageFactory = [](int slot, Shell &) -> QWidget * { return new KeysPage(slot, slot != PageSlots::shares); };
        _shell = std::make_unique<Shell>(options);
        _shell->resize(1000, 700);
        _shell->show();
        QApplication::setActiveWindow(_shell.get());
        QVERIFY(QTest::qWaitForWindowActive(_shell.get()));
        QTRY_VERIFY(_shell->pageSlots() && _shell->currentView() == _shell->pageSlots());
        QTRY_VERIFY(!_shell->friendNames().isEmpty());
    }
    void cleanup() { _shell.reset(); }

    void numbersOpenTheEntriesShown_data();
    void numbersOpenTheEntriesShown();
    void searchAndReloadActOnTheShownPage();
    void questionMarkStaysTextInAField();
    void switcherFindsAndOpens();
};

void TestShortcuts::numbersOpenTheEntriesShown_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("focus");   // the control of the shown page that has the keyboard
    // Without the agents and administration gates, five entries show. The page opened puts
    // the keyboard on its first control: the search field, or the first field without one.
    QTest::newRow("Ctrl+1") << 1 << int(PageSlots::remote) << "search";
    QTest::newRow("Ctrl+2, a page without search") << 2 << int(PageSlots::shares) << "note";
    QTest::newRow("Ctrl+3 skips the hidden agents entry") << 3 << int(PageSlots::people) << "search";
    QTest::newRow("Ctrl+5") << 5 << int(PageSlots::settings) << "search";
    QTest::newRow("Ctrl+6 has no entry") << 6 << int(PageSlots::transfers) << "button";
}

void TestShortcuts::numbersOpenTheEntriesShown()
{
    QFETCH(int, number);
    QFETCH(int, slot);
    QFETCH(QString, focus);
    _shell->setPage(PageSlots::transfers);
    shown()->button->setFocus();
    QTest::keyClick(shown()->button, Qt::Key(Qt::Key_0 + number), Qt::ControlModifier);
    QCOMPARE(_shell->page(), slot);
    KeysPage *page = shown();
    QWidget *expected = focus == QLatin1String("search") ? page->search
        : focus == QLatin1String("note")                 ? static_cast<QWidget *>(page->note)
                                                         : page->button;
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestShortcuts::searchAndReloadActOnTheShownPage()
{
    _shell->setPage(PageSlots::people);
    KeysPage *people = shown();
    people->button->setFocus();
    QTest::keyClick(people->button, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(people->search->hasFocus());

    // A page without a search field keeps the focus where it is.
    _shell->setPage(PageSlots::shares);
    shown()->note->setFocus();
    QTest::keyClick(shown()->note, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(shown()->note->hasFocus());

    QTest::keyClick(shown()->note, Qt::Key_F5);
    QTest::keyClick(shown()->note, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(shown()->reloads, 2);
    QCOMPARE(people->reloads, 0);
    QCOMPARE(page(PageSlots::remote)->reloads, 0);
}

// "?" in a text field is a character; elsewhere it opens the sheet, and so does F1 anywhere.
void TestShortcuts::questionMarkStaysTextInAField()
{
    KeysPage *p = shown();
    p->note->setFocus();
    QTest::keyClicks(p->note, QStringLiteral("a?b"));
    QCOMPARE(p->note->text(), QStringLiteral("a?b"));
    QCOMPARE(openDialog(QStringLiteral("shortcutSheet"), 0), nullptr);

    p->button->setFocus();
    QTest::keyClicks(p->button, QStringLiteral("?"));
    QDialog *sheet = openDialog(QStringLiteral("shortcutSheet"));
    QVERIFY(sheet);
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Raccourcis clavier"));
    QStringList read;
    for (const QLabel *label : sheet->findChildren<QLabel *>())
        if (!label->accessibleName().isEmpty())
            read << label->accessibleName();
    QVERIFY(read.contains(QStringLiteral("Ctrl+L : Saisir une adresse")));
    QVERIFY(read.contains(QStringLiteral("F1 ou ? : Afficher ces raccourcis")));
    dialogButton(sheet, QStringLiteral("Fermer"))->click();
    QTRY_VERIFY(!sheet->isVisible());

    p->note->setFocus();
    QTest::keyClick(p->note, Qt::Key_F1);
    QVERIFY(openDialog(QStringLiteral("shortcutSheet")));
}

// Ctrl+K: typing finds pages, people and groups without accents or case; arrows choose,
// Enter opens the page, and the person or group on it.
void TestShortcuts::switcherFindsAndOpens()
{
    QTest::keyClick(shown()->button, Qt::Key_K, Qt::ControlModifier);
    QDialog *dialog = openDialog(QStringLiteral("quickSwitcher"));
    QVERIFY(dialog);
    auto *query = dialog->findChild<QLineEdit *>(QStringLiteral("query"));
    auto *results = dialog->findChild<QListWidget *>(QStringLiteral("results"));
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_VERIFY(query->hasFocus());
    QCOMPARE(results->accessibleName(), QStringLiteral("Résultats"));
    QTest::keyClicks(query, QStringLiteral("TRANSF"));
    const auto rows = [results] {
        QStringList out;
        for (int i = 0; i < results->count(); ++i)
            out << results->item(i)->text();
        return out;
    };
    // The catalogue is made away from the window: what was typed meanwhile finds it.
    QTRY_COMPARE(rows(), (QStringList{"Transferts  ·  Page", "Les Transfuges  ·  Groupe"}));
    QCOMPARE(results->currentRow(), 0);
    QTest::keyClick(query, Qt::Key_Down);
    const QPointer<QDialog> chosen(dialog);   // deleted once closed
    QTest::keyClick(query, Qt::Key_Return);
    QTRY_VERIFY(!chosen || !chosen->isVisible());
    QCOMPARE(_shell->page(), int(PageSlots::people));
    QCOMPARE(shown()->shownItem, QStringLiteral("group:g-1"));

    QApplication::setActiveWindow(_shell.get());   // the window a dialog leaves is active again
    QVERIFY(QTest::qWaitForWindowActive(_shell.get()));
    QTest::keyClick(shown()->button, Qt::Key_K, Qt::ControlModifier);
    dialog = openDialog(QStringLiteral("quickSwitcher"));
    QVERIFY(dialog);
    query = dialog->findChild<QLineEdit *>(QStringLiteral("query"));
    // Enter typed at once opens the first result, before or after the catalogue comes.
    QTest::keyClicks(query, QStringLiteral("dubois lea"));
    QTest::keyClick(query, Qt::Key_Return);
    const QPointer<QDialog> closing(dialog);   // deleted once closed
    QTRY_VERIFY(!closing || !closing->isVisible());
    QCOMPARE(shown()->shownItem, QStringLiteral("person:u-1"));
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
