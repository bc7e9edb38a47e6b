/*
 * Checks how one transfer's JSON object becomes what the screen shows: its state line, time left,
 * progress, bar colours, buttons and place in a list of files. Each data function supplies rows of
 * raw JSON, and the slot of the same name parses a row, calls the functions under test and
 * compares. Tones are compared by name through tokenName(), so a failure prints a readable word.
 * The slots share no state and can run in any order.
 */
#include "models/transfers_state.h"

#include <QJsonDocument>
#include <QtTest>

using namespace transfers;

namespace {
// A tone outside the table comes back as "?", which no row expects, so a tone added without a name
// here fails its row instead of passing unnoticed.
QString tokenName(Tone token)
{
    static const QList<QPair<Tone, QString>> names{{Tone::muted, "muted"}, {Tone::accent, "accent"},
                                                   {Tone::ok, "ok"},       {Tone::warn, "warn"},
                                                   {Tone::danger, "danger"}, {Tone::line, "line"}};
    for (const auto &[t, name] : names)
        if (t == token)
            return name;
    return QStringLiteral("?");
}
} // namespace

// The texts, colours, bars and buttons of a transfer, as pure functions of the agent's object.
class TestTransfersState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void label_data();
    void label();
    void eta_data();
    void eta();
    void progressAndPercentage_data();
    void progressAndPercentage();
    void bars_data();
    void bars();
    void buttonsOfEachState_data();
    void buttonsOfEachState();
    void fileRanks();
};

