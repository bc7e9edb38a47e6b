#include "theme/components/lazy_list.h"
#include "theme/components/lazy_list_viewport.h"
#include "theme/fz.h"
#include "theme/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

// A row as the screens build them: a fixed height and two controls.
class TestRow : public QWidget {
public:
    TestRow()
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        open = new QPushButton(this);
        more = new QPushButton(QStringLiteral("…"), this);
        row->addWidget(open);
        row->addWidget(more);
    }
    void set(const QString &name, int h)
    {
        open->setText(name);
        open->setAccessibleName(name);
        if (h != hint) {
            hint = h;
            updateGeometry();
        }
    }
    QSize sizeHint() const override { return {100, hint}; }
    QPushButton *open;
    QPushButton *more;
    int hint = 0;
};

class TestLazyList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buildsOnlyTheRowsInView_data();
    void buildsOnlyTheRowsInView();
    void keepsRowsFocusAndScrollAcrossUpdates();
    void focusedItemThatLeavesHandsTheKeyboardOn();
    void keyboardReachesEveryRow_data();
    void keyboardReachesEveryRow();
    void tabGoesThroughRowsAndLeaves();
    void aRowThatTakesTheKeyboardComesBeforeItsControls();
    void rowsOfVaryingHeightArePlacedInOrder();
    void tilesFillLines();
    void cardFrameBehindRows();
    void screenReadersSeeEveryItem();
    void keysAcrossRowsWithoutControls_data();
    void keysAcrossRowsWithoutControls();
    void resetWhileFocusedKeepsTheKeyboardInTheList();
    void anUpdateThatHidesTheFocusedControl_data();
    void anUpdateThatHidesTheFocusedControl();
    void repeatedKeysTakeOneRowEach();
    void placedKeysNameEveryItem();
    void aShrunkListReadWhileHidden();

private:
    void fill(int count);
    TestRow *row(int index) const { return static_cast<TestRow *>(_list->rowAt(index)); }

    QWidget *_window = nullptr;
    QPushButton *_before = nullptr;
    LazyList *_list = nullptr;
    QPushButton *_after = nullptr;
    QStringList _names;
    QHash<QString, int> _heights;
    QSet<QString> _plain;        // items shown as a painted row, without a control
    QSet<QString> _openHidden;   // items whose row hides its first control
    int _binds = 0;
    int _staleBinds = 0;         // binds of an index the items no longer have
    bool _binding = false;
    int _created = 0;
};

void TestLazyList::initTestCase()
{
    qputenv("FENU_APPEARANCE", "light");
    buildTheme(*qApp);
}

void TestLazyList::init()
{
    _window = new QWidget;
    auto *column = new QVBoxLayout(_window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _before = new QPushButton(QStringLiteral("avant"), _window);
    _list = new LazyList(_window);
    _after = new QPushButton(QStringLiteral("après"), _window);
    column->addWidget(_before);
    column->addWidget(_list, 1);
    column->addWidget(_after);
    _list->setSpacing(10);
    _list->setDelegate({
        [this](int kind) -> QWidget * {
            ++_created;
            if (kind == 1) {   // a painted line, as in the audit log, or a heading
                auto *line = new QWidget;
                line->setFixedHeight(40);
                return line;
            }
            return new TestRow;
        },
        [this](QWidget *w, int index) {
            ++_binds;
            const QScopedValueRollback binding(_binding, true);
            if (index >= _names.size()) {
                ++_staleBinds;
                return;
            }
            const QString &name = _names.at(index);
            if (_plain.contains(name))
                return;
            auto *row = static_cast<TestRow *>(w);
            row->set(name, _heights.value(name, 40));
            row->open->setVisible(!_openHidden.contains(name));
        },
        [this](int index) { return _names.at(index); },
        [this](int index) { return index < _names.size() && _plain.contains(_names.at(index)) ? 1 : 0; },
    });
    _window->resize(500, 460);
    _window->show();
    _window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_window));
}

void TestLazyList::cleanup()
{
    delete _window;
    _names.clear();
    _heights.clear();
    _plain.clear();
    _openHidden.clear();
    _binds = 0;
    _staleBinds = 0;
    _created = 0;
}

void TestLazyList::fill(int count)
{
    _names.clear();
    for (int i = 0; i < count; ++i)
        _names.append(QStringLiteral("item %1").arg(i));
    _list->setKeys(_names);
}

void TestLazyList::buildsOnlyTheRowsInView_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a short list builds every row") << 5;
    QTest::newRow("twenty thousand items") << 20000;
}

