#pragma once

#include "lookup/lookupcommand.h"

#include <QStringEncoder>
#include <QTest>

// Case tables of the lookup, shared by its own tests and the window's: the window must give
// the same results through its controls, the real HTTP client and a real server.

inline void upperCaseCases()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("ABC");
    QTest::newRow("digits alone are left as they are") << QStringLiteral("13800138000") << QStringLiteral("13800138000");
    QTest::newRow("mixed") << QStringLiteral("a1b2 Zz-x") << QStringLiteral("A1B2 ZZ-X");
    QTest::newRow("accented and full-width letters stay") << QStringLiteral("éßａｂ") << QStringLiteral("éßａｂ");
    QTest::newRow("Chinese stays") << QStringLiteral("北京abc") << QStringLiteral("北京ABC");
    QTest::newRow("empty") << QString() << QString();
}

// Only the lookups that are refused; each says why in a notice.
inline void lookupRefusalCases()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("notice");
    QTest::newRow("offline with an empty entry") << false << QString() << OfflineNotice;
    QTest::newRow("offline with a number") << false << QStringLiteral("138") << OfflineNotice;
    QTest::newRow("online with an empty entry") << true << QString() << EmptyEntryNotice;
}

// What the service sends and the text the lookup then hands the result box, line breaks
// as they came.
inline void shownAnswerCases()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full answer")
        << QByteArray("Mobile:13800138000\r\nQueryResult:True\r\nProvince:北京\r\nCity:北京\r\n"
                      "AreaCode:010\r\nPostCode:\r\nCorp:中国移动\r\nCard:\r\n")
        << QByteArray("text/plain; charset=utf-8")
        << QStringLiteral("手机号码:13800138000\r\n号码验证:手机号正确\r\n所属省份:北京\r\n所属城市:北京\r\n"
                          "所属区号:010\r\n城市邮编:\r\n服务商:中国移动\r\n卡类型:\r\n");
    QTest::newRow("error page is shown like any answer")
        << QByteArray("QueryResult:False") << QByteArray("text/plain") << QStringLiteral("号码验证:手机号错误");
    QTest::newRow("empty body empties the box") << QByteArray() << QByteArray("text/plain") << QString();
    QTest::newRow("NUL ends the shown text")
        << QByteArray("City:A\0City:B", 13) << QByteArray("text/plain") << QStringLiteral("所属城市:A");
    QTest::newRow("GB18030 body without charset")
        << QByteArray(QStringEncoder("GB18030").encode(QStringLiteral("City:深圳"))) << QByteArray("text/plain")
        << QStringLiteral("所属城市:深圳");
    QTest::newRow("declared GBK")
        << QByteArray(QStringEncoder("GBK").encode(QStringLiteral("Corp:中国联通"))) << QByteArray("text/plain; charset=GBK")
        << QStringLiteral("服务商:中国联通");
    QTest::newRow("LF answer keeps its lines")
        << QByteArray("Corp:A\nCard:B") << QByteArray("text/plain") << QStringLiteral("服务商:A\n卡类型:B");
}
