#include "app/platform.h"

#include "lookup/network/qthttpget.h"
#include "lookup/network/systemonlinecheck.h"

Platform Platform::system(const Settings &settings)
{
    Platform platform;
    platform.onlineCheck = std::make_unique<SystemOnlineCheck>(QUrl(settings.lookupServiceBase));
    platform.httpGet = std::make_unique<QtHttpGet>();
    platform.desktopOpener = std::make_unique<SystemDesktopOpener>();
    platform.clock = [] { return QDateTime::currentDateTime(); };
    return platform;
}
