// Saving the log into the current directory, on the real file system.

#include "common/failure.h"
#include "querylog/logrules.h"
#include "querylog/logwriter.h"
#include "querylog/querylogcases.h"
#include "querylog/systemerror.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

using namespace querylog;

// Each slot runs in a fresh temporary directory that init makes current and cleanup leaves.
// saveLog writes into the current directory, so no test sees another's files.
class LogWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedBytesAreTheText_data();
    void savedBytesAreTheText();
    void savedBytesFollowTheEncoding_data();
    void savedBytesFollowTheEncoding();
    void saveNeverReplacesAnExistingFile_data();
    void saveNeverReplacesAnExistingFile();
    void saveTwiceInOneSecondKeepsBoth();
    void simultaneousSavesEachGetTheirOwnFile();
    void uncreatableFileGivesSystemReason();
    void removedCurrentDirectoryTakesNoFileElsewhere();
    void writeFailureLeavesNothingBehind_data();
    void writeFailureLeavesNothingBehind();
    void errorTextLosesTrailingStopsAndBreaks_data();
    void errorTextLosesTrailingStopsAndBreaks();

private:
    // Held by pointer so that init can create it and cleanup destroy it; destroying it returns to
    // the previous current directory.
    std::unique_ptr<InTemporaryDirectory> m_here;
};

namespace {

// A fixed time gives the known name NowName to any save that does not collide.
const QDateTime Now(QDate(2026, 3, 4), QTime(5, 6, 7));
const QString NowName = QStringLiteral("20260304050607_Log.txt");

// Runs the save and returns the message of the Failure it throws, or a marker text if it throws
// none. A missing failure then shows as a QCOMPARE mismatch. Exceptions of other types are not
// caught.
QString failureOf(const std::function<void()> &save)
{
    try {
        save();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

void LogWriterTest::init()
{
    m_here = std::make_unique<InTemporaryDirectory>();
}

void LogWriterTest::cleanup()
{
    m_here.reset();
}

void LogWriterTest::savedBytesAreTheText_data()
{
    savedLogCases();
}

void LogWriterTest::savedBytesAreTheText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8);

    // The file must hold exactly the text's UTF-8 bytes and be the only entry, so no helper file
    // may be left behind.
    QCOMPARE(saveLog(text, Now, "UTF-8"), NowName);

    QCOMPARE(m_here->read(NowName), utf8);
    QCOMPARE(m_here->entries(), QStringList{NowName});
}

void LogWriterTest::savedBytesFollowTheEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Chinese in GBK") << "北京\r\n" << QByteArray("GBK") << QByteArray("\xB1\xB1\xBE\xA9\r\n");
    // Text the encoding cannot hold becomes ? in the saved file too.
    QTest::newRow("GBK cannot hold an emoji") << "北😀" << QByteArray("GBK") << QByteArray("\xB1\xB1?");
}

void LogWriterTest::savedBytesFollowTheEncoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, expected);
    saveLog(text, Now, encoding);
    QCOMPARE(m_here->read(NowName), expected);
}

void LogWriterTest::saveNeverReplacesAnExistingFile_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("name taken") << QStringList{"20260304050607_Log.txt"} << "20260304050607-2_Log.txt";
    QTest::newRow("name and copy 2 taken")
        << QStringList{"20260304050607_Log.txt", "20260304050607-2_Log.txt"} << "20260304050607-3_Log.txt";
    QTest::newRow("first free copy wins")
        << QStringList{"20260304050607_Log.txt", "20260304050607-3_Log.txt"} << "20260304050607-2_Log.txt";
    QTest::newRow("only a copy taken") << QStringList{"20260304050607-2_Log.txt"} << "20260304050607_Log.txt";
    QTest::newRow("other second's log") << QStringList{"20260304050608_Log.txt"} << "20260304050607_Log.txt";
}

void LogWriterTest::saveNeverReplacesAnExistingFile()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expectedName);
    for (const QString &name : existing) {
        QFile file(name);
        // NewOnly makes setup fail if the name already exists, so each existing file is truly the
        // row's own.
        QVERIFY(file.open(QIODevice::NewOnly));
        file.write("user's own " + name.toUtf8());
    }

    QCOMPARE(saveLog("new", Now, "UTF-8"), expectedName);

    QCOMPARE(m_here->read(expectedName), QByteArray("new"));
    for (const QString &name : existing)
        QCOMPARE(m_here->read(name), "user's own " + name.toUtf8());
    // Exactly one more entry proves the save created a single file and left nothing else.
    QCOMPARE(m_here->entries().size(), existing.size() + 1);
}

