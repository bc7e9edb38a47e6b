// The preferences loader on any "app.json": it loads (defaults when damaged), and what it
// loaded is written and read back unchanged.
#include "fuzz_check.h"
#include "system/app_prefs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Qt's JSON parser drops a byte order mark that starts a string, one at each reading: a name
// that starts with some is shortened by one at every load (nothing the program ever stores).
QStringList withoutLeadingMarks(QStringList names)
{
    for (QString &name : names) {
        qsizetype marks = 0;
        while (marks < name.size() && name.at(marks) == QChar(0xFEFF))
            ++marks;
        name.remove(0, marks);
    }
    return names;
}

bool samePrefs(const AppPrefs &a, const AppPrefs &b)
{
    return a.keepInTray == b.keepInTray && a.notifyTransfers == b.notifyTransfers
        && a.backgroundHintShown == b.backgroundHintShown && a.lastNotice == b.lastNotice
        && withoutLeadingMarks(a.favorites) == withoutLeadingMarks(b.favorites)
        && withoutLeadingMarks(a.recents) == withoutLeadingMarks(b.recents);
}

bool startsWithMark(const QStringList &names)
{
    return std::any_of(names.cbegin(), names.cend(), [](const QString &n) { return n.startsWith(QChar(0xFEFF)); });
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
    const AppPrefs loaded = AppPrefs::load(path);
    require(loaded.file() == path, "the loaded preferences forget their file");

    loaded.save();
    const AppPrefs again = AppPrefs::load(path);
    require(samePrefs(loaded, again), "saved preferences read back differently");
    if (!startsWithMark(loaded.favorites) && !startsWithMark(loaded.recents))
        require(again.toJson() == loaded.toJson(), "saved preferences are written differently the second time");
    return 0;
}
