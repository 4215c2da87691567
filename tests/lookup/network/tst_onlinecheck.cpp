// The program's online test: a local service needs no network; any other needs an interface.

#include "lookup/network/systemonlinecheck.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Runs in two parts: a table of hosts checked against SystemOnlineCheck::isLoopbackHost alone, and
// runs of the separate onlineprobe program inside a fresh network namespace.
class OnlineCheckTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows show that any 127.x address and ::1 count as loopback, and that localhost matches
    // in any letter case and as the last label of a name. A name that only begins with localhost
    // does not count, nor does a private-range address or an empty host.
    void loopbackHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("127.0.0.1") << u"127.0.0.1"_s << true;
        QTest::newRow("127.8.9.10") << u"127.8.9.10"_s << true;
        QTest::newRow("::1") << u"::1"_s << true;
        QTest::newRow("localhost") << u"localhost"_s << true;
        QTest::newRow("LOCALHOST") << u"LOCALHOST"_s << true;
        QTest::newRow("svc.localhost") << u"svc.localhost"_s << true;
        QTest::newRow("name that merely starts so") << u"localhost.example"_s << false;
        QTest::newRow("private address") << u"192.168.1.1"_s << false;
        QTest::newRow("public name") << u"svc.example"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void loopbackHosts()
    {
        QFETCH(QString, host);
        QFETCH(bool, loopback);
        QCOMPARE(SystemOnlineCheck::isLoopbackHost(host), loopback);
    }

    // The real test in a network namespace that has nothing but loopback: a remote service is
    // out of reach there, the local one is not.
    void withOnlyLoopbackOnlyTheLocalServiceIsOnline()
    {
        // Without unshare there is no way to build the namespace, so the test is skipped rather
        // than failed.
        const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
        if (unshare.isEmpty())
            QSKIP("unshare is not installed");
        // The probe is looked for beside the test's own executable, so both must be built into the
        // same folder.
        const QString probe = QCoreApplication::applicationDirPath() + u"/onlineprobe"_s;

        auto probeIn = [&](const QString &base) {
            QProcess process;
            // unshare -n starts the probe in a new network namespace, and waitForFinished gives it
            // at most 20 seconds. The lambda returns the probe's exit code and its trimmed output
            // word.
            process.start(unshare, {u"-n"_s, probe, base});
            process.waitForFinished(20000);
            return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed());
        };
        const auto remote = probeIn(u"http://svc.example"_s);
        // Only the first run's exit code is checked: a nonzero code there skips the test, while
        // the second run is judged by its output alone.
        if (remote.first != 0)
            QSKIP("this sandbox may not create a network namespace (unshare -n failed)");
        QCOMPARE(remote.second, u"offline"_s);
        QCOMPARE(probeIn(u"http://127.0.0.1:8086"_s).second, u"online"_s);
    }
};

QTEST_GUILESS_MAIN(OnlineCheckTest)
#include "tst_onlinecheck.moc"