void TestTransfersState::label_data()
{
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");

    QTest::newRow("queued file") << QByteArray(R"({"state":"queued"})") << "En attente de son tour" << "muted";
    // A folder gets files_done/files appended after the state text, even at 0 of 4. The separator
    // is a middle dot with two spaces on each side.
    QTest::newRow("queued folder has the files part")
        << QByteArray(R"({"state":"queued","kind":"folder","files":4,"files_done":0})")
        << "En attente de son tour  ·  0/4 fichiers" << "muted";
    QTest::newRow("connecting download") << QByteArray(R"({"state":"connecting","direction":"download"})")
                                         << "Connexion à la source…" << "muted";
    QTest::newRow("connecting send") << QByteArray(R"({"state":"connecting","direction":"upload"})")
                                     << "Connexion à l'autre appareil…" << "muted";
    QTest::newRow("preparing") << QByteArray(R"({"state":"preparing"})") << "Préparation (empreintes du fichier)…"
                               << "muted";
    // 2621440 of 10485760 bytes is 25 %. The rate of 1048576 is shown as 1,0 Mo/s, with a decimal
    // comma, and the 7864320 bytes left take 7.5 s, cut to 7s.
    QTest::newRow("running with speed and time")
        << QByteArray(R"({"state":"running","size":10485760,"done":2621440,"rate":1048576})")
        << "25 %  ·  1,0 Mo/s  ·  7s" << "accent";
    QTest::newRow("running at rate 0 shows the percentage alone")
        << QByteArray(R"({"state":"running","size":1000,"done":500,"rate":0})") << "50 %" << "accent";
    // The rate is cut to a whole number before it is tested, so 0.9 counts as 0 and both the speed
    // and the time left are dropped.
    QTest::newRow("running at a rate below 1 shows no speed")
        << QByteArray(R"({"state":"running","size":1000,"done":500,"rate":0.9})") << "50 %" << "accent";
    QTest::newRow("running with null numbers") << QByteArray(R"({"state":"running","size":null,"done":null,"rate":null})")
                                               << "0 %" << "accent";
    // A size of 0 gives 0 % instead of a division by zero. Nothing is left to transfer, so the
    // time is dropped while the speed stays.
    QTest::newRow("running of size 0") << QByteArray(R"({"state":"running","size":0,"done":0,"rate":5})")
                                       << "0 %  ·  5 o/s" << "accent";
    QTest::newRow("running folder at 1 of 4 files")
        << QByteArray(R"({"state":"running","kind":"folder","size":4000,"done":1000,"rate":100,"files":4,"files_done":1})")
        << "25 %  ·  100 o/s  ·  30s  ·  1/4 fichiers" << "accent";
    // QJsonValue::toInteger() returns its default for a number with a fraction, which would give 0
    // % here. The values must be cut instead: 333 of 1000 is 33 %.
    QTest::newRow("reals are truncated") << QByteArray(R"({"state":"running","size":1000.9,"done":333.9,"rate":0})")
                                         << "33 %" << "accent";
    QTest::newRow("verifying") << QByteArray(R"({"state":"verifying"})") << "Vérification du fichier…" << "accent";
    QTest::newRow("retrying") << QByteArray(R"({"state":"retrying"})") << "Coupure : nouvel essai dans un instant…"
                              << "warn";
    QTest::newRow("waiting") << QByteArray(R"({"state":"waiting"})")
                             << "Source injoignable : reprise automatique dès son retour" << "warn";
    QTest::newRow("paused") << QByteArray(R"({"state":"paused","size":300,"done":100})") << "En pause à 33 %"
                            << "muted";
    // The percentage comes from bytes, not from files: with size 0 it stays at 0 % although 2 of
    // the 3 files are done.
    QTest::newRow("paused folder") << QByteArray(R"({"state":"paused","kind":"folder","size":0,"files":3,"files_done":2})")
                                   << "En pause à 0 %  ·  2/3 fichiers" << "muted";
    QTest::newRow("done") << QByteArray(R"({"state":"done"})") << "Terminé" << "ok";
    QTest::newRow("done verified") << QByteArray(R"({"state":"done","verified":true})") << "Terminé et vérifié" << "ok";
    // verified counts only as a JSON boolean; the string "true" is of another type and leaves the
    // plain text.
    QTest::newRow("done verified as text is not verified") << QByteArray(R"({"state":"done","verified":"true"})")
                                                           << "Terminé" << "ok";
    QTest::newRow("done folder") << QByteArray(R"({"state":"done","kind":"folder","verified":true,"files":2,"files_done":2})")
                                 << "Terminé et vérifié  ·  2/2 fichiers" << "ok";
    QTest::newRow("failed") << QByteArray(R"({"state":"failed","error":"Disque plein"})") << "Échec : Disque plein"
                            << "danger";
    // A null error reads as empty text, so the prefix stands alone with its trailing space.
    QTest::newRow("failed with null error") << QByteArray(R"({"state":"failed","error":null})") << "Échec : "
                                            << "danger";
    QTest::newRow("cancelled") << QByteArray(R"({"state":"cancelled"})") << "Annulé" << "muted";
    QTest::newRow("unknown state shown as is") << QByteArray(R"({"state":"thawing"})") << "thawing" << "muted";
    QTest::newRow("missing file whatever the state") << QByteArray(R"({"state":"done","missing":true,"verified":true})")
                                                     << "Fichier déplacé ou supprimé" << "muted";
    // The folder's files part goes as well: files is 2 here, yet no count follows the text.
    QTest::newRow("missing folder") << QByteArray(R"({"state":"failed","missing":true,"kind":"folder","files":2})")
                                    << "Dossier déplacé ou supprimé" << "muted";
}

void TestTransfersState::label()
{
    QFETCH(QByteArray, transfer);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    const Label l = stateLabel(QJsonDocument::fromJson(transfer).object());
    QCOMPARE(l.text, text);
    QCOMPARE(tokenName(l.color), colour);
}

void TestTransfersState::eta_data()
{
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<QString>("text");

    // With nothing left, or no rate to divide by, the text is empty. Otherwise it carries its own
    // leading separator, so a caller can append the result as it is without leaving a stray dot.
    QTest::newRow("nothing left") << qint64(0) << qint64(100) << "";
    QTest::newRow("no rate") << qint64(100) << qint64(0) << "";
    QTest::newRow("negative left") << qint64(-5) << qint64(10) << "";
    QTest::newRow("under a second") << qint64(5) << qint64(10) << "  ·  0s";
    QTest::newRow("59 s") << qint64(59) << qint64(1) << "  ·  59s";
    QTest::newRow("60 s") << qint64(60) << qint64(1) << "  ·  1 min";
    // Units change at exactly 60 and 3600 s, and the remainder is dropped, not rounded: 3599 s is
    // 59 min, and 7322 s is 2 h 2 min with 2 s left out.
    QTest::newRow("3599 s") << qint64(3599) << qint64(1) << "  ·  59 min";
    QTest::newRow("3600 s") << qint64(3600) << qint64(1) << "  ·  1 h 0 min";
    QTest::newRow("7322 s") << qint64(7322) << qint64(1) << "  ·  2 h 2 min";
    QTest::newRow("integer division of bytes by rate") << qint64(7322 * 1000 + 999) << qint64(1000)
                                                        << "  ·  2 h 2 min";
}

