#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

class BrowserModel;
class QTimer;

struct BrowserRowStyle {
    int rowHeight = 62;
    int padding = 14;
    int box = 18;
    int preview = 40;
    int previewRadius = 6;
    int rowPlaceholder = 22;
    int button = 32;
    int buttonIcon = 18;
    int gap = 12;
    int tileWidth = 170;
    int tileHeight = 196;
    int tileGap = 10;
    int tileInset = 8;
    int tilePreviewHeight = 112;
    int tilePlaceholder = 46;
    int tileIcon = 52;
    int tileRadius = 12;
    int tileMenu = 28;
};
inline constexpr BrowserRowStyle browserRowStyle;

// Parts of a painted row or tile that answer a click on their own.
enum class EntryPart { Body, Box, Download, More };

// Paints the entries as rows or tiles, including the thumbnails of pictures on screen.
class BrowserDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    BrowserDelegate(BrowserModel *model, QObject *parent = nullptr);
    void setGrid(bool grid) { _grid = grid; }
    bool grid() const { return _grid; }
    // The part of the current entry that has the keyboard (Body: the entry itself).
    void setKeyPart(EntryPart part) { _keyPart = part; }
    EntryPart keyPart() const { return _keyPart; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where each part of the entry stands inside its item rectangle; empty when absent.
    QRect partRect(const QRect &item, EntryPart part) const;
    EntryPart hit(const QRect &item, const QPoint &pos) const;

Q_SIGNALS:
    // A thumbnail is fading in: the view repaints until it is done.
    void fading() const;

private:
    void _paintRow(QPainter *p, const QStyleOptionViewItem &option, int row) const;
    void _paintTile(QPainter *p, const QStyleOptionViewItem &option, int row) const;
    void _paintPreview(QPainter *p, const QRect &box, int row, int placeholder, int icon, int radius) const;
    void _paintBox(QPainter *p, const QRect &box, bool checked) const;
    void _paintButton(QPainter *p, const QRect &box, const QString &icon, int size, bool hover, bool busy) const;
    void _paintPartRing(QPainter *p, const QRect &part) const;

    BrowserModel *_model;
    bool _grid = false;
    EntryPart _keyPart = EntryPart::Body;
};

// The list of entries. Clicks on the painted parts, the keyboard on the current entry
// (Enter opens or selects, Space ticks, the menu key or Shift+F10 shows its actions) and
// tooltips of the painted buttons are handled here and passed on as callbacks. Tab goes
// through the current entry's own buttons (download, actions) before it leaves the list.
class BrowserListView : public QListView {
    Q_OBJECT
public:
    BrowserListView(BrowserModel *model, QWidget *parent = nullptr);
    void setGrid(bool grid);
    BrowserDelegate *entryDelegate() const { return _delegate; }

    std::function<void(int row, bool ctrl)> onTap;
    std::function<void(int row)> onToggle;
    std::function<void(int row)> onDownload;
    std::function<void(int row, QPoint globalPos)> onMenu;

    // Clicks a part of the entry of a row, as the pointer would (for tests and accessibility).
    void activatePart(int row, EntryPart part, Qt::KeyboardModifiers modifiers = {});

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool viewportEvent(QEvent *event) override;

private:
    void _setKeyPart(EntryPart part);

    BrowserDelegate *_delegate;
    QTimer *_fade;
};
