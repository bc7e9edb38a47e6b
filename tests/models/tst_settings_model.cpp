/*
 * Feeds small JSON replies to the settings model's readers and compares what they return, down to
 * the exact French texts, with literal values. The table-driven tests come in pairs: a function
 * ending in _data declares columns and rows, then Qt Test runs its partner once per row, where
 * QFETCH reads the columns by name. Replies pass through parse() first, so the model functions
 * only see a QJsonObject. The time zone of the whole process is pinned before the first test,
 * because the expected notice lines hold a local date and time.
 */
#include "models/settings.h"

#include <QJsonDocument>
#include <QtTest>

#include <ctime>

using namespace settings;

namespace {
// Malformed text gives a null document, whose object() is empty, and so does a top-level array. A
// typo in a row's JSON therefore does not fail here; it shows up later as a reply without keys.
QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

// What the settings screen reads from "/api/me" and the status, and every text it derives.
class TestSettingsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test recognises this slot by its name and runs it once, before the other tests.
    void initTestCase()
    {
        // The order matters: tzset() reads the variable, so it must be set first. In a zone one
        // hour ahead of UTC, the first notice below would print 23:13 instead of 22:13.
        qputenv("TZ", "UTC");
        tzset();
    }
    void readMe_data();
    void readMe();
    void onlyTheFirstEightNotices();
    void deviceLine_data();
    void deviceLine();
    void statusTexts_data();
    void statusTexts();
    void modeTexts_data();
    void modeTexts();
    void platformTexts_data();
    void platformTexts();
    void hostPlatformFollowsTheBuild();
};

void TestSettingsModel::readMe_data()
{
    // Each row must stream its values in the order of these columns, and the types must match
    // those given to QFETCH. A bare string literal in a row is stored as a QString, which is why
    // the JSON texts are wrapped in QByteArray.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<Device>>("devices");
    QTest::addColumn<QStringList>("noticeLines");

    // Device is filled as id, name, agent, online, so the two flags are easy to swap: d-2 is
    // online without being an agent, d-1 the reverse. The time 1700000000 is 22:13:20 in UTC, and
    // the line drops the seconds.
    QTest::newRow("devices in the reply's order, notices with their date")
        << QByteArray(R"({"devices":[{"id":"d-2","name":"Portable","agent":false,"online":true},
                                     {"id":"d-1","name":"NAS","agent":true,"online":false}],
                         "notices":[{"at":1700000000,"text":"Nouvel appareil : Portable"}]})")
        << QList<Device>{{"d-2", "Portable", false, true}, {"d-1", "NAS", true, false}}
        << QStringList{"14/11/2023 22:13 — Nouvel appareil : Portable"};
    // The one object left also lacks both flags, which read as false. A time of 0 is a real date,
    // the epoch, and must be printed; it is not a marker for a missing time.
    QTest::newRow("elements that are not objects are skipped")
        << QByteArray(R"({"devices":[42,"d-1",null,{"id":"d-3","name":"PC"}],"notices":["x",{"at":0,"text":"t"}]})")
        << QList<Device>{{"d-3", "PC", false, false}} << QStringList{"01/01/1970 00:00 — t"};
    // Values are not converted: 7 does not become the id "7", and neither "yes" nor 1 counts as
    // true. The entries still stay in their lists because they are objects, and the notice line
    // keeps its separator with nothing on either side.
    QTest::newRow("keys of another kind read as empty and false")
        << QByteArray(R"({"devices":[{"id":7,"name":null,"agent":"yes","online":1}],"notices":[{"at":"hier","text":3}]})")
        << QList<Device>{{"", "", false, false}} << QStringList{" — "};
    // Here both keys exist but hold an object and a string, whereas the next row leaves them out.
    // Either way the lists must come back empty.
    QTest::newRow("a reply without lists has no devices and no activity")
        << QByteArray(R"({"devices":{},"notices":"none"})") << QList<Device>{} << QStringList{};
    QTest::newRow("an empty reply too") << QByteArray("{}") << QList<Device>{} << QStringList{};
}

void TestSettingsModel::readMe()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<Device>, devices);
    QFETCH(QStringList, noticeLines);
    // The namespace is required: inside this class the plain name finds the test method, which
    // takes no argument.
    const Me me = settings::readMe(parse(reply));
    QCOMPARE(me.devices, devices);
    QStringList lines;
    // Notices are compared through their printed line, so one column covers both the reading of
    // the time and text and their formatting.
    for (const Notice &notice : me.notices)
        lines.append(noticeLine(notice));
    QCOMPARE(lines, noticeLines);
}

