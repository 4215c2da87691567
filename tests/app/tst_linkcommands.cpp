// The publisher links in the real window: their caption and what a click hands to the desktop.

#include "links/linkcases.h"
#include "support/fakes.h"
#include "support/modalcatcher.h"
#include "support/testmain.h"

using namespace Qt::Literals::StringLiterals;

// Each test builds its own TestWindow, so the settings a row chooses shape that window alone.
class LinkCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void homeLinkCaptionNamesTheHomeHost_data()
    {
        QTest::addColumn<QString>("homeBase");
        QTest::addColumn<QString>("caption");
        QTest::newRow("name") << u"http://home.window-test.example"_s << u"软件站  home.window-test.example"_s;
        // The caption keeps only the host, dropping both the scheme and the port 8443.
        QTest::newRow("name and port") << u"https://www.quorvin.cn:8443"_s << u"软件站  www.quorvin.cn"_s;
        QTest::newRow("address") << u"http://10.1.2.3"_s << u"软件站  10.1.2.3"_s;
    }
    void homeLinkCaptionNamesTheHomeHost()
    {
        QFETCH(QString, homeBase);
        QFETCH(QString, caption);
        TestWindowOptions options;
        options.settings.publisherHomeBase = homeBase;
        TestWindow window(options);
        QCOMPARE(window.form->Label4->text(), caption);
    }

    void eachClickOpensItsPageOnce_data() { linkVersionCases(); }
    void eachClickOpensItsPageOnce()
    {
        QFETCH(QString, version);
        QFETCH(QString, afterBase);
        TestWindow window(TestWindowOptions{.online = false});   // no online test is made
        TForm1 &form = *window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.EditVer->setText(version);
        // Catches any box the clicks might raise; the test requires none.
        ModalCatcher catcher;
        QTest::mouseClick(form.Label4, Qt::LeftButton);
        // Label2 is clicked twice and must be opened twice: a repeated click is neither merged nor
        // dropped.
        QTest::mouseClick(form.Label2, Qt::LeftButton);
        QTest::mouseClick(form.Label2, Qt::LeftButton);
        // Each expected address is a page base followed by the row's afterBase for the version set
        // in EditVer.
        const QString home = window.settings.publisherHomeBase + afterBase;
        const QString feedback = window.settings.feedbackPageBase + afterBase;
        // Order counts: Label4 opens the home page first, then each Label2 click opens the
        // feedback page.
        QCOMPARE(window.openedAddresses, (QStringList{home, feedback, feedback}));
        QVERIFY(catcher.boxes.isEmpty());
        // Opening pages leaves the status bar empty, the window shown and Button1 enabled.
        QCOMPARE(form.statusText(), QString());
        QVERIFY(form.isVisible() && form.Button1->isEnabled());
    }

    void clickOutsideTheLabelOpensNothing()
    {
        TestWindow window;
        window.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        QTest::mousePress(window.form->Label2, Qt::LeftButton);
        // A press on Label2 with its release outside it, at (-5, -5), is no click, so nothing is
        // opened.
        QTest::mouseRelease(window.form->Label2, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY(window.openedAddresses.isEmpty());
    }
};

QUORVIN_TEST_MAIN(LinkCommandsTest)
#include "tst_linkcommands.moc"
