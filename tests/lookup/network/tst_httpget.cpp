// The program's HTTP client against a real server on 127.0.0.1.

#include "lookup/lookuprules.h"
#include "lookup/network/qthttpget.h"
#include "support/testhttpserver.h"

#include <QTcpServer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Reply = TestHttpServer::Reply;
// Registering Reply as a metatype lets QTest::addColumn<Reply> carry whole replies in data rows.
Q_DECLARE_METATYPE(TestHttpServer::Reply)

namespace {

QUrl url(const TestHttpServer &server, const QString &path)
{
    return QUrl(server.base() + path);
}

} // namespace

class HttpGetTest : public QObject
{
    Q_OBJECT

private slots:
    void sendsOneGetOfTheExactAddress()
    {
        TestHttpServer server([](const QByteArray &) { return Reply{.body = "Mobile:1"}; });
        QtHttpGet http;
        // Parsed in StrictMode, the address must reach the server with the space, ampersand and
        // hash percent-encoded. The entry therefore cannot split the query or start a fragment.
        // The Reply sets no content type, yet the client reports text/plain; charset=utf-8.
        const auto answer = http.get(QUrl(LookupAddress(u"1 & #2"_s, server.base()), QUrl::StrictMode));
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("Mobile:1"));
        QCOMPARE(answer->contentType, QByteArray("text/plain; charset=utf-8"));
        QCOMPARE(server.targets, QList<QByteArray>{"/locating/?m=1%20%26%20%232&output=text"});
    }

    // The window keeps one client for all its lookups.
    void oneClientAsksAgainAndAgain()
    {
        // The server echoes each target as its body. So each answer must match its own request,
        // and a total of three targets shows none was lost or sent twice.
        TestHttpServer server([](const QByteArray &target) { return Reply{.body = target}; });
        QtHttpGet http;
        for (const QByteArray path : {"/first", "/second", "/third"}) {
            const auto answer = http.get(url(server, QString::fromLatin1(path)));
            QVERIFY(answer);
            QCOMPARE(answer->body, path);
        }
        QCOMPARE(server.targets.size(), 3);
    }

    // Statuses other than 2xx still give an answer carrying their body. A body of exactly 1 << 20
    // bytes passes, while one byte more fails in failuresGiveNoAnswer.
    void anyHttpStatusIsAnAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500 with a body") << 500 << QByteArray("Internal error");
        QTest::newRow("404 with a body") << 404 << QByteArray("no such page");
        QTest::newRow("403 with a body") << 403 << QByteArray("forbidden");
        QTest::newRow("200 empty") << 200 << QByteArray();
        QTest::newRow("exactly the size limit") << 200 << QByteArray(1 << 20, 'x');
    }
    void anyHttpStatusIsAnAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestHttpServer server([&](const QByteArray &) { return Reply{.status = status, .body = body}; });
        QtHttpGet http;
        const auto answer = http.get(url(server, u"/x"_s));
        QVERIFY(answer);
        QCOMPARE(answer->body, body);
    }

    void failuresGiveNoAnswer_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("over-large body") << Reply{.body = QByteArray((1 << 20) + 1, 'x')};
        QTest::newRow("silent server") << Reply{.silent = true};
        QTest::newRow("hang-up without an answer") << Reply{.hangUp = true};
    }
    void failuresGiveNoAnswer()
    {
        QFETCH(Reply, reply);
        TestHttpServer server([&](const QByteArray &) { return reply; });
        // The 300 ms wholeRequest limit cuts off the silent server quickly instead of waiting for
        // the default limit.
        QtHttpGet http(HttpLimits{.wholeRequest = std::chrono::milliseconds(300)});
        QVERIFY(!http.get(url(server, u"/x"_s)));
    }

    void refusedConnectionGivesNoAnswer()
    {
        QTcpServer closed;
        // Listening on port 0 picks a free port, and closing the server again means a connection
        // there is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        QtHttpGet http;
        QVERIFY(!http.get(QUrl(u"http://127.0.0.1:%1/x"_s.arg(port))));
    }

    void followsAtMostFiveRedirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("answered");
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void followsAtMostFiveRedirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, answered);
        // A target /n redirects to /n-1 until /0 answers. Starting at /5 takes five 302 hops and
        // arrives, while starting at /6 needs a sixth and gives no answer.
        TestHttpServer server([](const QByteArray &target) {
            const int left = target.mid(1).toInt();
            if (left == 0)
                return Reply{.body = "arrived"};
            return Reply{.status = 302, .extraHeaders = {"Location: /" + QByteArray::number(left - 1)}};
        });
        QtHttpGet http;
        const auto answer = http.get(url(server, u"/"_s + QString::number(hops)));
        QCOMPARE(bool(answer), answered);
        if (answered)
            QCOMPARE(answer->body, QByteArray("arrived"));
    }
};

QTEST_GUILESS_MAIN(HttpGetTest)
#include "tst_httpget.moc"
