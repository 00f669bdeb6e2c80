#include "tests/support/LoopbackHttpsServer.h"

#include <QFile>
#include <QPointer>
#include <QSslKey>
#include <QTcpSocket>

namespace plenwick::test {

namespace {

QByteArray readSupportFile(const char* name)
{
    QFile file(QStringLiteral(PLENWICK_SOURCE_DIR "/tests/support/data/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return status >= 500 ? "Server Error" : "Status";
    }
}

} // namespace

LoopbackHttpsServer::LoopbackHttpsServer()
{
    m_certificate = QSslCertificate(readSupportFile("loopback-cert.pem"), QSsl::Pem);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(QSslKey(readSupportFile("loopback-key.pem"), QSsl::Rsa, QSsl::Pem));
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    m_server.listen(QHostAddress::LocalHost);
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

QUrl LoopbackHttpsServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()) + pathAndQuery);
}

QSslConfiguration LoopbackHttpsServer::trustingConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({m_certificate});
    return configuration;
}

void LoopbackHttpsServer::serve(QTcpSocket* socket)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.head = buffer->left(end);
        const QList<QByteArray> line = request.head.left(request.head.indexOf("\r\n")).split(' ');
        request.method = line.value(0);
        request.target = line.value(1);
        buffer->clear();
        requests.append(request);
        Reply reply;
        if (m_handler)
            reply = m_handler(request);
        else
            reply.body = body;
        if (reply.hold)
            m_held.append({socket, reply});
        else
            send(socket, reply);
    });
}

void LoopbackHttpsServer::send(QTcpSocket* socket, const Reply& reply)
{
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) +
                  "\r\nContent-Type: " + reply.contentType +
                  "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                  "\r\nConnection: close\r\n\r\n" + reply.body);
    socket->disconnectFromHost();
}

void LoopbackHttpsServer::releaseHeldReplies()
{
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, reply] : held) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            send(socket, reply);
    }
}

} // namespace plenwick::test
