// The Query command in the real window, against a real HTTP server on 127.0.0.1.

#include "app/memotext.h"
#include "common/boxtext.h"
#include "lookup/lookupcases.h"
#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testhttpserver.h"
#include "support/testmain.h"

#include <QTabBar>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;
using Reply = TestHttpServer::Reply;
// Lets Reply serve as a QTest data column and come back out through QFETCH in answersAndFailures.
Q_DECLARE_METATYPE(TestHttpServer::Reply)

namespace {

// The default scripted answer: two CRLF-ended lines, the second holding UTF-8 text.
const QByteArray ServiceAnswer = "Mobile:13800138000\r\nCity:北京\r\n";

// A window shown offscreen whose service is a test server with a scripted answer.
struct LookupFixture
{
    // The server's handler runs per request, after construction is over: it records the status bar
    // at that moment, which shows what the window displays while waiting, then returns the
    // scripted reply.
    explicit LookupFixture(Reply reply = Reply{.body = ServiceAnswer}, bool online = true)
        : server([this](const QByteArray &) {
            statusWhileAsking = window.form->statusText();
            return this->reply;
        })
        , reply(reply)
        , window(options(server.base(), online))
        , form(*window.form)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Static so that a test needing no server, as unreachableServiceIsDroppedWithoutAWord, can
    // build the same window options.
    static TestWindowOptions options(const QString &serviceBase, bool online)
    {
        // A 300 ms HTTP time-out keeps the silent-server row short.
        TestWindowOptions options{.online = online, .httpTimeout = std::chrono::milliseconds(300)};
        options.settings.lookupServiceBase = serviceBase;
        return options;
    }

    void type(const QString &text)
    {
        // Focus comes first, so the keys arrive as a user's typing does and pass through the
        // entry's upper-casing.
        form.ShouJiHao->setFocus();
        QTest::keyClicks(form.ShouJiHao, text);
    }

