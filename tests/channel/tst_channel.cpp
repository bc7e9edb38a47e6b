/*
 * Exercises the message channel between an application endpoint and a native one: which values
 * survive the crossing, how damaged bytes decode, and when replies arrive. The first tests call
 * the copy and decode functions directly, while the later ones link two endpoints, issue a call
 * and collect the answer in Replies. Delivery waits for the event loop, so a test has to let the
 * loop run before it looks at a result, and whatever its handlers capture must outlive that wait.
 */
#include "channel.h"

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QtTest>
#include <limits>

using channel::Endpoint;
using channel::Reply;
using channel::Responder;

// Lets Reply::Kind serve as the type of a test data column, in addColumn() and in QFETCH.
Q_DECLARE_METATYPE(channel::Reply::Kind)

namespace {
// Collects the replies that reach the caller.
struct Replies {
    QList<Reply> received;
    // The handler captures this object's address, so a Replies must stay in place until no reply
    // can reach it any more.
    Endpoint::ReplyHandler handler()
    {
        return [this](const Reply &reply) { received.append(reply); };
    }
};
} // namespace

class TestChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiesOnlyNullBoolTextListAndMap_data();
    void copiesOnlyNullBoolTextListAndMap();
    void mapEntriesWithoutTextKeysAreLeftOut();
    void damagedRepliesReadAsBadReply_data();
    void damagedRepliesReadAsBadReply();
    void unreadableMessagesAreRefused_data();
    void unreadableMessagesAreRefused();
    void repliesCrossOnLaterTurnsOfTheLoop_data();
    void repliesCrossOnLaterTurnsOfTheLoop();
    void argumentReachesTheHandlerAsACopy();
    void aReplySentLaterArrivesOnce();
    void eventsCarryNoReplyHandler();
    void aVanishedPeerAnswersTheCaller();
    void aLateReplyToAVanishedCallerIsDropped();
};

void TestChannel::copiesOnlyNullBoolTextListAndMap_data()
{
    QTest::addColumn<QVariant>("sent");
    QTest::addColumn<QVariant>("received");
    // An invalid QVariant plays the part of null in both columns.
    const QVariant null;
    QTest::newRow("null") << null << null;
    QTest::newRow("true") << QVariant(true) << QVariant(true);
    QTest::newRow("false") << QVariant(false) << QVariant(false);
    QTest::newRow("accented text") << QVariant(QStringLiteral("Fichiers à envoyer"))
                                   << QVariant(QStringLiteral("Fichiers à envoyer"));
    // Empty text stays text and must not collapse into null.
    QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString());
    QTest::newRow("string list becomes a list")
        << QVariant(QStringList{QStringLiteral("C:\\a"), QStringLiteral("/b")})
        << QVariant(QVariantList{QStringLiteral("C:\\a"), QStringLiteral("/b")});
    QTest::newRow("integer becomes null") << QVariant(42) << null;
    QTest::newRow("real becomes null") << QVariant(1.5) << null;
    QTest::newRow("bytes become null") << QVariant(QByteArray("abc")) << null;
    // Unsupported elements are replaced, not removed: 3 and the date turn into null, so true keeps
    // its index 2 and the list its length of five.
    QTest::newRow("odd list elements become null in place")
        << QVariant(QVariantList{QStringLiteral("a"), 3, true, QDateTime::currentDateTimeUtc(), null})
        << QVariant(QVariantList{QStringLiteral("a"), null, true, null, null});
    // The same rule holds inside maps: "count" keeps its key and loses only its value, while the
    // bool two levels further down comes through.
    QTest::newRow("nested map")
        << QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Fenu")},
                                {QStringLiteral("count"), 2},
                                {QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("x"), false}}}}})
        << QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Fenu")},
                                {QStringLiteral("count"), null},
                                {QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("x"), false}}}}});
    QTest::newRow("hash becomes a map")
        << QVariant(QVariantHash{{QStringLiteral("body"), QStringLiteral("b")}})
        << QVariant(QVariantMap{{QStringLiteral("body"), QStringLiteral("b")}});
}

