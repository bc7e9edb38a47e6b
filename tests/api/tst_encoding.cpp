/*
 * Pins down how ids, share names and paths are percent-encoded in agent URLs. One test sends a
 * list request to a fake agent and compares the target it received, then expects the thumbnail URL
 * to differ only in its endpoint; the other calls encodePathSegment() directly.
 */
#include "api/agent.h"
#include "api/encoding.h"
#include "await_task.h"
#include "fake_agent.h"

#include <QtTest>

class TestEncoding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listRequestsEncodeShareAndPath_data();
    void listRequestsEncodeShareAndPath();
    void idsStayInTheirSegment_data();
    void idsStayInTheirSegment();
};

void TestEncoding::listRequestsEncodeShareAndPath_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target");

    QTest::newRow("plain ids and root") << "dev1" << "photos" << "" << "/api/remote/dev1/photos/list?path=";
    // The two parts follow different rules: a space is %20 in the share segment but "+" in the
    // query, and a literal plus is %2B in both. "É" is the UTF-8 bytes C3 89, hence %C3%89.
    QTest::newRow("space accent slash question plus")
        << "dev1" << "Été 2024/a?b+c" << "Vacances d'été/à voir?+&=#"
        << "/api/remote/dev1/%C3%89t%C3%A9%202024%2Fa%3Fb%2Bc/list?path=Vacances+d%27%C3%A9t%C3%A9%2F%C3%A0+voir%3F%2B%26%3D%23";
    QTest::newRow("marks kept in the share, encoded in the path")
        << "d" << "a-b_c.d!e~f*g'h(i)" << "a-b_c.d!e~f*g'h(i)"
        << "/api/remote/d/a-b_c.d!e~f*g'h(i)/list?path=a-b_c.d%21e~f%2Ag%27h%28i%29";
}

void TestEncoding::listRequestsEncodeShareAndPath()
{
    QFETCH(QString, device);
    QFETCH(QString, share);
    QFETCH(QString, path);
    QFETCH(QString, target);

    FakeAgent fake;
    fake.setHandler([](const FakeAgent::Request &) { return FakeAgent::json("[]"); });
    Agent client;
    client.setHome(fake.home());
    QVERIFY(awaitTask(client.list(device, share, path)).value);
    QCOMPARE(QString::fromUtf8(fake.requests().first().target), target);

    const QString thumb = client.thumbUrl(device, share, path);
    QCOMPARE(thumb, QStringLiteral("http://") + fake.address() + QString(target).replace(QStringLiteral("/list?"), QStringLiteral("/thumb?")));
}

void TestEncoding::idsStayInTheirSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("segment");
    QTest::newRow("plain id unchanged") << "a1b2-C3_d.e" << "a1b2-C3_d.e";
    QTest::newRow("slash") << "../../api/shutdown" << "..%2F..%2Fapi%2Fshutdown";
    // A segment made only of one or two dots would be resolved away by URL normalisation, so its
    // dots are encoded. In the slash row they can stay, because %2F already keeps the id in one
    // segment.
    QTest::newRow("dot dot") << ".." << "%2E%2E";
    QTest::newRow("single dot") << "." << "%2E";
    QTest::newRow("query and fragment") << "x?y#z" << "x%3Fy%23z";
    QTest::newRow("space and accent") << "é t" << "%C3%A9%20t";
}

void TestEncoding::idsStayInTheirSegment()
{
    QFETCH(QString, id);
    QFETCH(QString, segment);
    QCOMPARE(encodePathSegment(id), segment);
}

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
