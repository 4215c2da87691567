// The query log's commands in the real window: add, save, clear, open the folder.

#include "app/memotext.h"
#include "common/boxtext.h"
#include "querylog/querylogcases.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/modalcatcher.h"
#include "support/testmain.h"

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

// One window serves every slot here, so each test starts from what init leaves and reaches the
// buttons through real clicks on the shown form, with any message box caught instead of shown.
class QueryLogCommandsTest : public QObject
{
    Q_OBJECT

private:
    TestWindow window;
    // form must stay declared after window: members are initialised in declaration order, so the
    // reference binds to the form that window already holds.
    TForm1 &form = *window.form;
    // The log box reads back with CR LF breaks even when it was filled with LF ones, as the
    // expected logs below show ("my note\r\nR\r\n").
    QString log() const { return memoText(form.Memo1); }

private slots:
    void initTestCase()
    {
        // Shown once for the whole run, so clicks and key presses below land on an exposed window.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // Runs before every test function and every data row, so no text or page choice carries over
    // from the previous one.
    void init()
    {
        form.Memo1->clear();
        form.MemoGetInfo->clear();
        form.PageControl1->setCurrentIndex(0);
    }

    void addToLog_data() { addToLogCases(); }
    void addToLog()
    {
        QFETCH(QString, log);
        QFETCH(QStringList, results);
        QFETCH(QString, expected);
        // The row's log is loaded with LF breaks, as the text box holds them; the comparison at
        // the end goes through log() and so sees CR LF.
        form.Memo1->setPlainText(withLf(log));
        ModalCatcher catcher;
        // Each result goes through its own click, in row order, so a row with several results
        // shows how successive adds pile up in the log.
        for (const QString &result : results) {
            form.MemoGetInfo->setPlainText(withLf(result));
            QTest::mouseClick(form.Button4, Qt::LeftButton);
            // Every add must empty the result box, so the next result starts from nothing.
            QCOMPARE(form.MemoGetInfo->toPlainText(), QString());
        }
        QCOMPARE(this->log(), expected);
        // init put the window on the first page; the add must leave it on TabSheet1, set no status
        // text and raise no box.
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
        QCOMPARE(form.statusText(), QString());
        QVERIFY(catcher.boxes.isEmpty());
    }

    // The user's typing and the add must stay separate undo steps: after one undo only "my note"
    // is left, not an empty box.
    void addKeepsTheUsersEditsUndoable()
    {
        form.PageControl1->setCurrentIndex(1);
        form.Memo1->setFocus();
        QTest::keyClicks(form.Memo1, u"my note"_s);
        form.PageControl1->setCurrentIndex(0);
        form.MemoGetInfo->setPlainText(u"R"_s);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QCOMPARE(log(), u"my note\r\nR\r\n"_s + ExpectedSeparator);
        form.Memo1->undo();
        QCOMPARE(log(), u"my note"_s);
    }

    void saveWritesTheLogBoxByteForByte_data() { savedLogCases(); }
    void saveWritesTheLogBoxByteForByte()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        // LC_ALL is set for this test only, so the bytes written do not depend on the runner's
        // locale and can be compared with the row's UTF-8.
        const ScopedEnv locale("LC_ALL", "C.UTF-8");
        InTemporaryDirectory here;
        setMemoText(form.Memo1, text);
        ModalCatcher catcher;
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        // Exactly one file: the save leaves nothing beside the log, such as a temporary copy. The
        // same name is expected in every save test.
        QCOMPARE(here.entries(), QStringList{u"20261215090507_Log.txt"_s});
        QCOMPARE(here.read(u"20261215090507_Log.txt"_s), utf8);
        // Saving must not change the log box.
        QCOMPARE(log(), text);
        QVERIFY(catcher.boxes.isEmpty());
    }

    // Button5Click is called directly, twice, so both saves fall in the same second; the second
    // gets "-2" before "_Log" and the first file keeps its text. '-' sorts before '_', hence the
    // order of the entries.
    void saveTwiceInOneSecondKeepsBoth()
    {
        InTemporaryDirectory here;
        form.Memo1->setPlainText(u"first"_s);
        form.Button5Click(form.Button5);
        form.Memo1->setPlainText(u"second"_s);
        form.Button5Click(form.Button5);
        QCOMPARE(here.entries(), (QStringList{u"20261215090507-2_Log.txt"_s, u"20261215090507_Log.txt"_s}));
        QCOMPARE(here.read(u"20261215090507_Log.txt"_s), QByteArray("first"));
        QCOMPARE(here.read(u"20261215090507-2_Log.txt"_s), QByteArray("second"));
    }

