#pragma once

#include "models/my_shares.h"
#include "pages/common/latest_answer.h"
#include "pages/common/page.h"

#include <optional>
#include <qcoro/qcorotask.h>

class GuardedAction;
class LazyList;
class QLabel;
class QPushButton;
class SearchField;
class StateStack;
class ToneLabel;

// "Mes partages": the folders of this device that the user shares, who may reach each one and
// with which rights; sharing a folder, changing a share and stopping one start here.
class SharesPage : public Page {
    Q_OBJECT
public:
    explicit SharesPage(QWidget *parent = nullptr);
    ~SharesPage() override;

    QCoro::Task<> load();
    void reload() override { load(); }
    std::vector<SwitchItem> switchItems() const override;
    // Shows that share alone, by searching for its name.
    void showItem(const QString &id) override;
    // Stores shares and the audience they are labelled with, and brings the screen in line.
    void showShares(QList<MyShare> shares, Audience audience);
    void showShares(QList<MyShare> shares, Audience audience, MyShareTexts texts);

    // Sharing a folder of this device, changing a share, stopping one.
    QCoro::Task<> create();
    // The editor for a folder chosen elsewhere (the file manager's "Partager avec Fenu"), under
    // the same one-at-a-time guard as the picker's.
    void shareFolder(const QString &path);
    QCoro::Task<> createFor(QString path);
    QCoro::Task<> edit(MyShare share);
    QCoro::Task<> remove(MyShare share);

    QList<MyShare> all() const { return _shares.value_or(QList<MyShare>{}); }
    QList<MyShare> shown() const;
    std::optional<QString> errorText() const { return _error; }
    const Audience &audience() const { return _audience; }
    QString audienceName(const QString &key) const { return recipientKeyLabel(key, _audience); }
    LazyList *list() const { return _list; }

    // The filters shared by every instance for the life of the process.
    static MySharesFilter &filter();

protected:
    void activeChanged(bool active) override;

private:
    void _render();
    void _renderBody();
    void _openFilterMenu();

    std::optional<QList<MyShare>> _shares;
    MyShareTexts _texts;
    std::optional<QString> _error;
    Audience _audience;
    GuardedAction *_creation = nullptr;
    QString _search;
    QList<MyShare> _shownList;
    LatestAnswer _answers;

    StateStack *_content;
    SearchField *_searchField;
    QPushButton *_filterButton;
    QLabel *_countLine;
    LazyList *_list;
    ToneLabel *_noneShown;
};