void TestChannel::copiesOnlyNullBoolTextListAndMap()
{
    QFETCH(QVariant, sent);
    QFETCH(QVariant, received);
    const QVariant copy = channel::copy(sent);
    // QVariant's equality can hold between different numeric types, so the type is compared on its
    // own. It also tells a string list from a variant list.
    QCOMPARE(copy.typeId(), received.typeId());
    QCOMPARE(copy, received);
}

void TestChannel::mapEntriesWithoutTextKeysAreLeftOut()
{
    // The integer key 1 and the bool key true are dropped together with their values, which leaves
    // "two" as the only entry.
    const QCborMap map{{1, QStringLiteral("one")}, {QStringLiteral("two"), true}, {QCborValue(true), 3}};
    QCOMPARE(channel::fromCbor(map), QVariant(QVariantMap{{QStringLiteral("two"), true}}));
    QVERIFY(!channel::fromCbor(QCborValue(QCborValue::Undefined)).isValid());
    QCOMPARE(channel::decodeReply("not cbor at all").code, QStringLiteral("bad-reply"));
}

void TestChannel::damagedRepliesReadAsBadReply_data()
{
    QTest::addColumn<QCborArray>("parts");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The kind has to be a CBOR integer. NaN and 1e300 have no integer value to convert to, and
    // 0.0 and "0" are refused although they resemble the success kind 0.
    QTest::newRow("kind NaN") << QCborArray{nan, true};
    QTest::newRow("kind beyond any integer") << QCborArray{1e300, true};
    QTest::newRow("kind real") << QCborArray{0.0, true};
    QTest::newRow("kind text") << QCborArray{QStringLiteral("0"), true};
    QTest::newRow("success without value") << QCborArray{0};
    // An error also carries a message and details, so a code alone is too short.
    QTest::newRow("error too short") << QCborArray{1, QStringLiteral("code")};
    QTest::newRow("unknown kind") << QCborArray{3};
}

void TestChannel::damagedRepliesReadAsBadReply()
{
    QFETCH(QCborArray, parts);
    // Goes through real CBOR bytes, so the decoder sees the types as they arrive on the wire and
    // not the array built in memory.
    const channel::Reply reply = channel::decodeReply(QCborValue(parts).toCbor());
    QCOMPARE(reply.kind, channel::Reply::Kind::Error);
    QCOMPARE(reply.code, QStringLiteral("bad-reply"));
}

void TestChannel::unreadableMessagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    const QByteArray reply = channel::encodeReply(Reply::success(QVariantList{true, QStringLiteral("texte")}));
    // Cutting the tail leaves a readable beginning. A decoder that settled for what it had parsed
    // so far would hand over a shortened value as if it were whole.
    QTest::newRow("reply cut short") << reply.left(reply.size() - 2);
    const QByteArray call = channel::encodeCall(QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), QStringLiteral("t")}});
    QTest::newRow("call cut short") << call.left(call.size() - 1);
    // [0, [[[…]]]] nested deeper than the reader goes: it stops there and keeps what it had.
    QTest::newRow("nested too deep") << (QByteArray("\x82\x00", 2) + QByteArray(2000, '\x81') + QByteArray(1, '\x00'));
}

void TestChannel::unreadableMessagesAreRefused()
{
    QFETCH(QByteArray, message);
    // Both decoders get all the rows, whichever kind of message the bytes started as. In the
    // nested row 0x82 opens an array of two and 0x00 is the success kind, so the part read before
    // the reader stops looks like the start of a valid success; the parse error has to win over
    // it.
    QCOMPARE(channel::decodeReply(message).code, QStringLiteral("bad-reply"));
    QVERIFY(!channel::decodeCall(message));
}

