// Outside words on one line: what each kind of control character becomes.
#include "models/one_line.h"

#include <QtTest>

class TestOneLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shown_data();
    void shown();
};

void TestOneLine::shown_data()
{
    QTest::addColumn<QString>("outside");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain words stay") << QStringLiteral("Photos d'été 😀") << QStringLiteral("Photos d'été 😀");
    QTest::newRow("right-to-left override dropped: the extension shows")
        << QStringLiteral("facture\u202Efdp.exe") << QStringLiteral("facturefdp.exe");
    QTest::newRow("embeddings and pop dropped") << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd")
                                                << QStringLiteral("abcd");
    QTest::newRow("isolates U+2066 to U+2069 dropped") << QStringLiteral("\u2066x\u2067y\u2068z\u2069.txt")
                                                       << QStringLiteral("xyz.txt");
    QTest::newRow("marks U+200E, U+200F and the Arabic mark dropped")
        << QStringLiteral("\u200Eab\u200Fc\u061C") << QStringLiteral("abc");
    QTest::newRow("right-to-left letters stay") << QStringLiteral("שלום.pdf") << QStringLiteral("שלום.pdf");
    QTest::newRow("NUL shows as a replacement") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                                << QStringLiteral("a\uFFFDb");
    QTest::newRow("escape and delete too") << QStringLiteral("\x1b[31mrouge\x7f") << QStringLiteral("\uFFFD[31mrouge\uFFFD");
    QTest::newRow("C1 control") << QStringLiteral("a\u009bb") << QStringLiteral("a\uFFFDb");
    QTest::newRow("a tab is a space") << QStringLiteral("Nom\tPrénom") << QStringLiteral("Nom Prénom");
    QTest::newRow("line breaks of every kind, one space a run")
        << QStringLiteral("a\r\nb\nc\u2028d\u2029e\u0085f\v\fg") << QStringLiteral("a b c d e f g");
    QTest::newRow("a break at either end") << QStringLiteral("\nnom\n") << QStringLiteral(" nom ");
    QTest::newRow("zero-width joiner of an emoji stays") << QStringLiteral("👩\u200D💻") << QStringLiteral("👩\u200D💻");
    QTest::newRow("empty") << QString() << QString();
}

void TestOneLine::shown()
{
    QFETCH(QString, outside);
    QFETCH(QString, shown);
    QCOMPARE(oneLine(outside), shown);
    QCOMPARE(oneLine(shown), shown);  // nothing left to change
}

QTEST_GUILESS_MAIN(TestOneLine)
#include "tst_one_line.moc"
