// The publisher links: the home page and the feedback forum, opened in the desktop's browser.

#include "app/Unit1.h"
#include "buildsettings.h"
#include "links/linkaddress.h"

void TForm1::Label4Click(QObject *)
{
    m_platform.desktopOpener->openAddress(
        linkAddress(QString::fromUtf8(BuildSettings::PublisherHomeBase), EditVer->text()));
}

void TForm1::Label2Click(QObject *)
{
    m_platform.desktopOpener->openAddress(
        linkAddress(QString::fromUtf8(BuildSettings::FeedbackPageBase), EditVer->text()));
}
