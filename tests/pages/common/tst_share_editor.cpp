/*
 * Exercises the share editor on a small fixed audience: who can still be added, which rights are
 * shown, and what a save or a cancel gives back. Some tests build the editor directly and call its
 * methods; those about the final answer go through run(), which opens it the way callers do and
 * waits for the draft. Grants are addressed by their position in the editor's list, so the order
 * of additions and removals matters. Rows are created lazily, so tests wait for a row before
 * reading it.
 */
#include "pages/common/grant_row.h"
#include "pages/common/share_editor.h"
#include "theme/components/lazy_list.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
// Two friends, one circle and one group, four subjects in all; without them, an audience with
// nobody to share with.
Audience audience(bool withAll = true)
{
    if (!withAll)
        return {};
    // The sources differ in shape: friends and groups come wrapped in an object, circles as a bare
    // array. This keeps whichever one the text holds.
    const auto doc = [](const char *json) {
        const QJsonDocument d = QJsonDocument::fromJson(json);
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    };
    return *Audience::read(doc(R"({"friends":[{"id":"u-lea","display_name":"Léa"},{"id":"u-hugo","display_name":"Hugo"}]})"),
                           doc(R"([{"id":"c-1","name":"Proches"}])"), doc(R"({"groups":[{"id":"g-1","name":"Famille"}]})"));
}

ShareEditorInput input(QList<Grant> grants, Audience a)
{
    return {QStringLiteral("Modifier le partage"), QStringLiteral("/home/camille/Photos"), QStringLiteral("Photos"),
            std::move(grants), std::move(a)};
}

// Asks whether the widget would be visible if the editor were, so the answer depends on the
// editor's own hiding and not on the state of the window.
bool shown(const ShareEditor &e, const char *name) { return e.findChild<QWidget *>(QLatin1String(name))->isVisibleTo(&e); }

// Runs the editor as its callers do and lets the test act on it while it is open.
std::optional<ShareDraft> run(ShareEditorInput in, const std::function<void(ShareEditor &)> &act)
{
    // The editor is looked for right after this call, with no turn of the event loop between, so
    // editShare must have shown it before it first suspends.
    QCoro::Task<std::optional<ShareDraft>> task = editShare(nullptr, std::move(in));
    ShareEditor *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<ShareEditor *>(w); e && e->isVisible())
            editor = e;
    if (!editor)
        return std::nullopt;
    act(*editor);
    // The outer optional says whether the task has ended, the inner one whether a draft was saved.
    // A cancelled editor thus fills the outer one with an empty value.
    std::optional<std::optional<ShareDraft>> out;
    // Task and result are passed as parameters rather than captured: the lambda object dies at the
    // end of this statement, and a coroutine that resumed later would read its captures from a
    // destroyed object.
    [](QCoro::Task<std::optional<ShareDraft>> &t, auto &o) -> QCoro::Task<> { o = co_await t; }(task, out);
    for (int waited = 0; !out && waited < 5000; waited += 10)
        QTest::qWait(10);
    // A cancel, a timeout and an editor that did not open all come back as an empty optional, so a
    // test expecting a cancel cannot tell them apart.
    return out ? *out : std::nullopt;
}
} // namespace

class TestShareEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyAudienceAndNoGrant();
    void everyoneGrantedLeavesNoAddButton();
    void addMenuOrderAndNewGrantsReadOnly();
    void savedName_data();
    void savedName();
    void cancelLeavesTheCallersGrants();
    void unknownRightsShownUntilChanged();
};

void TestShareEditor::emptyAudienceAndNoGrant()
{
    ShareEditor e(input({}, audience(false)));
    e.show();
    QVERIFY(shown(e, "nobody"));
    QCOMPARE(e.findChild<QLabel *>(QStringLiteral("nobody"))->text(), QStringLiteral("Personne pour l'instant."));
    QVERIFY(shown(e, "hint"));
    // Read as the label shows it: whole, and plain, so no tag can show.
    const QLabel *hint = e.findChild<QLabel *>(QStringLiteral("hint"));
    QCOMPARE(hint->text(), QStringLiteral("Tu partages avec tes amis, tes cercles ou tes groupes : ajoute-en d'abord dans « Personnes »."));
    QCOMPARE(hint->textFormat(), Qt::PlainText);
    QVERIFY(!shown(e, "add"));
    QVERIFY(!shown(e, "grants"));
}

void TestShareEditor::everyoneGrantedLeavesNoAddButton()
{
    QList<Grant> all;
    // Grants every subject of the audience, which leaves nothing to offer: 2 friends + 1 circle +
    // 1 group make the 4 rows expected below.
    for (const Subject &s : allSubjects(audience()))
        all.append(Grant::make(s, QStringLiteral("drop")));
    ShareEditor e(input(all, audience()));
    e.show();
    QVERIFY(!shown(e, "add"));
    QVERIFY(!shown(e, "hint"));
    QVERIFY(!shown(e, "nobody"));
    QTRY_COMPARE(e.list()->count(), 4);
    // Removing one makes it a candidate again.
    e.removeGrant(1);
    QVERIFY(shown(e, "add"));
    // The grant at index 1 was the group, so it must be the one and only candidate again.
    QCOMPARE(e.candidates(), (QList<Subject>{{"group", "g-1"}}));
}

