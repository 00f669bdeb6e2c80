#include "app/ScriptingAdaptor.h"

#include "environment/CCEnvironment.h"
#include "app/IApplicationScripting.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

ScriptingAdaptor::ScriptingAdaptor(QObject* parent, CCEnvironment& environment,
                                   IApplicationScripting& host)
    : QDBusAbstractAdaptor(parent), m_environment(environment), m_host(host)
{
}

ScriptingAdaptor::~ScriptingAdaptor() = default;

QString ScriptingAdaptor::categoryForAssistantType(const QString& withType)
{
    if (withType == QLatin1String("reg"))
        return QStringLiteral("Horizontal");
    if (withType == QLatin1String("fld"))
        return QStringLiteral("Folded");
    if (withType == QLatin1String("cdc"))
        return QStringLiteral("CD-R");
    return QString();
}

void ScriptingAdaptor::OpenAssistant(const QString& withType)
{
    const QString category = categoryForAssistantType(withType);
    if (category.isNull())
        return;
    // The assistant opens after the call has returned to the script.
    QPointer<ScriptingAdaptor> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, category] {
            if (self)
                self->m_host.openAssistantWithParameters(
                    QVariantMap{{QStringLiteral("catName"), category}});
        },
        Qt::QueuedConnection);
}

void ScriptingAdaptor::OpenBlankDocument()
{
    m_host.openBlankDocument();
}

void ScriptingAdaptor::SetNumberOfImportingRecords(uint count)
{
    if (!m_host.isProgressLaunching())
        return;
    m_host.setProgressCount(count);
    m_environment.setImportRecordCount(count);
}

bool ScriptingAdaptor::SetCurrentImportingRecordIndex(uint index)
{
    if (m_host.isProgressLaunching()) {
        m_host.setProgressCount(m_environment.importRecordCount());
        m_host.setProgressIndex(index);
        m_environment.setCurrentImportRecordIndex(index);
    }
    return m_environment.isTerminateScriptExecutionFlag();
}

void ScriptingAdaptor::TerminateScriptExecution()
{
    m_environment.setTerminateScriptExecutionFlag(true);
}

void ScriptingAdaptor::Open(const QStringList& paths)
{
    // The caller waits for the answer while its files are opened here, and
    // opening may show an alert that waits for the user: answer first, then
    // open them from the event loop.
    QTimer::singleShot(0, this, [this, paths] {
        QStringList accepted;
        for (const QString& path : paths) {
            // A relative path would be read against this process's folder,
            // not the caller's: only absolute ones are taken.
            if (!QDir::isAbsolutePath(path)) {
                m_host.reportUnopenablePath(path, QStringLiteral("The path is not absolute."));
                continue;
            }
            const QFileInfo info(path);
            if (!info.exists() || !(info.isFile() || info.isDir())) {
                m_host.reportUnopenablePath(path, QStringLiteral("The file does not exist."));
                continue;
            }
            accepted.append(QDir::cleanPath(info.absoluteFilePath()));
        }
        if (!accepted.isEmpty())
            m_host.openFiles(accepted);
    });
}
