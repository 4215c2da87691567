#pragma once

#include <QUrl>

// Asked before every lookup: may the program go to the network now?
class OnlineCheck
{
public:
    virtual ~OnlineCheck() = default;
    virtual bool isOnline() = 0;
};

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
