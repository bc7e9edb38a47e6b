// The development agent's path confinement on any path asked of a share: every answer names
// what was asked, and, checked against the file system itself, stays inside the share's real
// folder through any link; a path that must exist does. Refusals are its own error only.
#include "api.h"
#include "confine.h"
#include "fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A share beside a folder with a name it prefixes and a folder outside, with links that stay
// in, lead out, dangle and loop.
struct Fixture {
    QTemporaryDir base{QDir::tempPath() + QStringLiteral("/fenu-fuzz-confine-XXXXXX")};
    QString share = base.path() + QStringLiteral("/share");
    QString alias = base.path() + QStringLiteral("/alias");
    QByteArray realShare;

    Fixture()
    {
        QDir root(base.path());
        for (const char *dir : {"share/docs/inner", "share-evil", "outside/deep"})
            require(root.mkpath(QLatin1String(dir)), "cannot make the fixture");
        for (const char *file : {"share/file.txt", "share/docs/a.txt", "share-evil/x.txt", "outside/secret.txt"}) {
            QFile f(root.filePath(QLatin1String(file)));
            require(f.open(QIODevice::WriteOnly), "cannot make the fixture");
        }
        const std::pair<const char *, const char *> links[] = {
            {"share/link_in", "docs"},
            {"share/docs/up", ".."},
            {"share/docs/up2", "../.."},
            {"share/link_out", "../outside"},
            {"share/link_evil", "../share-evil"},
            {"share/link_file_out", "../outside/secret.txt"},
            {"share/dangling_out", "../outside/missing"},
            {"share/dangling_in", "docs/missing"},
            {"share/loop", "loop"},
            {"alias", "share"},
        };
        for (const auto &[link, target] : links)
            require(symlink(target, QFile::encodeName(root.filePath(QLatin1String(link))).constData()) == 0,
                    "cannot make the fixture");
        char real[PATH_MAX];
        require(realpath(QFile::encodeName(share).constData(), real) != nullptr, "cannot resolve the fixture");
        realShare = real;
        require(symlink(QFile::encodeName(base.filePath(QStringLiteral("outside"))).constData(),
                        QFile::encodeName(share + QStringLiteral("/link_abs")).constData()) == 0,
                "cannot make the fixture");
    }

    bool inside(const char *real) const
    {
        const QByteArray r(real);
        return r == realShare || r.startsWith(QByteArray(realShare + '/'));
    }
};

// Each existing part of the answer, as the system resolves it, lies in the share.
void checkAnswer(const Fixture &fixture, const QString &answer, const QStringList &segments, bool mustExist)
{
    QString expected = QString::fromUtf8(fixture.realShare);
    for (const QString &s : segments)
        expected += u'/' + s;
    require(answer == expected, "the answer names another path than the one asked");

    QString prefix = QString::fromUtf8(fixture.realShare);
    for (qsizetype i = 0; i <= segments.size(); ++i) {
        if (i > 0)
            prefix += u'/' + segments.at(i - 1);
        const QByteArray bytes = QFile::encodeName(prefix);
        struct stat info {};
        if (lstat(bytes.constData(), &info) != 0)
            break;
        char real[PATH_MAX];
        require(realpath(bytes.constData(), real) != nullptr, "the answer goes through a link that leads nowhere");
        require(fixture.inside(real), "the answer leads outside the share");
    }
    if (mustExist) {
        struct stat info {};
        require(stat(QFile::encodeName(answer).constData(), &info) == 0, "a path that must exist does not");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Fixture fixture;
    if (size == 0)
        return 0;
    // The first byte chooses whether the path must exist and whether the share is named through a link.
    const bool mustExist = data[0] & 1;
    const QString &root = (data[0] & 2) ? fixture.alias : fixture.share;
    const QString rel = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const QString answer = resolveInside(root, rel, mustExist);
        checkAnswer(fixture, answer, rel.split(u'/', Qt::SkipEmptyParts), mustExist);
    } catch (const ApiError &) {
    }
    return 0;
}
