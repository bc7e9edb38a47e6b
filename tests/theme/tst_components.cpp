#include "theme/accessibility.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/components/divider.h"
#include "theme/components/state_stack.h"
#include "theme/components/tone_label.h"
#include "theme/ftabs.h"
#include "theme/gs_mark.h"
#include "theme/hover_row.h"
#include "theme/painted_part.h"
#include "theme/section_title.h"
#include "theme/side_item.h"
#include "theme/spinner.h"
#include "theme/style.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "image_checks.h"

class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void avatarColour_data();
    void avatarColour();
    void avatarInitial_data();
    void avatarInitial();
    void tabBadgeOnlyAboveZero();
    void selectedTabHasNoHoverBackground();
    void tabUnderlineGrowsAndShrinks();
    void tabTapSelectsAndReportsIndex();
    void hoverRowWithoutActionLeavesThePointer();
    void hoverRowWithActionIsAButton();
    void cardAtRestLooksAsDrawnLive_data();
    void cardAtRestLooksAsDrawnLive();
    void keyboardActivates_data();
    void keyboardActivates();
    void sideItemCutsLongLabels();
    void buttonFaces_data();
    void buttonFaces();
    void busyButtonShowsRing();
    void switchIsDrawnAsASwitch();
    void accessibleRolesAndNames();
    void scrollAreaChildrenFollowItsBars_data();
    void scrollAreaChildrenFollowItsBars();
    void countBadgeKeepsEachCallersGeometry_data();
    void countBadgeKeepsEachCallersGeometry();
    void dividerFollowsItsOrientation();
    void stateStackShowsOneStateAtATime();
    void paintedPartTakesAWidgetsPlace_data();
    void paintedPartTakesAWidgetsPlace();
};

namespace {
// A widget that asks for given sizes: what a painted part stands in for.
class SizedWidget : public QWidget {
public:
    SizedWidget(QSize hint, QSize minimum) : _hint(hint), _minimum(minimum) {}
    QSize sizeHint() const override { return _hint; }
    QSize minimumSizeHint() const override { return _minimum; }

private:
    QSize _hint, _minimum;
};

void hover(QWidget *w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(w, &enter);
}

int pixelsNear(const QImage &image, const QColor &color, int tolerance = 6)
{
    int count = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            count += c.alpha() == 255 && qAbs(c.red() - color.red()) <= tolerance
                && qAbs(c.green() - color.green()) <= tolerance && qAbs(c.blue() - color.blue()) <= tolerance;
        }
    return count;
}
} // namespace

void TestComponents::initTestCase()
{
    qputenv("FENU_APPEARANCE", "light");
    buildTheme(*qApp);
    QVERIFY(fz() == Fz::light());
}

void TestComponents::avatarColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::newRow("empty name: sum 0, accent") << "" << "#3b7ddd" << "#7aa8ee";
    QTest::newRow("C: 67 mod 6 = 1, ok") << "C" << "#1e9e5f" << "#4cd38e";
    QTest::newRow("D: 68 mod 6 = 2, warn") << "D" << "#b57a00" << "#ffc54a";
    QTest::newRow("E: 69 mod 6 = 3, violet in both") << "E" << "#8e6bd8" << "#8e6bd8";
    QTest::newRow("Léa: 406 mod 6 = 4, teal") << "Léa" << "#2fa4b5" << "#2fa4b5";
    QTest::newRow("Bob: 275 mod 6 = 5, pink") << "Bob" << "#c75c9a" << "#c75c9a";
    // Summed as UTF-16 units (two surrogates), not as one code point (which would give 4).
    QTest::newRow("emoji counts its surrogate pair") << "😀" << "#1e9e5f" << "#4cd38e";
}

void TestComponents::avatarColour()
{
    QFETCH(QString, name);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    QCOMPARE(Avatar::pickColor(name, Fz::light()).name(), light);
    QCOMPARE(Avatar::pickColor(name, Fz::dark()).name(), dark);
}

void TestComponents::avatarInitial_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("empty gives a question mark") << "" << "?";
    QTest::newRow("plain letter in capitals") << "bob" << "B";
    QTest::newRow("accented letter") << "émile" << "É";
    QTest::newRow("combining accent stays with its letter") << QStringLiteral("e\u0301lodie") << QStringLiteral("E\u0301");
    QTest::newRow("flag is one character") << QStringLiteral("🇫🇷 Paris") << QStringLiteral("🇫🇷");
    QTest::newRow("emoji outside the basic plane") << QStringLiteral("😀 Sam") << QStringLiteral("😀");
}

