/*
 * Claims the application's name on the bus, gives it up again, and passes the work of a second
 * start to the process that holds the name. A second start is expected to ask isRunningElsewhere
 * first and then forward its files, which reach the Open slot of the adaptor in the other process.
 */
#include "app/ScriptingService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

bool ScriptingService::registerService(QObject* object, const QDBusConnection& bus)
{
    QDBusConnection connection(bus);
    if (!connection.isConnected() || !object)
        return false;
    // The object goes up before the name, so a caller that sees the name also finds the object.
    // ExportAdaptors exposes the adaptors only, not the object's own slots.
    if (!connection.registerObject(objectPath(), object, QDBusConnection::ExportAdaptors))
        return false;
    if (!connection.registerService(serviceName())) {
        connection.unregisterObject(objectPath());
        return false;
    }
    return true;
}

void ScriptingService::unregisterService(const QDBusConnection& bus)
{
    // The copy refers to the same connection; it is needed because these calls are not const.
    QDBusConnection connection(bus);
    connection.unregisterObject(objectPath());
    connection.unregisterService(serviceName());
}

bool ScriptingService::isRunningElsewhere(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(serviceName()).value();
}

bool ScriptingService::forwardToRunningInstance(const QStringList& files, bool newDocument,
                                                QString* errorText, const QDBusConnection& bus,
                                                int timeoutMs)
{
    QDBusMessage call;
    // Files take precedence: with newDocument set as well, only Open is sent.
    if (!files.isEmpty()) {
        QStringList absolute;
        for (const QString& file : files)
            absolute.append(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
        call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                              QStringLiteral("Open"));
        call << absolute;
    } else if (newDocument) {
        call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                              QStringLiteral("OpenBlankDocument"));
    } else {
        return true; // nothing to hand over
    }
    // Blocks for at most timeoutMs; a timeout also arrives as an error message. Open answers
    // before it opens the files, so an alert there does not hold up this call.
    const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (errorText)
            *errorText = reply.errorMessage();
        return false;
    }
    return true;
}
