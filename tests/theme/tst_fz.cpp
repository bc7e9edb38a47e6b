/*
 * Checks the colour tokens of the light and dark sets and the helpers that blend, tint and fade
 * them. One table of names and member pointers drives the cases: tokens() looks up single entries
 * by name, while the opacity and blend cases walk the whole table. A token missing from the table
 * is missing from all three.
 */
#include "theme/fz.h"

#include <QTest>

class TestFz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokens_data();
    void tokens();
    void allOpaque();
    void blendEndpoints();
    void blendMovesEveryToken();
    void hoverTintIsAccentAtEightPercent();
    void withAlphaMultiplies();
};

namespace {
// The name is the key used by the data rows and also the message printed on failure. The list is
// static, so the returned reference stays valid between calls.
const QList<QPair<const char *, FzToken>> &tokenNames()
{
    static const QList<QPair<const char *, FzToken>> names{
        {"bg", &Fz::bg}, {"panel", &Fz::panel}, {"card", &Fz::card}, {"line", &Fz::line}, {"ink", &Fz::ink},
        {"muted", &Fz::muted}, {"accent", &Fz::accent}, {"accentStrong", &Fz::accentStrong},
        {"onAccent", &Fz::onAccent}, {"accentSoft", &Fz::accentSoft}, {"ok", &Fz::ok}, {"warn", &Fz::warn},
        {"danger", &Fz::danger}, {"closeHover", &Fz::closeHover}};
    return names;
}

// Gives a null member pointer for an unknown name, which tokens() checks before using it; a
// misspelt row fails instead of reading through null.
FzToken tokenByName(const QString &name)
{
    for (const auto &[n, token] : tokenNames())
        if (name == QLatin1String(n))
            return token;
    return nullptr;
}
} // namespace

void TestFz::tokens_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::newRow("window background") << "bg" << "#e7e7ea" << "#2c2e33";
    QTest::newRow("sidebar panel") << "panel" << "#f6f6f7" << "#383a40";
    QTest::newRow("card") << "card" << "#ffffff" << "#42454b";
    QTest::newRow("line") << "line" << "#d5d6db" << "#4a4d54";
    QTest::newRow("ink") << "ink" << "#1d1e21" << "#edeef0";
    QTest::newRow("muted") << "muted" << "#5e6168" << "#a2a5ac";
    QTest::newRow("accent") << "accent" << "#3b7ddd" << "#7aa8ee";
    QTest::newRow("accent strong") << "accentStrong" << "#2f6bc4" << "#7aa8ee";
    QTest::newRow("on accent") << "onAccent" << "#ffffff" << "#0e1b30";
    QTest::newRow("accent soft") << "accentSoft" << "#dde8f7" << "#26344a";
    QTest::newRow("ok") << "ok" << "#1e9e5f" << "#4cd38e";
    QTest::newRow("warn") << "warn" << "#b57a00" << "#ffc54a";
    QTest::newRow("danger") << "danger" << "#c8304e" << "#ff6b83";
    QTest::newRow("close hover") << "closeHover" << "#d93d35" << "#e5534b";
}

void TestFz::tokens()
{
    QFETCH(QString, token);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    const FzToken t = tokenByName(token);
    QVERIFY(t);
    // name() gives lower-case #rrggbb without alpha, so the expected strings must be lower case,
    // and opacity is left to allOpaque().
    QCOMPARE((Fz::light().*t).name(), light);
    QCOMPARE((Fz::dark().*t).name(), dark);
}

void TestFz::allOpaque()
{
    // The count pins this table. A new token needs an entry there and a higher number here to be
    // covered.
    QCOMPARE(tokenNames().size(), 14);
    for (const auto &[name, token] : tokenNames()) {
        QVERIFY2((Fz::light().*token).alpha() == 255, name);
        QVERIFY2((Fz::dark().*token).alpha() == 255, name);
    }
}

void TestFz::blendEndpoints()
{
    // At the ends the result must equal the set exactly, with no rounding drift, so a finished
    // blend is the plain set again.
    QVERIFY(Fz::blend(Fz::light(), Fz::dark(), 0.0) == Fz::light());
    QVERIFY(Fz::blend(Fz::light(), Fz::dark(), 1.0) == Fz::dark());
    // Out of range fractions stay at the ends.
    QVERIFY(Fz::blend(Fz::light(), Fz::dark(), -0.5) == Fz::light());
    QVERIFY(Fz::blend(Fz::light(), Fz::dark(), 1.5) == Fz::dark());
}

void TestFz::blendMovesEveryToken()
{
    const Fz mid = Fz::blend(Fz::light(), Fz::dark(), 0.5);
    for (const auto &[name, token] : tokenNames()) {
        const QColor a = Fz::light().*token, b = Fz::dark().*token, m = mid.*token;
        // The integer average drops a half, so one step is allowed: for bg, (231 + 44) / 2 gives
        // 137 where the exact middle is 137.5. A token left out of the blend stays at one end and
        // fails; closeHover's green would be 61 or 83 instead of 72.
        QVERIFY2(qAbs(m.red() - (a.red() + b.red()) / 2) <= 1, name);
        QVERIFY2(qAbs(m.green() - (a.green() + b.green()) / 2) <= 1, name);
        QVERIFY2(qAbs(m.blue() - (a.blue() + b.blue()) / 2) <= 1, name);
    }
}

void TestFz::hoverTintIsAccentAtEightPercent()
{
    // #3B7DDD at 8 % over white: 255 - (255 - c) * 0.08 per channel.
    const QColor tint = hoverTint(Fz::light(), QColor(Qt::white));
    // The tint is already mixed with the surface, so it comes back opaque and not as a translucent
    // accent.
    QCOMPARE(tint.alpha(), 255);
    // For red, 255 - (255 - 59) * 0.08 = 239.3; green gives 244.6 and blue 252.3. One step either
    // way covers rounding.
    QVERIFY(qAbs(tint.red() - 239) <= 1);
    QVERIFY(qAbs(tint.green() - 245) <= 1);
    QVERIFY(qAbs(tint.blue() - 252) <= 1);
    // Over the dark card the light accent of the dark set is used.
    const QColor darkTint = hoverTint(Fz::dark(), Fz::dark().card);
    // Here the mix starts from the card: red is 66 + 56 * 0.08 = 70.5 and blue is 75 + 163 * 0.08
    // = 88.
    QVERIFY(qAbs(darkTint.red() - qRound(0x42 + (0x7A - 0x42) * 0.08)) <= 1);
    QVERIFY(qAbs(darkTint.blue() - qRound(0x4B + (0xEE - 0x4B) * 0.08)) <= 1);
}

void TestFz::withAlphaMultiplies()
{
    // 255 * 0.5 is 127.5 and has to round up; cutting it off would give 127.
    QCOMPARE(withAlpha(QColor(10, 20, 30), 0.5).alpha(), 128);
    // The factor scales the alpha the colour already has: 128 becomes 64, whereas replacing it
    // would give 128 again.
    QCOMPARE(withAlpha(QColor(10, 20, 30, 128), 0.5).alpha(), 64);
    QCOMPARE(withAlpha(QColor(10, 20, 30), 0.5).red(), 10);
}

// Only colour arithmetic is tested, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFz)
#include "tst_fz.moc"
