#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

#include <functional>

// A real HTTP server on 127.0.0.1, in the test's own thread: the program's blocking GET keeps
// that thread's event loop running, so it serves while the program waits.
class TestHttpServer : public QObject
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        QList<QByteArray> extraHeaders;
        bool silent = false;   // read the request, never answer
        bool hangUp = false;   // close the connection without a word
    };
    using Handler = std::function<Reply(const QByteArray &target)>;

    explicit TestHttpServer(Handler handler);

    QString base() const;                 // "http://127.0.0.1:<port>"
    QList<QByteArray> targets;            // the request targets seen, in order

private:
    void serve(QTcpSocket *socket);

    Handler m_handler;
    QTcpServer m_server;
};