void TestTransfersState::eta()
{
    QFETCH(qint64, left);
    QFETCH(qint64, rate);
    QFETCH(QString, text);
    // The namespace is spelled out because, inside this class, the plain name eta finds the test
    // slot, which takes no arguments.
    QCOMPARE(transfers::eta(left, rate), text);
}

void TestTransfersState::progressAndPercentage_data()
{
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qint64>("percent");

    // The two measures part at size 0: a finished transfer has a full bar, while its percentage
    // stays 0 because there is no size to divide by.
    QTest::newRow("size 0 done is full") << QByteArray(R"({"state":"done","size":0})") << 1.0 << qint64(0);
    QTest::newRow("size 0 running is empty") << QByteArray(R"({"state":"running","size":0,"done":0})") << 0.0
                                             << qint64(0);
    QTest::newRow("null size done is full") << QByteArray(R"({"state":"done","size":null})") << 1.0 << qint64(0);
    QTest::newRow("half") << QByteArray(R"({"state":"running","size":200,"done":100})") << 0.5 << qint64(50);
    QTest::newRow("percent rounds towards zero") << QByteArray(R"({"state":"running","size":3,"done":2})")
                                                 << 2.0 / 3.0 << qint64(66);
    // Only the bar's value is held at 1; 150 of 100 bytes is still reported as 150 percent.
    QTest::newRow("more done than size is kept at 1") << QByteArray(R"({"state":"running","size":100,"done":150})")
                                                      << 1.0 << qint64(150);
}

void TestTransfersState::progressAndPercentage()
{
    QFETCH(QByteArray, transfer);
    QFETCH(qreal, value);
    QFETCH(qint64, percent);
    const QJsonObject t = QJsonDocument::fromJson(transfer).object();
    // QCOMPARE compares floating-point values with a tolerance, so 2/3 need not match to the last
    // bit.
    QCOMPARE(progress(t), value);
    QCOMPARE(percentage(t), percent);
}

void TestTransfersState::bars_data()
{
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("fileColour");

    QTest::newRow("queued") << QByteArray(R"({"state":"queued"})") << true << "accent" << "accent";
    QTest::newRow("connecting") << QByteArray(R"({"state":"connecting"})") << true << "accent" << "accent";
    QTest::newRow("preparing") << QByteArray(R"({"state":"preparing"})") << true << "accent" << "accent";
    QTest::newRow("running") << QByteArray(R"({"state":"running"})") << false << "accent" << "accent";
    QTest::newRow("verifying") << QByteArray(R"({"state":"verifying"})") << false << "accent" << "accent";
    // From here to paused the two colours differ: the transfer's own bar takes the tone of its
    // state, while the bar of a file stays accent.
    QTest::newRow("retrying") << QByteArray(R"({"state":"retrying"})") << false << "warn" << "accent";
    QTest::newRow("waiting") << QByteArray(R"({"state":"waiting"})") << false << "warn" << "accent";
    QTest::newRow("paused") << QByteArray(R"({"state":"paused"})") << false << "muted" << "accent";
    QTest::newRow("done") << QByteArray(R"({"state":"done"})") << false << "ok" << "ok";
    QTest::newRow("failed") << QByteArray(R"({"state":"failed"})") << false << "danger" << "danger";
    QTest::newRow("cancelled") << QByteArray(R"({"state":"cancelled"})") << false << "accent" << "accent";
    QTest::newRow("unknown") << QByteArray(R"({"state":"thawing"})") << false << "accent" << "accent";
    QTest::newRow("missing is line") << QByteArray(R"({"state":"done","missing":true})") << false << "line" << "line";
}

