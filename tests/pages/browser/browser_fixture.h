/*
 * Drives a real Browser against canned HTTP answers, so a test can check both what it shows and
 * what it asked for. The constructor installs the request handler and points the shared agent() at
 * the fake's home, which happens before open() creates the widget. Tests fill the folder tables
 * first, call open(), then read the counters or filter the recorded requests. The handler and
 * callbacks capture this, so the fixture must stay at one address while they are in use.
 */
#pragma once

#include "api/agent.h"
#include "fake_agent.h"
#include "pages/browser/browser.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <memory>

// A browser on a scripted agent: folders by path, slow folders, the action endpoints,
// thumbnails, and the back and owner callbacks counted.
struct BrowserFixture {
    FakeAgent fake;
    QHash<QString, QByteArray> folders;   // path -> listing JSON
    QHash<QString, int> delays;           // path -> ms before answering
    int backs = 0;
    QStringList owners;
    // Declared last so it is destroyed first, while the fake and the counters its callbacks write
    // to still exist.
    std::unique_ptr<Browser> browser;

    // Takes everything after "?path=" to the end of the target, so path must be the only
    // parameter.
    static QString queryPath(const FakeAgent::Request &r)
    {
        const qsizetype at = r.target.indexOf("?path=");
        if (at < 0)
            return {};
        QByteArray value = r.target.mid(at + 6);
        // Must precede percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes "a b+c".
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }

    static QByteArray png()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    BrowserFixture()
    {
        fake.setHandler([this](const FakeAgent::Request &r) {
            const QString path = r.path();
            if (path.endsWith(QLatin1String("/list"))) {
                const QString folder = queryPath(r);
                if (!folders.contains(folder))
                    return FakeAgent::json(R"({"error":"Dossier introuvable"})", 404);
                FakeAgent::Reply reply = FakeAgent::json(folders.value(folder));
                // A folder with no entry in delays gets 0.
                reply.delayMs = delays.value(folder);
                return reply;
            }
            if (path.endsWith(QLatin1String("/thumb"))) {
                FakeAgent::Reply reply;
                reply.body = png();
                reply.contentType = "image/png";
                return reply;
            }
            if (path == QLatin1String("/api/download"))
                return FakeAgent::json(R"({"dest":"/home/moi/Fenu"})");
            // Any other endpoint gets an empty object, so a test for a new action needs a branch
            // only if the reply's content matters.
            return FakeAgent::json("{}");
        });
        agent().setHome(fake.home());
    }

    static RemoteShare share(const QString &rights)
    {
        RemoteShare s;
        s.deviceId = QStringLiteral("d1");
        s.shareId = QStringLiteral("s1");
        s.shareName = QStringLiteral("Photos");
        s.owner = QStringLiteral("u-alice");
        s.ownerName = QStringLiteral("Alice");
        s.deviceName = QStringLiteral("Portable");
        s.rights = rights;
        return s;
    }

    // Calling again destroys the previous browser, leaving earlier references dangling, while
    // backs and owners keep their counts.
    Browser &open(const QString &rights = QStringLiteral("read_write"))
    {
        browser = std::make_unique<Browser>(
            share(rights), [this] { ++backs; }, [this](const QString &owner) { owners << owner; });
        browser->resize(1000, 640);
        browser->show();
        return *browser;
    }

    QList<FakeAgent::Request> requests(const QString &suffix) const
    {
        QList<FakeAgent::Request> out;
        for (const FakeAgent::Request &r : fake.requests())
            if (r.path().endsWith(suffix))
                out << r;
        return out;
    }
};
