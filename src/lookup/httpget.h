#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>
#include <optional>

struct HttpAnswer
{
    QByteArray body;
    QByteArray contentType;
};

// One GET that returns when the answer has arrived or the request has failed. Any HTTP
// status counts as an answer: an error page is an answer too.
class HttpGet
{
public:
    virtual ~HttpGet() = default;
    virtual std::optional<HttpAnswer> get(const QUrl &url) = 0;
};

struct HttpLimits
{
    std::chrono::milliseconds wholeRequest{30'000};
    int maxRedirects = 5;
    qint64 maxBodyBytes = 1 << 20;
};

// Qt Network behind a local event loop that leaves user input waiting: the window repaints
// while the service answers, but no click or key reaches a handler before the lookup ends.
// System proxy settings apply.
class QtHttpGet : public HttpGet
{
public:
    explicit QtHttpGet(HttpLimits limits = {});
    std::optional<HttpAnswer> get(const QUrl &url) override;

private:
    HttpLimits m_limits;
    QNetworkAccessManager m_manager;
};
