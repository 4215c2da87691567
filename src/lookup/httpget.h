#pragma once

#include <QByteArray>
#include <QUrl>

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