void TestComponents::avatarInitial()
{
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(Avatar::initial(name), initial);
}

void TestComponents::tabBadgeOnlyAboveZero()
{
    TabItem none({QStringLiteral("Amis"), QStringLiteral("users"), 0});
    TabItem some({QStringLiteral("Amis"), QStringLiteral("users"), 3});
    QVERIFY(!none.hasBadge());
    QVERIFY(some.hasBadge());
    QVERIFY(some.sizeHint().width() > none.sizeHint().width());
    none.resize(none.sizeHint());
    some.resize(some.sizeHint());
    // The badge is the only thing drawn in accentStrong on an unselected tab.
    QCOMPARE(pixelsNear(renderAlone(none), Fz::light().accentStrong, 2), 0);
    QVERIFY(pixelsNear(renderAlone(some), Fz::light().accentStrong, 2) > 40);
    QCOMPARE(none.accessibleName(), QStringLiteral("Amis"));
    QCOMPARE(some.accessibleName(), QStringLiteral("Amis (3)"));
}

void TestComponents::selectedTabHasNoHoverBackground()
{
    TabItem selected({QStringLiteral("Groupes"), {}, 0}, true);
    TabItem plain({QStringLiteral("Groupes"), {}, 0}, false);
    for (TabItem *tab : {&selected, &plain}) {
        tab->resize(tab->sizeHint());
        hover(tab);
        QVERIFY(tab->isHovered());
    }
    QTRY_COMPARE(plain.hoverValue(), 1.0);
    QTRY_COMPARE(selected.hoverValue(), 1.0);
    // A corner of the face, clear of the label and the underline.
    const QPoint corner(4, 12);
    QVERIFY(renderAlone(plain).pixelColor(corner).alpha() > 0);
    QCOMPARE(renderAlone(selected).pixelColor(corner).alpha(), 0);
}

void TestComponents::tabUnderlineGrowsAndShrinks()
{
    TabItem tab({QStringLiteral("Codes"), {}, 0}, false);
    QCOMPARE(tab.underlineWidth(), 0.0);
    tab.setSelected(true);
    QTRY_COMPARE(tab.underlineWidth(), 28.0);
    tab.setSelected(false);
    QTRY_COMPARE(tab.underlineWidth(), 0.0);
}

void TestComponents::tabTapSelectsAndReportsIndex()
{
    QList<int> picked;
    FTabs tabs({{QStringLiteral("Amis"), {}, 0}, {QStringLiteral("Groupes"), {}, 2}, {QStringLiteral("Cercles"), {}, 0}}, 0,
               [&picked](int index) { picked << index; });
    tabs.resize(500, 50);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QTest::mouseClick(tabs.item(2), Qt::LeftButton);
    QCOMPARE(picked, QList<int>{2});
    QCOMPARE(tabs.selectedIndex(), 2);
    QVERIFY(tabs.item(2)->isSelected());
    QVERIFY(!tabs.item(0)->isSelected());
    QCOMPARE(tabs.item(1)->cursor().shape(), Qt::PointingHandCursor);
}

void TestComponents::hoverRowWithoutActionLeavesThePointer()
{
    QWidget parent;
    auto *row = new HoverRow(new QLabel(QStringLiteral("rapport.pdf")), &parent);
    row->resize(300, 60);
    QSignalSpy clicked(row, &QAbstractButton::clicked);
    QVERIFY(!row->hasTapAction());
    QVERIFY(!row->testAttribute(Qt::WA_SetCursor));
    QVERIFY(row->cursor().shape() != Qt::PointingHandCursor);
    QCOMPARE(row->focusPolicy(), Qt::NoFocus);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 30));
    QCOMPARE(clicked.count(), 0);
    // It still lights up under the pointer.
    hover(row);
    QTRY_COMPARE(row->hoverValue(), 1.0);
}

