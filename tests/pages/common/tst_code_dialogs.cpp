/*
 * Drives the code dialogs and the device revocation from the outside, as a user's clicks and keys
 * would. A test that opens a dialog first queues a zero-delay timer, then awaits the dialog's
 * task; the timer's lambda runs during that wait, finds the dialog by object name, checks it and
 * answers it. The lambda hands its findings back through locals captured by reference, which stay
 * alive because the wait ends in the same function. The revocation test also points the shared
 * agent at a fake one and compares the exact requests that reached it.
 */
#include "api/agent.h"
#include "await_task.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "main/toast.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/revoke_device.h"
#include "sentinel.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace std::chrono_literals;

class TestCodeDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot once before the first test, so the five-second limit is in place
    // before a test sends a request.
    void initTestCase() { agent().setReplyHeadTimeout(5s); }
    void codeDialogAnswers_data();
    void codeDialogAnswers();
    void showCodeCopiesAndStaysOpen();
    void showCodeOffersTheLinkOnlyWhenItBuilds_data();
    void showCodeOffersTheLinkOnlyWhenItBuilds();
    void revocationText_data();
    void revocationText();
    void revocationOutcome_data();
    void revocationOutcome();
};

namespace {
// The order counts: the first role is the one expected in an untouched dialog, and the "change"
// row picks the second by its index 1.
const QList<CodeRole> kRoles{{QStringLiteral("member"), QStringLiteral("Membre")},
                             {QStringLiteral("moderator"), QStringLiteral("Modérateur")}};
}

// The answers are written as JSON text and parsed before the comparison. An untouched dialog shows
// "7 jours", and 7 × 24 × 3600 gives the 604800 seconds expected here.
void TestCodeDialogs::codeDialogAnswers_data()
{
    QTest::addColumn<bool>("withRoles");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("answer"); // empty: nothing answered
    QTest::newRow("untouched") << false << "create" << QByteArray(R"({"expires_in":604800,"max_uses":1})");
    // There is no "note" key here although the field shows a placeholder: a note left empty is
    // left out of the answer, and the placeholder is not sent in its place.
    QTest::newRow("untouched with roles")
        << true << "create" << QByteArray(R"({"expires_in":604800,"max_uses":1,"role":"member"})");
    // "Sans limite" must come back as an explicit null, not as a missing key. The note is typed
    // with spaces on both sides and expected without them.
    QTest::newRow("every choice changed")
        << true << "change" << QByteArray(R"({"expires_in":null,"max_uses":25,"role":"moderator","note":"Pour Paul"})");
    QTest::newRow("Annuler") << true << "Annuler" << QByteArray();
    QTest::newRow("Escape") << false << "escape" << QByteArray();
}

