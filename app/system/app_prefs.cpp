#include "system/app_prefs.h"

#include "api/agent.h"
#include "api/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <optional>

namespace {

constexpr int kMaxRecents = 20;

// Missing or null keeps the default; any other kind than the expected one fails the load.
bool readBool(const QJsonObject &object, const char *key, bool &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool readKeys(const QJsonObject &object, const char *key, QStringList &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isArray())
        return false;
    for (const QJsonValue &element : value.toArray())
        if (element.isString())
            out.append(element.toString());
    return true;
}

QByteArray compact(const QStringList &keys)
{
    return json::compactText(QJsonDocument(QJsonArray::fromStringList(keys)));
}

QByteArray boolText(bool value) { return value ? "true" : "false"; }

std::optional<AppPrefs> parse(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    AppPrefs prefs;
    if (!readBool(object, "keep_in_tray", prefs.keepInTray)
        || !readBool(object, "notify_transfers", prefs.notifyTransfers)
        || !readBool(object, "background_hint_shown", prefs.backgroundHintShown))
        return std::nullopt;
    const QJsonValue notice = object.value(QLatin1String("last_notice"));
    if (notice.isDouble())
        prefs.lastNotice = json::truncate(notice.toDouble());
    else if (!notice.isUndefined() && !notice.isNull())
        return std::nullopt;
    if (!readKeys(object, "favorites", prefs.favorites) || !readKeys(object, "recents", prefs.recents))
        return std::nullopt;
    return prefs;
}

} // namespace

AppPrefs AppPrefs::load(const QString &file)
{
    AppPrefs loaded;
    QFile input(file);
    // Far beyond what the client ever writes: such a file is damaged, not something to read at
    // start and rewrite whole at every star.
    if (input.open(QIODevice::ReadOnly) && input.size() <= AppPrefs::maxFileSize) {
        if (std::optional<AppPrefs> parsed = parse(input.readAll()))
            loaded = *parsed;
    }
    loaded._file = file;
    return loaded;
}

QByteArray AppPrefs::toJson() const
{
    return "{\"keep_in_tray\":" + boolText(keepInTray)
        + ",\"notify_transfers\":" + boolText(notifyTransfers)
        + ",\"background_hint_shown\":" + boolText(backgroundHintShown)
        + ",\"last_notice\":" + QByteArray::number(lastNotice)
        + ",\"favorites\":" + compact(favorites)
        + ",\"recents\":" + compact(recents) + '}';
}

void AppPrefs::save() const
{
    if (_file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(_file).absolutePath());
    // Written aside and renamed over the old file, so a crash never leaves half a file.
    QSaveFile output(_file);
    if (!output.open(QIODevice::WriteOnly))
        return;
    // What the user opens and pins is theirs alone.
    output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    output.write(toJson());
    output.commit();
}

void AppPrefs::opened(const QString &shareKey)
{
    recents.removeOne(shareKey);
    recents.prepend(shareKey);
    if (recents.size() > kMaxRecents)
        recents.resize(kMaxRecents);
    save();
}

void AppPrefs::toggleFavorite(const QString &shareKey)
{
    if (!favorites.removeOne(shareKey))
        favorites.append(shareKey);
    save();
}

AppPrefs &prefs()
{
    static AppPrefs instance = AppPrefs::load(agentHome() + QStringLiteral("/app.json"));
    return instance;
}