void TestLazyList::buildsOnlyTheRowsInView()
{
    QFETCH(int, count);
    fill(count);
    const int page = _list->viewport()->height();
    // What is seen plus half a view above and below, in 50-unit steps (40 + 10 between rows).
    const int most = (2 * page) / 50 + 3;
    QVERIFY(_list->rowWidgetCount() <= std::min(count, most));
    QCOMPARE(_list->contentHeight(), count * 50 - 10);
    QCOMPARE(_list->rowAt(0)->geometry(), QRect(0, 0, _list->viewport()->width(), 40));

    // Scrolling down step by step, then far away, reuses the same widgets for other items.
    for (int y = 0; y < 3000; y += 70)
        _list->setScrollValue(y);
    _list->setScrollValue(_list->contentHeight() / 2);
    const QStringList built = _list->builtKeys();
    QVERIFY(!built.isEmpty());
    const int first = _list->indexOf(built.first());
    QVERIFY(std::abs(_list->itemTop(first) - _list->scrollValue()) <= page);
    QVERIFY(_created <= std::min(count, most));
    QCOMPARE(_list->rowWidgetCount(), _created);
    for (const QString &key : built)
        QCOMPARE(static_cast<TestRow *>(_list->rowFor(key))->open->text(), key);
}

void TestLazyList::keepsRowsFocusAndScrollAcrossUpdates()
{
    fill(20000);
    QVERIFY(_list->focusItem(5000));
    TestRow *focused = row(5000);
    QVERIFY(focused && focused->open->hasFocus());
    const int onScreen = _list->itemTop(5000) - _list->scrollValue();

    // A poll: two items arrive on top, one far away leaves, one in view changes.
    QStringList next = _names;
    next.removeAt(100);
    next.prepend(QStringLiteral("new b"));
    next.prepend(QStringLiteral("new a"));
    _names = next;
    _heights.insert(_names.at(5003), 90);
    _binds = 0;
    _list->setKeys(_names);

    const int index = _list->indexOf(QStringLiteral("item 5000"));
    QCOMPARE(index, 5001);
    QCOMPARE(_list->rowAt(index), focused);
    QVERIFY(focused->open->hasFocus());
    QCOMPARE(_list->itemTop(index) - _list->scrollValue(), onScreen);
    QVERIFY2(_binds <= _list->builtKeys().size() + 2, qPrintable(QString::number(_binds)));
    QCOMPARE(_list->itemHeight(5003), 90);
}

void TestLazyList::focusedItemThatLeavesHandsTheKeyboardOn()
{
    fill(50);
    QVERIFY(_list->focusItem(3));
    _names.removeAt(3);
    _list->setKeys(_names);
    QTRY_VERIFY(row(3) && row(3)->open->hasFocus());
    QCOMPARE(row(3)->open->text(), QStringLiteral("item 4"));
}

void TestLazyList::keyboardReachesEveryRow_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    QTest::newRow("End reaches the last row") << QList<int>{Qt::Key_End} << 19999;
    QTest::newRow("Home comes back") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("Down goes one row down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Up at the top stays") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("Down at the end stays") << QList<int>{Qt::Key_End, Qt::Key_Down} << 19999;
    QTest::newRow("Page Down goes a view further") << QList<int>{Qt::Key_PageDown} << -1;
}

void TestLazyList::keyboardReachesEveryRow()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    fill(20000);
    QVERIFY(_list->focusItem(0));
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    if (expected < 0)   // a page is the view's height in 50-unit rows
        expected = _list->viewport()->height() / 50;
    QVERIFY(row(expected));
    QVERIFY(row(expected)->open->hasFocus());
    QCOMPARE(_list->currentKey(), _names.at(expected));
    // The focused row is in view.
    QVERIFY(row(expected)->geometry().intersects(_list->viewport()->rect()));
}

void TestLazyList::tabGoesThroughRowsAndLeaves()
{
    fill(3);
    _before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(_before, Qt::Key_Tab);
    QVERIFY(row(0)->open->hasFocus());
    const QList<QWidget *> expected{row(0)->more, row(1)->open, row(1)->more, row(2)->open, row(2)->more, _after};
    for (QWidget *w : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // Backwards from below comes back to the row that last had the keyboard, at its last control.
    QTest::keyClick(_after, Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), row(2)->more);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), row(2)->open);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), row(1)->more);

    // A long list is walked to its far end with Tab alone.
    fill(300);
    QVERIFY(_list->focusItem(297));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row(299)->more);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), _after);
}

