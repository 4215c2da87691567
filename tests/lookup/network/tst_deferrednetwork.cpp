// The program's way to the network module: nothing is loaded until the first use, then the
// real HTTP GET and online test answer through it.

#include "common/failure.h"
#include "lookup/network/deferrednetwork.h"
#include "support/testhttpserver.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Module = QStringLiteral(NETWORK_MODULE);

bool moduleIsMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(Module));
}

} // namespace

class DeferredNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    // One test, in this order: a second one would find the module already loaded.
    void loadsTheModuleOnTheFirstUseAndAnswersThroughIt()
    {
        TestHttpServer server([](const QByteArray &) { return TestHttpServer::Reply{.body = "Mobile:1"}; });
        const QStringList files{u"/nonexistent/quorvin-network.so"_s, Module};
        const auto onlineCheck = deferredOnlineCheck(files, QUrl(server.base()));
        const auto httpGet = deferredHttpGet(files);
        QVERIFY(!moduleIsMapped());

        QVERIFY(onlineCheck->isOnline());
        QVERIFY(moduleIsMapped());
        const auto answer = httpGet->get(QUrl(server.base() + u"/x"_s));
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("Mobile:1"));
        QCOMPARE(server.targets, QList<QByteArray>{"/x"});
    }

    void missingModuleFailsTheFirstUseNamingWhereItLooked()
    {
        const QStringList files{u"/nonexistent/a.so"_s, u"/nonexistent/b.so"_s};
        const auto httpGet = deferredHttpGet(files);
        const auto onlineCheck = deferredOnlineCheck(files, QUrl(u"http://127.0.0.1:1"_s));
        for (const auto &use : std::initializer_list<std::function<void()>>{
                 [&] { httpGet->get(QUrl(u"http://127.0.0.1:1/x"_s)); },
                 [&] { onlineCheck->isOnline(); }}) {
            try {
                use();
                QFAIL("no failure");
            } catch (const Failure &failure) {
                QVERIFY2(failure.message().contains(files[0]) && failure.message().contains(files[1]),
                         qPrintable(failure.message()));
            }
        }
    }

    // A file that is there but no module of ours is reported as such, not passed over.
    void fileThatIsNoModuleFails()
    {
        const QString notAModule = QFINDTESTDATA("tst_deferrednetwork.cpp");
        const auto httpGet = deferredHttpGet({notAModule, Module});
        QVERIFY_THROWS_EXCEPTION(Failure, httpGet->get(QUrl(u"http://127.0.0.1:1/x"_s)));
    }
};

QTEST_GUILESS_MAIN(DeferredNetworkTest)
#include "tst_deferrednetwork.moc"
