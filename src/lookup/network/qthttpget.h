#pragma once

#include "lookup/httpget.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

struct HttpLimits
{
    std::chrono::milliseconds wholeRequest{30'000};
    int maxRedirects = 5;
    qint64 maxBodyBytes = 1 << 20;
};

// Qt Network behind a local event loop that leaves user input waiting: the window repaints
// while the service answers, but no click or key reaches a handler before the lookup ends.
// System proxy settings apply. The network stack is set up on the first request, not when
// the program starts.
class QtHttpGet : public HttpGet
{
public:
    explicit QtHttpGet(HttpLimits limits = {});
    ~QtHttpGet() override;
    std::optional<HttpAnswer> get(const QUrl &url) override;

private:
    HttpLimits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