// A row that is a control of its own (a share a screen reader reads whole) is a stop too,
// before the buttons it holds.
void TestLazyList::aRowThatTakesTheKeyboardComesBeforeItsControls()
{
    fill(2);
    for (int i = 0; i < 2; ++i)
        row(i)->setFocusPolicy(Qt::StrongFocus);
    _before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(_before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row(0));
    const QList<QWidget *> expected{row(0)->open, row(0)->more, row(1), row(1)->open, row(1)->more, _after};
    for (QWidget *w : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w);
    }
}

void TestLazyList::rowsOfVaryingHeightArePlacedInOrder()
{
    fill(10);
    QCOMPARE(_list->itemTop(3), 150);
    // A row that opens pushes the rows below it down, without a new list of keys.
    _heights.insert(_names.at(1), 240);
    _list->rebind(_names.at(1));
    QTRY_COMPARE(_list->itemHeight(1), 240);
    QCOMPARE(_list->itemTop(2), 50 + 240 + 10);
    QCOMPARE(_list->itemTop(3), 50 + 240 + 10 + 50);
    QTRY_COMPARE(row(2)->geometry().top(), 300 - _list->scrollValue());
    QCOMPARE(row(1)->height(), 240);
    QCOMPARE(_list->contentHeight(), 9 * 50 + 240);

    // The height belongs to the item, not to its place: moved down, it takes the height along.
    _names.move(1, 5);
    _list->setKeys(ListKeys::of(_names));
    QCOMPARE(_list->itemHeight(1), 40);
    QCOMPARE(_list->itemHeight(5), 240);
    QCOMPARE(_list->itemTop(6), 5 * 50 + 240 + 10);
}

