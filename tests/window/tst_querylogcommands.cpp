// The query log's commands in the real window: add, save, clear, open the folder.

#include "app/boxtext.h"
#include "app/memotext.h"
#include "querylog/logencoding.h"
#include "querylog/logrules.h"
#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testmain.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

// The program's separator, used in the expected logs below.
const QString Sep = querylog::LogSeparator;

// Runs a test in its own temporary current directory, and restores the old one.
struct InTemporaryDirectory
{
    InTemporaryDirectory() { QDir::setCurrent(dir.path()); }
    ~InTemporaryDirectory() { QDir::setCurrent(previous); }
    // Hidden files are listed too, so a leftover temporary file fails the comparison.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        // A missing file reads as a marker that cannot equal any expected content, and it prints
        // readably when a check fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString previous = QDir::currentPath();
    QTemporaryDir dir;
};

} // namespace

class QueryLogCommandsTest : public QObject
{
    Q_OBJECT

private:
    // One window serves every test in this class; init resets the boxes and the page between
    // tests.
    TestWindow window;
    TForm1 &form = *window.form;
    QString log() const { return memoText(form.Memo1); }

private slots:
    void initTestCase()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // Every test starts with empty log and result boxes and the first page current.
    void init()
    {
        form.Memo1->clear();
        form.MemoGetInfo->clear();
        form.PageControl1->setCurrentIndex(0);
    }

