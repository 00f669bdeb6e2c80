#pragma once

// The application's name and object on the session bus, and the hand-over
// of a second start to the instance that runs already.

#include <QDBusConnection>
#include <QString>
#include <QStringList>

class QObject;

class ScriptingService
{
public:
    static QString serviceName() { return QStringLiteral("org.plenwick.Plenwick"); }
    static QString objectPath() { return QStringLiteral("/org/plenwick/Plenwick"); }
    static QString interfaceName() { return QStringLiteral("org.plenwick.Plenwick.Application"); }
    // The variable through which background scripts learn the service name.
    static QString serviceVariable() { return QStringLiteral("PLENWICK_DBUS_SERVICE"); }

    // Registers the object (which carries a ScriptingAdaptor) and takes the
    // service name on the bus (the user's session bus, never the system
    // bus). Answers false, with the object unregistered again, when the name
    // is taken: another instance runs.
    static bool registerService(QObject* object, const QDBusConnection& bus = QDBusConnection::sessionBus());
    static void unregisterService(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // Whether another process holds the service name.
    static bool isRunningElsewhere(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // Sends the files (made absolute against the current folder) to the
    // running instance with Open, or asks it for a new document when there
    // are none and newDocument is set. Answers whether the instance took the
    // call; errorText says why not.
    static bool forwardToRunningInstance(const QStringList& files, bool newDocument,
                                         QString* errorText = nullptr,
                                         const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                         int timeoutMs = 10000);
};