void TestSettingsModel::onlyTheFirstEightNotices()
{
    QJsonArray notices;
    // The numbers tell which end is cut: keeping the last eight of twelve would make "avis 5" the
    // first one. The times are one minute apart so that the printed line can be checked too.
    for (int i = 1; i <= 12; ++i)
        notices.append(QJsonObject{{"at", 1700000000 + i * 60}, {"text", QStringLiteral("avis %1").arg(i)}});
    const Me me = settings::readMe(QJsonObject{{"notices", notices}});
    QCOMPARE(me.notices.size(), 8);
    QCOMPARE(me.notices.first().text, QStringLiteral("avis 1"));
    QCOMPARE(me.notices.last().text, QStringLiteral("avis 8"));
    // Eight minutes after 22:13:20 is 22:21:20, printed without its seconds.
    QCOMPARE(noticeLine(me.notices.last()), QStringLiteral("14/11/2023 22:21 — avis 8"));
}

void TestSettingsModel::deviceLine_data()
{
    // Only the status and the device's id vary between rows; the name is fixed in deviceLine(), so
    // the label can change only by the mark.
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("thisOne");

    QTest::newRow("this device carries the mark after two spaces")
        << QByteArray(R"({"device_id":"d-1"})") << "d-1" << "PC du salon  (celui-ci)" << true;
    QTest::newRow("another device shows its name alone")
        << QByteArray(R"({"device_id":"d-1"})") << "d-2" << "PC du salon" << false;
    QTest::newRow("ids compare exactly, case included")
        << QByteArray(R"({"device_id":"D-1"})") << "d-1" << "PC du salon" << false;
    // Comparing the two ids alone is not enough: when neither side has one, they would be equal
    // and the mark would appear on the wrong device.
    QTest::newRow("a status without id marks no device, not even one without id")
        << QByteArray(R"({})") << "" << "PC du salon" << false;
}

void TestSettingsModel::deviceLine()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, id);
    QFETCH(QString, label);
    QFETCH(bool, thisOne);
    const Device device{id, QStringLiteral("PC du salon"), false, true};
    // The label and the predicate are checked on the same input, so the mark and isThisDevice()
    // cannot drift apart unnoticed.
    QCOMPARE(deviceLabel(device, parse(status)), label);
    QCOMPARE(isThisDevice(device, parse(status)), thisOne);
}

void TestSettingsModel::statusTexts_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<PillText>("network");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("relay");
    QTest::addColumn<bool>("withRelay");
    QTest::addColumn<QString>("version");

    // The rows share these two values, and a pill is compared whole: its text, its tone and its
    // third string must all match.
    const PillText reachable{"Connecté", Tone::ok, "dot"};
    const PillText unreachable{"Injoignable", Tone::danger, "dot"};
    // Nothing in this status says that the network is reachable; the missing coordinator_error
    // alone leads to "Connecté".
    QTest::newRow("reachable, with a relay")
        << QByteArray(R"({"relay":"relais.exemple.fr:3478","version":"0.4.1"})") << reachable << QString()
        << "relais.exemple.fr:3478" << true << "Fenu 0.4.1";
    QTest::newRow("unreachable, without relay")
        << QByteArray(R"({"coordinator_error":"Délai dépassé","version":"0.1.0-dev"})") << unreachable
        << "Délai dépassé" << "Aucun : connexions directes seulement" << false << "Fenu 0.1.0-dev";
    // The version is missing here as well, and its line keeps the product name and the trailing
    // space.
    QTest::newRow("a null error and an empty relay count as absent")
        << QByteArray(R"({"coordinator_error":null,"relay":""})") << reachable << QString()
        << "Aucun : connexions directes seulement" << false << "Fenu ";
}

void TestSettingsModel::statusTexts()
{
    QFETCH(QByteArray, status);
    QFETCH(PillText, network);
    QFETCH(QString, error);
    QFETCH(QString, relay);
    QFETCH(bool, withRelay);
    QFETCH(QString, version);
    const QJsonObject s = parse(status);
    QCOMPARE(networkPill(s), network);
    // The function returns an optional. Its absent case is turned into the null QString that the
    // reachable rows carry.
    QCOMPARE(coordinatorError(s).value_or(QString()), error);
    QCOMPARE(relayValue(s), relay);
    // The hint depends on whether there is a relay, not on its address, so the rows carry a flag
    // and the two long texts stand here.
    QCOMPARE(relayHint(s), withRelay
                               ? QStringLiteral("Quand deux appareils ne peuvent pas se joindre directement, les données "
                                                "passent par ce relais du réseau, toujours chiffrées. Aucun relais "
                                                "public n'est jamais utilisé.")
                               : QStringLiteral("Ce réseau n'a pas de relais : deux appareils qui ne peuvent pas se "
                                                "joindre directement (derrière certaines box) ne pourront pas échanger. "
                                                "Aucun relais public n'est jamais utilisé."));
    QCOMPARE(versionLine(s), version);
}

