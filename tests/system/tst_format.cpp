#include "theme/format.h"

#include <QtTest>

class TestFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setUnixClock(nullptr); }
    void humanSize_data();
    void humanSize();
    void humanDate_data();
    void humanDate();
    void ago_data();
    void ago();
};

void TestFormat::humanSize_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0 o";
    QTest::newRow("just below a kilo") << 1023.0 << "1023 o";
    QTest::newRow("real below a kilo is truncated") << 1023.7 << "1023 o";
    QTest::newRow("one kilo") << 1024.0 << "1,0 Ko";
    QTest::newRow("a kilo and a half") << 1536.0 << "1,5 Ko";
    QTest::newRow("rounding stays in the unit") << 1048535.0 << "1024,0 Ko";
    QTest::newRow("one mega") << 1048576.0 << "1,0 Mo";
    QTest::newRow("exact half goes up") << 1024.0 * 1.25 * 1024 << "1,3 Mo";
    QTest::newRow("no unit above tera") << 5.0 * 1024 * 1024 * 1024 * 1024 * 1024 << "5120,0 To";
    QTest::newRow("negative count") << -5.0 << "-5 o";
}

void TestFormat::humanSize()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(::humanSize(bytes), text);
}

void TestFormat::humanDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("one hour ahead of UTC") << QByteArray("Europe/Paris") << qint64(1700000000) << "14/11/2023 23:13";
    QTest::newRow("epoch one hour ahead") << QByteArray("Europe/Paris") << qint64(0) << "01/01/1970 01:00";
    QTest::newRow("epoch behind UTC") << QByteArray("America/New_York") << qint64(0) << "31/12/1969 19:00";
}

void TestFormat::humanDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    const QTimeZone timeZone(zone);
    QVERIFY2(timeZone.isValid(), zone.constData());
    QCOMPARE(::humanDate(seconds, timeZone), text);
    QCOMPARE(::humanDate(std::nullopt, timeZone), QString());
    QCOMPARE(::humanDate(std::nullopt), QString());
    // The local zone is the system's, whatever it is.
    QCOMPARE(::humanDate(seconds), ::humanDate(seconds, QTimeZone::systemTimeZone()));
}

void TestFormat::ago_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("text");
    QTest::newRow("89 s") << qint64(89) << "vu à l'instant";
    QTest::newRow("clock ahead") << qint64(-30) << "vu à l'instant";
    QTest::newRow("90 s") << qint64(90) << "vu il y a 1 min";
    QTest::newRow("3599 s") << qint64(3599) << "vu il y a 59 min";
    QTest::newRow("3600 s") << qint64(3600) << "vu il y a 1 h";
    QTest::newRow("86399 s") << qint64(86399) << "vu il y a 23 h";
    QTest::newRow("86400 s") << qint64(86400) << "vu il y a 1 j";
    QTest::newRow("ten days") << qint64(864000) << "vu il y a 10 j";
}

void TestFormat::ago()
{
    QFETCH(qint64, elapsed);
    QFETCH(QString, text);
    setUnixClock([] { return qint64(1'000'000'000); });
    QCOMPARE(::ago(1'000'000'000 - elapsed), text);
    QCOMPARE(::ago(std::nullopt), QStringLiteral("jamais vu"));
}

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
