#include "pages/browser/browser_accessible.h"
#include "models/one_line.h"

#include "pages/browser/browser_list.h"
#include "pages/browser/browser_model.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {
class EntryAccessible;

// The painted parts an entry shows now, in reading order.
QList<EntryPart> partsOf(const BrowserListView *view, int row)
{
    QList<EntryPart> parts;
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    for (EntryPart part : {EntryPart::Box, EntryPart::Download, EntryPart::More})
        if (!view->entryDelegate()->partRect(rect, part).isEmpty())
            parts.append(part);
    return parts;
}

// Every entry has the same parts: each one says which entry it acts on.
QString partName(const BrowserListView *view, int row, EntryPart part)
{
    const QString entry = oneLine(static_cast<BrowserModel *>(view->model())->entryAt(row).name);
    switch (part) {
    case EntryPart::Box:
        return QStringLiteral("Sélectionner ") + entry;
    case EntryPart::Download:
        return QStringLiteral("Télécharger ") + entry;
    case EntryPart::More:
        return (view->entryDelegate()->grid() ? QStringLiteral("Actions pour ") : QStringLiteral("Plus d'actions pour ")) + entry;
    case EntryPart::Body:
        break;
    }
    return {};
}

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(BrowserListView *view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ListAccessible() override
    {
        for (QAccessible::Id id : std::as_const(_entries))
            QAccessible::deleteAccessibleInterface(id);
    }
    BrowserListView *view() const { return static_cast<BrowserListView *>(widget()); }
    int childCount() const override { return view()->model()->rowCount(); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    mutable QHash<int, QAccessible::Id> _entries;
};

class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(QPointer<BrowserListView> view, int row, EntryPart part) : _view(view), _row(row), _part(part) {}
    bool isValid() const override { return _view && _row < _view->model()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? partName(_view, _row, _part) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect item = _view->visualRect(_view->model()->index(_row, 0));
        const QRect part = _view->entryDelegate()->partRect(item, _part);
        return QRect(_view->viewport()->mapToGlobal(part.topLeft()), part.size());
    }
    QAccessible::Role role() const override { return _part == EntryPart::Box ? QAccessible::CheckBox : QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (_part != EntryPart::Box && isValid()) {
            // Tab reaches the buttons of the current entry.
            s.focusable = true;
            s.focused = _view->hasFocus() && _view->currentIndex().row() == _row && _view->entryDelegate()->keyPart() == _part;
        }
        if (_part == EntryPart::Box && isValid()) {
            s.checkable = true;
            s.checked = static_cast<BrowserModel *>(_view->model())->isSelected(
                static_cast<BrowserModel *>(_view->model())->entryAt(_row).name);
        }
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            _view->activatePart(_row, _part);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<BrowserListView> _view;
    int _row;
    EntryPart _part;
};

class EntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    EntryAccessible(BrowserListView *view, int row) : _view(view), _row(row) {}
    ~EntryAccessible() override
    {
        for (QAccessible::Id id : std::as_const(_parts))
            QAccessible::deleteAccessibleInterface(id);
    }
    bool isValid() const override { return _view && _row < _view->model()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return _view ? QAccessible::queryAccessibleInterface(_view.data()) : nullptr; }
    int childCount() const override { return isValid() ? int(partsOf(_view, _row).size()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        const QList<EntryPart> parts = isValid() ? partsOf(_view, _row) : QList<EntryPart>();
        if (index < 0 || index >= parts.size())
            return nullptr;
        const int key = int(parts[index]);
        if (!_parts.contains(key))
            _parts.insert(key, QAccessible::registerAccessibleInterface(new PartAccessible(_view, _row, parts[index])));
        return QAccessible::accessibleInterface(_parts.value(key));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QModelIndex index = _view->model()->index(_row, 0);
        if (t == QAccessible::Name)
            return index.data(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect item = _view->visualRect(_view->model()->index(_row, 0));
        return QRect(_view->viewport()->mapToGlobal(item.topLeft()), item.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        if (isValid()) {
            s.focused = _view->hasFocus() && _view->currentIndex().row() == _row && _view->entryDelegate()->keyPart() == EntryPart::Body;
            auto *model = static_cast<BrowserModel *>(_view->model());
            s.selected = model->isSelected(model->entryAt(_row).name);
        }
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == pressAction())
            _view->activatePart(_row, EntryPart::Body);
        else if (name == showMenuAction())
            _view->activatePart(_row, EntryPart::More);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Return")};
        if (name == showMenuAction())
            return {QStringLiteral("Shift+F10")};
        return {};
    }

private:
    QPointer<BrowserListView> _view;
    int _row;
    mutable QHash<int, QAccessible::Id> _parts;
};

QAccessibleInterface *PartAccessible::parent() const
{
    QAccessibleInterface *list = _view ? QAccessible::queryAccessibleInterface(_view.data()) : nullptr;
    return list ? list->child(_row) : nullptr;
}

QAccessibleInterface *ListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (!_entries.contains(index))
        _entries.insert(index, QAccessible::registerAccessibleInterface(new EntryAccessible(view(), index)));
    return QAccessible::accessibleInterface(_entries.value(index));
}

int ListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = _entries.constBegin(); it != _entries.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("BrowserListView"))
        if (auto *view = qobject_cast<BrowserListView *>(object))
            return new ListAccessible(view);
    return nullptr;
}
} // namespace

void announceKeyPart(BrowserListView *view, int row, EntryPart part)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface *target = list ? list->child(row) : nullptr;
    if (!target)
        return;
    if (const qsizetype at = partsOf(view, row).indexOf(part); part != EntryPart::Body && at >= 0)
        target = target->child(int(at));
    QAccessibleEvent event(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void installBrowserAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
}