void TestChannel::repliesCrossOnLaterTurnsOfTheLoop_data()
{
    QTest::addColumn<int>("answer");  // 0 success, 1 error, 2 not implemented, 3 nothing, 4 no handler
    QTest::addColumn<Reply::Kind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("code");
    QTest::newRow("success with a value") << 0 << Reply::Kind::Success << QVariant(true) << QString();
    QTest::newRow("error") << 1 << Reply::Kind::Error << QVariant() << QStringLiteral("boom");
    QTest::newRow("not implemented") << 2 << Reply::Kind::NotImplemented << QVariant() << QString();
    QTest::newRow("handler drops the responder") << 3 << Reply::Kind::Error << QVariant() << QStringLiteral("no-reply");
    QTest::newRow("no handler at the other end") << 4 << Reply::Kind::NotImplemented << QVariant() << QString();
}

void TestChannel::repliesCrossOnLaterTurnsOfTheLoop()
{
    QFETCH(int, answer);
    QFETCH(Reply::Kind, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, code);

    channel::Pair pair;
    // Row 4 leaves the native end without a handler, and the caller must still get an answer.
    if (answer != 4) {
        // Answer 3 matches no branch, so the handler returns and lets the responder go unanswered.
        // The caller then receives an error with the code "no-reply" instead of waiting forever.
        pair.native()->setHandler([answer](const QString &, const QVariant &, const Responder &responder) {
            if (answer == 0)
                responder.success(true);
            else if (answer == 1)
                responder.error(QStringLiteral("boom"), QStringLiteral("failed"),
                                QVariantMap{{QStringLiteral("why"), QStringLiteral("x")}});
            else if (answer == 2)
                responder.notImplemented();
        });
    }
    Replies replies;
    pair.application()->call(QStringLiteral("isMaximized"), {}, replies.handler());
    QVERIFY(replies.received.isEmpty());  // never inside the sender's call
    QTRY_COMPARE(replies.received.size(), 1);
    // One more pass of the loop gives a duplicate reply the chance to show up before the count is
    // checked again.
    QCoreApplication::processEvents();
    QCOMPARE(replies.received.size(), 1);
    const Reply reply = replies.received.first();
    QCOMPARE(reply.kind, kind);
    QCOMPARE(reply.value, value);
    QCOMPARE(reply.code, code);
    if (answer == 1) {
        QCOMPARE(reply.message, QStringLiteral("failed"));
        QCOMPARE(reply.details, QVariant(QVariantMap{{QStringLiteral("why"), QStringLiteral("x")}}));
    }
}

void TestChannel::argumentReachesTheHandlerAsACopy()
{
    channel::Pair pair;
    QString method;
    QVariant argument;
    // Method and argument are copied out, because the comparisons run after the handler has
    // returned.
    pair.native()->setHandler([&](const QString &m, const QVariant &a, const Responder &responder) {
        method = m;
        argument = a;
        responder.success();
    });
    Replies replies;
    pair.application()->call(QStringLiteral("notify"),
                             QVariantMap{{QStringLiteral("title"), QStringLiteral("Été")}, {QStringLiteral("n"), 5}},
                             replies.handler());
    QTRY_COMPARE(replies.received.size(), 1);
    QCOMPARE(method, QStringLiteral("notify"));
    // The 5 arrives as null under its own key, so the argument obeys the same rule as
    // channel::copy().
    QCOMPARE(argument, QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Été")},
                                            {QStringLiteral("n"), QVariant()}}));
    QVERIFY(replies.received.first().isSuccess());
    // success() without an argument is still a success, with an invalid variant as its value.
    QVERIFY(!replies.received.first().value.isValid());
}