    // Each row gives the log before, the results added one after another, and the exact CRLF log
    // expected afterwards, including whether a line break follows the last separator.
    void addToLog_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty result on an empty log") << QString() << QStringList{QString()}
                                                      << u"\r\n"_s + Sep + u"\r\n"_s;
        QTest::newRow("two adds without a lookup") << QString() << QStringList{QString(), QString()}
            << u"\r\n"_s + Sep + u"\r\n\r\n"_s + Sep + u"\r\n"_s;
        QTest::newRow("a result of two lines") << QString() << QStringList{u"A\r\nB"_s}
                                               << u"A\r\nB\r\n"_s + Sep + u"\r\n"_s;
        QTest::newRow("a result ending in a line break") << QString() << QStringList{u"A\r\n"_s}
                                                         << u"A\r\n\r\n"_s + Sep + u"\r\n"_s;
        QTest::newRow("typed text, empty result") << u"x"_s << QStringList{QString()}
                                                  << u"x\r\n"_s + Sep + u"\r\n"_s;
        QTest::newRow("typed text, a result") << u"x"_s << QStringList{u"R"_s}
                                              << u"x\r\nR\r\n"_s + Sep;
        QTest::newRow("typed line, a result") << u"note\r\n"_s << QStringList{u"R"_s}
                                              << u"note\r\nR\r\n"_s + Sep + u"\r\n"_s;
    }
    void addToLog()
    {
        QFETCH(QString, log);
        QFETCH(QStringList, results);
        QFETCH(QString, expected);
        form.Memo1->setPlainText(withLf(log));
        ModalCatcher catcher;
        for (const QString &result : results) {
            form.MemoGetInfo->setPlainText(withLf(result));
            QTest::mouseClick(form.Button4, Qt::LeftButton);
            // Every add empties the result box, so a second add with no lookup adds an empty
            // result.
            QCOMPARE(form.MemoGetInfo->toPlainText(), QString());
        }
        QCOMPARE(this->log(), expected);
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
        QCOMPARE(form.statusText(), QString());
        QVERIFY(catcher.boxes.isEmpty());
    }

    // The user's typed note and the add must be separate undo steps: one undo removes only the add
    // and leaves "my note".
    void addKeepsTheUsersEditsUndoable()
    {
        form.PageControl1->setCurrentIndex(1);
        form.Memo1->setFocus();
        QTest::keyClicks(form.Memo1, u"my note"_s);
        form.PageControl1->setCurrentIndex(0);
        form.MemoGetInfo->setPlainText(u"R"_s);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QCOMPARE(log(), u"my note\r\nR\r\n"_s + Sep);
        form.Memo1->undo();
        QCOMPARE(log(), u"my note"_s);
    }

    void saveWritesTheLogBoxByteForByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty log") << QString();
        QTest::newRow("made by adds") << u"手机号码:1\r\n"_s + Sep + u"\r\n"_s;
        QTest::newRow("typed, no final line break") << u"line\r\nlast"_s;
        QTest::newRow("non-breaking space and a tab") << u"a\u00A0b\tc\r\n"_s;
        QTest::newRow("Chinese") << u"所属城市:北京"_s;
    }
    void saveWritesTheLogBoxByteForByte()
    {
        QFETCH(QString, text);
        // The save goes into the current directory, so each row gets a fresh empty one.
        InTemporaryDirectory here;
        form.Memo1->setPlainText(withLf(text));
        ModalCatcher catcher;
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(here.files(), QStringList{u"20261215090507_Log.txt"_s});
        // The file must hold the box's text encoded in the locale encoding, and the box must stay
        // unchanged.
        QCOMPARE(here.read(u"20261215090507_Log.txt"_s), querylog::encodeText(text, querylog::localeEncoding()));
        QCOMPARE(log(), text);
        QVERIFY(catcher.boxes.isEmpty());
    }

    // The two saves share one timestamp, so the second gets the "-2" suffix rather than
    // overwriting the first.
    void saveTwiceInOneSecondKeepsBoth()
    {
        InTemporaryDirectory here;
        form.Memo1->setPlainText(u"first"_s);
        form.Button5Click(form.Button5);
        form.Memo1->setPlainText(u"second"_s);
        form.Button5Click(form.Button5);
        QCOMPARE(here.files(), (QStringList{u"20261215090507-2_Log.txt"_s, u"20261215090507_Log.txt"_s}));
        QCOMPARE(here.read(u"20261215090507_Log.txt"_s), QByteArray("first"));
        QCOMPARE(here.read(u"20261215090507-2_Log.txt"_s), QByteArray("second"));
    }

    // Even root cannot create a file in /proc.
    void uncreatableFileGoesToTheErrorReport()
    {
        // The current directory is restored before any check, because a failed QCOMPARE returns at
        // once.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(u"/proc"_s));
        form.Memo1->setPlainText(u"kept"_s);
        ModalCatcher catcher;
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QDir::setCurrent(previous);
        QCOMPARE(catcher.boxes.size(), 1);
        const ShownBox &box = catcher.boxes.first();
        QCOMPARE(box.title, u"Quorvin"_s);
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString prefix = u"Cannot create file \"/proc/20261215090507_Log.txt\". "_s;
        // The message is the fixed prefix followed by a non-empty system reason, and it ends in
        // exactly one period.
        QVERIFY2(box.text.startsWith(prefix) && box.text.size() > prefix.size() + 1, qPrintable(box.text));
        QVERIFY2(box.text.endsWith(u'.') && !box.text.endsWith(u".."_s), qPrintable(box.text));
        QCOMPARE(log(), u"kept"_s);
        QVERIFY(form.isVisible());
    }

    void writeFailureReportsAndLeavesNoLog()
    {
        InTemporaryDirectory here;
        form.Memo1->setPlainText(u"a log that will not fit"_s);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        // The limit is lowered to 4 bytes and SIGXFSZ is ignored. A longer write then fails with
        // EFBIG instead of the signal ending the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = previous;
        tiny.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &tiny);
        ModalCatcher catcher;
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        // The limit and the handler are put back before the checks, since a failing QCOMPARE would
        // return early and leave them in place.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes[0].text, u"Stream write error."_s);
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        // A failed write leaves no file behind, not even a partial or temporary one.
        QCOMPARE(here.files(), QStringList());
        QCOMPARE(log(), u"a log that will not fit"_s);
    }

    // Clear empties the log box and leaves the lookup result alone.
    void clearEmptiesTheLogOnly()
    {
        form.Memo1->setPlainText(u"a\nb"_s);
        form.MemoGetInfo->setPlainText(u"result"_s);
        ModalCatcher catcher;
        form.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(form.Button6, Qt::LeftButton);
        QCOMPARE(form.Memo1->toPlainText(), QString());
        QCOMPARE(form.MemoGetInfo->toPlainText(), u"result"_s);
        QVERIFY(catcher.boxes.isEmpty());
    }

    void logDirectoryOpensTheProgramsFolder()
    {
        // The current directory is made to differ from the program's folder, so opening the wrong
        // one would show.
        InTemporaryDirectory elsewhere;   // not the current directory
        window.openedFolders.clear();
        ModalCatcher catcher;
        form.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(form.Button7, Qt::LeftButton);
        QCOMPARE(window.openedFolders, QStringList{QCoreApplication::applicationDirPath()});
        QVERIFY(catcher.boxes.isEmpty());
    }
};

// Runs the tests under the program's own application object.
QUORVIN_TEST_MAIN(QueryLogCommandsTest)
#include "tst_querylogcommands.moc"
