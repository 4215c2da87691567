#pragma once

#include <QTest>

// What the error report shows for a failure's message: a table shared by the rule's own
// test and the window's test of the report itself.
inline void errorReportTextCases()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << QStringLiteral("Disk gone") << QStringLiteral("Disk gone.");
    QTest::newRow("ends in a digit") << QStringLiteral("Error 5") << QStringLiteral("Error 5.");
    QTest::newRow("ends in Chinese") << QStringLiteral("无法保存") << QStringLiteral("无法保存.");
    QTest::newRow("ends in a full stop") << QStringLiteral("Stopped.") << QStringLiteral("Stopped.");
    QTest::newRow("ends in an exclamation mark") << QStringLiteral("Stop!") << QStringLiteral("Stop!");
    QTest::newRow("ends in a comma") << QStringLiteral("a,") << QStringLiteral("a,");
    QTest::newRow("ends in a blank") << QStringLiteral("a ") << QStringLiteral("a ");
    QTest::newRow("ends in a hyphen, before the stop") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("ends in a slash, after the stop") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("empty") << QString() << QString();
}
