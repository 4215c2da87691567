#include "app/platform.h"

#include "buildsettings.h"

Platform Platform::system()
{
    Platform platform;
    platform.lookupServiceBase = QString::fromUtf8(BuildSettings::LookupServiceBase);
    platform.onlineCheck = std::make_unique<SystemOnlineCheck>(QUrl(platform.lookupServiceBase));
    platform.httpGet = std::make_unique<QtHttpGet>();
    platform.desktopOpener = std::make_unique<SystemDesktopOpener>();
    platform.clock = [] { return QDateTime::currentDateTime(); };
    return platform;
}