void TestChannel::aReplySentLaterArrivesOnce()
{
    // A modal dialog on the native side answers when it closes.
    channel::Pair pair;
    Responder kept;
    // Holding a copy of the responder keeps the call open after the handler has returned.
    pair.native()->setHandler([&](const QString &, const QVariant &, const Responder &responder) { kept = responder; });
    Replies replies;
    pair.application()->call(QStringLiteral("pickFiles"), QStringLiteral("t"), replies.handler());
    // A default Responder expects no reply, so this waits until the handler has run and stored the
    // real one.
    QTRY_VERIFY(kept.expectsReply());
    // Time for a wrong "no-reply" error to arrive, had the end of the handler been taken for a
    // dropped call.
    QTest::qWait(20);
    QVERIFY(replies.received.isEmpty());
    kept.success(QVariantList{QStringLiteral("/a")});
    // The first answer settles the call, and this second one must vanish without reaching the
    // caller.
    kept.success(QVariantList{QStringLiteral("/b")});
    QVERIFY(!kept.expectsReply());
    // Letting go of a responder that has already answered must not add a "no-reply" error, hence
    // the second wait and count below.
    kept = {};
    QTRY_COMPARE(replies.received.size(), 1);
    QTest::qWait(20);
    QCOMPARE(replies.received.size(), 1);
    QCOMPARE(replies.received.first().value, QVariant(QVariantList{QStringLiteral("/a")}));
}

void TestChannel::eventsCarryNoReplyHandler()
{
    channel::Pair pair;
    QStringList seen;
    // Starts as true, so the false checked at the end can only come from the handler.
    bool expectsReply = true;
    pair.application()->setHandler([&](const QString &method, const QVariant &argument, const Responder &responder) {
        seen << method << argument.toString();
        expectsReply = responder.expectsReply();
        responder.success(true);  // goes nowhere
    });
    // Without a reply handler the call is an event, and the other end can tell by asking
    // expectsReply().
    pair.native()->call(QStringLiteral("tray"), QStringLiteral("quit"));
    QVERIFY(seen.isEmpty());
    QTRY_COMPARE(seen, (QStringList{QStringLiteral("tray"), QStringLiteral("quit")}));
    QVERIFY(!expectsReply);
}

void TestChannel::aVanishedPeerAnswersTheCaller()
{
    // On the heap, so that the native end can be destroyed in the middle of the test.
    auto *pair = new channel::Pair;
    Endpoint application;
    // The caller is a separate endpoint linked to the pair's native end, so it survives the
    // deletion of the pair.
    Endpoint::link(&application, pair->native());
    pair->native()->setHandler([](const QString &, const QVariant &, const Responder &r) { r.success(true); });
    Replies replies;
    application.call(QStringLiteral("minimize"), {}, replies.handler());
    delete pair;  // before the call was delivered
    QTRY_COMPARE(replies.received.size(), 1);
    // The pending call ends in an error, which keeps the caller from waiting for a peer that no
    // longer exists.
    QCOMPARE(replies.received.first().kind, Reply::Kind::Error);

    // This time the peer is already gone when the call is made, and the answer is the same as from
    // an end without a handler.
    application.call(QStringLiteral("minimize"), {}, replies.handler());
    QTRY_COMPARE(replies.received.size(), 2);
    QCOMPARE(replies.received.last().kind, Reply::Kind::NotImplemented);
}

void TestChannel::aLateReplyToAVanishedCallerIsDropped()
{
    Endpoint native;
    Responder kept;
    native.setHandler([&](const QString &, const QVariant &, const Responder &responder) { kept = responder; });
    bool replied = false;
    {
        // Lives only in this block, so it is destroyed with its call still open while native and
        // kept stay alive. The flag its reply handler refers to is declared outside for the same
        // reason.
        Endpoint application;
        Endpoint::link(&application, &native);
        application.call(QStringLiteral("startDrag"), {}, [&](const Reply &) { replied = true; });
        QTRY_VERIFY(kept.expectsReply());
    }
    kept.success();
    kept = {};
    // Lets the loop run, as a reply queued by mistake would only show on a later turn.
    QTest::qWait(20);
    QVERIFY(!replied);
}

QTEST_GUILESS_MAIN(TestChannel)
#include "tst_channel.moc"
