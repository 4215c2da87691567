/*
 * Checks how the query log's text is turned into bytes for a named encoding, and how the program
 * finds the locale's encoding. The encoding rows pair text and an encoding name with exact bytes.
 * They show that no byte-order mark is written, that each character the encoding cannot hold, a
 * lone surrogate included, becomes one question mark, and that an unknown name falls back to
 * UTF-8. The locale cases set LC_ALL for one call through ScopedEnv. The GBK case first compiles
 * its own locale with localedef and points LOCPATH at it.
 */
#include "querylog/logencoding.h"
#include "support/fixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace querylog;

class LogEncodingTest : public QObject
{
    Q_OBJECT

private slots:
    void encodeTextGivesKnownBytes_data();
    void encodeTextGivesKnownBytes();
    void localeEncodingFollowsEnvironment_data();
    void localeEncodingFollowsEnvironment();
    void localeEncodingPicksUpGbkLocale();
};

void LogEncodingTest::encodeTextGivesKnownBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty, no byte-order mark") << "" << QByteArray("UTF-8") << QByteArray();
    QTest::newRow("UTF-8 Chinese, no byte-order mark")
        << "北京\r\n" << QByteArray("UTF-8") << QByteArray("\xE5\x8C\x97\xE4\xBA\xAC\r\n");
    QTest::newRow("GBK Chinese") << "北京\r\n" << QByteArray("GBK") << QByteArray("\xB1\xB1\xBE\xA9\r\n");
    QTest::newRow("GB18030 Chinese") << "北京" << QByteArray("GB18030") << QByteArray("\xB1\xB1\xBE\xA9");
    QTest::newRow("GB18030 holds what GBK cannot")
        << "😀" << QByteArray("GB18030") << QByteArray("\x94\x39\xFC\x36");
    QTest::newRow("GBK cannot hold an emoji") << "a😀b" << QByteArray("GBK") << QByteArray("a?b");
    QTest::newRow("GB2312 cannot hold a traditional character")
        << "北京龘" << QByteArray("GB2312") << QByteArray("\xB1\xB1\xBE\xA9?");
    QTest::newRow("GB18030 cannot hold a lone surrogate")
        << QString("a") + QChar(0xD800) + QString("b") << QByteArray("GB18030") << QByteArray("a?b");
    // An emoji is two UTF-16 units yet yields a single ?, so replacement works per code point, not
    // per unit.
    QTest::newRow("Latin-1 gives one ? for an emoji")
        << "é😀" << QByteArray("ISO-8859-1") << QByteArray("\xE9?");
    QTest::newRow("UTF-8 cannot hold a lone surrogate")
        << QString("a") + QChar(0xD800) + QString("b") << QByteArray("UTF-8") << QByteArray("a?b");
    QTest::newRow("UTF-8 cannot hold a lone surrogate at the end")
        << QString("a") + QChar(0xD800) << QByteArray("UTF-8") << QByteArray("a?");
    QTest::newRow("GBK cannot hold a lone low surrogate")
        << QString("a") + QChar(0xDC00) + QString("b") << QByteArray("GBK") << QByteArray("a?b");
    QTest::newRow("unknown encoding is taken as UTF-8")
        << "京" << QByteArray("NO-SUCH-CODESET") << QByteArray("\xE4\xBA\xAC");
}

void LogEncodingTest::encodeTextGivesKnownBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeText(text, encoding), expected);
}

void LogEncodingTest::localeEncodingFollowsEnvironment_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("expected");

    // C and POSIX report ASCII, which localeEncoding widens to UTF-8, just as it gives UTF-8 for a
    // locale that is not installed.
    QTest::newRow("C locale's ASCII becomes UTF-8") << QByteArray("C") << QByteArray("UTF-8");
    QTest::newRow("POSIX locale's ASCII becomes UTF-8") << QByteArray("POSIX") << QByteArray("UTF-8");
    QTest::newRow("UTF-8 locale") << QByteArray("C.UTF-8") << QByteArray("UTF-8");
    QTest::newRow("locale not installed") << QByteArray("xx_XX.NOPE") << QByteArray("UTF-8");
}

void LogEncodingTest::localeEncodingFollowsEnvironment()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, expected);
    // ScopedEnv restores or unsets LC_ALL when the row ends, so later rows see the original
    // environment.
    ScopedEnv env("LC_ALL", lcAll);
    QCOMPARE(localeEncoding(), expected);
}

void LogEncodingTest::localeEncodingPicksUpGbkLocale()
{
    // A GBK locale is rarely installed; compile one into a private folder instead.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QProcess localedef;
    // The compiled locale lands as a folder named after it inside the temporary directory. Success
    // is judged by that folder existing, not by localedef's exit code.
    localedef.start("localedef", {"-f", "GBK", "-i", "zh_CN", locales.filePath("zh_CN.GBK")});
    localedef.waitForFinished(30000);
    // Hosts may lack localedef or its zh_CN source; the skip message then carries the process
    // error and localedef's own output.
    if (!QFileInfo(locales.filePath("zh_CN.GBK")).isDir())
        QSKIP(qPrintable("cannot compile a GBK locale with localedef: " + localedef.errorString()
                         + " " + QString::fromLocal8Bit(localedef.readAllStandardError())));

    // LOCPATH makes the C library look for locales in the private folder. The two ScopedEnv
    // objects are undone in reverse order when the slot ends.
    ScopedEnv path("LOCPATH", QFile::encodeName(locales.path()));
    ScopedEnv lang("LC_ALL", "zh_CN.GBK");
    QCOMPARE(localeEncoding(), QByteArray("GBK"));
}

QTEST_GUILESS_MAIN(LogEncodingTest)
#include "tst_logencoding.moc"