void TestLazyList::tilesFillLines()
{
    _window->resize(540, 800);
    _list->setTiles({250, 112});
    fill(7);
    // Two 250-unit tiles with 10 between them fit a 540-unit line.
    QTRY_COMPARE(_list->viewport()->width(), 540);
    QCOMPARE(row(1)->geometry(), QRect(260, 0, 250, 112));
    QCOMPARE(row(2)->geometry(), QRect(0, 122, 250, 112));
    QCOMPARE(_list->contentHeight(), 4 * 112 + 3 * 10);
    QCOMPARE(tileColumns(540, 250, 10), 2);
    QCOMPARE(tileColumns(200, 250, 10), 1);
    QCOMPARE(tileColumns(1040, 250, 10), 4);
    QCOMPARE(tileColumns(1000, 250, 10), 4);   // narrower than the most, but not too narrow
    // Down moves to the tile below.
    QVERIFY(_list->focusItem(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(row(3)->open->hasFocus());
}

void TestLazyList::cardFrameBehindRows()
{
    _list->setCardFrame(true);
    fill(3);
    // One unit of border around, one unit of rule between rows.
    QCOMPARE(_list->rowAt(0)->geometry(), QRect(1, 1, _list->viewport()->width() - 2, 40));
    QCOMPARE(_list->itemTop(1), 1 + 40 + 1);
    QCOMPARE(_list->contentHeight(), 1 + 3 * 40 + 2 + 1);
    for (int i = 0; i < 3; ++i)
        _list->rowAt(i)->hide();   // the frame alone
    const QImage image = _list->viewport()->grab().toImage();
    const int x = _list->viewport()->width() / 2;
    QCOMPARE(image.pixelColor(x, 20), fz().card);
    QCOMPARE(image.pixelColor(x, 41), fz().line);    // the rule above the second row
    QCOMPARE(image.pixelColor(x, 0), fz().line);     // the border
    QVERIFY(image.pixelColor(x, 200) != fz().card);   // the card ends with the rows
}

void TestLazyList::screenReadersSeeEveryItem()
{
    fill(5000);
    _list->setAccessibleName(QStringLiteral("Partages"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(_list->viewport());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Partages"));
    QCOMPARE(list->childCount(), 5000);
    // An item far below has a name and a place although no row is built for it.
    QAccessibleInterface *far = list->child(4321);
    QVERIFY(far);
    QVERIFY(!_list->rowAt(4321));
    QCOMPARE(far->role(), QAccessible::ListItem);
    QCOMPARE(far->text(QAccessible::Name), QStringLiteral("item 4321"));
    QCOMPARE(list->indexOfChild(far), 4321);
    QCOMPARE(far->parent(), list);
    // A built row is the item at its index.
    QAccessibleInterface *first = list->child(2);
    QCOMPARE(first->object(), _list->rowAt(2));
    QCOMPARE(list->indexOfChild(first), 2);
    QCOMPARE(first->parent(), list);

    // A reader walking every item keeps only the latest stand-ins; an old item asked for again
    // is still named and placed.
    auto *viewport = static_cast<LazyListViewport *>(_list->viewport());
    for (int i = 0; i < list->childCount(); ++i)
        QVERIFY(list->child(i));
    QVERIFY(viewport->pendingCount() <= LazyListViewport::kPendingKept);
    QAccessibleInterface *again = list->child(4321);
    QCOMPARE(again->text(QAccessible::Name), QStringLiteral("item 4321"));
    QCOMPARE(list->indexOfChild(again), 4321);
    QVERIFY(viewport->pendingCount() <= LazyListViewport::kPendingKept);
}

using Ranges = QList<std::pair<int, int>>;   // [first, last] items without a control

// Keys across rows without a control go on in their direction and look no further than a view's
// height: a few rows' work, never the whole list. "expected" -1: the list itself keeps the keyboard.
void TestLazyList::keysAcrossRowsWithoutControls_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Ranges>("plain");
    QTest::addColumn<int>("start");   // -1: from the button above the list
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    const Ranges headings{{0, 0}, {10, 10}, {20, 20}, {25, 25}, {30, 30}};
    QTest::newRow("Up crosses a heading") << 200 << headings << 11 << QList<int>{Qt::Key_Up} << 9;
    QTest::newRow("Page Up landing on a heading goes on upward") << 200 << headings << 35 << QList<int>{Qt::Key_PageUp} << 24;
    QTest::newRow("End onto a last row without controls comes back up") << 200 << Ranges{{199, 199}} << 5
                                                                           << QList<int>{Qt::Key_End} << 198;
    QTest::newRow("Down into a long run without controls stays") << 20010 << Ranges{{6, 20005}} << 5
                                                                 << QList<int>{Qt::Key_Down} << 5;
    QTest::newRow("Page Down into a long run without controls stays") << 20010 << Ranges{{15, 20005}} << 5
                                                                      << QList<int>{Qt::Key_PageDown} << 5;
    QTest::newRow("Home over a long run without controls stays") << 20000 << Ranges{{0, 19989}} << 19995
                                                                 << QList<int>{Qt::Key_Home} << 19995;
    QTest::newRow("Tab into painted rows leaves the keyboard on the list") << 20000 << Ranges{{0, 19999}} << -1
                                                                           << QList<int>{Qt::Key_Tab} << -1;
}

void TestLazyList::keysAcrossRowsWithoutControls()
{
    QFETCH(int, count);
    QFETCH(Ranges, plain);
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    // Ten 50-unit rows to a page.
    _list->setFixedHeight(500);
    _window->resize(500, 600);
    for (int i = 0; i < count; ++i)
        _names.append(QStringLiteral("item %1").arg(i));
    for (const auto &[first, last] : plain)
        for (int i = first; i <= last; ++i)
            _plain.insert(_names.at(i));
    _list->setKeys(_names);
    QTRY_COMPARE(_list->viewport()->height(), 500);
    if (start >= 0)
        QVERIFY(_list->focusItem(start));
    else
        _before->setFocus(Qt::TabFocusReason);
    _binds = 0;
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    if (expected < 0) {
        QCOMPARE(QApplication::focusWidget(), _list);
        QCOMPARE(_list->scrollValue(), 0);
    } else {
        QVERIFY(row(expected));
        QVERIFY(row(expected)->open->hasFocus());
        QVERIFY(row(expected)->geometry().intersects(_list->viewport()->rect()));
    }
    // What was built to get there: about two pages of rows at most.
    QVERIFY2(_binds <= 60, qPrintable(QString::number(_binds)));
    if (expected < 0) {   // the keys scroll it, and the next Tab goes on past the list
        QTest::keyClick(_list, Qt::Key_End);
        QCOMPARE(_list->scrollValue(), _list->verticalScrollBar()->maximum());
        QTest::keyClick(_list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), _after);
    }
}

// A screen stores its new, shorter items and resets its list while a row of the old ones has
// the keyboard: nothing is bound against the old keys and the keyboard stays, on the first row.
void TestLazyList::resetWhileFocusedKeepsTheKeyboardInTheList()
{
    fill(50);
    QVERIFY(_list->focusItem(3));
    _staleBinds = 0;
    _names = {QStringLiteral("new 0"), QStringLiteral("new 1")};
    _list->reset(_names);
    QCOMPARE(_staleBinds, 0);
    QVERIFY(row(0));
    QCOMPARE(row(0)->open->text(), QStringLiteral("new 0"));
    QVERIFY(row(0)->open->hasFocus());
    QCOMPARE(_list->currentKey(), QStringLiteral("new 0"));
    QCOMPARE(_list->builtKeys(), _names);
}

// A row bound again hides its focused control: the keyboard goes to the same row's next
// control once the update is over, not to another row from inside it.
void TestLazyList::anUpdateThatHidesTheFocusedControl_data()
{
    QTest::addColumn<bool>("whole");
    QTest::newRow("new keys") << true;
    QTest::newRow("one item rebound") << false;
}

void TestLazyList::anUpdateThatHidesTheFocusedControl()
{
    QFETCH(bool, whole);
    fill(50);
    QVERIFY(_list->focusItem(3));
    TestRow *focused = row(3);
    QVERIFY(focused->open->hasFocus());
    connect(_list, &LazyList::rowsChanged, this, [this] { QVERIFY2(!_binding, "placed while binding"); });
    _openHidden.insert(_names.at(3));
    if (whole)
        _list->setKeys(_names);
    else
        _list->rebind(_names.at(3));
    QCOMPARE(row(3), focused);
    QCOMPARE(QApplication::focusWidget(), focused->more);
}

// A key sent twice takes a row of its own: every slot is filled and the count is the items'.
void TestLazyList::repeatedKeysTakeOneRowEach()
{
    _names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("a")};
    const ListKeys keys = ListKeys::of(_names);
    QCOMPARE(keys.keys.size(), 5);
    QCOMPARE(keys.index.size(), 5);
    QCOMPARE(keys.keys.at(0), QStringLiteral("a"));
    QCOMPARE(keys.index.value(QStringLiteral("a")), 0);
    for (qsizetype i = 0; i < keys.keys.size(); ++i)
        QCOMPARE(keys.index.value(keys.keys.at(i), -1), int(i));
    _list->setKeys(_names);
    QCOMPARE(_list->count(), 5);
    QSet<QWidget *> rows;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(row(i));
        QCOMPARE(row(i)->open->text(), _names.at(i));
        QCOMPARE(row(i)->geometry().top(), i * 50);
        rows.insert(row(i));
    }
    QCOMPARE(rows.size(), 5);
}