void LogWriterTest::saveTwiceInOneSecondKeepsBoth()
{
    QCOMPARE(saveLog("first", Now, "UTF-8"), NowName);
    // 999 ms later is still the same second, so the name collides and copy 2 is taken.
    QCOMPARE(saveLog("second", Now.addMSecs(999), "UTF-8"), "20260304050607-2_Log.txt");

    QCOMPARE(m_here->read(NowName), QByteArray("first"));
    QCOMPARE(m_here->read("20260304050607-2_Log.txt"), QByteArray("second"));
    QCOMPARE(m_here->entries(), (QStringList{"20260304050607-2_Log.txt", NowName}));
}

void LogWriterTest::simultaneousSavesEachGetTheirOwnFile()
{
    // Eight threads save at once with the same time. Each must get a distinct name and keep its
    // own content.
    constexpr int Savers = 8;
    QStringList names(Savers);
    std::vector<std::thread> savers;
    for (int i = 0; i < Savers; ++i)
        savers.emplace_back([&, i] { names[i] = saveLog(QString(1000, QChar(u'a' + i)), Now, "UTF-8"); });
    for (std::thread &saver : savers)
        saver.join();

    QStringList expectedNames{NowName};
    for (int copy = 2; copy <= Savers; ++copy)
        expectedNames << logFileName(Now, copy);
    expectedNames.sort();
    // Only the sorted set of names is compared, since which thread gets which copy number is not
    // fixed.
    QCOMPARE(m_here->entries(), expectedNames);
    for (int i = 0; i < Savers; ++i)
        QCOMPARE(m_here->read(names[i]), QByteArray(1000, char('a' + i)));
}

// Not even root may create a file in /proc.
void LogWriterTest::uncreatableFileGivesSystemReason()
{
    // The expected message names the absolute path and the C library's text for ENOENT.
    QVERIFY(QDir::setCurrent("/proc"));
    const QString message = failureOf([] { saveLog("log", Now, "UTF-8"); });
    QCOMPARE(message, "Cannot create file \"/proc/" + NowName + "\". " + QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// The directory's old path now names nothing, or something else; a save must not follow it.
void LogWriterTest::removedCurrentDirectoryTakesNoFileElsewhere()
{
    // Logs already at the root are listed first, so a save that landed in / would show as a new
    // entry there.
    const QStringList logsAtRoot = savedLogsIn("/");
    InRemovedDirectory removed;
    QVERIFY(removed.isRemoved());

    const QString message = failureOf([] { saveLog("log", Now, "UTF-8"); });

    // Unlike the /proc case, the expected message names the file with no folder before it.
    QCOMPARE(message, "Cannot create file \"" + NowName + "\". " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    // The parent must stay empty, so a file was not created at the removed folder's old path.
    QCOMPARE(InTemporaryDirectory::entriesOf(removed.parentPath()), QStringList());
    QCOMPARE(savedLogsIn("/"), logsAtRoot);
}

void LogWriterTest::writeFailureLeavesNothingBehind_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("nothing fits") << 0;
    QTest::newRow("first bytes fit") << 10;
}

void LogWriterTest::writeFailureLeavesNothingBehind()
{
    QFETCH(int, limit);
    QString message;
    {
        // FileSizeLimit also ignores SIGXFSZ, so a write past the limit fails with an error
        // instead of ending the process. The limit lasts only for this block, so the checks below
        // run under the normal limit.
        const FileSizeLimit lowered{rlim_t(limit)};
        message = failureOf([] { saveLog(QString(100, u'x'), Now, "UTF-8"); });
    }
    // Both rows expect the plain stream error, and no file, whole or partial, may remain.
    QCOMPARE(message, "Stream write error");
    QCOMPARE(m_here->entries(), QStringList());
}

void LogWriterTest::errorTextLosesTrailingStopsAndBreaks_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    // The rows show that only a trailing run of ASCII full stops, blanks, tabs and line breaks is
    // cut. Inner stops and the ideographic full stop stay, and text of nothing but stops becomes
    // empty.
    QTest::newRow("already clean") << "No such file or directory" << "No such file or directory";
    QTest::newRow("stop and line break") << "Access is denied.\r\n" << "Access is denied";
    QTest::newRow("trailing blanks and tab") << "Disk full \t " << "Disk full";
    QTest::newRow("inner stops stay") << "Err. No. 5." << "Err. No. 5";
    QTest::newRow("Chinese full stop stays") << "没有那个文件或目录。" << "没有那个文件或目录。";
    QTest::newRow("nothing but stops") << "..\n" << "";
}

void LogWriterTest::errorTextLosesTrailingStopsAndBreaks()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QCOMPARE(trimErrorText(raw), expected);
}

QTEST_GUILESS_MAIN(LogWriterTest)
#include "tst_logwriter.moc"
