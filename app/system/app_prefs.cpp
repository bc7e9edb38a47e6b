#include "system/app_prefs.h"

#include "api/agent.h"
#include "api/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr int kMaxRecents = 20;

// Missing or null keeps the default, as a value of another kind does; false only for the latter.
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

bool readTime(const QJsonObject &object, const char *key, qint64 &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = json::truncate(value.toDouble());
    return true;
}

QByteArray compact(const QStringList &keys)
{
    return json::compactText(QJsonDocument(QJsonArray::fromStringList(keys)));
}

QByteArray boolText(bool value) { return value ? "true" : "false"; }

// Each key on its own: a damaged one keeps its default and the others their values. False when
// something of the file could not be read.
bool parse(const QByteArray &bytes, AppPrefs &prefs)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    bool whole = readBool(object, "keep_in_tray", prefs.keepInTray);
    whole &= readBool(object, "notify_transfers", prefs.notifyTransfers);
    whole &= readBool(object, "background_hint_shown", prefs.backgroundHintShown);
    whole &= readTime(object, "last_notice", prefs.lastNotice);
    whole &= readKeys(object, "favorites", prefs.favorites);
    whole &= readKeys(object, "recents", prefs.recents);
    return whole;
}

} // namespace

std::optional<QByteArray> AppPrefs::readFile(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    return input.read(maxFileSize + 1);
}

namespace {

// Far beyond what the client ever writes: such a file is damaged, not something to read at
// start and rewrite whole at every star. False when something of it did not read.
bool readWhole(const QByteArray &bytes, AppPrefs &prefs)
{
    return bytes.size() <= AppPrefs::maxFileSize && parse(bytes, prefs);
}

} // namespace

AppPrefs AppPrefs::load(const QString &file, Reader read)
{
    AppPrefs loaded;
    loaded._file = file;
    loaded._read = std::move(read);
    if (QFile::exists(file)) {
        const std::optional<QByteArray> bytes = loaded._read(file);
        loaded._unread = !bytes;
        loaded._keepAside = bytes && !readWhole(*bytes, loaded);
    }
    return loaded;
}

bool AppPrefs::_readAgain()
{
    if (!QFile::exists(_file)) {
        _unread = false;
        return true;
    }
    const std::optional<QByteArray> bytes = _read(_file);
    if (!bytes)
        return false;
    AppPrefs disk;
    const bool whole = readWhole(*bytes, disk);
    _takeFrom(disk);
    _unread = false;
    _keepAside = !whole;
    return true;
}

void AppPrefs::_takeFrom(const AppPrefs &disk)
{
    // What was changed meanwhile stands; everything else is the file's.
    const AppPrefs defaults;
    if (keepInTray == defaults.keepInTray)
        keepInTray = disk.keepInTray;
    if (notifyTransfers == defaults.notifyTransfers)
        notifyTransfers = disk.notifyTransfers;
    backgroundHintShown = backgroundHintShown || disk.backgroundHintShown;
    lastNotice = qMax(lastNotice, disk.lastNotice);
    QStringList pinned = disk.favorites;
    for (const QString &key : std::as_const(favorites))
        if (!pinned.contains(key))
            pinned.append(key);
    favorites = pinned;
    for (const QString &key : disk.recents)
        if (!recents.contains(key))
            recents.append(key);
    if (recents.size() > kMaxRecents)
        recents.resize(kMaxRecents);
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

bool AppPrefs::save()
{
    if (_file.isEmpty())
        return true;
    _unsaved = true;
    // Held by another program at start: it may hold the user's favourites, so it is read first.
    if (_unread && !_readAgain())
        return false;
    QDir().mkpath(QFileInfo(_file).absolutePath());
    // What did not read may still be the user's favourites: a copy stays beside it, and the file
    // is not written over without one.
    if (_keepAside && QFile::exists(_file)) {
        const QString aside = keptAsideFile(_file);
        QFile::remove(aside);
        if (!QFile::copy(_file, aside))
            return false;
    }
    _keepAside = false;
    // Written aside and renamed over the old file, so a crash never leaves half a file.
    QSaveFile output(_file);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    // What the user opens and pins is theirs alone.
    output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    output.write(toJson());
    _unsaved = !output.commit();
    return !_unsaved;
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

QString AppPrefs::keptAsideFile(const QString &file) { return file + QStringLiteral(".damaged"); }

AppPrefs &prefs()
{
    static AppPrefs instance = [] {
        // What a save could not write (the file held by another program) is written at exit.
        qAddPostRoutine([] {
            if (prefs().unsaved())
                prefs().save();
        });
        return AppPrefs::load(agentHome() + QStringLiteral("/app.json"));
    }();
    return instance;
}
