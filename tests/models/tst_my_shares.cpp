#include "models/grants.h"
#include "models/my_shares.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
QJsonValue parse(const QByteArray &json) { return QJsonDocument::fromJson(json).isArray()
        ? QJsonValue(QJsonDocument::fromJson(json).array()) : QJsonValue(QJsonDocument::fromJson(json).object()); }

// Léa and Hugo as friends, circle "Proches", group "Famille".
Audience audience()
{
    return *Audience::read(parse(R"({"friends":[{"id":"u-lea","display_name":"Léa Dubois"},
                                                 {"id":"u-hugo","display_name":"Hugo Bernard"}],"incoming":[]})"),
                           parse(R"([{"id":"c-proches","name":"Proches","members":[]}])"),
                           parse(R"({"groups":[{"id":"g-famille","name":"Famille"}],"invitations":[]})"));
}

Grant grant(const QString &kind, const QString &name, const QString &rights)
{
    return Grant::make({kind, name}, rights);
}

// Vacances (Léa read, circle Proches read_write), budget (group left, drop), Zèbre (nobody),
// Archives (a former friend, read).
QList<MyShare> sample()
{
    return {
        {"s1", "Vacances", "C:\\Users\\camille\\Photos\\Vacances",
         {grant("user", "u-lea", "read"), grant("circle", "c-proches", "read_write")}},
        {"s2", "budget", "/home/camille/budget", {grant("group", "g-old", "drop")}},
        {"s3", "Zèbre", "/srv/zebre", {}},
        {"s4", "Archives", "/srv/archives", {grant("user", "u-gone", "read")}},
    };
}

QStringList names(const QList<MyShare> &list)
{
    QStringList out;
    for (const MyShare &s : list)
        out << s.name;
    return out;
}
} // namespace

class TestMyShares : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recipients_data();
    void recipients();
    void audienceFailsWhole_data();
    void audienceFailsWhole();
    void audienceWithoutAList();
    void readsSharesSkippingBadElements();
    void unknownKeysSurviveAChangeOfRights();
    void search_data();
    void search();
    void filters_data();
    void filters();
    void choosingFilterEntries();
    void filterLabels_data();
    void filterLabels();
    void recipientEntriesSortedByLabel();
    void candidatesInOrder();
    void defaultNames_data();
    void defaultNames();
};

void TestMyShares::recipients_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::newRow("a friend") << "user" << "u-lea" << "Léa Dubois" << "user";
    QTest::newRow("a friend no longer a friend") << "user" << "u-gone" << "Ancien ami (n'a plus accès)" << "user";
    QTest::newRow("a circle") << "circle" << "c-proches" << "Cercle Proches" << "blend";
    QTest::newRow("a deleted circle") << "circle" << "c-gone" << "Cercle supprimé" << "blend";
    QTest::newRow("a group") << "group" << "g-famille" << "Groupe Famille" << "users-round";
    QTest::newRow("a group that was left") << "group" << "g-old" << "Groupe quitté" << "users-round";
    QTest::newRow("the old whole network") << "everyone" << "" << "Tout le réseau (ancien, sans effet)" << "globe-lock";
    QTest::newRow("an unexpected kind") << "robot" << "u-lea" << "?" << "user";
    QTest::newRow("a friend id under the circle kind") << "circle" << "u-lea" << "Cercle supprimé" << "blend";
}

void TestMyShares::recipients()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QCOMPARE(subjectLabel({kind, name}, audience()), label);
    QCOMPARE(subjectIcon(kind), icon);
}

void TestMyShares::audienceFailsWhole_data()
{
    QTest::addColumn<QByteArray>("friends");
    QTest::addColumn<QByteArray>("circles");
    QTest::addColumn<QByteArray>("groups");
    const QByteArray f = R"({"friends":[{"id":"u-lea","display_name":"Léa"}]})";
    const QByteArray c = R"([{"id":"c-1","name":"Proches"}])";
    const QByteArray g = R"({"groups":[{"id":"g-1","name":"Famille"}]})";
    QTest::newRow("a friend id that is a number") << QByteArray(R"({"friends":[{"id":7,"display_name":"Léa"}]})") << c << g;
    QTest::newRow("a friend without display name") << QByteArray(R"({"friends":[{"id":"u-lea"}]})") << c << g;
    QTest::newRow("a circle name that is null") << f << QByteArray(R"([{"id":"c-1","name":null}])") << g;
    QTest::newRow("circles that are not a list") << f << QByteArray(R"({"circles":[]})") << g;
    QTest::newRow("groups that are not a list") << f << c << QByteArray(R"({"groups":{"g-1":"Famille"}})");
    QTest::newRow("a group that is not an object") << f << c << QByteArray(R"({"groups":["g-1"]})");
}

void TestMyShares::audienceFailsWhole()
{
    QFETCH(QByteArray, friends);
    QFETCH(QByteArray, circles);
    QFETCH(QByteArray, groups);
    QVERIFY(!Audience::read(parse(friends), parse(circles), parse(groups)));
}

