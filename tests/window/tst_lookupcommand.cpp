// The Query command in the real window, against a real HTTP server on 127.0.0.1.

#include "lookup/lookuprules.h"
#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testhttpserver.h"
#include "support/testmain.h"

#include <QStringEncoder>
#include <QTabBar>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;
using Reply = TestHttpServer::Reply;
// Registers Reply with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(TestHttpServer::Reply)

namespace {

// The service's text answer: CRLF-separated "Field:value" lines, some with empty values.
const QByteArray ServiceAnswer =
    "Mobile:13800138000\r\nQueryResult:True\r\nProvince:北京\r\nCity:北京\r\nAreaCode:010\r\n"
    "PostCode:\r\nCorp:中国移动\r\nCard:\r\n";
// ServiceAnswer as the window shows it: each field name replaced by its label, the True result
// replaced by its verdict text, and lines joined with LF.
const QString ShownAnswer =
    u"手机号码:13800138000\n号码验证:手机号正确\n所属省份:北京\n所属城市:北京\n所属区号:010\n"
    "城市邮编:\n服务商:中国移动\n卡类型:\n"_s;

// A window shown offscreen whose service is a test server with a scripted answer.
struct LookupFixture
{
    // Members are built in declaration order, so server exists before its base() goes into the
    // window options. The handler refers to window and reply, which are built later, but it only
    // runs once a request arrives. The 300 ms time-out keeps the silent-reply rows short.
    explicit LookupFixture(Reply reply = Reply{.body = ServiceAnswer}, bool online = true)
        : server([this](const QByteArray &) {
            // Read inside the handler, this is the status the window shows while the blocking GET
            // is still waiting.
            statusWhileAsking = window.form->statusText();
            return this->reply;
        })
        , reply(reply)
        , window(TestWindowOptions{.serviceBase = server.base(), .online = online,
                                   .httpTimeout = std::chrono::milliseconds(300)})
        , form(*window.form)
    {
        // Shown and active, so that key clicks and default-button handling behave as they do for a
        // user.
        form.show();
        QTest::qWaitForWindowActive(&form);
    }

    void type(const QString &text)
    {
        form.ShouJiHao->setFocus();
        QTest::keyClicks(form.ShouJiHao, text);
    }

    TestHttpServer server;
    Reply reply;
    TestWindow window;
    TForm1 &form;
    QString statusWhileAsking;
};

} // namespace

class LookupCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void queryShowsTheRelabelledAnswer()
    {
        LookupFixture f;
        f.type(u"13800138000"_s);
        // Created after typing and before the click, so it sees any box the click opens and
        // nothing earlier.
        ModalCatcher catcher;
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        // Exactly one request, with the entry as the m parameter.
        QCOMPARE(f.server.targets, QList<QByteArray>{"/locating/?m=13800138000&output=text"});
        QCOMPARE(f.form.MemoGetInfo->toPlainText(), ShownAnswer);
        QCOMPARE(f.statusWhileAsking, u"读取中,请稍候..."_s);
        QCOMPARE(f.form.statusText(), u"读取完成."_s);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void preChecksTellAndChangeNothing_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Qt::Key>("closeKey");
        // The first row shows the offline check comes before the empty-entry check. Escape and
        // Return must both close the single-OK box.
        QTest::newRow("offline with an empty entry") << false << QString() << u"网络未连接无法获取数据."_s << Qt::Key_Escape;
        QTest::newRow("offline with a number") << false << u"138"_s << u"网络未连接无法获取数据."_s << Qt::Key_Return;
        QTest::newRow("online with an empty entry") << true << QString() << u"手机号不能为空."_s << Qt::Key_Return;
    }
    void preChecksTellAndChangeNothing()
    {
        QFETCH(bool, online);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(Qt::Key, closeKey);
        LookupFixture f(Reply{.body = ServiceAnswer}, online);
        f.form.MemoGetInfo->setPlainText(u"earlier result"_s);
        f.type(entry);
        ModalCatcher catcher(closeKey);
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);   // returns only once the box is closed
        QCOMPARE(catcher.boxes.size(), 1);
        const ShownBox &box = catcher.boxes.first();
        QCOMPARE(box.title, u"Quorvin"_s);
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QList<QString>{u"OK"_s});
        // The box is centred on its screen to within one pixel, which allows for rounding when
        // sizes are odd.
        QVERIFY(qAbs(box.frame.center().x() - box.screen.center().x()) <= 1);
        QVERIFY(qAbs(box.frame.center().y() - box.screen.center().y()) <= 1);
        // A failed pre-check sends nothing, leaves the status blank and keeps the earlier result.
        QVERIFY(f.server.targets.isEmpty());
        QCOMPARE(f.form.statusText(), QString());
        QCOMPARE(f.form.MemoGetInfo->toPlainText(), u"earlier result"_s);
    }

    void blanksPassTheEmptyTestAndGoIntoTheAddress()
    {
        LookupFixture f;
        f.type(u"  "_s);
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        // Two blanks count as a non-empty entry and reach the address percent-encoded, one %20 per
        // space.
        QCOMPARE(f.server.targets, QList<QByteArray>{"/locating/?m=%20%20&output=text"});
    }

    // Whatever the service answers is shown; a failed request leaves the earlier result.
    void answersAndFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("shown");
        const QString earlier = u"earlier result"_s;
        // The HTTP status is not checked: a 500 body is relabelled and shown like any answer.
        QTest::newRow("HTTP 500 with a body") << Reply{.status = 500, .body = "QueryResult:False"} << u"号码验证:手机号错误"_s;
        QTest::newRow("empty body empties the box") << Reply{.body = ""} << QString();
        // The explicit length of 13 keeps the embedded NUL in the array; only the text before it
        // appears.
        QTest::newRow("NUL ends the shown text") << Reply{.body = QByteArray("City:A\0City:B", 13)} << u"所属城市:A"_s;
        // With no charset in Content-Type, the body must still be read as GB18030 to show the city
        // correctly.
        QTest::newRow("GB18030 body without charset")
            << Reply{.contentType = "text/plain", .body = QStringEncoder("GB18030").encode(u"City:深圳"_s)}
            << u"所属城市:深圳"_s;
        QTest::newRow("LF answer shows as lines") << Reply{.body = "Corp:A\nCard:B"} << u"服务商:A\n卡类型:B"_s;
        // A silent server runs into the 300 ms time-out. A hang-up and a body one byte over 1 MiB
        // also count as failures, so the earlier text stays.
        QTest::newRow("time-out keeps the earlier result") << Reply{.silent = true} << earlier;
        QTest::newRow("hang-up keeps the earlier result") << Reply{.hangUp = true} << earlier;
        QTest::newRow("over-large body keeps the earlier result") << Reply{.body = QByteArray((1 << 20) + 1, 'x')} << earlier;
    }
    void answersAndFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, shown);
        LookupFixture f(reply);
        f.form.MemoGetInfo->setPlainText(u"earlier result"_s);
        f.type(u"1"_s);
        ModalCatcher catcher;
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        QCOMPARE(f.form.MemoGetInfo->toPlainText(), shown);
        // The status ends as done whether the request succeeded or failed, and no box reports a
        // failure.
        QCOMPARE(f.form.statusText(), u"读取完成."_s);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void unreachableServiceIsDroppedWithoutAWord()
    {
        // Listening and then closing gives a loopback port with nobody on it, so the connection is
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString base = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
        closed.close();
        TestWindow window(TestWindowOptions{.serviceBase = base});
        TForm1 &form = *window.form;
        form.MemoGetInfo->setPlainText(u"earlier result"_s);
        form.ShouJiHao->setText(u"1"_s);
        ModalCatcher catcher;
        // The window is never shown here, so the click handler is called directly.
        form.Button1Click(form.Button1);
        QCOMPARE(form.MemoGetInfo->toPlainText(), u"earlier result"_s);
        QCOMPARE(form.statusText(), u"读取完成."_s);
        QVERIFY(catcher.boxes.isEmpty());
    }

    // Return in an unchanged empty entry starts nothing, and Query is not yet the default button.
    // After typing, Return and keypad Enter each start one lookup, while Ctrl+Return starts none.
    void enterStartsALookupOnlyOnceTheEntryHasChanged()
    {
        LookupFixture f;
        f.form.ShouJiHao->setFocus();
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Return);
        QVERIFY(f.server.targets.isEmpty());
        QVERIFY(!f.form.Button1->isDefault());

        QTest::keyClicks(f.form.ShouJiHao, u"138"_s);
        QVERIFY(f.form.Button1->isDefault());
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 1);
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.server.targets.size(), 2);
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.server.targets.size(), 2);
    }

    // Before any edit, Return on a focused Query still presses it, which reaches the empty-entry
    // message. Query also does not become the default button.
    void enterOnAFocusedQueryPressesItBeforeAnyChange()
    {
        LookupFixture f;
        f.form.Button1->setFocus();
        ModalCatcher catcher;
        QTest::keyClick(f.form.Button1, Qt::Key_Return);
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes[0].text, u"手机号不能为空."_s);
        QVERIFY(!f.form.Button1->isDefault());
    }

    // Enter is kept by the multi-line result box and by a focused other button. It reaches Query
    // from a focused Query, and from the tab bar only while the first page is current.
    void enterElsewhereFollowsTheDefaultButtonRule()
    {
        LookupFixture f;
        f.type(u"1"_s);
        ModalCatcher catcher;

        f.form.MemoGetInfo->setFocus();   // a multi-line box keeps Enter
        QTest::keyClick(f.form.MemoGetInfo, Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 0);

        f.form.Button2->setFocus();       // a focused button presses itself
        QTest::keyClick(f.form.Button2, Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 0);

        f.form.Button1->setFocus();
        QTest::keyClick(f.form.Button1, Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 1);

        f.form.PageControl1->setCurrentIndex(1);   // not on the log page
        f.form.PageControl1->tabBar()->setFocus();
        QTest::keyClick(f.form.PageControl1->tabBar(), Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 1);
        f.form.PageControl1->setCurrentIndex(0);
        f.form.PageControl1->tabBar()->setFocus();
        QTest::keyClick(f.form.PageControl1->tabBar(), Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 2);
        QVERIFY(catcher.boxes.isEmpty());
    }

    // Upper-casing keeps the caret where the user left it. Typing x at position 1 of "ABC" gives
    // "AXBC" with the caret at 2, and a pasted "138abc" leaves the caret at the end, 6.
    void entryIsKeptInUpperCaseWithTheCaretInPlace()
    {
        LookupFixture f;
        f.type(u"abc"_s);
        QCOMPARE(f.form.ShouJiHao->text(), u"ABC"_s);
        QCOMPARE(f.form.ShouJiHao->cursorPosition(), 3);

        f.form.ShouJiHao->setCursorPosition(1);
        QTest::keyClicks(f.form.ShouJiHao, u"x"_s);
        QCOMPARE(f.form.ShouJiHao->text(), u"AXBC"_s);
        QCOMPARE(f.form.ShouJiHao->cursorPosition(), 2);

        f.form.ShouJiHao->clear();
        f.form.ShouJiHao->insert(u"138abc"_s);   // as a paste does
        QCOMPARE(f.form.ShouJiHao->text(), u"138ABC"_s);
        QCOMPARE(f.form.ShouJiHao->cursorPosition(), 6);
    }

    // Re-sending textChanged for text with nothing to upper-case must leave the selection and the
    // undo history as they were.
    void digitsAreNeverRewritten()
    {
        LookupFixture f;
        f.type(u"138"_s);
        f.form.ShouJiHao->setCursorPosition(1);
        f.form.ShouJiHao->setSelection(0, 2);
        emit f.form.ShouJiHao->textChanged(f.form.ShouJiHao->text());
        QCOMPARE(f.form.ShouJiHao->selectedText(), u"13"_s);
        QVERIFY(f.form.ShouJiHao->isUndoAvailable());
    }
};

// Runs the tests under the program's own application object.
QUORVIN_TEST_MAIN(LookupCommandTest)
#include "tst_lookupcommand.moc"