void TestComponents::hoverRowWithActionIsAButton()
{
    int taps = 0;
    HoverRow row(new QLabel(QStringLiteral("Photos")));
    row.setTapAction([&taps] { ++taps; });
    row.resize(300, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(row.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(row.focusPolicy(), Qt::StrongFocus);
    // A tap on the child label reaches the row.
    QTest::mouseClick(row.child(), Qt::LeftButton);
    QCOMPARE(taps, 1);
    row.setTapAction({});
    QVERIFY(row.cursor().shape() != Qt::PointingHandCursor);
    QCOMPARE(row.focusPolicy(), Qt::NoFocus);
}

void TestComponents::keyboardActivates_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("key");
    for (const char *component : {"HoverRow", "TabItem", "SideItem"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 by Space").arg(QLatin1String(component)))) << component << int(Qt::Key_Space);
        QTest::newRow(qPrintable(QStringLiteral("%1 by Enter").arg(QLatin1String(component)))) << component << int(Qt::Key_Return);
    }
}

void TestComponents::keyboardActivates()
{
    QFETCH(QString, component);
    QFETCH(int, key);
    int taps = 0;
    std::unique_ptr<QAbstractButton> button;
    if (component == QLatin1String("HoverRow")) {
        auto *row = new HoverRow(new QLabel(QStringLiteral("Ligne")));
        row->setTapAction([&taps] { ++taps; });
        button.reset(row);
    } else if (component == QLatin1String("TabItem")) {
        auto *tab = new TabItem({QStringLiteral("Amis"), {}, 0});
        QObject::connect(tab, &QAbstractButton::clicked, [&taps] { ++taps; });
        button.reset(tab);
    } else {
        auto *item = new SideItem(nullptr, QStringLiteral("Favoris"), nullptr, 3);
        item->setTapAction([&taps] { ++taps; });
        button.reset(item);
    }
    button->resize(200, 44);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button.get(), Qt::Key(key));
    QCOMPARE(taps, 1);
    QVERIFY(static_cast<FzButton *>(button.get())->showsFocusRing());
}

void TestComponents::sideItemCutsLongLabels()
{
    auto *trailing = new QLabel(QStringLiteral("•"));
    SideItem item(nullptr, QStringLiteral("Un nom d'appareil beaucoup trop long pour la colonne"), trailing, 12);
    item.resize(220, 40);
    item.show();
    QVERIFY(QTest::qWaitForWindowExposed(&item));
    const QRect label = item.labelRect();
    QVERIFY(label.width() > 0);
    QVERIFY(label.width() < QFontMetrics(nunito(14, 700)).horizontalAdvance(item.label()));
    // The trailing component sits after the label and before the count, inside the item.
    QVERIFY(trailing->geometry().left() > label.right());
    QVERIFY(trailing->geometry().right() < item.width() - sideItemStyle.paddingRight);
    item.setSelected(true);
    QVERIFY(item.isSelected());
}

void TestComponents::buttonFaces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("face");
    QTest::newRow("filled") << "filled" << true << Fz::light().accentStrong.name();
    QTest::newRow("filled disabled") << "filled" << false << Fz::light().line.name();
    QTest::newRow("filled in the banner colour") << "warn" << true << Fz::light().warn.name();
    QTest::newRow("outlined") << "outlined" << true << Fz::light().card.name();
}

void TestComponents::buttonFaces()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabled);
    QFETCH(QString, face);
    std::unique_ptr<QPushButton> button(kind == QLatin1String("outlined") ? outlinedButton(QStringLiteral("Actualiser"))
                                                                          : filledButton(QStringLiteral("Télécharger")));
    if (kind == QLatin1String("warn"))
        setButtonColor(button.get(), &Fz::warn);
    button->setEnabled(enabled);
    button->resize(button->sizeHint());
    QCOMPARE(button->height(), buttonMetrics.height);
    const QImage image = renderAlone(*button).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.pixelColor(buttonMetrics.ringMargin + 6, image.height() / 2).name(), face);
}

void TestComponents::busyButtonShowsRing()
{
    std::unique_ptr<QPushButton> button(filledButton(QStringLiteral("Démarrer l'agent"), QStringLiteral("play")));
    button->resize(button->sizeHint());
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    setButtonBusy(button.get(), true);
    button->setText(QStringLiteral("Démarrage…"));
    QVERIFY(!button->isEnabled());
    auto *ring = button->findChild<Spinner *>();
    QVERIFY(ring);
    QVERIFY(ring->isVisible());
    QTRY_VERIFY(ring->spinning());
    QVERIFY(button->rect().contains(ring->geometry()));
    QTRY_COMPARE(ring->geometry(), pushButtonIconRect(button.get()));
    setButtonBusy(button.get(), false);
    QVERIFY(button->isEnabled());
    QVERIFY(!button->findChild<Spinner *>());
}

