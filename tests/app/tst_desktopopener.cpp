// The real hand-off to the desktop, through a stand-in opener on PATH that records its
// arguments: what a browser or file browser would receive.

#include "app/desktopopener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class DesktopOpenerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir bin;
    QString record() const { return bin.filePath(u"opened"_s); }

    // Waits for the stand-in, which runs detached, to have written as many lines as expected.
    QStringList opened(int expected)
    {
        QDeadlineTimer deadline(5000);
        while (readRecord().size() < expected && !deadline.hasExpired())
            QTest::qWait(10);
        return readRecord();
    }
    QStringList readRecord() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(bin.isValid());
        QFile opener(bin.filePath(u"xdg-open"_s));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"" + record().toUtf8() + "\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
    }
    void init() { QFile::remove(record()); }

    void addressReachesTheOpenerAsOneArgument()
    {
        SystemDesktopOpener opener;
        opener.openAddress(u"http://quorvin.example/?qq=Quorvinv1.0.20101025"_s);
        QCOMPARE(opened(1), QStringList{u"1|http://quorvin.example/?qq=Quorvinv1.0.20101025"_s});
    }

    void addressWithBlankAmpersandAndHashStaysOneAddress()
    {
        SystemDesktopOpener opener;
        opener.openAddress(u"http://quorvin.example/?qq=Quorvinv1 0&x=1#top"_s);
        // A URL cannot hold a bare blank; the browser reads %20 back as the blank.
        QCOMPARE(opened(1), QStringList{u"1|http://quorvin.example/?qq=Quorvinv1%200&x=1#top"_s});
    }

    void folderWithBlanksQuotesAndSemicolonOpensAsItself()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(u"my \"logs\"; rm -rf x"_s);
        QVERIFY(QDir().mkpath(folder));
        SystemDesktopOpener opener;
        opener.openFolder(folder);
        const QStringList lines = opened(1);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith(u"1|file://"_s));
        QCOMPARE(QUrl(lines[0].mid(2)).toLocalFile(), folder);
    }
};

QTEST_MAIN(DesktopOpenerTest)
#include "tst_desktopopener.moc"
