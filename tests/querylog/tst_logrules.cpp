/*
 * Checks the query log's pure rules: the separator line, how a line is appended to the text, how
 * each result is added with a separator, and how a log file is named from a local time and a copy
 * number. The rows treat only CR LF as a line break: a lone LF or CR at the end counts as no
 * break, so CR LF is put before the new line. File names are the time's fourteen digits, then a -N
 * suffix for later copies, then _Log.txt, whatever the default QLocale.
 */
#include "querylog/logrules.h"
#include "querylog/querylogcases.h"

#include <QTest>

using namespace querylog;

class LogRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void separatorIsFortyFourHyphens();
    void appendLinePutsLineOnItsOwnLine_data();
    void appendLinePutsLineOnItsOwnLine();
    void addToLogAddsResultAndSeparator_data();
    void addToLogAddsResultAndSeparator();
    void logFileNameIsLocalTimeDigits_data();
    void logFileNameIsLocalTimeDigits();
    void logFileNameDigitsStayAsciiInAnyLanguage();
};

void LogRulesTest::separatorIsFortyFourHyphens()
{
    // ExpectedSeparator comes from fixtures.h, so the expected separator lives in one place for
    // all tests.
    QCOMPARE(LogSeparator, ExpectedSeparator);
}

void LogRulesTest::appendLinePutsLineOnItsOwnLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty text") << "" << "a" << "a\r\n";
    QTest::newRow("empty text, empty line") << "" << "" << "\r\n";
    QTest::newRow("text ending in a line break") << "x\r\n" << "a" << "x\r\na\r\n";
    // When the text lacks a final break, one is put before the line, but the line itself then gets
    // none. After empty text or a final break, the line does get one.
    QTest::newRow("text without a final line break") << "x" << "a" << "x\r\na";
    QTest::newRow("text without a final break, empty line") << "x" << "" << "x\r\n";
    QTest::newRow("line holding breaks") << "" << "a\r\nb" << "a\r\nb\r\n";
    QTest::newRow("lone LF is not a line break") << "x\n" << "a" << "x\n\r\na";
    QTest::newRow("lone CR is not a line break") << "x\r" << "a" << "x\r\r\na";
    QTest::newRow("blank lines before are kept") << "x\r\n\r\n" << "a" << "x\r\n\r\na\r\n";
}

void LogRulesTest::appendLinePutsLineOnItsOwnLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(appendLine(text, line), expected);
}

void LogRulesTest::addToLogAddsResultAndSeparator_data()
{
    addToLogCases();
}

void LogRulesTest::addToLogAddsResultAndSeparator()
{
    QFETCH(QStringList, results);
    QFETCH(QString, log);
    QFETCH(QString, expected);
    // Results are added one by one, each call taking the log the previous call returned, so the
    // rows test how adds stack.
    for (const QString &result : results)
        log = addToLog(log, result);
    QCOMPARE(log, expected);
}

void LogRulesTest::logFileNameIsLocalTimeDigits_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("copy");
    QTest::addColumn<QString>("expected");

    QTest::newRow("afternoon is 24-hour")
        << QDateTime(QDate(2026, 11, 28), QTime(23, 59, 58)) << 1 << "20261128235958_Log.txt";
    QTest::newRow("midnight")
        << QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0)) << 1 << "20261231000000_Log.txt";
    QTest::newRow("single digits are zero-padded")
        << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << 1 << "20260102030405_Log.txt";
    QTest::newRow("noon") << QDateTime(QDate(2025, 6, 9), QTime(12, 0, 7)) << 1 << "20250609120007_Log.txt";
    // Copy 1 adds no suffix; from copy 2 on, the number follows a hyphen and is not padded.
    QTest::newRow("second copy")
        << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << 2 << "20260102030405-2_Log.txt";
    QTest::newRow("many copies")
        << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << 12 << "20260102030405-12_Log.txt";
}

void LogRulesTest::logFileNameIsLocalTimeDigits()
{
    QFETCH(QDateTime, time);
    QFETCH(int, copy);
    QFETCH(QString, expected);
    QCOMPARE(logFileName(time, copy), expected);
}

void LogRulesTest::logFileNameDigitsStayAsciiInAnyLanguage()
{
    // The previous default is kept so that it is put back before the comparison. A failing
    // QCOMPARE returns early and would otherwise leave Arabic as the default for later tests.
    const QLocale before;
    // Egyptian Arabic formats numbers with Arabic-Indic digits, so any locale-aware formatting in
    // logFileName would show here.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString name = logFileName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QLocale::setDefault(before);
    QCOMPARE(name, "20260102030405_Log.txt");
}

QTEST_GUILESS_MAIN(LogRulesTest)
#include "tst_logrules.moc"
