// The program's own HTTP client, relabelling and window against the real number-location
// service, started as a process on a free loopback port with its full table.

#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testmain.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// One service process serves every test; each lookup builds its own window pointed at that
// service's address.
class EndToEndTest : public QObject
{
    Q_OBJECT

private:
    QProcess service;
    QString serviceBase;

    // Types the number into a new window, presses Return and gives back the result box's text once
    // the read has finished.
    QString lookUp(const QString &number)
    {
        TestWindowOptions options;
        options.settings.lookupServiceBase = serviceBase;
        TestWindow window(options);
        TForm1 &form = *window.form;
        form.show();
        form.ShouJiHao->setFocus();
        QTest::keyClicks(form.ShouJiHao, number);
        ModalCatcher catcher;
        QTest::keyClick(form.ShouJiHao, Qt::Key_Return);
        // The checks sit in lambdas because QVERIFY and QCOMPARE return from the function they are
        // in, and lookUp must return a QString.
        [&] { QVERIFY(catcher.boxes.isEmpty()); }();
        [&] { QCOMPARE(form.statusText(), u"读取完成."_s); }();
        return form.MemoGetInfo->toPlainText();
    }

private slots:
    void initTestCase()
    {
        // Port 0 lets the system pick a free port; the port actually taken is read from the
        // service's start line.
        service.start(QStringLiteral(LOCATOR_EXE), {u"--listen"_s, u"127.0.0.1:0"_s});
        QVERIFY(service.waitForStarted());
        const QRegularExpression startLine(u"listening on 127\\.0\\.0\\.1:(\\d+)"_s);
        QByteArray log;
        QRegularExpressionMatch match;
        // Up to 100 waits of 100 ms each, about ten seconds; stderr is collected across waits
        // because the start line may arrive in pieces.
        for (int i = 0; i < 100 && !match.hasMatch(); ++i) {
            service.waitForReadyRead(100);
            log += service.readAllStandardError();
            match = startLine.match(QString::fromUtf8(log));
        }
        // On failure the collected stderr is printed, which shows why the service did not start.
        QVERIFY2(match.hasMatch(), log.constData());
        serviceBase = u"http://127.0.0.1:"_s + match.captured(1);
    }

    void cleanupTestCase()
    {
        service.terminate();
        service.waitForFinished(5000);
    }

    void knownNumberShowsItsPlace()
    {
        // The result lines may come in any order, except that the typed number must be the first
        // line.
        const QStringList lines = lookUp(u"13800138000"_s).split(u'\n');
        for (const QString &expected : {u"手机号码:13800138000"_s, u"号码验证:手机号正确"_s,
                                        u"所属省份:北京"_s, u"所属城市:北京"_s, u"所属区号:010"_s,
                                        u"服务商:中国移动"_s})
            QVERIFY2(lines.contains(expected), qPrintable(lines.join(u" | ")));
        QCOMPARE(lines.first(), u"手机号码:13800138000"_s);
    }

    void fiveDigitsAreNoMobileNumber()
    {
        const QString shown = lookUp(u"13800"_s);
        QVERIFY2(shown.contains(u"号码验证:手机号错误"_s), qPrintable(shown));
        QVERIFY(shown.startsWith(u"手机号码:13800\n"_s));
    }

    void typedSeparatorsAndCountryCodeStillFindThePlace()
    {
        // The number is shown exactly as typed, blanks, dashes and the +86 included, yet it still
        // finds its city.
        const QString shown = lookUp(u"+86 138-0013-8000"_s);
        QVERIFY2(shown.contains(u"手机号码:+86 138-0013-8000\n"_s), qPrintable(shown));
        QVERIFY(shown.contains(u"所属城市:北京"_s));
    }

    void ampersandInTheEntryStaysPartOfTheNumber()
    {
        // The ampersand must reach the service as part of the number, not split off a second
        // parameter; the shown number comes back in capitals and is no mobile number.
        const QString shown = lookUp(u"138&output=json"_s);
        QVERIFY2(shown.startsWith(u"手机号码:138&OUTPUT=JSON\n"_s), qPrintable(shown));
        QVERIFY(shown.contains(u"号码验证:手机号错误"_s));
    }
};

QUORVIN_TEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
