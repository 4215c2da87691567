#include "app/failure.h"
#include "querylog/logrules.h"
#include "querylog/logwriter.h"
#include "querylog/systemerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <thread>

using namespace querylog;

class LogWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void savedBytesAreTheEncodedText_data();
    void savedBytesAreTheEncodedText();
    void saveNeverReplacesAnExistingFile_data();
    void saveNeverReplacesAnExistingFile();
    void saveTwiceInOneSecondKeepsBoth();
    void simultaneousSavesEachGetTheirOwnFile();
    void uncreatableFileGivesSystemReason_data();
    void uncreatableFileGivesSystemReason();
    void writeFailureLeavesNothingBehind_data();
    void writeFailureLeavesNothingBehind();
    void errorTextLosesTrailingStopsAndBreaks_data();
    void errorTextLosesTrailingStopsAndBreaks();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QDateTime Now(QDate(2026, 3, 4), QTime(5, 6, 7));
const QString Sep = QString(44, u'-');

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Everything in the folder, hidden files included, so a stray temporary file shows.
QStringList entries(const QDir &dir)
{
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name);
}

// Lowers this process's file-size limit for one scope; writes past it fail with EFBIG
// instead of the default SIGXFSZ ending the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace

void LogWriterTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void LogWriterTest::savedBytesAreTheEncodedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty log is an empty file") << "" << QByteArray("UTF-8") << QByteArray();
    const QString added = addToLog(addToLog({}, "A"), "B");
    QTest::newRow("log made by adds")
        << added << QByteArray("UTF-8") << ("A\r\n" + Sep + "\r\nB\r\n" + Sep + "\r\n").toUtf8();
    QTest::newRow("no line break at the end") << "x\r\ny" << QByteArray("UTF-8") << QByteArray("x\r\ny");
    QTest::newRow("Chinese in UTF-8")
        << "北京\r\n" << QByteArray("UTF-8") << QByteArray("\xE5\x8C\x97\xE4\xBA\xAC\r\n");
    QTest::newRow("Chinese in GBK") << "北京\r\n" << QByteArray("GBK") << QByteArray("\xB1\xB1\xBE\xA9\r\n");
    QTest::newRow("GBK cannot hold an emoji") << "北😀" << QByteArray("GBK") << QByteArray("\xB1\xB1?");
}

void LogWriterTest::savedBytesAreTheEncodedText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, expected);

    const QString path = saveLog(QDir(m_dir->path()), text, Now, encoding);

    QCOMPARE(path, m_dir->filePath("20260304050607_Log.txt"));
    QCOMPARE(contents(path), expected);
    QCOMPARE(entries(m_dir->path()), QStringList{"20260304050607_Log.txt"});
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
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::NewOnly));
        file.write("user's own " + name.toUtf8());
    }

    const QString path = saveLog(QDir(m_dir->path()), "new", Now, "UTF-8");

    QCOMPARE(path, m_dir->filePath(expectedName));
    QCOMPARE(contents(path), QByteArray("new"));
    for (const QString &name : existing)
        QCOMPARE(contents(m_dir->filePath(name)), "user's own " + name.toUtf8());
    QCOMPARE(entries(m_dir->path()).size(), existing.size() + 1);
}

void LogWriterTest::saveTwiceInOneSecondKeepsBoth()
{
    const QDir dir(m_dir->path());
    const QString first = saveLog(dir, "first", Now, "UTF-8");
    const QString second = saveLog(dir, "second", Now.addMSecs(999), "UTF-8");

    QCOMPARE(QFileInfo(first).fileName(), "20260304050607_Log.txt");
    QCOMPARE(QFileInfo(second).fileName(), "20260304050607-2_Log.txt");
    QCOMPARE(contents(first), QByteArray("first"));
    QCOMPARE(contents(second), QByteArray("second"));
    QCOMPARE(entries(dir), (QStringList{"20260304050607-2_Log.txt", "20260304050607_Log.txt"}));
}

void LogWriterTest::simultaneousSavesEachGetTheirOwnFile()
{
    constexpr int Savers = 8;
    const QDir dir(m_dir->path());
    QStringList paths(Savers);
    std::vector<std::thread> savers;
    for (int i = 0; i < Savers; ++i)
        savers.emplace_back([&, i] { paths[i] = saveLog(dir, QString(1000, QChar(u'a' + i)), Now, "UTF-8"); });
    for (std::thread &saver : savers)
        saver.join();

    QStringList expectedNames{"20260304050607_Log.txt"};
    for (int copy = 2; copy <= Savers; ++copy)
        expectedNames << logFileName(Now, copy);
    expectedNames.sort();
    QCOMPARE(entries(dir), expectedNames);
    for (int i = 0; i < Savers; ++i)
        QCOMPARE(contents(paths[i]), QByteArray(1000, char('a' + i)));
}

void LogWriterTest::uncreatableFileGivesSystemReason_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<int>("errorNumber");

    QTest::newRow("missing folder") << "missing" << ENOENT;
    QTest::newRow("folder is a regular file") << "plain-file" << ENOTDIR;
}

void LogWriterTest::uncreatableFileGivesSystemReason()
{
    QFETCH(QString, folderName);
    QFETCH(int, errorNumber);
    QFile plainFile(m_dir->filePath("plain-file"));
    QVERIFY(plainFile.open(QIODevice::NewOnly));
    plainFile.close();
    const QString logPath = m_dir->filePath(folderName + "/20260304050607_Log.txt");
    const QString reason = QString::fromLocal8Bit(std::strerror(errorNumber));

    try {
        saveLog(QDir(m_dir->filePath(folderName)), "log", Now, "UTF-8");
        QFAIL("saving succeeded");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), "Cannot create file \"" + logPath + "\". " + reason);
    }
    QCOMPARE(entries(m_dir->path()), QStringList{"plain-file"});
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
        const FileSizeLimit lowered{rlim_t(limit)};
        try {
            saveLog(QDir(m_dir->path()), QString(100, u'x'), Now, "UTF-8");
        } catch (const Failure &failure) {
            message = failure.message();
        }
    }
    QCOMPARE(message, "Stream write error");
    QCOMPARE(entries(m_dir->path()), QStringList());
}

void LogWriterTest::errorTextLosesTrailingStopsAndBreaks_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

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
