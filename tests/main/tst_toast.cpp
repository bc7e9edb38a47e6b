#include "main/toast.h"
#include "theme/components/announcer.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QtTest>

class TestToast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacesThePreviousMessage();
    void screenReadersHearEachMessage();
    void errorTextsShowAsTyped();
};

void TestToast::replacesThePreviousMessage()
{
    QWidget window;
    window.resize(1000, 700);
    auto *inner = new QWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    toast(inner, QStringLiteral("2 téléchargements lancés"));
    toast(inner, QStringLiteral("Dossier créé"));
    QCOMPARE(currentToast(inner), QStringLiteral("Dossier créé"));

    const QList<QFrame *> bars = window.findChildren<QFrame *>(QStringLiteral("fenuToast"));
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->width(), 520);
    QCOMPARE(bars.first()->x(), (window.width() - 520) / 2);
    QVERIFY(bars.first()->geometry().bottom() < window.height());

    // A narrow window keeps the bar inside it.
    window.resize(400, 300);
    QTRY_VERIFY(bars.first()->width() < 400);
}

namespace {
// Counts the times a widget is shown: each one is an "object shown" event screen readers hear.
class ShowCounter : public QObject
{
public:
    int shown = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};
} // namespace

// The bar is an alert named with its message; a message replacing another appears anew, so
// screen readers announce it too.
void TestToast::screenReadersHearEachMessage()
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    toast(&window, QStringLiteral("Dossier créé"));
    auto *bar = window.findChild<QFrame *>(QStringLiteral("fenuToast"));
    QVERIFY(bar);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("Dossier créé"));

    ShowCounter counter;
    bar->installEventFilter(&counter);
    toast(&window, QStringLiteral("Téléchargement lancé vers /tmp"));
    QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("Téléchargement lancé vers /tmp"));
    QCOMPARE(counter.shown, 1);
    QVERIFY(bar->isVisible());
    // Orca does not speak an alert that appears inside a window: the window's notification says it.
    QCOMPARE(lastAnnouncement(&window), QStringLiteral("Téléchargement lancé vers /tmp"));
}

// Error texts come from the agent and the coordinator: markup in them is shown, never read.
void TestToast::errorTextsShowAsTyped()
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const QString text = QStringLiteral("<img src=\"file:///dev/zero\">Refusé");
    toast(&window, text);
    auto *bar = window.findChild<QFrame *>(QStringLiteral("fenuToast"));
    QVERIFY(bar);
    auto *label = bar->findChild<QLabel *>();
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
