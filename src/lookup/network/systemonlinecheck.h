#pragma once

#include "lookup/onlinecheck.h"

#include <QString>
#include <QUrl>

// Online when the service is on this machine (a loopback name or address needs no network),
// otherwise when some network interface besides loopback is up and has an address.
class SystemOnlineCheck : public OnlineCheck
{
public:
    explicit SystemOnlineCheck(const QUrl &serviceBase);
    bool isOnline() override;

    static bool isLoopbackHost(const QString &host);

private:
    QUrl m_serviceBase;
};
