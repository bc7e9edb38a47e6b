#include "fake_native.h"
#include "window/app_window.h"
#include "window/title_bar.h"
#include "window/win_button.h"

#include <QtTest>

class TestTitleBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void doubleClickMaximisesAndSwapsTheMiddleButton();
    void pressAndMoveStartsADragEvenOnTheMark();
    void buttonsCallTheWindowAndCarryTheirNames();
    void gripFollowsThePointer();
};

namespace {
struct Rig {
    channel::Pair pair;
    FakeNative native{pair.native()};
    AppWindow window;
    TitleBar bar{window};
    Rig()
    {
        window.init(pair.application());
        native.flush();
        native.calls.clear();
        bar.resize(1000, 42);
        bar.show();
    }
};
} // namespace

void TestTitleBar::doubleClickMaximisesAndSwapsTheMiddleButton()
{
    Rig rig;
    QCOMPARE(rig.bar.maximizeButton()->icon(), QStringLiteral("square"));
    QCOMPARE(rig.bar.maximizeButton()->toolTip(), QStringLiteral("Agrandir"));

    QTest::mouseDClick(&rig.bar, Qt::LeftButton, {}, QPoint(400, 20));
    QTRY_COMPARE(rig.bar.maximizeButton()->icon(), QStringLiteral("copy"));
    QCOMPARE(rig.bar.maximizeButton()->toolTip(), QStringLiteral("Restaurer"));
    QCOMPARE(rig.bar.maximizeButton()->accessibleName(), QStringLiteral("Restaurer"));

    QTest::mouseDClick(&rig.bar, Qt::LeftButton, {}, QPoint(400, 20));
    QTRY_COMPARE(rig.bar.maximizeButton()->icon(), QStringLiteral("square"));
    QCOMPARE(rig.native.methods().count(QStringLiteral("toggleMaximize")), 2);

    // A change made by the system is followed too.
    rig.native.send(QStringLiteral("maximized"), true);
    QTRY_COMPARE(rig.bar.maximizeButton()->toolTip(), QStringLiteral("Restaurer"));
}

void TestTitleBar::pressAndMoveStartsADragEvenOnTheMark()
{
    Rig rig;
    const QPoint mark(30, 21);
    QTest::mousePress(&rig.bar, Qt::LeftButton, {}, mark);
    QMouseEvent move(QEvent::MouseMove, QPointF(mark + QPoint(6, 2)), rig.bar.mapToGlobal(QPointF(mark + QPoint(6, 2))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.bar, &move);
    QApplication::sendEvent(&rig.bar, &move);
    QTest::mouseRelease(&rig.bar, Qt::LeftButton, {}, mark + QPoint(6, 2));
    rig.native.flush();
    QCOMPARE(rig.native.methods(), QStringList{QStringLiteral("startDrag")});

    // A plain click moves nothing.
    rig.native.calls.clear();
    QTest::mouseClick(&rig.bar, Qt::LeftButton, {}, QPoint(500, 20));
    rig.native.flush();
    QVERIFY(rig.native.calls.isEmpty());
}

void TestTitleBar::buttonsCallTheWindowAndCarryTheirNames()
{
    Rig rig;
    QCOMPARE(rig.bar.minimizeButton()->accessibleName(), QStringLiteral("Réduire"));
    QCOMPARE(rig.bar.closeButton()->accessibleName(), QStringLiteral("Fermer"));
    rig.bar.minimizeButton()->click();
    rig.bar.closeButton()->click();
    rig.native.flush();
    QCOMPARE(rig.native.methods(), (QStringList{QStringLiteral("minimize"), QStringLiteral("close")}));
}

void TestTitleBar::gripFollowsThePointer()
{
    Rig rig;
    QVERIFY(!rig.bar.gripActive());
    QEnterEvent enterBar(QPointF(300, 20), QPointF(300, 20), rig.bar.mapToGlobal(QPointF(300, 20)));
    QApplication::sendEvent(&rig.bar, &enterBar);
    QVERIFY(rig.bar.gripActive());
    QWidget *buttons = rig.bar.closeButton()->parentWidget();
    QEnterEvent enterButtons(QPointF(5, 5), QPointF(5, 5), buttons->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(buttons, &enterButtons);
    QVERIFY(!rig.bar.gripActive());
    QEvent leaveButtons(QEvent::Leave);
    QApplication::sendEvent(buttons, &leaveButtons);
    QVERIFY(rig.bar.gripActive());
    QEvent leaveBar(QEvent::Leave);
    QApplication::sendEvent(&rig.bar, &leaveBar);
    QVERIFY(!rig.bar.gripActive());
}

QTEST_MAIN(TestTitleBar)
#include "tst_title_bar.moc"
