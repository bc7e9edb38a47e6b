#include "theme/accessibility.h"
#include "theme/components/announcer.h"

#include <QAccessible>
#include <QFrame>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

class TestAnnouncer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installAccessibleFactory(); }
    void speaksWithoutTakingTheKeyboard();
    void boxesAreNotWindows_data();
    void boxesAreNotWindows();
};

namespace {
// Counts the times a widget is shown: each one is an "object shown" event screen readers hear.
class ShowCounter : public QObject
{
public:
    int shown = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};
} // namespace

// Orca speaks a notification as it appears: each text, the same one twice included, appears
// anew, and the keyboard stays in the field it was in.
void TestAnnouncer::speaksWithoutTakingTheKeyboard()
{
    QWidget window;
    window.resize(600, 400);
    auto *field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    announce(field, QStringLiteral("Partagé avec moi"));
    auto *notice = window.findChild<QWidget *>(QStringLiteral("fenuAnnouncer"));
    QVERIFY(notice);
    QCOMPARE(notice->parentWidget(), &window);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Partagé avec moi"));
    QVERIFY(notice->isVisible());
    QVERIFY(!iface->state().focusable);

    ShowCounter counter;
    notice->installEventFilter(&counter);
    announce(&window, QStringLiteral("Remparts.jpg : Terminé et vérifié"));
    announce(&window, QStringLiteral("Remparts.jpg : Terminé et vérifié"));
    QCOMPARE(counter.shown, 2);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Remparts.jpg : Terminé et vérifié"));
    QCOMPARE(lastAnnouncement(field), QStringLiteral("Remparts.jpg : Terminé et vérifié"));
    QCOMPARE(window.findChildren<QWidget *>(QStringLiteral("fenuAnnouncer")).size(), 1);
    QVERIFY(field->hasFocus());

    announce(&window, QString());  // nothing to say: nothing shown
    QCOMPARE(counter.shown, 2);
}

void TestAnnouncer::boxesAreNotWindows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::newRow("card without a name") << "frame" << "" << int(QAccessible::Client);
    QTest::newRow("card with a name") << "frame" << "Cet appareil" << int(QAccessible::Grouping);
    QTest::newRow("stack of pages") << "stack" << "" << int(QAccessible::Client);
}

// A card or a band read as a window's frame made Orca take what is inside it for another window,
// one that is not active, and say nothing there.
void TestAnnouncer::boxesAreNotWindows()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget window;
    QWidget *box = kind == QLatin1String("frame") ? static_cast<QWidget *>(new QFrame(&window)) : new QStackedWidget(&window);
    box->setAccessibleName(name);
    QCOMPARE(int(QAccessible::queryAccessibleInterface(box)->role()), role);
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
