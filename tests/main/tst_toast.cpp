#include "main/toast.h"

#include <QFrame>
#include <QLabel>
#include <QtTest>

class TestToast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacesThePreviousMessage();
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

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