void TestCodeDialogs::codeDialogAnswers()
{
    QFETCH(bool, withRoles);
    QFETCH(QString, how);
    QFETCH(QByteArray, answer);
    QWidget context;
    context.show();
    // Queued before the task is awaited, because the test function goes no further until the
    // dialog has been answered.
    QTimer::singleShot(0, [&] {
        QDialog *d = openDialog(QStringLiteral("codeDialog"));
        // A failed check in here leaves the lambda, not the test function: the failure is
        // recorded, but the dialog stays unanswered.
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Nouveau code"));
        auto *validity = d->findChild<QComboBox *>(QStringLiteral("validity"));
        auto *uses = d->findChild<QComboBox *>(QStringLiteral("uses"));
        auto *role = d->findChild<QComboBox *>(QStringLiteral("role"));
        auto *note = d->findChild<QLineEdit *>(QStringLiteral("note"));
        QCOMPARE(validity->currentText(), QStringLiteral("7 jours"));
        QCOMPARE(uses->currentText(), QStringLiteral("1 personne"));
        QCOMPARE(validity->accessibleName(), QStringLiteral("Valable"));
        // Without roles the role and note fields must not exist at all, so both pointers are null
        // and may be used only under withRoles.
        QCOMPARE(role != nullptr, withRoles);
        QCOMPARE(note != nullptr, withRoles);
        if (withRoles) {
            QCOMPARE(role->currentText(), QStringLiteral("Membre"));
            QCOMPARE(role->itemText(1), QStringLiteral("Modérateur"));
            QCOMPARE(note->placeholderText(), QStringLiteral("Pour Paul"));
        }
        if (how == QLatin1String("change")) {
            // Choices are looked up by label, so reordering the list does not matter. A label that
            // is gone gives index -1, which clears the selection and makes the final comparison
            // fail.
            validity->setCurrentIndex(validity->findText(QStringLiteral("Sans limite")));
            uses->setCurrentIndex(uses->findText(QStringLiteral("25 personnes")));
            role->setCurrentIndex(1);
            QTest::keyClicks(note, QStringLiteral(" Pour Paul  "));
        }
        // Both "create" and "change" fall through to the "Créer le code" button; "Annuler" is
        // already the text of its own button.
        if (how == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            dialogButton(d, how == QLatin1String("Annuler") ? how : QStringLiteral("Créer le code"))->click();
    });
    const auto out = awaitTask(codeDialog(&context, QStringLiteral("Nouveau code"), withRoles ? kRoles : QList<CodeRole>{}));
    QVERIFY(out.finished);
    // There are two levels here: out.value holds the task's result, and that result is itself an
    // optional, empty when the dialog was dismissed. The other branch compares JSON objects, so
    // the order of the keys does not count.
    if (answer.isEmpty())
        QVERIFY(!out.value->has_value());
    else
        QCOMPARE(out.value->value(), QJsonDocument::fromJson(answer).object());
}

void TestCodeDialogs::showCodeCopiesAndStaysOpen()
{
    QWidget context;
    context.show();
    // A known text goes in first, so finding the code there later proves that "Copier" put it
    // there.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    // Recorded inside the lambda because the dialog has been closed by the time the task ends.
    // Starting at false, it also fails the test if the lambda stops early.
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QDialog *d = openDialog(QStringLiteral("showCodeDialog"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Code créé"));
        auto *code = d->findChild<QLabel *>(QStringLiteral("code"));
        // The code is given as markup on purpose: it must be shown, and copied, with its tags as
        // ordinary characters.
        QCOMPARE(code->text(), QStringLiteral("<b>ABCD</b>"));
        QCOMPARE(code->textFormat(), Qt::PlainText);
        QVERIFY(code->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("text"))->text(), QStringLiteral("À donner."));
        dialogButton(d, QStringLiteral("Copier"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<b>ABCD</b>"));
        // One pass of the event loop, so that a close merely queued by the click would have taken
        // effect before visibility is read.
        QTest::qWait(0);
        stayedOpen = d->isVisible();
        dialogButton(d, QStringLiteral("Fermer"))->click();
    });
    const auto out = awaitTask(showCode(&context, QStringLiteral("<b>ABCD</b>"), QStringLiteral("À donner.")));
    QVERIFY(out.finished);
    QVERIFY(stayedOpen);
}

void TestCodeDialogs::showCodeOffersTheLinkOnlyWhenItBuilds_data()
{
    QTest::addColumn<QString>("coordinator");
    QTest::addColumn<QString>("link");  // empty: no "Copier le lien"
    QTest::newRow("a good address") << "coord.exemple.fr:7443" << "fenu:rejoindre?coordinateur=coord.exemple.fr:7443&code=ABCD-EFGH";
    // This address carries a query with a code of its own, which would compete with the real one
    // in the link. The expected outcome is no link, not a repaired one.
    QTest::newRow("an address with a query") << "coord.fr/?code=EVIL" << QString();
    QTest::newRow("no address known") << QString() << QString();
}

void TestCodeDialogs::showCodeOffersTheLinkOnlyWhenItBuilds()
{
    QFETCH(QString, coordinator);
    QFETCH(QString, link);
    QWidget context;
    context.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    // The button's absence is a valid outcome, so it is noted here and compared with the row once
    // the dialog has closed.
    bool offered = false;
    QTimer::singleShot(0, [&] {
        QDialog *d = openDialog(QStringLiteral("showCodeDialog"));
        QVERIFY(d);
        auto *copyLink = d->findChild<QPushButton *>(QStringLiteral("copyLink"));
        offered = copyLink != nullptr;
        if (copyLink) {
            QCOMPARE(copyLink->text(), QStringLiteral("Copier le lien"));
            copyLink->click();
        }
        dialogButton(d, QStringLiteral("Fermer"))->click();
    });
    const QString code = QStringLiteral("ABCD-EFGH");
    const auto out = awaitTask(showCode(&context, code, QStringLiteral("À donner."),
                                        invite_link::Link{invite_link::Kind::network, coordinator, code}));
    QVERIFY(out.finished);
    QCOMPARE(offered, !link.isEmpty());
    // With no link expected, the clipboard must still hold the text put there at the start.
    QCOMPARE(QGuiApplication::clipboard()->text(), link.isEmpty() ? QStringLiteral("avant") : link);
}

void TestCodeDialogs::revocationText_data()
{
    QTest::addColumn<bool>("isAgent");
    QTest::addColumn<QString>("what");
    QTest::newRow("an agent") << true << "cet agent";
    QTest::newRow("a desktop") << false << "cet appareil";
}

// Calls the two text functions directly, with no dialog. Between the rows only the words for the
// device change; the consequences listed are the same for an agent and a desktop.
void TestCodeDialogs::revocationText()
{
    QFETCH(bool, isAgent);
    QFETCH(QString, what);
    const DeviceToRevoke device{QStringLiteral("d1"), QStringLiteral("Salon"), isAgent};
    QCOMPARE(revokeTitle(device), QStringLiteral("Révoquer « Salon » ?"));
    QCOMPARE(revokeText(device),
             QStringLiteral("À faire si ") + what
                 + QStringLiteral(" est perdu, volé ou piraté :\n\n"
                                  "• il est coupé tout de suite du réseau (et des autres appareils en 30 secondes au plus) ;\n"
                                  "• ses partages disparaissent pour tout le monde ;\n"
                                  "• ses fichiers restent sur la machine, mais elle ne peut plus rien échanger.\n\n"
                                  "Pour le remettre plus tard, il faudra un nouveau code."));
}

void TestCodeDialogs::revocationOutcome_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("revoked") << "Révoquer" << 204 << true << "« Salon » est révoqué";
    // The coordinator's own error text is what the user must see: "Interdit" comes from the body
    // of the faked reply.
    QTest::newRow("refused by the coordinator") << "Révoquer" << 403 << false << "Interdit";
    // The fake would accept a deletion here, so a request sent by mistake would show up as a
    // success message as well as in the request list.
    QTest::newRow("Annuler sends nothing") << "Annuler" << 204 << false << "";
    QTest::newRow("Escape sends nothing") << "escape" << 204 << false << "";
}

void TestCodeDialogs::revocationOutcome()
{
    QFETCH(QString, how);
    QFETCH(int, status);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    FakeAgent fake;
    agent().setHome(fake.home());
    // The id is the coordinator's; it stays one path segment whatever it holds.
    const QString revoked = QStringLiteral("/api/coord/v1/me/devices/d%201%3Fx%3D1");
    // The id "d 1?x=1" must arrive as "d%201%3Fx%3D1". Left unescaped, the question mark would end
    // the path and turn the rest into a query.
    fake.on("DELETE", revoked,
            FakeAgent::json(status == 204 ? QByteArray() : QByteArray(R"({"error":"Interdit"})"), status));
    QWidget context;
    context.show();
    QTimer::singleShot(0, [&] {
        QDialog *d = openDialog(QStringLiteral("confirmDialog"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Révoquer « Salon » ?"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("text"))->width(), 460);
        if (how == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            dialogButton(d, how)->click();
    });
    const auto out = awaitTask(revokeDevice(&context, {QStringLiteral("d 1?x=1"), QStringLiteral("Salon"), false}));
    QVERIFY(out.finished);
    QCOMPARE(*out.value, answer);
    QCOMPARE(currentToast(&context), message);
    // A request sent now arrives after any the revocation sent.
    QVERIFY(sentinelPassed(fake));
    QList<QByteArray> seen;
    for (const FakeAgent::Request &r : fake.requests())
        seen.append(r.method + ' ' + r.target);
    const QByteArray deleted = "DELETE " + revoked.toLatin1();
    QList<QByteArray> expected{"GET /api/sentinel"};
    // A message is expected exactly in the rows where a request goes out, accepted or refused, so
    // it also tells whether the deletion belongs in the list. It comes before the sentinel, which
    // is sent last.
    if (!message.isEmpty())
        expected.prepend(deleted);
    QCOMPARE(seen, expected);
}

QTEST_MAIN(TestCodeDialogs)
#include "tst_code_dialogs.moc"
