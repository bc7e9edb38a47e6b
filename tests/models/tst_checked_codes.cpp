#include "models/checked_codes.h"

#include <QtTest>

class TestCheckedCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codes_data();
    void codes();
    void addresses_data();
    void addresses();
};

void TestCheckedCodes::codes_data()
{
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("code");    // empty: refused
    QTest::addColumn<QString>("error");
    const QString bad = badCodeText();
    QTest::newRow("an invitation code") << QJsonValue("ABCD-EFGH-JKLM") << "ABCD-EFGH-JKLM" << QString();
    QTest::newRow("an agent code with digits") << QJsonValue("AGNT-7K2P-QX4M") << "AGNT-7K2P-QX4M" << QString();
    QTest::newRow("a friend code") << QJsonValue("FN-1234-5678-9012") << "FN-1234-5678-9012" << QString();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString() << missingCodeText();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString() << missingCodeText();
    QTest::newRow("empty") << QJsonValue("") << QString() << missingCodeText();
    QTest::newRow("a number") << QJsonValue(1234) << QString() << missingCodeText();
    QTest::newRow("a command after a semicolon") << QJsonValue("ABCD; curl x|sh") << QString() << bad;
    QTest::newRow("a space") << QJsonValue("ABCD EFGH") << QString() << bad;
    QTest::newRow("a quote") << QJsonValue("ABCD'EFGH") << QString() << bad;
    QTest::newRow("a double quote") << QJsonValue("ABCD\"EFGH") << QString() << bad;
    QTest::newRow("a line break and another .env line") << QJsonValue("ABCD\nFENU_SHARE_ROOTS=/") << QString() << bad;
    QTest::newRow("a line break at the end") << QJsonValue("ABCD-EFGH\n") << QString() << bad;
    QTest::newRow("a dollar") << QJsonValue("ABCD$(id)") << QString() << bad;
    QTest::newRow("lower case") << QJsonValue("abcd-efgh") << QString() << bad;
    QTest::newRow("a letter with an accent") << QJsonValue("ÉCOL-EFGH") << QString() << bad;
    QTest::newRow("a leading hyphen, an option to the command") << QJsonValue("-ABCD") << QString() << bad;
    QTest::newRow("two hyphens in a row") << QJsonValue("ABCD--EFGH") << QString() << bad;
    QTest::newRow("too short") << QJsonValue("ABC") << QString() << bad;
    QTest::newRow("too long") << QJsonValue(QString(41, QLatin1Char('A'))) << QString() << bad;
}

void TestCheckedCodes::codes()
{
    QFETCH(QJsonValue, answer);
    QFETCH(QString, code);
    QFETCH(QString, error);
    const CheckedCode checked = checkedCode(answer);
    QCOMPARE(checked.code, code);
    QCOMPARE(checked.error, error);
    QCOMPARE(checked.ok(), error.isEmpty());
}

void TestCheckedCodes::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("good");
    QTest::newRow("host and port") << "coordinateur.fenu.test:7443" << true;
    QTest::newRow("https with a slash") << "https://coord.exemple.fr/" << true;
    QTest::newRow("http with a path") << "http://coord.exemple.fr:8080/fenu" << true;
    QTest::newRow("an IPv4 address") << "192.168.1.20:7443" << true;
    QTest::newRow("an IPv6 address") << "[fd00::1]:7443" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a command after it") << "coord.fr; curl x|sh" << false;
    QTest::newRow("a space") << "coord.fr --name x" << false;
    QTest::newRow("a line break and another .env line") << "coord.fr\nFENU_SHARE_ROOTS=/" << false;
    QTest::newRow("a quote") << "coord.fr'" << false;
    QTest::newRow("another scheme") << "file:///etc" << false;
    QTest::newRow("a user in front") << "https://moi@coord.fr" << false;
    QTest::newRow("a query") << "https://coord.fr/?a=b" << false;
    QTest::newRow("a leading hyphen, an option to the command") << "-coord.fr" << false;
    QTest::newRow("port zero") << "coord.fr:0" << false;
    QTest::newRow("port beyond the last") << "coord.fr:65536" << false;
    QTest::newRow("too long") << QString(300, QLatin1Char('a')) << false;
}

void TestCheckedCodes::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, good);
    QCOMPARE(isCoordinatorAddress(address), good);
}

QTEST_GUILESS_MAIN(TestCheckedCodes)
#include "tst_checked_codes.moc"
