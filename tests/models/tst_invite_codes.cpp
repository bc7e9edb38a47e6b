#include "models/invite_codes.h"
#include "theme/format.h"

#include <QJsonDocument>
#include <QtTest>

class TestInviteCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void limitsLine_data();
    void limitsLine();
    void answer_data();
    void answer();
};

void TestInviteCodes::limitsLine_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("line");
    const qint64 when = 1798884000;
    const QString until = QStringLiteral("jusqu'au ") + humanDate(when);
    QTest::newRow("no expiry, no limit, no uses") << QByteArray(R"({"code":"A","expires_at":null,"max_uses":null})")
                                                  << "sans limite de durée · 0 utilisation";
    QTest::newRow("uses missing count as 0") << QByteArray(R"({"expires_at":null,"max_uses":null,"uses":null})")
                                             << "sans limite de durée · 0 utilisation";
    QTest::newRow("one use without limit") << QByteArray(R"({"expires_at":null,"max_uses":null,"uses":1})")
                                           << "sans limite de durée · 1 utilisation";
    QTest::newRow("two uses without limit") << QByteArray(R"({"expires_at":null,"max_uses":null,"uses":2})")
                                            << "sans limite de durée · 2 utilisations";
    QTest::newRow("3 of 5, with an end") << QByteArray(R"({"expires_at":1798884000,"max_uses":5,"uses":3})")
                                         << until + QStringLiteral(" · 3 / 5 utilisations");
    QTest::newRow("1 of 1 stays singular") << QByteArray(R"({"expires_at":null,"max_uses":1,"uses":1})")
                                           << "sans limite de durée · 1 / 1 utilisation";
    QTest::newRow("0 of 2 is plural by the limit") << QByteArray(R"({"expires_at":null,"max_uses":2})")
                                                   << "sans limite de durée · 0 / 2 utilisations";
    QTest::newRow("wrong types read as none") << QByteArray(R"({"expires_at":"demain","max_uses":"5","uses":-4})")
                                              << "sans limite de durée · 0 utilisation";
    QTest::newRow("counts beyond any integer clamp")
        << QByteArray(R"({"expires_at":null,"max_uses":1e300,"uses":1e300})")
        << "sans limite de durée · 9200000000000000000 / 9200000000000000000 utilisations";
}

void TestInviteCodes::limitsLine()
{
    QFETCH(QByteArray, code);
    QFETCH(QString, line);
    QCOMPARE(codeLimits(QJsonDocument::fromJson(code).object()), line);
}

void TestInviteCodes::answer_data()
{
    QTest::addColumn<int>("validity");
    QTest::addColumn<int>("uses");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("withRoles");
    QTest::addColumn<QByteArray>("body");
    const CodeChoices opening;
    QTest::newRow("untouched: 7 days, 1 person")
        << opening.validity << opening.uses << opening.role << opening.note << false
        << QByteArray(R"({"expires_in":604800,"max_uses":1})");
    QTest::newRow("untouched with roles: member, no note")
        << opening.validity << opening.uses << opening.role << opening.note << true
        << QByteArray(R"({"expires_in":604800,"max_uses":1,"role":"member"})");
    QTest::newRow("a note of spaces is not sent") << 0 << 1 << "moderator" << "   " << true
                                                  << QByteArray(R"({"expires_in":3600,"max_uses":5,"role":"moderator"})");
    QTest::newRow("the note trimmed; unlimited as null") << 4 << 4 << "member" << "  Pour Paul " << true
        << QByteArray(R"({"expires_in":null,"max_uses":null,"role":"member","note":"Pour Paul"})");
    QTest::newRow("no role chosen keeps member") << 3 << 3 << "" << "" << true
                                                 << QByteArray(R"({"expires_in":2592000,"max_uses":25,"role":"member"})");
    QTest::newRow("without roles, role and note are never sent") << 1 << 2 << "moderator" << "x" << false
                                                                 << QByteArray(R"({"expires_in":86400,"max_uses":10})");
}

void TestInviteCodes::answer()
{
    QFETCH(int, validity);
    QFETCH(int, uses);
    QFETCH(QString, role);
    QFETCH(QString, note);
    QFETCH(bool, withRoles);
    QFETCH(QByteArray, body);
    const CodeChoices choices{validity, uses, role, note};
    QCOMPARE(codeAnswer(choices, withRoles), QJsonDocument::fromJson(body).object());
}

QTEST_GUILESS_MAIN(TestInviteCodes)
#include "tst_invite_codes.moc"
