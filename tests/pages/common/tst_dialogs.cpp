/*
 * Checks the yes/no question and the one-line text question: what each way of closing them
 * answers, how foreign text is shown, and what happens when the asking page or the dialog is
 * destroyed. The dialog is answered from a zero-delay timer queued before the task is awaited, so
 * the lambda runs while the test waits. A refusal comes back as false from the first question and
 * as an empty optional from the second.
 */
#include "await_task.h"
#include "dialog_helpers.h"
#include "pages/common/dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QTextDocument>
#include <QLineEdit>
#include <QTimer>

class TestDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void confirmAnswers_data();
    void confirmAnswers();
    void askAnswers_data();
    void askAnswers();
    void othersWordsShowAsTyped();
    void answerNoWhenTheAskerOrTheDialogGoes();
};

void TestDialogs::confirmAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::newRow("action button") << "Supprimer" << true;
    QTest::newRow("Annuler") << "Annuler" << false;
    QTest::newRow("Escape") << "escape" << false;
}

void TestDialogs::confirmAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, answer);
    QWidget context;
    context.show();
    // The row's word is either "escape" or the exact text of the button to press, which is why it
    // can go straight to dialogButton.
    QTimer::singleShot(0, [how] {
        QDialog *d = openDialog(QStringLiteral("confirmDialog"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Supprimer « a » ?"));
        // The accessible name is compared with the sentence as it was passed in, since the label's
        // own text carries markup for the line height.
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("text"))->accessibleName(), QStringLiteral("C'est définitif."));
        if (how == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            dialogButton(d, how)->click();
    });
    const auto out = awaitTask(confirm(&context, QStringLiteral("Supprimer « a » ?"), QStringLiteral("C'est définitif."),
                                       QStringLiteral("Supprimer")));
    QVERIFY(out.finished);
    QCOMPARE(*out.value, answer);
}

void TestDialogs::askAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("answer");
    // The spaces must survive: "  neuf " comes back as typed, so a caller that wants a trimmed
    // name has to trim it itself.
    QTest::newRow("Enter answers the text untrimmed") << "enter" << "  neuf " << std::optional<QString>("  neuf ");
    QTest::newRow("Valider") << "Valider" << "x" << std::optional<QString>("x");
    // The field holds "x" when the dialog is dismissed, so an empty optional shows that typed text
    // is dropped, which differs from answering an empty string.
    QTest::newRow("Annuler answers nothing") << "Annuler" << "x" << std::optional<QString>();
    QTest::newRow("Escape answers nothing") << "escape" << "x" << std::optional<QString>();
}

void TestDialogs::askAnswers()
{
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, answer);
    QWidget context;
    context.show();
    QTimer::singleShot(0, [how, typed] {
        QDialog *d = openDialog(QStringLiteral("askDialog"));
        QVERIFY(d);
        auto *field = d->findChild<QLineEdit *>(QStringLiteral("field"));
        QCOMPARE(field->text(), QStringLiteral("ancien"));
        QCOMPARE(field->accessibleName(), QStringLiteral("Nouveau nom"));
        QCOMPARE(field->width(), 380);
        field->setText(typed);
        // The keys go to the field, not to the dialog, as they would from someone typing: Enter
        // and Escape must work while the field has the focus.
        if (how == QLatin1String("enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else
            dialogButton(d, how)->click();
    });
    const auto out = awaitTask(ask(&context, QStringLiteral("Renommer"), QStringLiteral("Nouveau nom"), QStringLiteral("ancien")));
    QVERIFY(out.finished);
    QCOMPARE(*out.value, answer);
}

// A title and a text that carry someone else's words (a file named with markup) show the markup
// as text; the body's line height is the only markup of the client's own.
void TestDialogs::othersWordsShowAsTyped()
{
    // Holds an image tag as well as a bold one: rendered, the first would vanish from the text and
    // the second would lose its tags, and either would break the comparisons below.
    const QString name = QStringLiteral("<img src=\"file://hote/x.png\"><b>rapport</b>");
    QWidget context;
    context.show();
    QString title, text;
    QTimer::singleShot(0, [&] {
        QDialog *d = openDialog(QStringLiteral("confirmDialog"));
        QVERIFY(d);
        auto *heading = d->findChild<QLabel *>(QStringLiteral("title"));
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        title = heading->text();
        // The body is rich text, so its raw string would contain escapes. Rendering it in a
        // document and reading back the plain text gives what the user sees.
        QTextDocument shown;
        shown.setHtml(d->findChild<QLabel *>(QStringLiteral("text"))->text());
        text = shown.toPlainText();
        dialogButton(d, QStringLiteral("Annuler"))->click();
    });
    const auto out = awaitTask(confirm(&context, QStringLiteral("Supprimer « ") + name + QStringLiteral(" » ?"),
                                       QStringLiteral("Le fichier ") + name + QStringLiteral(" sera supprimé."),
                                       QStringLiteral("Supprimer")));
    QVERIFY(out.finished);
    QCOMPARE(title, QStringLiteral("Supprimer « ") + name + QStringLiteral(" » ?"));
    QCOMPARE(text, QStringLiteral("Le fichier ") + name + QStringLiteral(" sera supprimé."));
}

// A page discarded while its question is open closes the question, and a dialog destroyed before
// answering still resumes its caller, with a refusal: nobody waits forever.
void TestDialogs::answerNoWhenTheAskerOrTheDialogGoes()
{
    QWidget window;
    window.show();
    auto *page = new QWidget(&window);
    // Becomes null by itself when the dialog is destroyed, so it can be tested after the dialog
    // may have gone.
    QPointer<QDialog> open;
    QTimer::singleShot(0, [&] {
        open = openDialog(QStringLiteral("confirmDialog"));
        delete page;
    });
    const auto confirmed = awaitTask(confirm(page, QStringLiteral("Arrêter ?"), QStringLiteral("Sûr ?"), QStringLiteral("Arrêter")));
    QVERIFY(confirmed.finished);
    QCOMPARE(*confirmed.value, false);
    // The dialog outlives the page at first: it is hidden at once and destroyed later from the
    // event loop, hence the retrying check. A dialog that was a child of the page would already be
    // gone here.
    QVERIFY(open);
    QVERIFY(!open->isVisible());
    QTRY_VERIFY(!open);

    // Here the dialog itself is destroyed with no button pressed, while the window that asked
    // stays alive.
    QTimer::singleShot(0, [&] { delete openDialog(QStringLiteral("askDialog")); });
    const auto asked = awaitTask(ask(&window, QStringLiteral("Nom"), QStringLiteral("Nom"), QStringLiteral("x")));
    QVERIFY(asked.finished);
    // The task must have delivered a result, and that result must be empty; the outer check comes
    // first because the next line reads through it.
    QVERIFY(asked.value);
    QVERIFY(!asked.value->has_value());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
