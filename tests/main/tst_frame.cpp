#include "recording_desktop.h"
#include "main/banners.h"
#include "main/nav_item.h"
#include "main/sidebar.h"
#include "system/desktop_services.h"
#include "theme/fz.h"
#include "theme/text_styles.h"

#include <QAccessible>
#include <QImage>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

QJsonObject object(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }


QStringList labels(const Sidebar &sidebar)
{
    QStringList shown;
    for (const NavItem *item : sidebar.visibleEntries())
        shown.append(item->label());
    return shown;
}

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sidebarBeforeTheFirstStatus();
    void sidebarWithAgentsAndStaff();
    void badgesAndSelection();
    void badgeKeepsItsGeometry_data();
    void badgeKeepsItsGeometry();
    void networkLine_data();
    void networkLine();
    void updateBanner_data();
    void updateBanner();
    void securityBannerListsThreeNotices();
};

void TestFrame::sidebarBeforeTheFirstStatus()
{
    Sidebar sidebar;
    QCOMPARE(labels(sidebar), (QStringList{QStringLiteral("Partagé avec moi"), QStringLiteral("Mes partages"),
                                           QStringLiteral("Personnes"), QStringLiteral("Transferts"),
                                           QStringLiteral("Réglages")}));
    QSignalSpy selected(&sidebar, &Sidebar::pageSelected);
    for (NavItem *item : sidebar.visibleEntries()) {
        QVERIFY(!item->isEnabled());
        QVERIFY(!item->isSelected());
        item->click();
    }
    QCOMPARE(selected.count(), 0);
    QVERIFY(!sidebar.networkShown());
    QCOMPARE(sidebar.footerText(), QStringLiteral("GORVAN SYSTEMS · v0.1.0"));
}

void TestFrame::sidebarWithAgentsAndStaff()
{
    Sidebar sidebar;
    sidebar.setState({0, true, object(R"({"version":"2.3.1"})"), true, true, 0});
    QCOMPARE(labels(sidebar), (QStringList{QStringLiteral("Partagé avec moi"), QStringLiteral("Mes partages"),
                                           QStringLiteral("Agents"), QStringLiteral("Personnes"),
                                           QStringLiteral("Transferts"), QStringLiteral("Réglages"),
                                           QStringLiteral("Administration")}));
    QCOMPARE(sidebar.footerText(), QStringLiteral("GORVAN SYSTEMS · v2.3.1"));

    QSignalSpy selected(&sidebar, &Sidebar::pageSelected);
    sidebar.entryFor(6)->click();
    QTest::keyClick(sidebar.entryFor(5), Qt::Key_Space);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(0).at(0).toInt(), 6);
    QCOMPARE(selected.at(1).at(0).toInt(), 5);
    QCOMPARE(sidebar.entryFor(5)->accessibleName(), QStringLiteral("Administration"));
}

void TestFrame::badgesAndSelection()
{
    Sidebar sidebar;
    sidebar.setState({3, true, object(R"({"active_transfers":2})"), false, false, 3});
    QCOMPARE(sidebar.entryFor(2)->badge(), QStringLiteral("3"));
    QCOMPARE(sidebar.entryFor(2)->accessibleDescription(), QStringLiteral("3"));
    QCOMPARE(sidebar.entryFor(3)->badge(), QStringLiteral("2"));
    QVERIFY(sidebar.entryFor(3)->isSelected());
    QVERIFY(!sidebar.entryFor(0)->isSelected());
    // Screen readers hear which page is current, and can press any entry.
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(sidebar.entryFor(3));
    QAccessibleInterface *other = QAccessible::queryAccessibleInterface(sidebar.entryFor(0));
    QCOMPARE(current->role(), QAccessible::PageTab);
    QVERIFY(current->state().selected);
    QVERIFY(!other->state().selected);
    QSignalSpy chosen(&sidebar, &Sidebar::pageSelected);
    other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(chosen.count(), 1);

    sidebar.setState({3, false, object(R"({"active_transfers":0})"), false, false, 0});
    QCOMPARE(sidebar.entryFor(2)->badge(), QString());
    QCOMPARE(sidebar.entryFor(3)->badge(), QString());
    QVERIFY(!sidebar.entryFor(3)->isSelected());  // disabled entries are never selected
}

void TestFrame::badgeKeepsItsGeometry_data()
{
    QTest::addColumn<QString>("badge");
    QTest::newRow("one digit") << "1";
    QTest::newRow("two digits") << "12";
    QTest::newRow("three digits") << "999";
}

