#include "tests/support/LoopbackHttpsServer.h"

#include <QFile>
#include <QPointer>
#include <QSslKey>
#include <QTcpSocket>

namespace plenwick::test {

namespace {

QString supportFile(const char* name)
{
    return QStringLiteral(PLENWICK_SOURCE_DIR "/tests/support/data/") + QLatin1String(name);
}

QByteArray readSupportFile(const char* name)
{
    QFile file(supportFile(name));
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

QString LoopbackHttpsServer::certificateFile()
{
    return supportFile("loopback-cert.pem");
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
    auto continued = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, continued] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.head = buffer->left(end);
        const QList<QByteArray> line = request.head.left(request.head.indexOf("\r\n")).split(' ');
        request.method = line.value(0);
        request.target = line.value(1);
        qsizetype length = 0;
        bool expectsContinue = false;
        for (const QByteArray& field : request.head.split('\n')) {
            const QByteArray lower = field.trimmed().toLower();
            if (lower.startsWith("content-length:"))
                length = lower.mid(15).trimmed().toLongLong();
            else if (lower.startsWith("expect:") && lower.contains("100-continue"))
                expectsContinue = true;
        }
        if (buffer->size() < end + 4 + length) {
            if (expectsContinue && !*continued) {
                *continued = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        request.body = buffer->mid(end + 4, length);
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
