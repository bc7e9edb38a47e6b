// The preferences loader on any "app.json": it loads (defaults when damaged), and what it
// loaded is written and read back unchanged.
#include "fuzz_check.h"
#include "system/app_prefs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool samePrefs(const AppPrefs &a, const AppPrefs &b)
{
    return a.keepInTray == b.keepInTray && a.notifyTransfers == b.notifyTransfers
        && a.backgroundHintShown == b.backgroundHintShown && a.lastNotice == b.lastNotice
        && a.favorites == b.favorites && a.recents == b.recents;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "cannot write the preferences file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fenu-fuzz-prefs-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("app.json"));
    write(path, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    AppPrefs loaded = AppPrefs::load(path);
    require(loaded.file() == path, "the loaded preferences forget their file");

    loaded.save();
    const AppPrefs again = AppPrefs::load(path);
    require(samePrefs(loaded, again), "saved preferences read back differently");
    require(again.toJson() == loaded.toJson(), "saved preferences are written differently the second time");
    return 0;
}
