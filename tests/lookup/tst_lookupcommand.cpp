// The Query command's steps apart from the window: when it refuses, what it asks, and what
// it makes of the answer. The network is a stand-in here; tests/app runs the same tables
// through the real window, client and a real server.

#include "lookup/lookupcases.h"
#include "lookup/lookupcommand.h"
#include "support/lookupstubs.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class LookupCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesOnlyWhenOfflineOrEmpty_data()
    {
        lookupRefusalCases();
        QTest::newRow("online with blanks goes on") << true << u"  "_s << QString();
        QTest::newRow("online with a number goes on") << true << u"138"_s << QString();
        QTest::newRow("online with letters goes on") << true << u"X"_s << QString();
    }
    void refusesOnlyWhenOfflineOrEmpty()
    {
        QFETCH(bool, online);
        QFETCH(QString, entry);
        QFETCH(QString, notice);
        FixedOnlineCheck onlineCheck(online);
        QCOMPARE(lookupRefusal(onlineCheck, entry).value_or(QString()), notice);
    }

    void showsTheRelabelledAnswer_data() { shownAnswerCases(); }
    void showsTheRelabelledAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, shown);
        ScriptedHttpGet http(HttpAnswer{body, contentType});
        const auto text = shownAnswer(http, u"http://svc.example"_s, u"1"_s);
        QVERIFY(text);
        QCOMPARE(*text, shown);
    }

    void asksOnceAtTheNumbersAddress()
    {
        ScriptedHttpGet http(HttpAnswer{});
        QVERIFY(shownAnswer(http, u"http://svc.example:81"_s, u"1 &#"_s));
        QCOMPARE(http.urls.size(), 1);
        QCOMPARE(http.urls[0].toString(QUrl::FullyEncoded),
                 u"http://svc.example:81/locating/?m=1%20%26%23&output=text"_s);
    }

    void noAnswerShowsNothing()
    {
        ScriptedHttpGet http(std::nullopt);
        QVERIFY(!shownAnswer(http, u"http://svc.example"_s, u"1"_s));
        QCOMPARE(http.urls.size(), 1);
    }
};

QTEST_GUILESS_MAIN(LookupCommandTest)
#include "tst_lookupcommand.moc"
