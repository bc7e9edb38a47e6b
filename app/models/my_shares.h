#pragma once

#include "models/grants.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// A folder of this device that the user shares, as the agent lists it.
struct MyShare {
    QString id;     // opaque; names the share in changes
    QString name;
    QString path;
    QList<Grant> grants;
    bool operator==(const MyShare &) const = default;

    // Nothing for an element that cannot be a share: not an object, an id that is not a
    // text, or grants that are there but not a list (saving it would lose them).
    static std::optional<MyShare> fromJson(const QJsonValue &value);
};

// The shares of a list, skipping elements that are not shares and repeated ids; grants that
// are not objects are skipped too.
QList<MyShare> readMyShares(const QJsonArray &list);
// From the reply's bytes; the error's text when the body is not a JSON list.
std::variant<QList<MyShare>, QString> readMySharesReply(const QByteArray &body);

// The filters of the list, kept by the page for the life of the process.
struct MySharesFilter {
    static inline const QString kNone = QStringLiteral("none");   // only shares without recipient
    std::optional<QString> subject;   // kNone, or a recipient key ("circle:c-1")
    QSet<QString> rights;             // at least one grant with rights among these

    bool active() const { return subject.has_value() || !rights.isEmpty(); }
    // A menu entry chosen: "clear", "r:" + rights (toggled), or a subject value (one at most).
    void choose(const QString &value);
    // "Sans destinataire", the recipient's label, "Filtres (N)" or "Filtres".
    QString label(const Audience &audience) const;
};

// The label of a recipient key, as the filters show it.
QString recipientKeyLabel(const QString &key, const Audience &audience);
// The distinct recipients of every grant of every share, with their labels, sorted by label.
QList<std::pair<QString, QString>> recipientEntries(const QList<MyShare> &shares, const Audience &audience);

// The lowered texts the search and the sort compare, in the shares' order: the search line is
// the name, the path and each recipient's label (never its identifier).
struct MyShareTexts {
    std::vector<QString> search;
    std::vector<QString> name;
};
MyShareTexts myShareTexts(const QList<MyShare> &shares, const Audience &audience);

// The shares that pass the search and the filters, by lowered name (no locale collation).
// Texts prepared for these shares and this audience spare lowering them at every keystroke.
QList<MyShare> shownMyShares(const QList<MyShare> &shares, const MySharesFilter &filter, const QString &search,
                             const Audience &audience, const MyShareTexts *prepared = nullptr);

// The name proposed for a new share: the last non-empty piece of the path cut at "\" and "/",
// "Partage" when there is none ("C:\" proposes "C:").
QString defaultShareName(const QString &path);
