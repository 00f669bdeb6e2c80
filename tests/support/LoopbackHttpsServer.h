#pragma once

// A small HTTPS server on 127.0.0.1 for the tests of network clients: it
// presents a certificate made for 127.0.0.1 and localhost that the clients
// trust through trustingConfiguration(), records every request and answers
// it with the reply the handler gives (by default `body` as JSON). A
// request's body (by its Content-Length) is read before the handler runs;
// a client that waits for "100 Continue" gets it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

namespace plenwick::test {

class LoopbackHttpsServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        // The path and query as the request line carries them.
        QByteArray target;
        QByteArray head;
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        // Replies held back are sent by releaseHeldReplies() (or never).
        bool hold = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpsServer();
    ~LoopbackHttpsServer() override;

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;
    // Trusts only this server's own certificate.
    QSslConfiguration trustingConfiguration() const;
    // The PEM file of that certificate, for clients that read trust from a file.
    static QString certificateFile();

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void releaseHeldReplies();
    int requestCount() const { return int(requests.size()); }
    // Connections accepted, whether or not they made a request.
    int connectionCount() const { return m_server.accepted; }

    QList<Request> requests;
    // The answer while no handler is set.
    QByteArray body;

private:
    // Counts every connection the kernel hands over, before the server looks
    // for a TLS hello: one that never starts TLS (plain http) counts too.
    class Server : public QSslServer
    {
    public:
        int accepted = 0;

    protected:
        void incomingConnection(qintptr socket) override
        {
            ++accepted;
            QSslServer::incomingConnection(socket);
        }
    };

    void serve(QTcpSocket* socket);
    static void send(QTcpSocket* socket, const Reply& reply);

    Server m_server;
    QSslCertificate m_certificate;
    Handler m_handler;
    QList<QPair<QTcpSocket*, Reply>> m_held;
};

} // namespace plenwick::test
