#pragma once

// A small HTTP server on 127.0.0.1 for the download tests. Each route answers
// with a fixed response; some hold the connection open to leave a download
// running, some stream more than any cap allows.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace picturetest {

class TestHttpServer : public QObject
{
public:
    enum class Kind
    {
        Full,     // the whole body with its length
        HoldOpen, // headers and half the body, then nothing
        Endless,  // no length, chunks until the client gives up
        Redirect, // 302 to the body (an address)
    };

    struct Route
    {
        Kind kind = Kind::Full;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
    };

    TestHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QByteArray url(const QByteArray& path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + path;
    }
    void route(const QByteArray& path, Route route) { m_routes.insert(path, std::move(route)); }

    int requestCount() const { return m_requests; }
    int openConnections() const
    {
        int open = 0;
        for (const QPointer<QTcpSocket>& s : m_sockets)
            open += s && s->state() == QAbstractSocket::ConnectedState;
        return open;
    }

private:
    void serve(QTcpSocket* socket)
    {
        m_sockets.append(socket);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
            buffer->clear();
            const QList<QByteArray> parts = line.split(' ');
            const QByteArray path = parts.value(1);
            ++m_requests;
            respond(socket, path);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void respond(QTcpSocket* socket, const QByteArray& path)
    {
        if (!m_routes.contains(path)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        const Route& r = m_routes[path];
        switch (r.kind) {
        case Kind::Full:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + r.contentType +
                          "\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + r.body);
            socket->disconnectFromHost();
            break;
        case Kind::HoldOpen:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + r.contentType +
                          "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n" +
                          r.body.left(r.body.size() / 2));
            break;
        case Kind::Endless: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                          "Connection: close\r\n\r\n");
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(QByteArray(4096, 'x'));
            });
            timer->start(1);
            break;
        }
        case Kind::Redirect:
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + r.body +
                          "\r\nContent-Length: 0\r\n\r\n");
            break;
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_requests = 0;
};

} // namespace picturetest