void TestMyShares::audienceWithoutAList()
{
    // A coordinator that leaves out an empty list: the others still name their recipients.
    const std::optional<Audience> a = Audience::read(parse(R"({"incoming":[]})"), parse("[]"),
                                                     parse(R"({"groups":[{"id":"g-1","name":"Famille"}]})"));
    QVERIFY(a);
    QVERIFY(a->friends.isEmpty());
    QCOMPARE(subjectLabel({QStringLiteral("group"), QStringLiteral("g-1")}, *a), QStringLiteral("Groupe Famille"));
    const std::optional<Audience> noGroups = Audience::read(parse(R"({"friends":[{"id":"u-lea","display_name":"Léa"}]})"),
                                                            parse("[]"), parse(R"({"invitations":[]})"));
    QVERIFY(noGroups);
    QCOMPARE(subjectLabel({QStringLiteral("user"), QStringLiteral("u-lea")}, *noGroups), QStringLiteral("Léa"));
}

void TestMyShares::readsSharesSkippingBadElements()
{
    const QByteArray body = R"([
      {"id":"s1","name":"Photos","path":"/p","grants":[{"subject":{"kind":"user","name":"u-lea"},"rights":"read"},
                                                       "garbage", 12,
                                                       {"subject":{"kind":"circle","name":"c-1"},"rights":"drop"}]},
      {"name":"sans id","path":"/x","grants":[]},
      {"id":42,"name":"id nombre","path":"/y","grants":[]},
      {"id":"s2","name":"grants objet","path":"/z","grants":{"subject":{}}},
      "pas un partage",
      {"id":"s3","name":"sans grants","path":"/w"},
      {"id":"s1","name":"Photos en double","path":"/p2","grants":[]}])";
    const auto read = readMySharesReply(body);
    QVERIFY(std::holds_alternative<QList<MyShare>>(read));
    const QList<MyShare> shares = std::get<QList<MyShare>>(read);
    QCOMPARE(names(shares), (QStringList{"Photos", "sans grants"}));
    QCOMPARE(shares[0].grants.size(), 2);
    QCOMPARE(shares[0].grants[1].subject(), (Subject{"circle", "c-1"}));
    QVERIFY(shares[1].grants.isEmpty());

    for (const QByteArray &notAList : {QByteArray(R"({"shares":[]})"), QByteArray("null"), QByteArray("<html>")})
        QVERIFY2(std::holds_alternative<QString>(readMySharesReply(notAList)), notAList.constData());
}

void TestMyShares::unknownKeysSurviveAChangeOfRights()
{
    const QJsonObject sent = parse(R"({"subject":{"kind":"user","name":"u-lea","since":"2024"},
                                       "rights":"read","expires":1767225600,"note":{"by":"u-camille"}})").toObject();
    Grant g(sent);
    Grant copy = g;
    copy.setRights(QStringLiteral("read_write"));
    QJsonObject expected = sent;
    expected.insert("rights", "read_write");
    QCOMPARE(grantsJson({copy}), QJsonArray{expected});
    QCOMPARE(g.json(), sent);   // the copy never reached the original
}

void TestMyShares::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("nothing typed") << "" << QStringList{"Archives", "budget", "Vacances", "Zèbre"};
    QTest::newRow("only spaces match everything") << "   " << QStringList{"Archives", "budget", "Vacances", "Zèbre"};
    QTest::newRow("a name in capitals with spaces around") << "  VACANCES " << QStringList{"Vacances"};
    QTest::newRow("a piece of a path") << "home/camille" << QStringList{"budget"};
    QTest::newRow("a circle's name") << "proches" << QStringList{"Vacances"};
    QTest::newRow("a circle's id finds nothing") << "c-proches" << QStringList{};
    QTest::newRow("a friend's display name") << "léa dub" << QStringList{"Vacances"};
    QTest::newRow("a friend's id finds nothing") << "u-lea" << QStringList{};
    QTest::newRow("the former-friend label") << "ancien ami" << QStringList{"Archives"};
    QTest::newRow("the left-group label") << "groupe quitté" << QStringList{"budget"};
}

void TestMyShares::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    const QList<MyShare> shares = sample();
    const Audience a = audience();
    QCOMPARE(names(shownMyShares(shares, {}, query, a)), found);
    const MyShareTexts texts = myShareTexts(shares, a);
    QCOMPARE(names(shownMyShares(shares, {}, query, a, &texts)), found);
}

void TestMyShares::filters_data()
{
    QTest::addColumn<QString>("subject");   // empty: none set
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("no filter") << "" << QStringList{} << QStringList{"Archives", "budget", "Vacances", "Zèbre"};
    QTest::newRow("without recipient") << "none" << QStringList{} << QStringList{"Zèbre"};
    QTest::newRow("without recipient and a rights filter") << "none" << QStringList{"read"} << QStringList{};
    QTest::newRow("a circle") << "circle:c-proches" << QStringList{} << QStringList{"Vacances"};
    QTest::newRow("a recipient no share has any more") << "user:u-hugo" << QStringList{} << QStringList{};
    QTest::newRow("read") << "" << QStringList{"read"} << QStringList{"Archives", "Vacances"};
    QTest::newRow("read or drop") << "" << QStringList{"read", "drop"} << QStringList{"Archives", "budget", "Vacances"};
    QTest::newRow("a friend and rights another grant has") << "user:u-lea" << QStringList{"read_write"} << QStringList{"Vacances"};
    QTest::newRow("a friend and rights no grant has") << "user:u-lea" << QStringList{"drop"} << QStringList{};
}