void TestFrame::badgeKeepsItsGeometry()
{
    QFETCH(QString, badge);
    NavItem item(QStringLiteral("users"), QStringLiteral("Personnes"));
    item.setBadge(badge);
    item.resize(200, navItemStyle.height);
    QImage image(item.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    item.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // Along the middle line the fill reaches from the badge's left end to its right end; the
    // sidebar always drew it as its text plus 12, at least 20, ending 12 from the right.
    const QColor fill = fz().accentStrong;
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, item.height() / 2);
        if (c.alpha() >= 128 && qAbs(c.red() - fill.red()) <= 8 && qAbs(c.green() - fill.green()) <= 8
            && qAbs(c.blue() - fill.blue()) <= 8) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    const int width = std::max(20, QFontMetrics(nunito(11, 800)).horizontalAdvance(badge) + 12);
    QCOMPARE(right, item.width() - 12 - 1);
    QCOMPARE(right - left + 1, width);
}

void TestFrame::networkLine_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("device");

    QTest::newRow("reachable") << QByteArray(R"({"enrolled":true,"network_name":"Réseau des Martin","display_name":"Camille","device_name":"PC"})")
                               << true << "Réseau des Martin" << "Camille · PC";
    QTest::newRow("no network name") << QByteArray(R"({"enrolled":true})") << true << "Réseau" << " · ";
    QTest::newRow("coordinator unreachable") << QByteArray(R"({"enrolled":true,"network_name":"Maison","coordinator_error":"délai"})")
                                             << true << "Coordinateur injoignable" << " · ";
    QTest::newRow("not enrolled") << QByteArray(R"({"enrolled":false,"network_name":"Maison"})") << false << "Maison" << " · ";
}

void TestFrame::networkLine()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, shown);
    QFETCH(QString, network);
    QFETCH(QString, device);
    Sidebar sidebar;
    sidebar.setState({0, false, object(status), false, false, 0});
    QCOMPARE(sidebar.networkShown(), shown);
    QCOMPARE(sidebar.networkText(), network);
    QCOMPARE(sidebar.deviceText(), device);
}

void TestFrame::updateBanner_data()
{
    QTest::addColumn<QByteArray>("update");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("optional with link")
        << QByteArray(R"({"required":false,"latest":"1.4.0","download":"https://fenu.example/dl"})")
        << "Une nouvelle version de Fenu (1.4.0) est disponible." << true << QStringList{QStringLiteral("https://fenu.example/dl")};
    QTest::newRow("required without link")
        << QByteArray(R"({"required":true,"latest":"2.0"})")
        << "Fenu 2.0 est sorti et cette version ne peut plus échanger avec les autres. Mets Fenu à jour : tes réglages et tes partages sont gardés."
        << false << QStringList{};
    QTest::newRow("link that is not a web link opens nothing")
        << QByteArray(R"({"latest":"1.5","download":"file:///C:/Windows/calc.exe"})")
        << "Une nouvelle version de Fenu (1.5) est disponible." << true << QStringList{};
}

void TestFrame::updateBanner()
{
    QFETCH(QByteArray, update);
    QFETCH(QString, text);
    QFETCH(bool, button);
    QFETCH(QStringList, opened);

    RecordingDesktop desktop;
    setDesktopServices(&desktop);
    UpdateBanner banner;
    banner.setUpdate(object(update));
    QCOMPARE(banner.text(), text);
    QCOMPARE(!banner.downloadButton()->isHidden(), button);
    if (button)
        banner.downloadButton()->click();
    QCOMPARE(desktop.opened, opened);
    setDesktopServices(nullptr);
}

void TestFrame::securityBannerListsThreeNotices()
{
    qputenv("TZ", "UTC");
    SecurityBanner banner;
    QJsonArray notices;
    for (int i = 1; i <= 5; ++i)
        notices.append(QJsonObject{{QStringLiteral("at"), 1700000000 + i * 60}, {QStringLiteral("text"), QStringLiteral("Alerte %1").arg(i)}});
    banner.setNotices(notices);
    const QStringList lines = banner.lines();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.first().endsWith(QStringLiteral(" — Alerte 1")), qPrintable(lines.first()));
    QVERIFY(lines.last().endsWith(QStringLiteral(" — Alerte 3")));

    QSignalSpy acknowledged(&banner, &SecurityBanner::acknowledged);
    QSignalSpy devices(&banner, &SecurityBanner::devicesRequested);
    for (QPushButton *button : banner.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("C'est moi / vu"))
            button->click();
        if (button->text() == QStringLiteral("Mes appareils"))
            button->click();
    }
    QCOMPARE(acknowledged.count(), 1);
    QCOMPARE(devices.count(), 1);
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
