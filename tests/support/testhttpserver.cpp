/*
 * Runs a small HTTP/1.1 server on a loopback port for tests. Each accepted socket is parented to
 * this object and feeds serve on every readyRead. serve buffers bytes until the header ends,
 * records the request target, asks the handler for a Reply, and then stays silent, hangs up, or
 * writes a status line, headers and body.
 */
#include "support/testhttpserver.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
    // Port 0 lets the system pick a free port; base() reads back the one it chose.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString TestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // A request can arrive over several readyRead signals, so the bytes so far are kept on the
    // socket as a dynamic property until the blank line ending the header shows up.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    socket->setProperty("request", request.mid(headerEnd + 4));

    // The target is the second space-separated word of the request line: "GET
    // /locating/?m=1&output=text HTTP/1.1" gives "/locating/?m=1&output=text"; value(1) yields an
    // empty array if the line has no such word.
    const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
    targets << target;
    const Reply reply = m_handler(target);
    if (reply.silent)
        return;
    if (reply.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    if (!reply.contentType.isEmpty())
        response += "Content-Type: " + reply.contentType + "\r\n";
    for (const QByteArray &header : reply.extraHeaders)
        response += header + "\r\n";
    // Content-Length is always sent, so the client knows where the body ends without the
    // connection closing.
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
    socket->write(response);
}
