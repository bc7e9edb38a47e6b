#pragma once

#include "models/list_keys.h"
#include "theme/components/list_geometry.h"
#include "theme/components/list_rows.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

#include <functional>

class LazyListViewport;

// A list of any length whose rows are real widgets, built only for the rows on screen plus a
// small margin and reused as the user scrolls. Items are known by key: a row keeps its widget
// (and so its focus and hover) across updates while its key stays, and an update rebinds only
// the rows that are built. Rows may differ in height and change it (a card that opens); the
// list measures the rows it builds and estimates the others. The keyboard reaches every row
// (Tab, arrows, Page Up/Down, Home/End build what they reach, and pass rows without a control
// within a view's height), and screen readers see a list with one item per entry, built or not.
// The parts: list_geometry (keys and places), list_rows (row widgets in use and for reuse),
// lazy_list_keyboard.cpp (focus and keys), lazy_list_viewport (screen readers).
class LazyList : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Delegate {
        // A new, empty row of a kind; the list parents and places it.
        std::function<QWidget *(int kind)> create;
        // Brings a row in line with an item. Called again for a built row on every update, so it
        // should return early when the item did not change.
        std::function<void(QWidget *row, int index)> bind;
        // How a screen reader names an item that has no row built.
        std::function<QString(int index)> name;
        // Lists of mixed rows (headings and entries) say which kind of row an item takes;
        // rows are reused within their kind only.
        std::function<int(int index)> kind = {};
    };
    using Tiles = ListTiles;

    explicit LazyList(QWidget *parent = nullptr);
    ~LazyList() override;

    void setDelegate(Delegate delegate);
    // The items in the order shown. Built rows whose key stays keep their widget and are bound
    // again; the first row in view stays in place when rows above it come or go.
    void setKeys(const QStringList &keys);
    // The same, with the keys indexed beforehand (off the window's thread for long lists).
    void setKeys(ListKeys keys);
    // Back at the top with nothing built, as for another filter or another view. The keyboard,
    // if it was in the list, stays in it, on the first row that takes it.
    void reset(const QStringList &keys);
    // Rebinds the row of one item if it is built (its item changed between updates).
    void rebind(const QString &key);

    // Space between rows, and around them.
    void setSpacing(int spacing);
    void setMargins(const QMargins &margins);
    // Rows stand on one card (`card` background, `line` border) with a `line` rule between them.
    void setCardFrame(bool card);
    void setTiles(const Tiles &tiles);
    // The list asks for the height of its content, up to this limit, instead of filling its space.
    void setFitContent(int maxHeight);

    int count() const { return _geo.count(); }
    // The held keys, empty for a list known by place; keyAt names any item of either.
    const QStringList &keys() const { return _geo.keys(); }
    QString keyAt(int index) const { return _geo.keyAt(index); }
    // The row built for an item, or nothing.
    QWidget *rowFor(const QString &key) const { return _rows.row(key); }
    QWidget *rowAt(int index) const;
    // Every row widget that exists, in use or waiting for reuse.
    int rowWidgetCount() const;
    // Keys of the rows in use now, in list order.
    QStringList builtKeys() const;
    int indexOf(const QString &key) const { return _geo.indexOf(key); }
    QString keyOf(QWidget *row) const { return _rows.keyOf(row); }
    // The screen-reader name of an item, built or not.
    QString itemName(int index) const { return _delegate.name && index >= 0 && index < count() ? _delegate.name(index) : QString(); }
    // The item whose row has or last had the keyboard.
    QString currentKey() const { return _current; }
    // Top of an item in the content, and the content's height.
    int itemTop(int index) const;
    int itemHeight(int index) const;
    int contentHeight() const;
    int scrollValue() const;
    void setScrollValue(int value);
    // Scrolls just enough for the item to be seen, and builds its row.
    QWidget *ensureVisible(int index);
    // Gives the keyboard to an item (its first control, or its last one when backwards); an item
    // without a control passes it on in that direction, within a view's height.
    bool focusItem(int index, bool backwards = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The row widgets changed: built, moved or released (for pages that track the visible rows).
    void rowsChanged();

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class ListUpdate;
    // Placement
    void _schedule();
    void _layout();
    bool _placeRows();
    void _layoutScrollRange();
    int _measure(QWidget *row, int width) const;
    QRect _itemRect(int index) const { return _geo.itemRect(index); }
    int _kindAt(int index) const { return _delegate.kind ? _delegate.kind(index) : 0; }
    void _take(const QString &key, int index);
    void _release(const QString &key);
    void _watch(QWidget *widget);
    // Keyboard (lazy_list_keyboard.cpp)
    bool _hasKeyboard(const QWidget *row) const;
    void _holdKeyboard();
    void _restoreKeyboard(const QString &key, int fallback);
    int _indexOfWidget(const QWidget *widget) const;
    QList<QWidget *> _stops(QWidget *row) const;
    bool _focusFrom(int index, int step, bool lastControl);
    bool _leave(bool next);
    bool _onKey(QWidget *from, int key);
    void _syncFocusPolicy();

    Delegate _delegate;
    LazyListViewport *_viewport;
    ListGeometry _geo;
    ListRows _rows;
    bool _scheduled = false;
    bool _placing = false;
    int _updating = 0;               // an update binds or releases rows: no placement, no focus search
    int _fitMax = -1;
    int _fitHeight = -1;
    QString _current;
    bool _focusInside = false;
    bool _moving = false;            // the list itself moves the focus: no redirection
};
