/*
 * isOnline looks only at the configured host name and the local interface list, and sends nothing.
 * A machine with an active interface but no route to the service still counts as online.
 */
#include "lookup/network/systemonlinecheck.h"

#include <QHostAddress>
#include <QNetworkInterface>

SystemOnlineCheck::SystemOnlineCheck(const QUrl &serviceBase)
    : m_serviceBase(serviceBase)
{
}

bool SystemOnlineCheck::isLoopbackHost(const QString &host)
{
    // Matches "localhost" and any name under it, e.g. "api.localhost", in any case.
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0
        || host.endsWith(u".localhost", Qt::CaseInsensitive))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool SystemOnlineCheck::isOnline()
{
    if (isLoopbackHost(m_serviceBase.host()))
        return true;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack)
            && !interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}