    // Even root cannot create a file in /proc.
    void uncreatableFileGoesToTheErrorReport()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(u"/proc"_s));
        form.Memo1->setPlainText(u"kept"_s);
        ModalCatcher catcher;
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        // The old folder comes back before any check, since a failed QCOMPARE returns at once and
        // would leave later tests writing into /proc.
        QDir::setCurrent(previous);
        QCOMPARE(catcher.boxes.size(), 1);
        const ShownBox &box = catcher.boxes.first();
        QCOMPARE(box.title, u"Quorvin"_s);
        QCOMPARE(box.icon, QMessageBox::Critical);
        // Here the message names the full path; after the fixed prefix comes the system's reason.
        const QString prefix = u"Cannot create file \"/proc/20261215090507_Log.txt\". "_s;
        // At least one character of reason and the full stop must follow the prefix.
        QVERIFY2(box.text.startsWith(prefix) && box.text.size() > prefix.size() + 1, qPrintable(box.text));
        // One full stop only, even when the reason already ends in one.
        QVERIFY2(box.text.endsWith(u'.') && !box.text.endsWith(u".."_s), qPrintable(box.text));
        QCOMPARE(log(), u"kept"_s);
        QVERIFY(form.isVisible());
    }

    // Started in a folder that was removed since: the log must not land anywhere else, not in
    // the folder's parent and not in the root folder that a path rebuilt from nothing names.
    void saveInARemovedFolderReportsAndWritesNothing()
    {
        // The saved logs already in the root are noted first, so a save that landed there would
        // show as one more entry.
        const QStringList logsAtRoot = savedLogsIn(u"/"_s);
        InRemovedDirectory removed;
        QVERIFY(removed.isRemoved());
        form.Memo1->setPlainText(u"kept"_s);
        ModalCatcher catcher;
        form.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        // The reason is the system's text for a missing file, with the full stop added.
        QCOMPARE(catcher.boxes[0].text, u"Cannot create file \"20261215090507_Log.txt\". "_s
                                            + QString::fromLocal8Bit(std::strerror(ENOENT)) + u'.');
        // The removed folder's parent must stay empty too.
        QCOMPARE(InTemporaryDirectory::entriesOf(removed.parentPath()), QStringList());
        QCOMPARE(savedLogsIn(u"/"_s), logsAtRoot);
        QCOMPARE(log(), u"kept"_s);
        QVERIFY(form.isVisible());
    }

    void writeFailureReportsAndLeavesNoLog()
    {
        InTemporaryDirectory here;
        form.Memo1->setPlainText(u"a log that will not fit"_s);
        ModalCatcher catcher;
        {
            // The limit sits in its own block so it is lifted before the checks run; the click's
            // save runs under it and fails while writing.
            const FileSizeLimit tiny(4);
            QTest::mouseClick(form.Button5, Qt::LeftButton);
        }
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes[0].text, u"Stream write error."_s);
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        // A failed write leaves no partial file behind.
        QCOMPARE(here.entries(), QStringList());
        QCOMPARE(log(), u"a log that will not fit"_s);
    }

    void clearEmptiesTheLogOnly()
    {
        form.Memo1->setPlainText(u"a\nb"_s);
        form.MemoGetInfo->setPlainText(u"result"_s);
        ModalCatcher catcher;
        form.PageControl1->setCurrentIndex(1);
        // Clear is clicked from the second page; only the log box is emptied, the result box keeps
        // its text.
        QTest::mouseClick(form.Button6, Qt::LeftButton);
        QCOMPARE(form.Memo1->toPlainText(), QString());
        QCOMPARE(form.MemoGetInfo->toPlainText(), u"result"_s);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void logDirectoryOpensTheProgramsFolder()
    {
        // With the current folder moved away, the check below can tell the program's folder from
        // the current one.
        InTemporaryDirectory elsewhere;   // not the current directory
        // The window is shared by the whole class, so earlier tests may have opened folders
        // already.
        window.openedFolders.clear();
        ModalCatcher catcher;
        form.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(form.Button7, Qt::LeftButton);
        // One click, exactly one folder: the one the program's executable is in.
        QCOMPARE(window.openedFolders, QStringList{QCoreApplication::applicationDirPath()});
        QVERIFY(catcher.boxes.isEmpty());
    }
};

QUORVIN_TEST_MAIN(QueryLogCommandsTest)
#include "tst_querylogcommands.moc"
