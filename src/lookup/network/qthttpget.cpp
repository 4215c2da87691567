/*
 * Runs one GET synchronously by spinning a local event loop until the reply finishes. A deadline
 * timer and a body-size cap can both abort the reply. The manager is made on the first request and
 * kept for later ones, and each reply is released with deleteLater.
 */
#include "lookup/network/qthttpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

QtHttpGet::QtHttpGet(HttpLimits limits)
    : m_limits(limits)
{
}

QtHttpGet::~QtHttpGet() = default;

std::optional<HttpAnswer> QtHttpGet::get(const QUrl &url)
{
    if (!url.isValid())
        return std::nullopt;
    if (!m_manager) {
        // The proxy setting is global, and it is switched on before the first manager exists so
        // that every request uses it.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        m_manager = std::make_unique<QNetworkAccessManager>();
    }

    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager->get(request), [](QNetworkReply *r) { r->deleteLater(); });

    QByteArray body;
    bool tooLarge = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // The size is checked per chunk, so an oversized answer stops arriving early; e.g. with
        // the default 1 << 20 limit, byte 1,048,577 aborts the reply.
        if (body.size() > m_limits.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(m_limits.wholeRequest);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Collects bytes that arrived after the last readyRead.
    body += reply->readAll();

    // Errors below 200 are the network's and the proxy's (refused, reset, time-out, too many
    // redirects); those from 200 up only echo the HTTP status of an answer that did arrive.
    const QNetworkReply::NetworkError error = reply->error();
    const bool networkFailure = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    // A status attribute exists only when an HTTP answer came back, so a reply with no error but
    // no status is still refused.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (tooLarge || timedOut || networkFailure || !answered || body.size() > m_limits.maxBodyBytes)
        return std::nullopt;
    return HttpAnswer{body, reply->rawHeader("Content-Type")};
}
