#include "models/invite_link.h"

#include <QtTest>

using invite_link::Kind;
using invite_link::Link;
using invite_link::Problem;
Q_DECLARE_METATYPE(Problem)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Link)
Q_DECLARE_METATYPE(invite_link::Target)

class TestInviteLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void buildsWhatParseReads_data();
    void buildsWhatParseReads();
    void buildRefusesBadValues();
    void routes_data();
    void routes();
};

void TestInviteLink::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("coordinator");
    QTest::addColumn<QString>("code");
    const auto refused = [](const char *name, const QString &text, Problem problem) {
        QTest::newRow(name) << text << problem << Kind::network << QString() << QString();
    };
    const QString coord = QStringLiteral("https://coord.exemple.fr:7443");

    QTest::newRow("joining, address as built") << "fenu:rejoindre?coordinateur=https://coord.exemple.fr:7443&code=ABCD-EFGH-JKLM"
                                               << Problem::none << Kind::network << coord << "ABCD-EFGH-JKLM";
    QTest::newRow("joining, address percent-encoded")
        << "fenu:rejoindre?coordinateur=https%3A%2F%2Fcoord.exemple.fr%3a7443&code=ABCD-EFGH-JKLM" << Problem::none
        << Kind::network << coord << "ABCD-EFGH-JKLM";
    QTest::newRow("joining, fields the other way round")
        << "fenu:rejoindre?code=ABCD-EFGH-JKLM&coordinateur=coord.exemple.fr" << Problem::none << Kind::network
        << "coord.exemple.fr" << "ABCD-EFGH-JKLM";
    QTest::newRow("joining, an IPv6 address in brackets") << "fenu:rejoindre?coordinateur=%5Bfd00::1%5D:7443&code=ABCD"
                                                          << Problem::none << Kind::network << "[fd00::1]:7443" << "ABCD";
    QTest::newRow("friend") << "fenu:ami?code=FN-1234-5678-9012" << Problem::none << Kind::friendCode << QString()
                            << "FN-1234-5678-9012";
    QTest::newRow("group") << "fenu:groupe?code=GRP-7K2P" << Problem::none << Kind::group << QString() << "GRP-7K2P";
    QTest::newRow("scheme and kind in capitals") << "FENU:Ami?code=FN-1234" << Problem::none << Kind::friendCode
                                                  << QString() << "FN-1234";
    QTest::newRow("handed on as fenu://kind/?") << "fenu://groupe/?code=GRP-7K2P" << Problem::none << Kind::group
                                                << QString() << "GRP-7K2P";
    QTest::newRow("code letters percent-encoded") << "fenu:ami?code=%46N-1234" << Problem::none << Kind::friendCode
                                                  << QString() << "FN-1234";

    refused("another scheme", QStringLiteral("https://fenu.fr/ami?code=FN-1234"), Problem::notLink);
    refused("empty", QString(), Problem::notLink);
    refused("a 100 KB code", QStringLiteral("fenu:ami?code=") + QString(100 * 1024, QLatin1Char('A')), Problem::tooLong);
    refused("a 100 KB address", QStringLiteral("fenu:rejoindre?code=ABCD&coordinateur=") + QString(100 * 1024, QLatin1Char('a')),
            Problem::tooLong);
    refused("unknown kind", QStringLiteral("fenu:supprimer?code=ABCD"), Problem::unknownKind);
    refused("kind with an accent", QStringLiteral("fenu:réjoindre?coordinateur=coord.fr&code=ABCD"), Problem::unknownKind);
    refused("no kind", QStringLiteral("fenu:?code=ABCD"), Problem::unknownKind);
    refused("no fields", QStringLiteral("fenu:ami"), Problem::malformed);
    refused("joining without its address", QStringLiteral("fenu:rejoindre?code=ABCD-EFGH"), Problem::malformed);
    refused("joining without its code", QStringLiteral("fenu:rejoindre?coordinateur=coord.fr"), Problem::malformed);
    refused("code given twice", QStringLiteral("fenu:ami?code=FN-1234&code=FN-9999"), Problem::malformed);
    refused("address given twice",
            QStringLiteral("fenu:rejoindre?coordinateur=coord.fr&code=ABCD&coordinateur=evil.example"), Problem::malformed);
    refused("a field the kind does not have", QStringLiteral("fenu:ami?code=FN-1234&coordinateur=coord.fr"),
            Problem::malformed);
    refused("an unknown field", QStringLiteral("fenu:ami?code=FN-1234&envoyer=oui"), Problem::malformed);
    refused("a field key with an accent", QStringLiteral("fenu:rejoindre?coordinatéur=coord.fr&code=ABCD"), Problem::malformed);
    refused("a field without =", QStringLiteral("fenu:ami?code"), Problem::malformed);
    refused("a trailing &", QStringLiteral("fenu:ami?code=FN-1234&"), Problem::malformed);
    refused("a fragment", QStringLiteral("fenu:ami?code=FN-1234#x"), Problem::malformed);
    refused("a lone %", QStringLiteral("fenu:ami?code=FN-12%"), Problem::malformed);
    refused("% without hex digits", QStringLiteral("fenu:ami?code=FN-%ZZ12"), Problem::malformed);
    refused("bytes that are not UTF-8", QStringLiteral("fenu:ami?code=%C3%28BCD"), Problem::malformed);
    refused("code with an accent, encoded", QStringLiteral("fenu:ami?code=%C3%89COLE"), Problem::badCode);
    refused("code with an accent, as typed", QStringLiteral("fenu:groupe?code=ÉCOLE"), Problem::badCode);
    refused("code in small letters", QStringLiteral("fenu:ami?code=fn-1234"), Problem::badCode);
    refused("empty code", QStringLiteral("fenu:ami?code="), Problem::badCode);
    refused("code with a quote", QStringLiteral("fenu:ami?code=FN-1234%22%27"), Problem::badCode);
    refused("code with a line break", QStringLiteral("fenu:ami?code=FN-1234%0AFN-5678"), Problem::badCode);
    refused("code with a +", QStringLiteral("fenu:ami?code=FN+1234"), Problem::badCode);
    refused("code of 41 characters", QStringLiteral("fenu:groupe?code=") + QString(41, QLatin1Char('A')), Problem::badCode);
    refused("javascript: as the address", QStringLiteral("fenu:rejoindre?coordinateur=javascript:alert(1)&code=ABCD"),
            Problem::badAddress);
    refused("javascript: with an encoded line break",
            QStringLiteral("fenu:rejoindre?coordinateur=javascript://%0Aalert(1)&code=ABCD"), Problem::badAddress);
    refused("address with a user in it", QStringLiteral("fenu:rejoindre?coordinateur=https://moi%40coord.fr&code=ABCD"),
            Problem::badAddress);
    refused("address with a quote", QStringLiteral("fenu:rejoindre?coordinateur=coord.fr%22&code=ABCD"), Problem::badAddress);
    refused("another scheme as the address", QStringLiteral("fenu:rejoindre?coordinateur=file:///etc&code=ABCD"),
            Problem::badAddress);
    refused("empty address", QStringLiteral("fenu:rejoindre?coordinateur=&code=ABCD"), Problem::badAddress);
}