void TestComponents::switchIsDrawnAsASwitch()
{
    QCheckBox box(QStringLiteral("Notifications"));
    QCheckBox toggle(QStringLiteral("Notifications"));
    toggle.setProperty("fzSwitch", true);
    QVERIFY(toggle.sizeHint().width() >= box.sizeHint().width() + toggleMetrics.switchWidth - toggleMetrics.box - 2);
    toggle.resize(toggle.sizeHint());
    box.resize(box.sizeHint());
    const int offTrack = pixelsNear(renderAlone(toggle), Fz::light().accentStrong, 2);
    toggle.setChecked(true);
    box.setChecked(true);
    // On, the track fills with accentStrong: far more of it than in a checked box.
    const int onTrack = pixelsNear(renderAlone(toggle), Fz::light().accentStrong, 2);
    const int checkedBox = pixelsNear(renderAlone(box), Fz::light().accentStrong, 2);
    QCOMPARE(offTrack, 0);
    QVERIFY(checkedBox > 50);
    QVERIFY2(onTrack > checkedBox + 100, qPrintable(QStringLiteral("switch %1, box %2").arg(onTrack).arg(checkedBox)));
}

void TestComponents::accessibleRolesAndNames()
{
    installAccessibleFactory();
    Spinner spinner;
    QAccessibleInterface *ring = QAccessible::queryAccessibleInterface(&spinner);
    QVERIFY(ring);
    QCOMPARE(ring->role(), QAccessible::ProgressBar);
    QCOMPARE(ring->text(QAccessible::Name), QStringLiteral("Chargement"));
    std::unique_ptr<QToolButton> close(iconButton(QStringLiteral("x"), QStringLiteral("Fermer")));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(close.get());
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Fermer"));
    QCOMPARE(close->toolTip(), QStringLiteral("Fermer"));
    GsMark mark(QStringLiteral("GS-00"), QStringLiteral("Agent"));
    QCOMPARE(mark.text(), QStringLiteral("GS-00 · AGENT"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&mark)->role(), QAccessible::StaticText);
    SideItem item(nullptr, QStringLiteral("Favoris"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&item)->text(QAccessible::Name), QStringLiteral("Favoris"));

    // A row is a button only while pressing it does something.
    HoverRow row;
    row.setAccessibleName(QStringLiteral("photo.jpg"));
    QAccessibleInterface *rowFace = QAccessible::queryAccessibleInterface(&row);
    QCOMPARE(rowFace->role(), QAccessible::Grouping);
    QVERIFY(!rowFace->state().focusable);
    QVERIFY(!rowFace->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    int taps = 0;
    row.setTapAction([&taps] { ++taps; });
    QCOMPARE(rowFace->role(), QAccessible::Button);
    QCOMPARE(rowFace->text(QAccessible::Name), QStringLiteral("photo.jpg"));
    rowFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(taps, 1);
}

void TestComponents::scrollAreaChildrenFollowItsBars_data()
{
    QTest::addColumn<bool>("plain");
    QTest::newRow("scroll area") << false;
    QTest::newRow("bare scroll area") << true;
}

// A screen reader keeps the child count it read; when a bar hides, it may still ask for the
// last child. Any index outside the children must answer nothing, never read past them.
void TestComponents::scrollAreaChildrenFollowItsBars()
{
    QFETCH(bool, plain);
    installAccessibleFactory();
    std::unique_ptr<QAbstractScrollArea> area;
    if (plain) {
        area = std::make_unique<QAbstractScrollArea>();
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        auto *scroll = new QScrollArea;
        auto *content = new QWidget;
        content->setFixedSize(100, 2000);
        scroll->setWidget(content);
        area.reset(scroll);
    }
    area->resize(200, 200);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(area.get());
    QVERIFY(face);
    QCOMPARE(face->childCount(), 2);
    QAccessibleInterface *bars = face->child(1);
    QVERIFY(bars);
    QCOMPARE(bars->object(), area->verticalScrollBar()->parentWidget());
    QCOMPARE(face->indexOfChild(bars), 1);

    if (plain)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        static_cast<QScrollArea *>(area.get())->widget()->setFixedSize(100, 50);
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    QCOMPARE(face->childCount(), 1);
    QCOMPARE(face->child(0)->object(), area->viewport());
    QCOMPARE(face->indexOfChild(bars), -1);
    for (int index : {1, 2, 5, -1})
        QVERIFY2(!face->child(index), qPrintable(QString::number(index)));
}

void TestComponents::cardAtRestLooksAsDrawnLive_data()
{
    QTest::addColumn<QMargins>("margin");
    QTest::addColumn<QSize>("size");
    QTest::newRow("flush with the row") << QMargins() << QSize(420, 64);
    QTest::newRow("inside an outer margin") << QMargins(6, 3, 6, 3) << QSize(300, 58);
}

// A card at rest is copied from a picture drawn once per size: it must cover the same pixels,
// in the same colours, as its face and outline drawn straight on the row.
void TestComponents::cardAtRestLooksAsDrawnLive()
{
    QFETCH(QMargins, margin);
    QFETCH(QSize, size);
    HoverRow row;
    row.setOuterMargin(margin);
    row.resize(size);
    const QColor ground(Qt::magenta);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(ground);
    row.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);

    QImage live(size, QImage::Format_ARGB32_Premultiplied);
    live.fill(ground);
    {
        const Fz &t = fz();
        const QRectF face = QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(QMarginsF(margin));
        const qreal radius = hoverRowStyle.cardRadius;
        QPainter p(&live);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(face, radius, radius);
        p.fillPath(shape, t.card);
        p.setPen(QPen(t.line, 1));
        p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    int worst = 0;
    QPoint where;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = live.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    // A copied edge may round one level apart from one drawn in place, no more.
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1 levels apart at (%2, %3)").arg(worst).arg(where.x()).arg(where.y())));
}

void TestComponents::countBadgeKeepsEachCallersGeometry_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("count");
    // What each caller measured before the badge was shared: its own height, side padding
    // and type size.
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("pixelSize");
    for (int count : {1, 12, 999}) {
        QTest::addRow("tab, %d", count) << "tab" << count << 18 << 12 << 11;
        QTest::addRow("section title, %d", count) << "section" << count << 20 << 14 << 12;
    }
}

