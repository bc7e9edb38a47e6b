#include "theme/components/lazy_list_viewport.h"

#include "theme/components/lazy_list.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

// An entry whose row is not built: its name, its place, and nothing to act on until it is
// scrolled to.
class PendingItemAccessible : public QAccessibleInterface {
public:
    PendingItemAccessible(LazyListViewport *viewport, QString key) : _viewport(viewport), _key(std::move(key)) {}
    bool isValid() const override { return _viewport && index() >= 0; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_viewport.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = true;
        s.offscreen = true;
        return s;
    }

private:
    int index() const { return _viewport ? _viewport->list()->indexOf(_key) : -1; }
    QPointer<LazyListViewport> _viewport;
    QString _key;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(LazyListViewport *viewport) : QAccessibleWidget(viewport, QAccessible::List) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return list()->accessibleName();
        if (t == QAccessible::Description)
            return list()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return list()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= list()->count())
            return nullptr;
        const QString key = list()->keyAt(index);
        if (QWidget *row = list()->rowFor(key))
            return QAccessible::queryAccessibleInterface(row);
        return viewport()->pendingItem(key);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (auto *w = qobject_cast<QWidget *>(child->object()))
            return w->parentWidget() == widget() ? list()->indexOf(list()->keyOf(w)) : -1;
        return viewport()->pendingIndex(child);
    }

private:
    LazyListViewport *viewport() const { return static_cast<LazyListViewport *>(widget()); }
    LazyList *list() const { return viewport()->list(); }
};

QString PendingItemAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const LazyList *list = _viewport->list();
    return list->itemName(index());
}

QRect PendingItemAccessible::rect() const
{
    if (!isValid())
        return {};
    LazyList *list = _viewport->list();
    const int i = index();
    const QRect r(0, list->itemTop(i) - list->scrollValue(), _viewport->width(), list->itemHeight(i));
    return {_viewport->mapToGlobal(r.topLeft()), r.size()};
}

} // namespace

LazyListViewport::LazyListViewport(LazyList *list) : QWidget(list), _list(list) {}

LazyListViewport::~LazyListViewport()
{
    for (QAccessible::Id id : std::as_const(_pending))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *LazyListViewport::pendingItem(const QString &key)
{
    if (const auto it = _pending.constFind(key); it != _pending.cend())
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(it.value()))
            return iface;
    auto *iface = new PendingItemAccessible(this, key);
    _pending.insert(key, QAccessible::registerAccessibleInterface(iface));
    _pendingKey.insert(iface, key);
    _pendingOrder.push_back(key);
    while (_pendingOrder.size() > std::size_t(kPendingKept)) {
        const QString oldest = std::move(_pendingOrder.front());
        _pendingOrder.pop_front();
        // A key whose stand-in already went (its key left the list) is passed over.
        if (const auto it = _pending.find(oldest); it != _pending.end()) {
            _pendingKey.remove(QAccessible::accessibleInterface(it.value()));
            QAccessible::deleteAccessibleInterface(it.value());
            _pending.erase(it);
        }
    }
    return iface;
}

int LazyListViewport::pendingIndex(const QAccessibleInterface *item) const
{
    const auto it = _pendingKey.constFind(item);
    return it == _pendingKey.cend() ? -1 : _list->indexOf(it.value());
}

void LazyListViewport::keysChanged()
{
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (_list->indexOf(it.key()) >= 0) {
            ++it;
            continue;
        }
        _pendingKey.remove(QAccessible::accessibleInterface(it.value()));
        QAccessible::deleteAccessibleInterface(it.value());
        it = _pending.erase(it);
    }
    std::erase_if(_pendingOrder, [this](const QString &key) { return !_pending.contains(key); });
}

QAccessibleInterface *lazyListAccessible(LazyListViewport *viewport) { return new ListAccessible(viewport); }
