// "Personnes" against the development agent, started from here on a seeded demo home: a friend
// request arrives and is accepted, one is sent by code, a group is created, a code created and
// withdrawn, a member made manager, a circle created and its members chosen.
#include "api/agent.h"
#include "dialog_helpers.h"
#include "main/toast.h"
#include "menu_helpers.h"
#include "pages/people/circle_editor.h"
#include "pages/people/circle_row.h"
#include "pages/people/circles_tab.h"
#include "pages/people/me_card.h"
#include "screen_e2e.h"
#include "theme/ftabs.h"
#include "people_helpers.h"
#include "theme/elided_text.h"
#include "theme/pill.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Answers a question dialog with a text.
void answerAsk(const QString &text)
{
    QDialog *dialog = openDialog("askDialog");
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>("field")->setText(text);
    dialogButton(dialog, "Valider")->click();
}

CircleRow *circleRow(PeoplePage &page, const QString &name)
{
    for (CircleRow *row : builtRows<CircleRow>(page.circlesPane()->list()))
        if (row->circle().name == name)
            return row;
    return nullptr;
}
} // namespace

class TestPeopleE2E : public ScreenE2ETest
{
    Q_OBJECT
private:
    int _changes = 0;

private Q_SLOTS:
    void friendsGroupsCodesAndCircles();
};

void TestPeopleE2E::friendsGroupsCodesAndCircles()
{
    PeoplePage page([this] { ++_changes; });
    page.resize(1100, 800);
    page.show();
    page.setActive(true);
    QTRY_VERIFY_WITH_TIMEOUT(page.data().has_value(), 10000);
    QCOMPARE(page.meCard()->name(), QStringLiteral("Camille Martin"));

    // A request arrives; the page shows it after a reload, and accepting it makes a friend.
    const auto sent = awaitTask(agent().post("/sim/friend-request", QJsonObject{{"from", "u-theo"}}));
    QVERIFY2(sent.value, qPrintable(sent.error.value_or(QString())));
    page.load();
    QTRY_VERIFY(personRow(page, "Théo Fontaine", "accept"));
    QCOMPARE(page.tabs()->item(0)->tab().count, 2);
    rowButton(personRow(page, "Théo Fontaine", "accept"), "accept")->click();
    QTRY_VERIFY(personRow(page, "Théo Fontaine", "remove"));
    QCOMPARE(currentToast(&page), QStringLiteral("Théo Fontaine est ton ami"));
    QTRY_COMPARE(_changes, 1);

    // A request sent by friend code, with the coordinator's own message.
    page.friendsPane()->codeField()->setText(QStringLiteral(" SARA-7753 "));
    page.friendsPane()->sendButton()->click();
    QTRY_VERIFY(personRow(page, "Sarah Lambert", "cancel"));
    QCOMPARE(currentToast(&page), QStringLiteral("Demande envoyée à Sarah Lambert"));
    QCOMPARE(page.friendsPane()->codeField()->text(), QString());

    // A new group, owned by the user.
    page.setTab(PeoplePage::groupsTab);
    page.groupsPane()->createButton()->click();
    answerAsk(QStringLiteral("  Club test "));
    QTRY_VERIFY(groupHeader(page, "Club test"));
    QCOMPARE(groupHeader(page, "Club test")->subtitle(), QStringLiteral("1 membre · tu es responsable"));
    QCOMPARE(currentToast(&page), QStringLiteral("Groupe créé"));

    // A code for "Famille Martin": created, shown, then withdrawn.
    GroupsTab *groups = page.groupsPane();
    groups->setOpen("g-famille", true);
    QTRY_VERIFY(memberRow(page, "Hugo Bernard"));
    QTRY_COMPARE(builtRows<GroupHeading>(groups->list()).size(), 2);
    const auto codes = [groups] {
        QStringList out;
        for (CodeRow *row : builtRows<CodeRow>(groups->list()))
            out << row->code();
        return out;
    };
    const QStringList before = codes();
    static_cast<QPushButton *>(builtRows<GroupHeading>(groups->list()).at(1)->control())->click();
    QDialog *dialog = openDialog("codeDialog");
    QVERIFY(dialog);
    dialogButton(dialog, "Créer le code")->click();
    QDialog *shown = openDialog("showCodeDialog");
    QVERIFY(shown);
    const QString created = shown->findChild<QLabel *>("code")->text();
    dialogButton(shown, "Fermer")->click();
    QTRY_COMPARE(codes().size(), before.size() + 1);
    QVERIFY(codes().contains(created) && !before.contains(created));
    CodeRow *code = nullptr;
    for (CodeRow *row : builtRows<CodeRow>(groups->list()))
        if (row->code() == created)
            code = row;
    QVERIFY(code->findChild<ElidedText *>("limits")->text().endsWith(QStringLiteral("0 / 1 utilisation")));
    code->removeButton()->click();
    QTRY_COMPARE(codes(), before);

    // Hugo, a plain member, made manager.
    QVERIFY(memberRow(page, "Hugo Bernard")->pill()->isHidden());
    dropClosedMenus();
    memberRow(page, "Hugo Bernard")->manageButton()->click();
    choose(groups->findChild<QMenu *>("manageMenu"), "Nommer gestionnaire");
    QTRY_VERIFY(!memberRow(page, "Hugo Bernard")->pill()->isHidden());
    QCOMPARE(memberRow(page, "Hugo Bernard")->pill()->text(), QStringLiteral("Gestionnaire"));

    // A circle, then its members.
    page.setTab(PeoplePage::circlesTab);
    page.circlesPane()->createButton()->click();
    answerAsk(QStringLiteral("Voisins"));
    QTRY_VERIFY(circleRow(page, "Voisins"));
    QVERIFY(!circleRow(page, "Voisins")->nobody()->isHidden());
    circleRow(page, "Voisins")->editButton()->click();
    auto *editor = qobject_cast<CircleEditor *>(openDialog("circleEditor"));
    QVERIFY(editor);
    QTRY_VERIFY(editor->findChildren<QCheckBox *>().size() >= 2);
    for (QCheckBox *box : editor->findChildren<QCheckBox *>())
        if (box->accessibleName() == "Nathan Moreau" || box->accessibleName() == "Chloé Petit")
            box->click();
    dialogButton(editor, "Enregistrer")->click();
    QTRY_COMPARE(circleRow(page, "Voisins")->chips()->names(), (QStringList{"Chloé Petit", "Nathan Moreau"}));
}

QTEST_MAIN(TestPeopleE2E)
#include "tst_people_e2e.moc"
