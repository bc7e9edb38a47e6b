#include "models/join_form.h"

#include <QJsonDocument>
#include <QtTest>

// What the joining screen sends and the device line it shows.
class TestJoinForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void body_data();
    void body();
    void deviceLine_data();
    void deviceLine();
    void destination_data();
    void destination();
    void elideHost_data();
    void elideHost();
};

void TestJoinForm::body_data()
{
    QTest::addColumn<QString>("coordinator");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("all four filled are sent trimmed")
        << " https://coord.exemple.fr/ " << "\tABCD-EFGH-JKLM\n" << "  Léa " << " PC du salon "
        << QByteArray(R"({"coordinator":"https://coord.exemple.fr/","code":"ABCD-EFGH-JKLM",)"
                      R"("display_name":"Léa","device_name":"PC du salon"})");
    QTest::newRow("names left empty are null")
        << "https://c.fr" << "DEMO-FENU-JOIN" << "" << ""
        << QByteArray(R"({"coordinator":"https://c.fr","code":"DEMO-FENU-JOIN","display_name":null,"device_name":null})");
    QTest::newRow("names of spaces only are null")
        << "https://c.fr" << "abcd-efgh-jklm" << "   " << " \t "
        << QByteArray(R"({"coordinator":"https://c.fr","code":"abcd-efgh-jklm","display_name":null,"device_name":null})");
    QTest::newRow("empty address and code still go, as empty texts")
        << "  " << "" << "Léa" << ""
        << QByteArray(R"({"coordinator":"","code":"","display_name":"Léa","device_name":null})");
    QTest::newRow("inner spaces stay") << "a b" << "AB CD" << "Léa  Martin" << "PC  2"
        << QByteArray(R"({"coordinator":"a b","code":"AB CD","display_name":"Léa  Martin","device_name":"PC  2"})");
}

void TestJoinForm::body()
{
    QFETCH(QString, coordinator);
    QFETCH(QString, code);
    QFETCH(QString, displayName);
    QFETCH(QString, deviceName);
    QFETCH(QByteArray, expected);

    const QJsonObject sent = join::body({coordinator, code, displayName, deviceName});
    QCOMPARE(sent, QJsonDocument::fromJson(expected).object());
    // Exactly the four keys, null included (an absent key is not the same request).
    QCOMPARE(sent.keys().size(), 4);
}

void TestJoinForm::deviceLine_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("line");

    QTest::newRow("3 characters are completed with 9 spaces")
        << QByteArray(R"({"device_id":"abc"})") << QStringLiteral("Appareil abc         …");
    QTest::newRow("12 characters are shown whole")
        << QByteArray(R"({"device_id":"d-0123456789"})") << QStringLiteral("Appareil d-0123456789…");
    QTest::newRow("20 characters are cut after 12")
        << QByteArray(R"({"device_id":"d-0123456789abcdefgh"})") << QStringLiteral("Appareil d-0123456789…");
    QTest::newRow("absent id counts as empty")
        << QByteArray(R"({"enrolled":false})") << QStringLiteral("Appareil             …");
    QTest::newRow("id of another kind counts as empty")
        << QByteArray(R"({"device_id":42})") << QStringLiteral("Appareil             …");
}

void TestJoinForm::deviceLine()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, line);
    QCOMPARE(join::deviceLine(QJsonDocument::fromJson(status).object()), line);
}

void TestJoinForm::destination_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("warnings");  // their first words after "Attention : "
    QTest::newRow("https with the coordinator's port") << "https://coordinateur.exemple.fr:7443" << "coordinateur.exemple.fr"
                                                       << QStringList();
    QTest::newRow("no scheme, a path") << " coord.exemple.fr/fenu " << "coord.exemple.fr" << QStringList();
    QTest::newRow("http") << "http://coord.exemple.fr" << "coord.exemple.fr" << QStringList{"adresse en http://"};
    QTest::newRow("IPv4 over http on an odd port") << "http://192.168.1.20:8081" << "192.168.1.20"
                                                   << QStringList{"adresse en http://", "une adresse IP", "port inhabituel (8081)"};
    QTest::newRow("IPv6") << "https://[2001:db8::1]" << "2001:db8::1" << QStringList{"une adresse IP"};
    QTest::newRow("letters that only look alike show in ASCII") << QString::fromUtf8("https://fеnu.fr")
                                                                << "xn--fnu-rdd.fr" << QStringList();
    QTest::newRow("nothing typed") << "" << "" << QStringList();
    QTest::newRow("no host") << "https://" << "" << QStringList();
}

void TestJoinForm::destination()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(QStringList, warnings);
    const join::Destination where = join::destination(address);
    QCOMPARE(where.host, host);
    QCOMPARE(where.warnings.size(), warnings.size());
    for (qsizetype i = 0; i < warnings.size(); ++i)
        QVERIFY2(where.warnings.at(i).startsWith(QStringLiteral("Attention : ") + warnings.at(i)),
                 qPrintable(where.warnings.at(i)));
}

void TestJoinForm::elideHost_data()
{
    // One unit of room per character.
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shown");
    const QString lure = QStringLiteral("famille-dupont.fr.verification-compte.example.net");
    QTest::newRow("fits") << lure << 60 << lure;
    QTest::newRow("cut in the middle, the domain whole") << lure << 30 << QStringLiteral("famille-…on-compte.example.net");
    QTest::newRow("no room: the last two labels still whole") << lure << 5 << QStringLiteral("….example.net");
    QTest::newRow("two labels are never cut") << QStringLiteral("tres-long-nom-de-domaine.fr") << 10
                                              << QStringLiteral("tres-long-nom-de-domaine.fr");
}

void TestJoinForm::elideHost()
{
    QFETCH(QString, host);
    QFETCH(int, room);
    QFETCH(QString, shown);
    QCOMPARE(join::elideHost(host, room, [](const QString &text) { return int(text.size()); }), shown);
}

QTEST_APPLESS_MAIN(TestJoinForm)
#include "tst_join_form.moc"
