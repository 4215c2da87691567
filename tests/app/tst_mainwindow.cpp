// The main window as it opens: its controls, caption, focus, tab order, Exit, and the
// application's error report.

#include "common/errorreportcases.h"
#include "common/failure.h"
#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testmain.h"

#include <QFontInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>

using namespace Qt::Literals::StringLiterals;

namespace {

// Throws from its event handler, as a failing command handler would.
class FailingObject : public QObject
{
public:
    QString message;
    // Throws for QEvent::User only; every other event takes the usual QObject path.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw Failure(message);
        return QObject::event(event);
    }
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // One window serves every test and is built with the test object; tests that move the page or
    // fill the log put them back for those that follow.
    TestWindow window;
    // Declared after window, so it binds to the form once window is built.
    TForm1 &form = *window.form;

    QWidget *child(const char *name) { return form.findChild<QWidget *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        // Shown and made active once, before any test, so focus and key tests find a live window.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    void captionIsTheProductNameFollowedByTheVersion()
    {
        // The caption joins the product name and the version, which the hidden EditVer also holds.
        QCOMPARE(form.windowTitle(), u"Quorvinv1.0.20101025"_s);
        QCOMPARE(form.EditVer->text(), u"v1.0.20101025"_s);
        QVERIFY(QApplication::applicationDisplayName() == u"Quorvin"_s);
    }

    void windowIsFixedInSizeAndPlace()
    {
        QCOMPARE(form.size(), QSize(352, 323));
        // Equal minimum and maximum sizes make the window impossible to resize.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.pos(), QPoint(435, 236));
        const Qt::WindowFlags flags = form.windowFlags();
        // Only the minimize button is asked for; neither maximize nor context help.
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void controlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // Geometries are relative to each parent: StatusBar1 at y 303 with height 20 ends at 323,
        // the window's height.
        QTest::newRow("Label2") << u"Label2"_s << u"ClickLabel"_s << u"TForm1"_s << QRect(113, 283, 56, 14) << u"问题反馈"_s;
        QTest::newRow("StatusBar1") << u"StatusBar1"_s << u"QStatusBar"_s << u"TForm1"_s << QRect(0, 303, 352, 20) << QString();
        QTest::newRow("Button2") << u"Button2"_s << u"QPushButton"_s << u"TForm1"_s << QRect(274, 273, 75, 25) << u"关于"_s;
        QTest::newRow("EditVer") << u"EditVer"_s << u"QLineEdit"_s << u"TForm1"_s << QRect(0, 280, 121, 22) << u"v1.0.20101025"_s;
        QTest::newRow("Button3") << u"Button3"_s << u"QPushButton"_s << u"TForm1"_s << QRect(194, 273, 75, 25) << u"退出"_s;
        QTest::newRow("PageControl1") << u"PageControl1"_s << u"QTabWidget"_s << u"TForm1"_s << QRect(0, 0, 352, 270) << QString();
        // The caption's trailing blanks are part of the expected text.
        QTest::newRow("Label1") << u"Label1"_s << u"QLabel"_s << u"GroupBox1"_s << QRect(8, 24, 182, 14) << u"手机号:                   "_s;
        // Label4's caption is built from the host in the window's settings.
        QTest::newRow("Label4") << u"Label4"_s << u"ClickLabel"_s << u"GroupBox1"_s << QRect(168, 216, 168, 14)
                                << u"软件站  "_s + QUrl(window.settings.publisherHomeBase).host();
        QTest::newRow("ShouJiHao") << u"ShouJiHao"_s << u"QLineEdit"_s << u"GroupBox1"_s << QRect(67, 21, 190, 22) << QString();
        QTest::newRow("Button1") << u"Button1"_s << u"QPushButton"_s << u"GroupBox1"_s << QRect(262, 19, 75, 25) << u"查询"_s;
        QTest::newRow("MemoGetInfo") << u"MemoGetInfo"_s << u"QPlainTextEdit"_s << u"GroupBox1"_s << QRect(8, 53, 329, 132) << QString();
        QTest::newRow("Button4") << u"Button4"_s << u"QPushButton"_s << u"GroupBox1"_s << QRect(224, 187, 112, 25) << u"添加到查询日志"_s;
        QTest::newRow("Memo1") << u"Memo1"_s << u"QPlainTextEdit"_s << u"GroupBox2"_s << QRect(2, 16, 340, 193) << QString();
        QTest::newRow("Button5") << u"Button5"_s << u"QPushButton"_s << u"GroupBox2"_s << QRect(8, 211, 75, 25) << u"保存"_s;
        QTest::newRow("Button6") << u"Button6"_s << u"QPushButton"_s << u"GroupBox2"_s << QRect(88, 211, 75, 25) << u"清空"_s;
        QTest::newRow("Button7") << u"Button7"_s << u"QPushButton"_s << u"GroupBox2"_s << QRect(168, 211, 75, 25) << u"日志目录"_s;
    }
    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QWidget *widget = form.findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        QCOMPARE(widget->geometry(), geometry);
        // Widgets without a text property, as QTabWidget, QStatusBar and QPlainTextEdit, give an
        // invalid variant and so an empty string, matching the QString() rows.
        QString text = widget->property("text").toString();
        QCOMPARE(text, caption);
    }