void TestSettingsModel::modeTexts_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<PillText>("pill");
    // The hint is asked for Windows explicitly in modeTexts(), so these rows give the same result
    // on whichever system the tests are built.
    QTest::addColumn<QString>("windowsHint");

    QTest::newRow("portable") << QByteArray(R"({"portable":true})") << PillText{"Portable", Tone::warn, "usb"}
        << "Tout est rangé dans le dossier « data », à côté de l'appli : rien dans ton profil Windows. On peut "
           "emporter le dossier entier (clé USB) ; la clé de cet appareil voyage avec lui.";
    QTest::newRow("installed") << QByteArray(R"({"portable":false})") << PillText{"Installé", Tone::accent, "monitor"}
        << "Les réglages, la clé de l'appareil et la file des transferts sont dans ton profil Windows. Pour une "
           "version portable : un dossier « data » à côté de FenuApp.exe (ou l'option « Version portable » du setup).";
    // Only a JSON true selects portable mode. The string "1" falls back to the installed texts, as
    // a missing flag would.
    QTest::newRow("a portable flag of another kind is installed")
        << QByteArray(R"({"portable":"1"})") << PillText{"Installé", Tone::accent, "monitor"}
        << "Les réglages, la clé de l'appareil et la file des transferts sont dans ton profil Windows. Pour une "
           "version portable : un dossier « data » à côté de FenuApp.exe (ou l'option « Version portable » du setup).";
}

void TestSettingsModel::modeTexts()
{
    QFETCH(QByteArray, status);
    QFETCH(PillText, pill);
    QFETCH(QString, windowsHint);
    const bool portable = isPortable(parse(status));
    QCOMPARE(modePill(portable), pill);
    QCOMPARE(modeHint(portable, Platform::windows), windowsHint);
}

void TestSettingsModel::platformTexts_data()
{
    QTest::addColumn<Platform>("platform");
    // The order is fixed: autostart title, autostart failure, portable hint, installed hint,
    // notification text. platformTexts() rebuilds its list in that order and reads the hints at
    // indexes 2 and 3, so a text added or moved here must be changed there too.
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("Windows names Windows")
        << Platform::windows
        << QStringList{"Démarrer avec Windows", "Impossible de modifier le démarrage avec Windows",
                       "Tout est rangé dans le dossier « data », à côté de l'appli : rien dans ton profil Windows. On "
                       "peut emporter le dossier entier (clé USB) ; la clé de cet appareil voyage avec lui.",
                       "Les réglages, la clé de l'appareil et la file des transferts sont dans ton profil Windows. "
                       "Pour une version portable : un dossier « data » à côté de FenuApp.exe (ou l'option « Version "
                       "portable » du setup).",
                       "Une notification de Windows, même quand la fenêtre est cachée."};
    // These are not the Windows texts with one word swapped: the installed hint also drops the
    // executable's name and the setup option.
    QTest::newRow("Linux speaks of the session, the personal folder and the desktop")
        << Platform::freedesktop
        << QStringList{"Démarrer avec la session", "Impossible de modifier le démarrage avec la session",
                       "Tout est rangé dans le dossier « data », à côté de l'appli : rien dans ton dossier personnel. "
                       "On peut emporter le dossier entier (clé USB) ; la clé de cet appareil voyage avec lui.",
                       "Les réglages, la clé de l'appareil et la file des transferts sont dans ton dossier personnel. "
                       "Pour une version portable : un dossier « data » à côté du programme.",
                       "Une notification du bureau, même quand la fenêtre est cachée."};
}

void TestSettingsModel::platformTexts()
{
    QFETCH(Platform, platform);
    QFETCH(QStringList, texts);
    // Qualified for the same reason as readMe: the test method of that name would hide the
    // function.
    const PlatformTexts &t = settings::platformTexts(platform);
    QCOMPARE((QStringList{t.autostartTitle, t.autostartFailed, t.portableHint, t.installedHint, t.notifyExplanation}),
             texts);
    // modeHint() must hand out the very entries of the table, index 2 for portable and 3 for
    // installed, rather than a second copy of the wording that could diverge.
    QCOMPARE(modeHint(true, platform), texts.at(2));
    QCOMPARE(modeHint(false, platform), texts.at(3));
}

void TestSettingsModel::hostPlatformFollowsTheBuild()
{
#ifdef Q_OS_WIN
    // The platform is settled at compile time, so each build checks only its own branch.
    QCOMPARE(hostPlatform(), Platform::windows);
#else
    QCOMPARE(hostPlatform(), Platform::freedesktop);
    // Called without a platform, the hint must follow the build as well.
    QVERIFY(!modeHint(false).contains(QStringLiteral("Windows")));
#endif
}

// No application object is created, which is enough for plain functions. The .moc include that
// follows is needed because a class with Q_OBJECT is declared in a .cpp.
QTEST_APPLESS_MAIN(TestSettingsModel)
#include "tst_settings_model.moc"