    // Declaration order is construction order: the server must exist before window takes
    // server.base(), and form binds only after window is built.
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
    void queryShowsTheRelabelledAnswer_data() { shownAnswerCases(); }
    void queryShowsTheRelabelledAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, shown);
        LookupFixture f(Reply{.contentType = contentType, .body = body});
        // A result from before must be replaced by the new answer.
        f.form.MemoGetInfo->setPlainText(u"earlier result"_s);
        f.type(u"13800138000"_s);
        ModalCatcher catcher;
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        // Exactly one request, carrying the typed number in m and asking for text output.
        QCOMPARE(f.server.targets, QList<QByteArray>{"/locating/?m=13800138000&output=text"});
        QCOMPARE(memoText(f.form.MemoGetInfo), withCrLf(shown));
        // ReadingStatus is what the handler saw mid-request; DoneStatus is what stays once the
        // answer is in.
        QCOMPARE(f.statusWhileAsking, ReadingStatus);
        QCOMPARE(f.form.statusText(), DoneStatus);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void preChecksTellAndChangeNothing_data() { lookupRefusalCases(); }
    void preChecksTellAndChangeNothing()
    {
        QFETCH(bool, online);
        QFETCH(QString, entry);
        QFETCH(QString, notice);
        // Rows may run offline; every refusal must come before any request.
        LookupFixture f(Reply{.body = ServiceAnswer}, online);
        f.form.MemoGetInfo->setPlainText(u"earlier result"_s);
        f.type(entry);
        ModalCatcher catcher;
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);   // returns only once the box is closed
        QCOMPARE(catcher.boxes.size(), 1);
        const ShownBox &box = catcher.boxes.first();
        QCOMPARE(box.title, u"Quorvin"_s);
        QCOMPARE(box.text, notice);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QList<QString>{u"OK"_s});
        // The box is centred on its screen, allowing one pixel for the rounding of odd sizes.
        QVERIFY(qAbs(box.frame.center().x() - box.screen.center().x()) <= 1);
        QVERIFY(qAbs(box.frame.center().y() - box.screen.center().y()) <= 1);
        // A refused entry sends nothing, leaves the status bar empty and keeps the earlier result.
        QVERIFY(f.server.targets.isEmpty());
        QCOMPARE(f.form.statusText(), QString());
        QCOMPARE(f.form.MemoGetInfo->toPlainText(), u"earlier result"_s);
    }

    void noticeClosesWithEnterOrEscape_data()
    {
        QTest::addColumn<Qt::Key>("closeKey");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("Escape") << Qt::Key_Escape;
    }
    void noticeClosesWithEnterOrEscape()
    {
        QFETCH(Qt::Key, closeKey);
        LookupFixture f;
        // Given closeKey, the catcher closes the box by that key rather than by a button.
        ModalCatcher catcher(closeKey);
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);   // returns only once the box is closed
        QCOMPARE(catcher.boxes.size(), 1);
        // Nothing was typed, so the notice is the empty-entry one.
        QCOMPARE(catcher.boxes[0].text, EmptyEntryNotice);
    }

    void blanksPassTheEmptyTestAndGoIntoTheAddress()
    {
        LookupFixture f;
        f.type(u"  "_s);
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        // Blanks are not trimmed: two spaces count as an entry and reach the address as %20%20.
        QCOMPARE(f.server.targets, QList<QByteArray>{"/locating/?m=%20%20&output=text"});
    }

    // Any HTTP status brings an answer; a failed request leaves the earlier result.
    void answersAndFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("shown");
        const QString earlier = u"earlier result"_s;
        // A 500 status still shows the body, relabelled as any answer would be.
        QTest::newRow("HTTP 500 with a body") << Reply{.status = 500, .body = "QueryResult:False"} << u"号码验证:手机号错误"_s;
        // The server never answers, so the 300 ms time-out ends the request.
        QTest::newRow("time-out keeps the earlier result") << Reply{.silent = true} << earlier;
        QTest::newRow("hang-up keeps the earlier result") << Reply{.hangUp = true} << earlier;
        // One byte over 1 << 20, that is 1048577 bytes.
        QTest::newRow("over-large body keeps the earlier result") << Reply{.body = QByteArray((1 << 20) + 1, 'x')} << earlier;
    }
    void answersAndFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, shown);
        LookupFixture f(reply);
        f.form.MemoGetInfo->setPlainText(u"earlier result"_s);
        // A non-blank entry passes the pre-checks, so every row makes its request.
        f.type(u"1"_s);
        ModalCatcher catcher;
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        QCOMPARE(f.form.MemoGetInfo->toPlainText(), shown);
        QCOMPARE(f.form.statusText(), DoneStatus);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void unreachableServiceIsDroppedWithoutAWord()
    {
        QTcpServer closed;
        // Port 0 lets the system pick a free port; closing it straight after leaves an address
        // where nothing listens, so the connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString base = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
        closed.close();
        // No fixture: this window is never shown, and Button1Click is called directly, with the
        // checks made as soon as it returns.
        TestWindow window(LookupFixture::options(base, true));
        TForm1 &form = *window.form;
        form.MemoGetInfo->setPlainText(u"earlier result"_s);
        form.ShouJiHao->setText(u"1"_s);
        ModalCatcher catcher;
        form.Button1Click(form.Button1);
        QCOMPARE(form.MemoGetInfo->toPlainText(), u"earlier result"_s);
        QCOMPARE(form.statusText(), DoneStatus);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void enterStartsALookupOnlyOnceTheEntryHasChanged()
    {
        LookupFixture f;
        f.form.ShouJiHao->setFocus();
        // Before any change to the entry, Return there starts nothing and Button1 is not the
        // default.
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Return);
        QVERIFY(f.server.targets.isEmpty());
        QVERIFY(!f.form.Button1->isDefault());

        QTest::keyClicks(f.form.ShouJiHao, u"138"_s);
        // Typing makes Button1 the default button, so Return and keypad Enter each start one
        // lookup, while Ctrl+Return starts none.
        QVERIFY(f.form.Button1->isDefault());
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 1);
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.server.targets.size(), 2);
        QTest::keyClick(f.form.ShouJiHao, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.server.targets.size(), 2);
    }

    void enterOnAFocusedQueryPressesItBeforeAnyChange()
    {
        LookupFixture f;
        f.form.Button1->setFocus();
        ModalCatcher catcher;
        // Return on the focused Button1 presses it even though it is not the default, bringing up
        // the empty-entry notice.
        QTest::keyClick(f.form.Button1, Qt::Key_Return);
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes[0].text, u"手机号不能为空."_s);
        // Pressing it by key does not make Button1 the default either.
        QVERIFY(!f.form.Button1->isDefault());
    }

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
        // Back on the first page, Return on the tab bar reaches the default Button1 and starts a
        // second lookup.
        f.form.PageControl1->tabBar()->setFocus();
        QTest::keyClick(f.form.PageControl1->tabBar(), Qt::Key_Return);
        QCOMPARE(f.server.targets.size(), 2);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void pastedTextIsPutInUpperCase_data() { upperCaseCases(); }
    void pastedTextIsPutInUpperCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        LookupFixture f;
        f.form.ShouJiHao->insert(text);   // as a paste does
        QCOMPARE(f.form.ShouJiHao->text(), expected);
    }

    void entryIsKeptInUpperCaseWithTheCaretInPlace()
    {
        LookupFixture f;
        f.type(u"abc"_s);
        QCOMPARE(f.form.ShouJiHao->text(), u"ABC"_s);
        QCOMPARE(f.form.ShouJiHao->cursorPosition(), 3);

        f.form.ShouJiHao->setCursorPosition(1);
        QTest::keyClicks(f.form.ShouJiHao, u"x"_s);
        // Typing x at position 1 gives AXBC with the caret at 2, just after the new letter:
        // upper-casing keeps the caret where typing left it.
        QCOMPARE(f.form.ShouJiHao->text(), u"AXBC"_s);
        QCOMPARE(f.form.ShouJiHao->cursorPosition(), 2);

        f.form.ShouJiHao->clear();
        f.form.ShouJiHao->insert(u"138abc"_s);   // as a paste does
        QCOMPARE(f.form.ShouJiHao->text(), u"138ABC"_s);
        // Inserted text leaves the caret at its end, 6 for six characters.
        QCOMPARE(f.form.ShouJiHao->cursorPosition(), 6);
    }

    void digitsAreNeverRewritten()
    {
        LookupFixture f;
        f.type(u"138"_s);
        f.form.ShouJiHao->setCursorPosition(1);
        f.form.ShouJiHao->setSelection(0, 2);
        // Re-announcing text that is already upper case must leave the selection and the undo
        // history alone, so unchanged text is never written back.
        emit f.form.ShouJiHao->textChanged(f.form.ShouJiHao->text());
        QCOMPARE(f.form.ShouJiHao->selectedText(), u"13"_s);
        QVERIFY(f.form.ShouJiHao->isUndoAvailable());
    }
};

QUORVIN_TEST_MAIN(LookupCommandTest)
#include "tst_lookupcommand.moc"