    void pagesAndGroupFrames()
    {
        // Two pages, with the first one showing at start.
        QCOMPARE(form.PageControl1->count(), 2);
        QCOMPARE(form.PageControl1->tabText(0), u"查询选项"_s);
        QCOMPARE(form.PageControl1->tabText(1), u"查询日志"_s);
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
        QCOMPARE(form.GroupBox1->parentWidget(), form.TabSheet1);
        QCOMPARE(form.GroupBox2->parentWidget(), form.TabSheet2);
        // GroupBox1 fills its page exactly and has no title.
        QCOMPARE(form.GroupBox1->geometry(), form.TabSheet1->rect());
        QVERIFY(form.GroupBox1->title().isEmpty());
    }

    void controlSettings()
    {
        QVERIFY(!form.EditVer->isVisible());
        // EditVer is hidden and never takes focus, so it stays out of the tab cycle.
        QCOMPARE(form.EditVer->focusPolicy(), Qt::NoFocus);
        QVERIFY(form.MemoGetInfo->isReadOnly());
        QCOMPARE(form.MemoGetInfo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!form.Memo1->isReadOnly());
        QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form.ShouJiHao->maxLength(), 32767);   // the most a Qt line edit holds
        QVERIFY(!form.StatusBar1->isSizeGripEnabled());
        QCOMPARE(form.Label2->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form.Label4->cursor().shape(), Qt::WhatsThisCursor);
        // Label2 is drawn in dark green, 0x008000; Label4 in Qt::blue.
        QCOMPARE(form.Label2->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
        QCOMPARE(form.Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    void statusBarShowsOneEmptyPanelAcrossItsWidth()
    {
        QCOMPARE(form.statusText(), QString());
        auto *panel = form.StatusBar1->findChild<QLabel *>(u"StatusPanel0"_s);
        QVERIFY(panel);
        // The single panel is found by name and spans more than half the bar's width.
        QVERIFY(panel->width() > form.StatusBar1->width() / 2);
    }

    void chineseTextRendersInACjkFont()
    {
        const QFont font = form.ShouJiHao->font();
        // A 14-pixel size and the named family are asked for; the inFont checks then prove that
        // the font actually used can draw the characters.
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(font.family(), u"宋体"_s);
        // On failure, prints the family that was actually matched.
        QVERIFY2(QFontMetrics(font).inFont(QChar(u'查')), qPrintable(QFontInfo(font).family()));
        QVERIFY(QFontMetrics(form.Button4->font()).inFont(QChar(u'志')));
    }

    void startsWithFocusOnAboutAndQueryNotDefault()
    {
        // Button2 holds focus at start, and Button1 is not the default until the entry changes.
        QCOMPARE(QApplication::focusWidget(), form.Button2);
        QVERIFY(!form.Button1->isDefault());
    }

    void aboutDoesNothing()
    {
        ModalCatcher catcher;
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // Both a click and Return are tried; the 30 ms wait gives any late box time to show.
        QTest::keyClick(form.Button2, Qt::Key_Return);
        QTest::qWait(30);
        QVERIFY(catcher.boxes.isEmpty());
        QVERIFY(form.isVisible());
        QCOMPARE(form.statusText(), QString());
    }

    void tabRunsThroughThePageOnShow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("query page") << 0
            << QStringList{u"Button2"_s, u"Button3"_s, u"tabs"_s, u"ShouJiHao"_s, u"Button1"_s,
                           u"MemoGetInfo"_s, u"Button4"_s, u"Button2"_s};
        QTest::newRow("log page") << 1
            << QStringList{u"Button2"_s, u"Button3"_s, u"tabs"_s, u"Memo1"_s, u"Button5"_s,
                           u"Button6"_s, u"Button7"_s, u"Button2"_s};
    }
    void tabRunsThroughThePageOnShow()
    {
        QFETCH(int, page);
        QFETCH(QStringList, cycle);
        // Every row starts from Button2 on the chosen page.
        form.PageControl1->setCurrentIndex(page);
        form.Button2->setFocus();
        QStringList seen;
        for (int i = 0; i < cycle.size(); ++i) {
            QWidget *focused = QApplication::focusWidget();
            // The tab bar is recorded by its type as tabs.
            seen << (qobject_cast<QTabBar *>(focused) ? u"tabs"_s : focused->objectName());
            // Each row has 8 entries whose last is Button2 again, proving that Tab closes the
            // cycle.
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Back to the first page for the tests that follow, which share this window.
        form.PageControl1->setCurrentIndex(0);
        QCOMPARE(seen, cycle);
    }

    void resultBoxRefusesTypingLogBoxTakesIt()
    {
        form.MemoGetInfo->setFocus();
        QTest::keyClicks(form.MemoGetInfo, u"typed"_s);
        // The read-only result box ignores typing.
        QCOMPARE(form.MemoGetInfo->toPlainText(), QString());
        form.PageControl1->setCurrentIndex(1);
        form.Memo1->setFocus();
        QTest::keyClicks(form.Memo1, u"typed"_s);
        // Return in the log box adds a line break rather than pressing a default button.
        QTest::keyClick(form.Memo1, Qt::Key_Return);
        QCOMPARE(form.Memo1->toPlainText(), u"typed\n"_s);
        // Cleared and set back to the first page for later tests.
        form.Memo1->clear();
        form.PageControl1->setCurrentIndex(0);
    }

    void errorReportShowsTheFailureAndTheProgramGoesOn_data() { errorReportTextCases(); }
    void errorReportShowsTheFailureAndTheProgramGoesOn()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        FailingObject failing;
        failing.message = message;
        ModalCatcher catcher;
        QEvent event(QEvent::User);
        // sendEvent delivers at once, so the throw passes through the application's event
        // handling, which must show one critical box and keep the window open.
        QApplication::sendEvent(&failing, &event);
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes[0].title, u"Quorvin"_s);
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        // The shown text is the row's expected form of the message.
        QCOMPARE(catcher.boxes[0].text, shown);
        QCOMPARE(catcher.boxes[0].buttons.size(), 1);
        QVERIFY(form.isVisible());
    }

    void exitClosesTheWindowWithoutAQuestion()
    {
        form.PageControl1->setCurrentIndex(1);
        // An unsaved log in Memo1 still gets no question.
        form.Memo1->setPlainText(u"never saved"_s);
        ModalCatcher catcher;
        // Run last of the slots, which QTest runs in declaration order, because it hides the
        // shared window.
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(catcher.boxes.isEmpty());
    }
};

QUORVIN_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
