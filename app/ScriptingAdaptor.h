#pragma once

// The scripting commands of the application on the user's session bus:
// service "org.plenwick.Plenwick", object "/org/plenwick/Plenwick",
// interface "org.plenwick.Plenwick.Application".
//
// - OpenAssistant(s withType): "reg", "fld" or "cdc" open the assistant on
//   the categories "Horizontal", "Folded" or "CD-R" on the next turn of the
//   event loop (the call returns at once); other types are ignored.
// - OpenBlankDocument(): opens an untitled document.
// - SetNumberOfImportingRecords(u count), SetCurrentImportingRecordIndex(u
//   index) -> b: progress of an import script; they change the progress and
//   the environment's counters only while a background task runs. The index
//   call always answers the terminate flag, so the script learns after each
//   record whether to stop.
// - TerminateScriptExecution(): sets the terminate flag (until the next
//   task starts).
// - Open(as paths): opens the paths that are absolute paths of existing
//   files or packages; every other path is reported and not opened.

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>

class CCEnvironment;
class IApplicationScripting;

class ScriptingAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.plenwick.Plenwick.Application")

public:
    // Adapts the parent object (registered as the bus object); the
    // environment and the host must outlive it.
    ScriptingAdaptor(QObject* parent, CCEnvironment& environment, IApplicationScripting& host);
    ~ScriptingAdaptor() override;

    // The layout category of an assistant type; null for an unknown type.
    static QString categoryForAssistantType(const QString& withType);

public slots:
    void OpenAssistant(const QString& withType);
    void OpenBlankDocument();
    void SetNumberOfImportingRecords(uint count);
    bool SetCurrentImportingRecordIndex(uint index);
    void TerminateScriptExecution();
    void Open(const QStringList& paths);

private:
    CCEnvironment& m_environment;
    IApplicationScripting& m_host;
};