void TestTransfersState::bars()
{
    QFETCH(QByteArray, transfer);
    QFETCH(bool, moves);
    QFETCH(QString, colour);
    QFETCH(QString, fileColour);
    const QJsonObject t = QJsonDocument::fromJson(transfer).object();
    // barMoves() gets just what state() returns, while the colour functions get the whole object,
    // because missing overrides the state in their result.
    QCOMPARE(barMoves(state(t)), moves);
    QCOMPARE(tokenName(barColor(t)), colour);
    QCOMPARE(tokenName(fileBarColor(t)), fileColour);
}

void TestTransfersState::buttonsOfEachState_data()
{
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<QStringList>("tooltips");

    const QString pause = "Mettre en pause", resume = "Reprendre", retry = "Réessayer", cancel = "Annuler",
                  again = "Télécharger à nouveau", reveal = "Afficher dans le dossier";
    // These states share one pair of buttons, so the rows are generated, each named after its
    // state. The order pause then cancel is checked too.
    for (const char *s : {"queued", "connecting", "preparing", "running", "verifying", "retrying", "waiting"})
        QTest::addRow("%s", s) << QByteArray(R"({"direction":"download","state":")") + s + "\"}"
                               << QStringList{pause, cancel};
    QTest::newRow("unknown state pauses and cancels") << QByteArray(R"({"state":"thawing"})")
                                                      << QStringList{pause, cancel};
    QTest::newRow("paused") << QByteArray(R"({"state":"paused"})") << QStringList{resume, cancel};
    QTest::newRow("failed") << QByteArray(R"({"state":"failed"})") << QStringList{retry};
    QTest::newRow("cancelled") << QByteArray(R"({"state":"cancelled"})") << QStringList{retry};
    QTest::newRow("done download") << QByteArray(R"({"state":"done","direction":"download"})") << QStringList{reveal};
    QTest::newRow("done send") << QByteArray(R"({"state":"done","direction":"upload"})") << QStringList{};
    // The missing flag swaps the button that shows the file for one that downloads it again, as
    // there is no file to show.
    QTest::newRow("done download missing") << QByteArray(R"({"state":"done","direction":"download","missing":true})")
                                           << QStringList{again};
    // Retry comes before the new download. The row has no direction, and the second button is
    // offered all the same.
    QTest::newRow("failed and missing") << QByteArray(R"({"state":"failed","missing":true})")
                                        << QStringList{retry, again};
    QTest::newRow("cancelled and missing") << QByteArray(R"({"state":"cancelled","missing":true})")
                                           << QStringList{retry, again};
}

void TestTransfersState::buttonsOfEachState()
{
    QFETCH(QByteArray, transfer);
    QFETCH(QStringList, tooltips);
    QStringList shown;
    for (Button b : buttons(QJsonDocument::fromJson(transfer).object())) {
        shown << tooltip(b);
        // Screen readers hear which transfer a button acts on.
        const QString name = buttonName(b, QStringLiteral("Remparts.png"));
        // The name must add the file to the action: neither a bare tooltip nor a name without the
        // file passes. Its position varies, as the two fixed cases below show: inside the sentence
        // for reveal, at the end for pause.
        QVERIFY2(name.contains(QStringLiteral("Remparts.png")) && name != tooltip(b), qPrintable(name));
    }
    QCOMPARE(shown, tooltips);
    QCOMPARE(buttonName(Button::reveal, QStringLiteral("Remparts.png")), QStringLiteral("Afficher Remparts.png dans le dossier"));
    QCOMPARE(buttonName(Button::pause, QStringLiteral("Remparts.png")), QStringLiteral("Mettre en pause Remparts.png"));
}

void TestTransfersState::fileRanks()
{
    QStringList states{"done", "queued", "failed", "running", "paused", "thawing", "waiting", "connecting"};
    // A stable sort keeps the input order between equal ranks. That connecting ends before failed
    // therefore proves a lower rank, since the input has them the other way round, whereas done
    // and thawing already stand in their final order and may share a rank.
    std::stable_sort(states.begin(), states.end(),
                     [](const QString &a, const QString &b) { return fileRank(a) < fileRank(b); });
    QCOMPARE(states, (QStringList{"running", "connecting", "failed", "waiting", "queued", "paused", "done", "thawing"}));
}

QTEST_GUILESS_MAIN(TestTransfersState)
#include "tst_transfers_state.moc"
