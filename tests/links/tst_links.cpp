// The publisher links: the address they build and what a click hands to the desktop.

#include "buildsettings.h"
#include "links/linkaddress.h"
#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testmain.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The two bases come from the build settings as UTF-8 and are turned into QStrings once for all
// tests.
const QString HomeBase = QString::fromUtf8(BuildSettings::PublisherHomeBase);
const QString FeedbackBase = QString::fromUtf8(BuildSettings::FeedbackPageBase);
}

class LinksTest : public QObject
{
    Q_OBJECT

private slots:
    // The same versions as the shared link table, written here as whole addresses on one base.
    void linkAddressRunsThePiecesTogether_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("this build's version") << u"v1.0.20101025"_s << u"http://h.example/?qq=Quorvinv1.0.20101025"_s;
        QTest::newRow("empty version") << QString() << u"http://h.example/?qq=Quorvin"_s;
        QTest::newRow("blank, ampersand, hash unescaped") << u"v1 0&a#b"_s << u"http://h.example/?qq=Quorvinv1 0&a#b"_s;
    }
    void linkAddressRunsThePiecesTogether()
    {
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(linkAddress(u"http://h.example"_s, version), expected);
    }

    void defaultsAreOurOwnReservedHosts()
    {
        QVERIFY(HomeBase.startsWith(u"http://"_s) && !HomeBase.endsWith(u'/'));
        QVERIFY(FeedbackBase.startsWith(u"http://"_s) && !FeedbackBase.endsWith(u'/'));
        QVERIFY(QUrl(HomeBase).host().endsWith(u".example"_s));
        QVERIFY(QUrl(FeedbackBase).host().endsWith(u".example"_s));
    }

    void homeLinkCaptionNamesTheHomeHost()
    {
        TestWindow window;
        // The caption is the fixed words, two blanks, then the home base's host alone.
        QCOMPARE(window.form->Label4->text(), u"软件站  "_s + QUrl(HomeBase).host());
    }

    void eachClickOpensItsPageOnce_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("this build's version") << u"v1.0.20101025"_s;
        QTest::newRow("empty version") << QString();
        QTest::newRow("blank, ampersand, hash") << u"v1 0&a#b"_s;
    }
    void eachClickOpensItsPageOnce()
    {
        QFETCH(QString, version);
        TestWindow window(TestWindowOptions{.online = false});   // no online test is made
        TForm1 &form = *window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The version is read from the hidden EditVer field when a label is clicked, so setting it
        // here decides the addresses.
        form.EditVer->setText(version);
        ModalCatcher catcher;
        QTest::mouseClick(form.Label4, Qt::LeftButton);
        QTest::mouseClick(form.Label2, Qt::LeftButton);
        QTest::mouseClick(form.Label2, Qt::LeftButton);
        const QString home = HomeBase + u"/?qq=Quorvin"_s + version;
        const QString feedback = FeedbackBase + u"/?qq=Quorvin"_s + version;
        // Three clicks, three addresses in click order: a second click on the same label opens its
        // page again.
        QCOMPARE(window.openedAddresses, (QStringList{home, feedback, feedback}));
        QVERIFY(catcher.boxes.isEmpty());
        QCOMPARE(form.statusText(), QString());
        // No click may hide the window or leave Button1 disabled.
        QVERIFY(form.isVisible() && form.Button1->isEnabled());
    }

    void clickOutsideTheLabelOpensNothing()
    {
        TestWindow window;
        window.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        // The press lands on the label but the release falls outside it at (-5, -5), and that must
        // open nothing.
        QTest::mousePress(window.form->Label2, Qt::LeftButton);
        QTest::mouseRelease(window.form->Label2, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY(window.openedAddresses.isEmpty());
    }
};

QUORVIN_TEST_MAIN(LinksTest)
#include "tst_links.moc"