// A list known by place holds no key strings, yet every item is named by its place, a longer
// list keeps the rows of the places it had, and a text that is not a place names nothing.
void TestLazyList::placedKeysNameEveryItem()
{
    const ListKeys placed = ListKeys::positions(12);
    QVERIFY(placed.keys.isEmpty() && placed.index.isEmpty());
    QCOMPARE(placed.size(), 12);
    QCOMPARE(placed.at(11), QStringLiteral("11"));
    QCOMPARE(placed.indexOf(QStringLiteral("11")), 11);
    for (const char *stranger : {"12", "-1", "07", "+7", " 7", "x", ""})
        QCOMPARE(placed.indexOf(QString::fromLatin1(stranger)), -1);

    _names.clear();
    for (int i = 0; i < 12; ++i)
        _names << QStringLiteral("ligne %1").arg(i);
    _list->setKeys(ListKeys::positions(12));
    QCOMPARE(_list->count(), 12);
    QVERIFY(row(0));
    QCOMPARE(row(0)->open->text(), _names.at(0));
    QWidget *first = row(0);
    _names << QStringLiteral("ligne 12");
    _list->setKeys(ListKeys::positions(13));
    QCOMPARE(_list->count(), 13);
    QCOMPARE(row(0), first);
    QCOMPARE(_list->keyAt(12), QStringLiteral("12"));
    QCOMPARE(_list->indexOf(QStringLiteral("12")), 12);
}

// A list whose items shrank while it is hidden: a screen reader sees the new count and names,
// and the stand-ins of the items that left are gone, not kept for ever.
void TestLazyList::aShrunkListReadWhileHidden()
{
    _window->hide();
    fill(60);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(_list->viewport());
    QVERIFY(list->child(50) && !_list->rowAt(50) && !_list->rowAt(30));
    const QAccessible::Id gone = QAccessible::uniqueId(list->child(50));
    const QAccessible::Id stays = QAccessible::uniqueId(list->child(30));
    _names = _names.mid(0, 40);
    _list->setKeys(_names);
    QCOMPARE(list->childCount(), 40);
    QVERIFY(!list->child(50));
    QCOMPARE(QAccessible::accessibleInterface(gone), nullptr);
    QAccessibleInterface *kept = QAccessible::accessibleInterface(stays);
    QVERIFY(kept);
    QCOMPARE(list->child(30), kept);
    QCOMPARE(kept->text(QAccessible::Name), QStringLiteral("item 30"));
    QCOMPARE(list->indexOfChild(kept), 30);
}

QTEST_MAIN(TestLazyList)
#include "tst_lazy_list.moc"