void TestShareEditor::addMenuOrderAndNewGrantsReadOnly()
{
    ShareEditor e(input({Grant::make({"user", "u-hugo"}, "drop")}, audience()));
    e.show();
    // Destroys objects already waiting for deferred deletion, so the search for the menu below
    // cannot find one of them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    e.addButton()->click();
    auto *menu = e.findChild<QMenu *>(QStringLiteral("addMenu"));
    QVERIFY(menu);
    QStringList labels;
    for (QAction *a : menu->actions())
        labels << a->text();
    // Circles come first, then groups, then friends. Hugo is missing because he already has a
    // grant.
    QCOMPARE(labels, (QStringList{"Cercle Proches", "Groupe Famille", "Léa"}));
    // Index 1 is "Groupe Famille". The new grant must land at the end of the list with read
    // rights, whatever rights the existing grants have.
    menu->actions().at(1)->trigger();
    menu->close();
    QCOMPARE(e.grants().size(), 2);
    QCOMPARE(e.grants().last().subject(), (Subject{"group", "g-1"}));
    QCOMPARE(e.grants().last().rights(), QStringLiteral("read"));
    QCOMPARE(e.candidates(), (QList<Subject>{{"circle", "c-1"}, {"user", "u-lea"}}));
    // The row for the new grant is not there at once; rowFor gives null until the list has built
    // it, hence the retry before the cast.
    QTRY_VERIFY(e.list()->rowFor(e.list()->keys().last()));
    auto *row = static_cast<GrantRow *>(e.list()->rowFor(e.list()->keys().last()));
    QCOMPARE(row->rights()->currentText(), QStringLiteral("Lecture"));
}

void TestShareEditor::savedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("unchanged") << "Photos" << "Photos";
    QTest::newRow("spaces around are trimmed") << "  Photos de l'été  " << "Photos de l'été";
    // An empty name, or one that trims to nothing, falls back to the name the editor was opened
    // with, so a share cannot be saved nameless.
    QTest::newRow("emptied keeps the opening name") << "" << "Photos";
    QTest::newRow("spaces only keep the opening name") << "    " << "Photos";
}

void TestShareEditor::savedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    const std::optional<ShareDraft> draft = run(input({}, audience()), [&](ShareEditor &e) {
        e.nameField()->setText(typed);
        e.findChild<QPushButton *>(QStringLiteral("save"))->click();
    });
    QVERIFY(draft);
    QCOMPARE(draft->name, saved);
    QVERIFY(draft->grants.isEmpty());
}

void TestShareEditor::cancelLeavesTheCallersGrants()
{
    const QList<Grant> given{Grant::make({"user", "u-lea"}, "read"), Grant::make({"circle", "c-1"}, "drop")};
    ShareEditorInput in = input(given, audience());
    // The input is passed by value, so the same variable can open the editor a second time and
    // still be compared with the original grants.
    const std::optional<ShareDraft> draft = run(in, [](ShareEditor &e) {
        e.addGrant({"group", "g-1"});
        e.setRights(0, QStringLiteral("read_write"));
        e.removeGrant(1);
        QTest::keyClick(&e, Qt::Key_Escape);
    });
    QVERIFY(!draft);
    QCOMPARE(in.grants, given);

    // Saved, the same edits come back in display order without touching the caller's copy.
    const std::optional<ShareDraft> saved = run(in, [](ShareEditor &e) {
        e.addGrant({"group", "g-1"});
        e.setRights(0, QStringLiteral("read_write"));
        e.removeGrant(1);
        e.findChild<QPushButton *>(QStringLiteral("save"))->click();
    });
    QVERIFY(saved);
    // Traced: Léa and the circle, then the group is added at the end; index 0 (Léa) becomes
    // read_write; index 1 (the circle) is removed. Léa and the group remain, the group with the
    // read rights a new grant gets.
    QCOMPARE(saved->grants, (QList<Grant>{Grant::make({"user", "u-lea"}, "read_write"), Grant::make({"group", "g-1"}, "read")}));
    QCOMPARE(in.grants, given);
}

// A right the client has no label for must be shown under its raw name rather than replaced by a
// known one, which would misstate what the share grants.
void TestShareEditor::unknownRightsShownUntilChanged()
{
    ShareEditor e(input({Grant::make({"user", "u-lea"}, "admin")}, audience()));
    e.show();
    QTRY_VERIFY(e.list()->rowFor(e.list()->keys().first()));
    auto *row = static_cast<GrantRow *>(e.list()->rowFor(e.list()->keys().first()));
    // The three known rights plus one extra entry for "admin".
    QCOMPARE(row->rights()->count(), 4);
    QCOMPARE(row->rights()->currentText(), QStringLiteral("admin"));
    row->rights()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the test emits it by hand.
    Q_EMIT row->rights()->activated(2);
    QCOMPARE(e.grants().first().rights(), QStringLiteral("drop"));
    // Once a known right is chosen, the extra entry goes and "admin" can no longer be picked.
    QCOMPARE(row->rights()->count(), 3);
    QCOMPARE(row->rights()->currentText(), QStringLiteral("Dépôt seul"));
}

QTEST_MAIN(TestShareEditor)
#include "tst_share_editor.moc"
