// The rules the window and the subsystems share: line breaks of the boxes, the error
// report's text.

#include "common/boxtext.h"
#include "common/errorreport.h"
#include "common/errorreportcases.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class CommonRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a text and what withCrLf and withLf make of it: a CR LF pair counts as one
    // break and a lone CR as a break too, so "a\rb" becomes "a\r\nb" and "a\nb".
    void boxTextLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("crlf");
        QTest::addColumn<QString>("lf");
        QTest::newRow("LF") << u"a\nb\n"_s << u"a\r\nb\r\n"_s << u"a\nb\n"_s;
        QTest::newRow("CR LF stays one break") << u"a\r\nb"_s << u"a\r\nb"_s << u"a\nb"_s;
        QTest::newRow("lone CR") << u"a\rb"_s << u"a\r\nb"_s << u"a\nb"_s;
        // "\n\r\n" is two breaks, not three, since its CR LF is one.
        QTest::newRow("empty lines") << u"\n\r\n"_s << u"\r\n\r\n"_s << u"\n\n"_s;
    }
    void boxTextLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, crlf);
        QFETCH(QString, lf);
        QCOMPARE(withCrLf(text), crlf);
        QCOMPARE(withLf(text), lf);
    }

    // The rows are shared with the window's test, so both check one table.
    void errorReportText_data() { errorReportTextCases(); }
    void errorReportText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The :: prefix is needed: inside the class, the slot of the same name hides the free
        // function.
        QCOMPARE(::errorReportText(message), shown);
    }
};

QTEST_GUILESS_MAIN(CommonRulesTest)
#include "tst_commonrules.moc"