void TestMyShares::filters()
{
    QFETCH(QString, subject);
    QFETCH(QStringList, rights);
    QFETCH(QStringList, found);
    MySharesFilter f;
    if (!subject.isEmpty())
        f.subject = subject;
    f.rights = QSet<QString>(rights.begin(), rights.end());
    QCOMPARE(names(shownMyShares(sample(), f, {}, audience())), found);
}

void TestMyShares::choosingFilterEntries()
{
    MySharesFilter f;
    f.choose("user:u-lea");
    QCOMPARE(f.subject, std::optional<QString>("user:u-lea"));
    f.choose("circle:c-proches");   // one recipient at most: replaced
    QCOMPARE(f.subject, std::optional<QString>("circle:c-proches"));
    f.choose("none");               // "Sans destinataire" replaces a recipient
    QCOMPARE(f.subject, std::optional<QString>("none"));
    f.choose("none");               // the ticked entry again removes it
    QVERIFY(!f.subject);
    f.choose("r:read");
    f.choose("r:drop");
    QCOMPARE(f.rights, (QSet<QString>{"read", "drop"}));
    f.choose("r:read");
    QCOMPARE(f.rights, (QSet<QString>{"drop"}));
    f.choose("user:u-lea");
    QVERIFY(f.active());
    f.choose("clear");
    QVERIFY(!f.subject && f.rights.isEmpty() && !f.active());
}

void TestMyShares::filterLabels_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("label");
    QTest::newRow("nothing") << "" << QStringList{} << "Filtres";
    QTest::newRow("two rights") << "" << QStringList{"read", "drop"} << "Filtres (2)";
    QTest::newRow("without recipient") << "none" << QStringList{} << "Sans destinataire";
    QTest::newRow("a recipient, rights too") << "group:g-famille" << QStringList{"read"} << "Groupe Famille";
    QTest::newRow("a recipient that vanished") << "circle:c-gone" << QStringList{} << "Cercle supprimé";
}

void TestMyShares::filterLabels()
{
    QFETCH(QString, subject);
    QFETCH(QStringList, rights);
    QFETCH(QString, label);
    MySharesFilter f;
    if (!subject.isEmpty())
        f.subject = subject;
    f.rights = QSet<QString>(rights.begin(), rights.end());
    QCOMPARE(f.label(audience()), label);
}

void TestMyShares::recipientEntriesSortedByLabel()
{
    QList<MyShare> shares = sample();
    shares[2].grants = {grant("user", "u-lea", "drop"), grant("everyone", "", "read")};
    const QList<std::pair<QString, QString>> expected{
        {"user:u-gone", "Ancien ami (n'a plus accès)"},
        {"circle:c-proches", "Cercle Proches"},
        {"group:g-old", "Groupe quitté"},
        {"user:u-lea", "Léa Dubois"},
        {"everyone:", "Tout le réseau (ancien, sans effet)"},
    };
    QCOMPARE(recipientEntries(shares, audience()), expected);
    QCOMPARE(Subject::fromKey("user:id:with:colons"), (Subject{"user", "id:with:colons"}));
}

void TestMyShares::candidatesInOrder()
{
    const Audience a = audience();
    const QList<Subject> all{{"circle", "c-proches"}, {"group", "g-famille"}, {"user", "u-lea"}, {"user", "u-hugo"}};
    QCOMPARE(allSubjects(a), all);
    QCOMPARE(candidateSubjects(a, {grant("user", "u-lea", "drop"), grant("group", "g-old", "read")}),
             (QList<Subject>{{"circle", "c-proches"}, {"group", "g-famille"}, {"user", "u-hugo"}}));
    QVERIFY(candidateSubjects(Audience{}, {}).isEmpty());
}

void TestMyShares::defaultNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("a drive root") << "C:\\" << "C:";
    QTest::newRow("a Windows folder") << "D:\\Documents\\Été 2024" << "Été 2024";
    QTest::newRow("a trailing separator") << "/home/camille/Photos/" << "Photos";
    QTest::newRow("trailing separators of both kinds") << "C:\\Users\\camille\\Musique\\/" << "Musique";
    QTest::newRow("the root alone") << "/" << "Partage";
    QTest::newRow("separators only") << "\\\\//" << "Partage";
    QTest::newRow("nothing") << "" << "Partage";
}

void TestMyShares::defaultNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(defaultShareName(path), name);
}

QTEST_APPLESS_MAIN(TestMyShares)
#include "tst_my_shares.moc"
