// The lookup's text rules, without window or network.

#include "lookup/answertext.h"
#include "lookup/lookupcases.h"
#include "lookup/lookuprules.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks the lookup's pure text functions one by one: upper-casing, building the service address,
// relabelling answer keys, the label table, decoding a response body and cutting text at a NUL.
class LookupRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void upperCaseRaisesOnlyAsciiSmallLetters_data() { upperCaseCases(); }
    void upperCaseRaisesOnlyAsciiSmallLetters()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UpperCase(text), expected);
        // The length check holds UpperCase to a one-for-one change of characters, so no letter may
        // grow into several.
        QCOMPARE(UpperCase(text).size(), text.size());
    }

    // The number must reach the service as the single value of m, and output=text always follows
    // it. The rows show blanks and the characters & = # + / being percent-encoded, while - . _ ~
    // pass unchanged.
    void lookupAddressCarriesTheNumberAsOneValue_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        const QString base = u"http://svc.example:81"_s;
        QTest::newRow("digits") << u"13800138000"_s << base + u"/locating/?m=13800138000&output=text"_s;
        QTest::newRow("letters") << u"ABC"_s << base + u"/locating/?m=ABC&output=text"_s;
        QTest::newRow("empty number") << QString() << base + u"/locating/?m=&output=text"_s;
        QTest::newRow("blanks") << u"  "_s << base + u"/locating/?m=%20%20&output=text"_s;
        QTest::newRow("ampersand cannot add a parameter")
            << u"1&output=json"_s << base + u"/locating/?m=1%26output%3Djson&output=text"_s;
        QTest::newRow("hash cannot cut the address") << u"1#x"_s << base + u"/locating/?m=1%23x&output=text"_s;
        QTest::newRow("plus and slash") << u"+86/1"_s << base + u"/locating/?m=%2B86%2F1&output=text"_s;
        QTest::newRow("unreserved pass") << u"1-2.3_4~"_s << base + u"/locating/?m=1-2.3_4~&output=text"_s;
        // Non-ASCII text becomes its UTF-8 bytes, each one percent-encoded.
        QTest::newRow("Chinese as UTF-8") << u"北"_s << base + u"/locating/?m=%E5%8C%97&output=text"_s;
    }
    void lookupAddressCarriesTheNumberAsOneValue()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QCOMPARE(LookupAddress(number, u"http://svc.example:81"_s), expected);
    }

    // The rows show a plain, case-sensitive substring replacement of each key with its colon, with
    // no word boundaries. Keys in another case, or followed by a blank or a full-width colon, are
    // left alone, and every repeat of a key is replaced.
    void relabelAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full answer")
            << u"Mobile:13800138000\r\nQueryResult:True\r\nProvince:北京\r\nCity:北京\r\n"
               "AreaCode:010\r\nPostCode:100000\r\nCorp:中国移动\r\nCard:GSM\r\n"_s
            << u"手机号码:13800138000\r\n号码验证:手机号正确\r\n所属省份:北京\r\n所属城市:北京\r\n"
               "所属区号:010\r\n城市邮编:100000\r\n服务商:中国移动\r\n卡类型:GSM\r\n"_s;
        QTest::newRow("check then True") << u"QueryResult:True"_s << u"号码验证:手机号正确"_s;
        QTest::newRow("check then False") << u"QueryResult:False"_s << u"号码验证:手机号错误"_s;
        // True and False are keys without a colon, so they are replaced wherever they appear, even
        // inside other words.
        QTest::newRow("inside longer words") << u"xTruey Falsehood"_s << u"x手机号正确y 手机号错误hood"_s;
        QTest::newRow("other case is left") << u"mobile:1 CITY:2 true FALSE"_s << u"mobile:1 CITY:2 true FALSE"_s;
        QTest::newRow("no colon is left") << u"Mobile City"_s << u"Mobile City"_s;
        QTest::newRow("full-width colon is left") << u"Mobile：1"_s << u"Mobile：1"_s;
        QTest::newRow("blank before colon is left") << u"City :x"_s << u"City :x"_s;
        QTest::newRow("repeated key") << u"City:a City:b City:"_s << u"所属城市:a 所属城市:b 所属城市:"_s;
        QTest::newRow("no keys") << u"服务暂不可用"_s << u"服务暂不可用"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("keys run together") << u"Corp:Card:"_s << u"服务商:卡类型:"_s;
    }
    void relabelAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QCOMPARE(RelabelAnswer(answer), expected);
    }

    // The exact ten keys and their order are pinned here, so any change to the label table must be
    // made here too.
    void answerLabelsAreTheTenRowsInOrder()
    {
        const auto &rows = AnswerLabels();
        QCOMPARE(rows.size(), 10);
        QStringList keys;
        for (const auto &row : rows)
            keys << row.key;
        QCOMPARE(keys, (QStringList{u"Mobile:"_s, u"QueryResult:"_s, u"False"_s, u"True"_s, u"Province:"_s,
                                    u"City:"_s, u"AreaCode:"_s, u"PostCode:"_s, u"Corp:"_s, u"Card:"_s}));
    }

    // A declared charset is read case-insensitively, and with or without quotes. Without one, or
    // with an unknown one, valid UTF-8 is read as UTF-8 and other bytes as GB18030. A byte-order
    // mark is honoured and kept out of the text.
    void decodeAnswerBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");
        const QString beijing = u"City:北京"_s;
        const QByteArray gbk = QStringEncoder("GBK").encode(beijing);
        const QByteArray utf8 = beijing.toUtf8();
        QTest::newRow("declared utf-8") << utf8 << QByteArray("text/plain; charset=utf-8") << beijing;
        QTest::newRow("declared GBK, quoted") << gbk << QByteArray("text/plain;Charset=\"GBK\"") << beijing;
        QTest::newRow("no charset, valid UTF-8") << utf8 << QByteArray("text/plain") << beijing;
        QTest::newRow("no charset, GB18030 bytes") << gbk << QByteArray() << beijing;
        QTest::newRow("unknown charset falls back") << gbk << QByteArray("text/plain; charset=x-nonsense") << beijing;
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF") + utf8 << QByteArray() << beijing;
        // WriteBom puts the UTF-16LE byte-order mark before the text, so this row relies on
        // detection by the mark alone.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 byte-order mark") << QByteArray(utf16.encode(beijing)) << QByteArray() << beijing;
        QTest::newRow("empty") << QByteArray() << QByteArray("text/plain") << QString();
    }
    void decodeAnswerBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        // The leading :: reaches the free function, which this slot's own name would otherwise
        // hide.
        QCOMPARE(::decodeAnswerBody(body, contentType), expected);
    }

    void textStopsAtTheFirstNul()
    {
        // The _s literal takes its length from the array, so the QString keeps the NUL and what
        // follows it. Only the text before the first NUL is expected back, and a NUL at the start
        // gives an empty string.
        QCOMPARE(textUpToNul(u"Mobile:1\0City:2"_s), u"Mobile:1"_s);
        QCOMPARE(textUpToNul(u"\0x"_s), QString());
        QCOMPARE(textUpToNul(u"no nul"_s), u"no nul"_s);
    }
};

QTEST_GUILESS_MAIN(LookupRulesTest)
#include "tst_lookuprules.moc"
