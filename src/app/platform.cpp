#include "app/platform.h"

#include "buildsettings.h"

Platform Platform::system()
{
    Platform platform;
    platform.onlineCheck = std::make_unique<SystemOnlineCheck>(
        QUrl(QString::fromUtf8(BuildSettings::LookupServiceBase)));
    platform.httpGet = std::make_unique<QtHttpGet>();
    platform.desktopOpener = std::make_unique<SystemDesktopOpener>();
    platform.clock = [] { return QDateTime::currentDateTime(); };
    return platform;
}
