#include "app/platform.h"

#include "lookup/network/deferrednetwork.h"

#include <QCoreApplication>

namespace {

QStringList networkModuleFiles()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(NETWORK_MODULE_NAME);
    return {programDir + u'/' + name,
            programDir + u'/' + QStringLiteral(NETWORK_MODULE_INSTALLED_DIR) + u'/' + name};
}

} // namespace

// The network layers load on the first Query: Qt Network and what it pulls in would
// otherwise cost every start a good part of its time and memory.
Platform Platform::system(const Settings &settings)
{
    Platform platform;
    platform.onlineCheck = deferredOnlineCheck(networkModuleFiles(), QUrl(settings.lookupServiceBase));
    platform.httpGet = deferredHttpGet(networkModuleFiles());
    platform.desktopOpener = std::make_unique<SystemDesktopOpener>();
    platform.clock = [] { return QDateTime::currentDateTime(); };
    return platform;
}
