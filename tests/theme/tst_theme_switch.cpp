#include "icons/lu.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class TestThemeSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void forcedAppearanceIsLight();
    void classFontsAreTheApplicationFont_data();
    void classFontsAreTheApplicationFont();
    void textStylesUseTheShippedFamilies_data();
    void textStylesUseTheShippedFamilies();
    void switchMovesEveryTokenTogether();
    void paletteAndWidgetsFollow();
    void switchWithoutAnimationIsImmediate();
};

void TestThemeSwitch::initTestCase()
{
    // The test must not depend on the desktop it runs on.
    qputenv("FENU_APPEARANCE", "light");
    // As the program starts: the fonts are registered on a worker while the theme is made, and
    // the faces below must still resolve here to the shipped files.
    startLoadingFonts();
    // Runs after the environment variable is set, so that the forced appearance is in place when
    // the theme is made, and possibly while the worker is still registering fonts.
    buildTheme(*qApp);
    QVERIFY(loadFonts());
}

void TestThemeSwitch::forcedAppearanceIsLight()
{
    QVERIFY(!Theme::instance().isDark());
    QVERIFY(fz() == Fz::light());
    QCOMPARE(qApp->font().family(), QStringLiteral("Nunito"));
    // A repeated call, after the one in initTestCase(), must still report success.
    QVERIFY(loadFonts());
}

void TestThemeSwitch::classFontsAreTheApplicationFont_data()
{
    // The classes a platform names fonts for; on Windows each had the system's face, which
    // wine and a Windows without it draw in a fallback (the tray menu showed it first).
    QTest::addColumn<QString>("className");
    for (const char *name : {"QMenu", "QMessageBox", "QLabel", "QAbstractItemView", "QHeaderView", "QCheckBox", "QTipLabel"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestThemeSwitch::classFontsAreTheApplicationFont()
{
    QFETCH(QString, className);
    QCOMPARE(QApplication::font(className.toLatin1().constData()).family(), QStringLiteral("Nunito"));
    if (className == QLatin1String("QMenu")) {
        // A menu made without a parent, as the tray icon's is, draws in the shipped face.
        QMenu menu;
        QCOMPARE(QFontInfo(menu.font()).family(), QStringLiteral("Nunito"));
    }
}

void TestThemeSwitch::textStylesUseTheShippedFamilies_data()
{
    // The style travels as an int and is cast back in the test, so the enum needs no registration
    // as a metatype.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::newRow("headline medium in Fredoka") << int(TextStyle::HeadlineMedium) << "Fredoka" << 28 << 600;
    QTest::newRow("headline small in Fredoka") << int(TextStyle::HeadlineSmall) << "Fredoka" << 24 << 600;
    QTest::newRow("title large in Fredoka") << int(TextStyle::TitleLarge) << "Fredoka" << 22 << 600;
    QTest::newRow("title medium bold Nunito") << int(TextStyle::TitleMedium) << "Nunito" << 16 << 700;
    QTest::newRow("headline large stays Nunito") << int(TextStyle::HeadlineLarge) << "Nunito" << 32 << 400;
    QTest::newRow("body medium") << int(TextStyle::BodyMedium) << "Nunito" << 14 << 400;
    QTest::newRow("label small") << int(TextStyle::LabelSmall) << "Nunito" << 11 << 500;
}

void TestThemeSwitch::textStylesUseTheShippedFamilies()
{
    QFETCH(int, style);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    // The two checks that follow read only what the QFont requests; they would pass even if no
    // such family were installed. QFontInfo then reports the font that was really matched.
    const QFont font = textFont(TextStyle(style));
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(int(font.weight()), weight);
    // The shipped files must really provide the family at that weight, not a fallback.
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(int(info.weight()), weight);
}

void TestThemeSwitch::switchMovesEveryTokenTogether()
{
    Theme &theme = Theme::instance();
    // Connected before the switch so that its first signal is counted too.
    QSignalSpy changed(&theme, &Theme::changed);
    theme.setDark(true);
    // isDark() gives the target at once, while the colours are still on their way.
    QVERIFY(theme.isDark());
    QVERIFY(theme.animating());
    // Caught in the middle, every token lies between its two values: none stays behind.
    QTRY_VERIFY(!theme.animating() || (fz().bg != Fz::light().bg && fz().bg != Fz::dark().bg));
    // The wait above also ends when the animation has finished, for instance on a slow machine.
    // The range checks are then skipped, since there is no middle state to examine.
    if (theme.animating()) {
        // One copy for the whole loop, so all tokens are judged at the same step of the animation.
        const Fz now = fz();
        for (FzToken token : {&Fz::bg, &Fz::panel, &Fz::card, &Fz::line, &Fz::ink, &Fz::muted, &Fz::accent,
                              &Fz::accentStrong, &Fz::onAccent, &Fz::accentSoft, &Fz::ok, &Fz::warn, &Fz::danger,
                              &Fz::closeHover}) {
            const QColor a = Fz::light().*token, b = Fz::dark().*token, m = now.*token;
            for (auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
                // A channel may rise or fall between the themes, hence the minimum and maximum:
                // going from 250 to 20, the accepted range is 20 to 250, ends included.
                QVERIFY((m.*channel)() >= qMin((a.*channel)(), (b.*channel)()));
                QVERIFY((m.*channel)() <= qMax((a.*channel)(), (b.*channel)()));
            }
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!theme.animating(), 2000);
    QVERIFY(fz() == Fz::dark());
    // A single signal would mean one jump; an animated switch has to announce at least two
    // changes.
    QVERIFY(changed.count() >= 2);
}

void TestThemeSwitch::paletteAndWidgetsFollow()
{
    // Nothing here sets the theme: the dark values come from the case before, once its animation
    // has ended.
    QCOMPARE(qApp->palette().color(QPalette::Window), Fz::dark().bg);
    QCOMPARE(qApp->palette().color(QPalette::Base), Fz::dark().card);
    QCOMPARE(qApp->palette().color(QPalette::Text), Fz::dark().ink);
    QCOMPARE(qApp->palette().color(QPalette::Highlight), Fz::dark().accentStrong);
    // Tooltips are inverted: the ink colour is the background and bg is the text.
    QCOMPARE(qApp->palette().color(QPalette::ToolTipBase), Fz::dark().ink);
    QCOMPARE(qApp->palette().color(QPalette::ToolTipText), Fz::dark().bg);
    Lu icon(QStringLiteral("play"), 16);
    // With no colour of its own the icon takes the text colour of the palette, which shows that
    // the palette has reached widgets.
    QCOMPARE(icon.effectiveColor(), Fz::dark().ink);
    icon.setColor(&Fz::accent);
    QCOMPARE(icon.effectiveColor(), Fz::dark().accent);
}

void TestThemeSwitch::switchWithoutAnimationIsImmediate()
{
    // The second argument turns the animation off. The checks follow without running the event
    // loop, so tokens and palette must already be final when setDark() returns.
    Theme::instance().setDark(false, false);
    QVERIFY(!Theme::instance().animating());
    QVERIFY(fz() == Fz::light());
    QCOMPARE(qApp->palette().color(QPalette::Window), Fz::light().bg);
}

QTEST_MAIN(TestThemeSwitch)
#include "tst_theme_switch.moc"
