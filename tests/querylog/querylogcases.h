#pragma once

#include "support/fixtures.h"

#include <QStringList>
#include <QTest>

// Case tables of the query log, shared by its own tests and the window's: the window must
// give the same log and the same files through its boxes and buttons.

// A log as it stands, the results added to it one after the other, and the log afterwards.
inline void addToLogCases()
{
    const QString Sep = ExpectedSeparator;
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty result, empty log") << QString() << QStringList{QString()} << "\r\n" + Sep + "\r\n";
    QTest::newRow("empty result twice")
        << QString() << QStringList{QString(), QString()} << "\r\n" + Sep + "\r\n\r\n" + Sep + "\r\n";
    QTest::newRow("result of two lines") << QString() << QStringList{"A\r\nB"} << "A\r\nB\r\n" + Sep + "\r\n";
    QTest::newRow("result ending in a break leaves an empty line")
        << QString() << QStringList{"A\r\n"} << "A\r\n\r\n" + Sep + "\r\n";
    QTest::newRow("two results") << QString() << QStringList{"A", "B"} << "A\r\n" + Sep + "\r\nB\r\n" + Sep + "\r\n";
    // The user's typing left no break at the end: the separator then ends the log
    // without one too, just as the user's own text did.
    QTest::newRow("typed text without a break, then a result") << "x" << QStringList{"R"} << "x\r\nR\r\n" + Sep;
    QTest::newRow("typed text without a break, then an empty result")
        << "x" << QStringList{QString()} << "x\r\n" + Sep + "\r\n";
    QTest::newRow("typed line, then a result") << "note\r\n" << QStringList{"R"} << "note\r\nR\r\n" + Sep + "\r\n";
    QTest::newRow("Chinese result") << QString() << QStringList{"北京 移动"} << "北京 移动\r\n" + Sep + "\r\n";
}

// A log's text and the bytes of its saved file under a UTF-8 locale.
inline void savedLogCases()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty log is an empty file") << QString() << QByteArray();
    QTest::newRow("log made by adds")
        << "A\r\n" + ExpectedSeparator + "\r\nB\r\n" + ExpectedSeparator + "\r\n"
        << ("A\r\n" + ExpectedSeparator + "\r\nB\r\n" + ExpectedSeparator + "\r\n").toUtf8();
    QTest::newRow("no line break at the end") << QString("x\r\ny") << QByteArray("x\r\ny");
    QTest::newRow("non-breaking space and a tab") << QString("a\u00A0b\tc\r\n") << QByteArray("a\xC2\xA0" "b\tc\r\n");
    QTest::newRow("Chinese") << QString("所属城市:北京\r\n")
                             << QByteArray("\xE6\x89\x80\xE5\xB1\x9E\xE5\x9F\x8E\xE5\xB8\x82:\xE5\x8C\x97\xE4\xBA\xAC\r\n");
}
