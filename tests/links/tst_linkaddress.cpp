// The address a publisher link opens.

#include "links/linkaddress.h"
#include "links/linkcases.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class LinkAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void linkAddressRunsThePiecesTogether_data() { linkVersionCases(); }
    // The same rows against two bases, one with https and a port, show that the base is used as
    // given and only the part after it depends on the version.
    void linkAddressRunsThePiecesTogether()
    {
        QFETCH(QString, version);
        QFETCH(QString, afterBase);
        QCOMPARE(linkAddress(u"http://h.example"_s, version), u"http://h.example"_s + afterBase);
        QCOMPARE(linkAddress(u"https://h.example:8443"_s, version), u"https://h.example:8443"_s + afterBase);
    }
};

QTEST_GUILESS_MAIN(LinkAddressTest)
#include "tst_linkaddress.moc"
