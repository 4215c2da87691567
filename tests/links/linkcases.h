#pragma once

#include <QTest>

// Versions as the hidden version field may hold them, and what follows the base in the
// address a link opens: a table shared by the address rule's test and the window's.
inline void linkVersionCases()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("afterBase");
    QTest::newRow("this build's version") << QStringLiteral("v1.0.20101025") << QStringLiteral("/?qq=Quorvinv1.0.20101025");
    QTest::newRow("empty version") << QString() << QStringLiteral("/?qq=Quorvin");
    QTest::newRow("blank, ampersand, hash unescaped") << QStringLiteral("v1 0&a#b") << QStringLiteral("/?qq=Quorvinv1 0&a#b");
}