void TestComponents::countBadgeKeepsEachCallersGeometry()
{
    QFETCH(QString, caller);
    QFETCH(int, count);
    QFETCH(int, height);
    QFETCH(int, sides);
    QFETCH(int, pixelSize);
    const int expected
        = std::max(height, QFontMetrics(nunito(pixelSize, 800)).horizontalAdvance(QString::number(count)) + sides);
    if (caller == QLatin1String("tab")) {
        const TabItem none({QStringLiteral("Amis"), QStringLiteral("users"), 0});
        const TabItem some({QStringLiteral("Amis"), QStringLiteral("users"), count});
        QCOMPARE(some.sizeHint().width() - none.sizeHint().width(), tabStyle.gap + expected);
    } else {
        const SectionTitle none(QStringLiteral("Amis"));
        const SectionTitle some(QStringLiteral("Amis"), count);
        QCOMPARE(some.sizeHint().width() - none.sizeHint().width(), sectionTitleStyle.gap + expected);
    }
}

void TestComponents::dividerFollowsItsOrientation()
{
    Divider across(Qt::Horizontal);
    Divider down(Qt::Vertical);
    QCOMPARE(across.maximumHeight(), 1);
    QCOMPARE(across.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(down.maximumWidth(), 1);
    QCOMPARE(down.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    across.resize(40, 1);
    down.resize(1, 40);
    QCOMPARE(pixelsNear(renderAlone(across), Fz::light().line, 0), 40);
    QCOMPARE(pixelsNear(renderAlone(down), Fz::light().line, 0), 40);
}

void TestComponents::stateStackShowsOneStateAtATime()
{
    StateStack stack(QStringLiteral("inbox"), QStringLiteral("Rien ici."));
    auto *body = new QLabel(QStringLiteral("corps"));
    stack.setBody(body);
    QCOMPARE(stack.count(), 4);

    stack.showError(QStringLiteral("Agent injoignable"));
    auto *error = stack.findChild<QLabel *>(QStringLiteral("error"));
    QVERIFY(error);
    QCOMPARE(stack.currentWidget(), error);
    QCOMPARE(error->text(), QStringLiteral("Agent injoignable"));

    stack.showWaiting();
    QVERIFY(stack.currentWidget()->findChild<Spinner *>());

    stack.showEmpty();
    QStringList texts;
    for (const QLabel *label : stack.currentWidget()->findChildren<QLabel *>())
        texts.append(label->text());
    QCOMPARE(texts, QStringList{QStringLiteral("Rien ici.")});

    stack.showBody();
    QCOMPARE(stack.currentWidget(), body);
}

void TestComponents::paintedPartTakesAWidgetsPlace_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("area");

    const QSize roomy(200, 60), tight(12, 10);
    QTest::newRow("text line, roomy") << int(QSizePolicy::Preferred) << int(QSizePolicy::Fixed) << 0 << roomy;
    QTest::newRow("text line, tight") << int(QSizePolicy::Preferred) << int(QSizePolicy::Fixed) << 0 << tight;
    QTest::newRow("icon, roomy") << int(QSizePolicy::Preferred) << int(QSizePolicy::Preferred) << 0 << roomy;
    QTest::newRow("pill, roomy") << int(QSizePolicy::Fixed) << int(QSizePolicy::Fixed) << 0 << roomy;
    QTest::newRow("pill at the left") << int(QSizePolicy::Fixed) << int(QSizePolicy::Fixed) << int(Qt::AlignLeft) << roomy;
    QTest::newRow("grows, at the bottom right")
        << int(QSizePolicy::Expanding) << int(QSizePolicy::Preferred) << int(Qt::AlignRight | Qt::AlignBottom) << roomy;
    QTest::newRow("odd room, centred") << int(QSizePolicy::Fixed) << int(QSizePolicy::Fixed) << 0 << QSize(75, 33);
    QTest::newRow("aligned, tight") << int(QSizePolicy::Preferred) << int(QSizePolicy::Preferred)
                                    << int(Qt::AlignLeft | Qt::AlignTop) << tight;
}

// A row keeps its look only if each painted part lands exactly where the widget it replaced did.
void TestComponents::paintedPartTakesAWidgetsPlace()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(int, alignment);
    QFETCH(QSize, area);
    const QSize hint(41, 18), minimum(15, 18);
    const QSizePolicy policy{QSizePolicy::Policy(horizontal), QSizePolicy::Policy(vertical)};

    // A child: a window never shown counts as hidden and would take no room.
    QWidget host;
    auto &widget = *new SizedWidget(hint, minimum);
    widget.setParent(&host);
    widget.setSizePolicy(policy);
    QWidgetItem item(&widget);
    item.setAlignment(Qt::Alignment(alignment));
    PaintedPart part(policy, Qt::Alignment(alignment));
    part.setHint(hint, minimum);

    QCOMPARE(part.sizeHint(), item.sizeHint());
    QCOMPARE(part.minimumSize(), item.minimumSize());
    QCOMPARE(part.maximumSize(), item.maximumSize());
    QCOMPARE(part.expandingDirections(), item.expandingDirections());
    const QRect place(QPoint(7, 5), area);
    item.setGeometry(place);
    part.setGeometry(place);
    QCOMPARE(part.rect(), widget.geometry());

    // And inside a layout beside a widget, as a row uses it.
    QWidget withWidgets, withParts;
    auto *widgetsRow = new QHBoxLayout(&withWidgets);
    auto *partsRow = new QHBoxLayout(&withParts);
    auto *placed = new SizedWidget(hint, minimum);
    placed->setSizePolicy(policy);
    auto *inLayout = new PaintedPart(policy, Qt::Alignment(alignment));
    inLayout->setHint(hint, minimum);
    for (QHBoxLayout *row : {widgetsRow, partsRow}) {
        row->setContentsMargins(3, 4, 5, 6);
        row->setSpacing(9);
        row->addWidget(new SizedWidget({30, 30}, {30, 30}));
    }
    widgetsRow->addWidget(placed, 0, Qt::Alignment(alignment));
    partsRow->addItem(inLayout);
    QCOMPARE(withParts.sizeHint(), withWidgets.sizeHint());
    withWidgets.resize(area + QSize(50, 10));
    withParts.resize(area + QSize(50, 10));
    widgetsRow->activate();
    partsRow->activate();
    QCOMPARE(inLayout->rect(), placed->geometry());
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
