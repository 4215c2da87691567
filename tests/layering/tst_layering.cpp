// Dependencies point one way: the window on top, the subsystems below it, what they share
// below them all. Every library sees the whole source tree on its include path, so only
// this test keeps a header of a higher layer from creeping in below.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class LayeringTest : public QObject
{
    Q_OBJECT

private:
    // The folders of the project headers that the files right in src/<folder> include.
    static QStringList includedFolders(const QString &folder, QStringList *files)
    {
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([a-z]+(?:/network)?)/"),
                                                QRegularExpression::MultilineOption);
        QStringList folders;
        QDirIterator it(QStringLiteral(SOURCE_DIR "/src/") + folder, {u"*.h"_s, u"*.cpp"_s},
                        QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            *files << it.filePath();
            auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext()) {
                const QString included = matches.next().captured(1);
                if (!folders.contains(included))
                    folders << included;
            }
        }
        return folders;
    }

private slots:
    void includesStayInTheirLayer_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("allowed");
        QTest::newRow("common") << u"common"_s << QStringList{u"common"_s};
        QTest::newRow("lookup") << u"lookup"_s << QStringList{u"common"_s, u"lookup"_s};
        QTest::newRow("lookup/network") << u"lookup/network"_s
                                        << QStringList{u"common"_s, u"lookup"_s, u"lookup/network"_s};
        QTest::newRow("querylog") << u"querylog"_s << QStringList{u"common"_s, u"querylog"_s};
        QTest::newRow("links") << u"links"_s << QStringList{u"common"_s, u"links"_s};
    }
    void includesStayInTheirLayer()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, allowed);
        QStringList files;
        const QStringList included = includedFolders(folder, &files);
        QVERIFY2(!files.isEmpty(), "no sources found");
        for (const QString &other : included)
            QVERIFY2(allowed.contains(other), qPrintable(folder + u" includes "_s + other + u"/..."_s));
    }

};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