void TestInviteLink::parse()
{
    QFETCH(QString, text);
    QFETCH(Problem, problem);
    QFETCH(Kind, kind);
    QFETCH(QString, coordinator);
    QFETCH(QString, code);
    const invite_link::Parsed parsed = invite_link::parse(text);
    QCOMPARE(parsed.problem, problem);
    QCOMPARE(parsed.error, invite_link::problemText(problem));
    QCOMPARE(parsed.error.isEmpty(), problem == Problem::none);
    // Either a whole link or nothing: never some values of a refused one.
    QCOMPARE(parsed.link.has_value(), problem == Problem::none);
    if (parsed.link)
        QCOMPARE(*parsed.link, (Link{kind, coordinator, code}));
}

void TestInviteLink::buildsWhatParseReads_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("text");
    QTest::newRow("joining") << Link{Kind::network, "https://coord.exemple.fr:7443/fenu", "ABCD-EFGH-JKLM"}
                             << "fenu:rejoindre?coordinateur=https://coord.exemple.fr:7443/fenu&code=ABCD-EFGH-JKLM";
    QTest::newRow("joining an IPv6 address") << Link{Kind::network, "[fd00::1]:7443", "ABCD"}
                                             << "fenu:rejoindre?coordinateur=%5Bfd00::1%5D:7443&code=ABCD";
    QTest::newRow("friend") << Link{Kind::friendCode, {}, "FN-1234-5678-9012"} << "fenu:ami?code=FN-1234-5678-9012";
    QTest::newRow("group") << Link{Kind::group, {}, "GRP-7K2P"} << "fenu:groupe?code=GRP-7K2P";
}

void TestInviteLink::buildsWhatParseReads()
{
    QFETCH(Link, link);
    QFETCH(QString, text);
    QCOMPARE(invite_link::build(link), text);
    QCOMPARE(invite_link::buildError(link), QString());
    const invite_link::Parsed parsed = invite_link::parse(text);
    QVERIFY(parsed.link);
    QCOMPARE(*parsed.link, link);
}

void TestInviteLink::buildRefusesBadValues()
{
    // A code or an address from the coordinator that would not pass a reader never becomes a link.
    const Link badCode{Kind::friendCode, {}, "FN-1234\n"};
    QCOMPARE(invite_link::build(badCode), QString());
    QVERIFY(!invite_link::buildError(badCode).isEmpty());
    const Link badAddress{Kind::network, "coord.fr&code=EVIL", "ABCD"};
    QCOMPARE(invite_link::build(badAddress), QString());
    QVERIFY(!invite_link::buildError(badAddress).isEmpty());
    QVERIFY(invite_link::buildError(badAddress) != invite_link::buildError(badCode));
}

void TestInviteLink::routes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<invite_link::Target>("target");
    using invite_link::Target;
    QTest::newRow("joining, in no network") << Kind::network << false << Target::joining;
    QTest::newRow("joining, already enrolled: nothing changes") << Kind::network << true << Target::none;
    QTest::newRow("friend, enrolled") << Kind::friendCode << true << Target::friendField;
    QTest::newRow("friend, in no network") << Kind::friendCode << false << Target::none;
    QTest::newRow("group, enrolled") << Kind::group << true << Target::groupField;
    QTest::newRow("group, in no network") << Kind::group << false << Target::none;
}

void TestInviteLink::routes()
{
    QFETCH(Kind, kind);
    QFETCH(bool, enrolled);
    QFETCH(invite_link::Target, target);
    const invite_link::Route route = invite_link::route(kind, enrolled);
    QCOMPARE(route.target, target);
    // Every link gets its words, followed or not.
    QVERIFY(!route.message.isEmpty());
}

QTEST_APPLESS_MAIN(TestInviteLink)
#include "tst_invite_link.moc"
