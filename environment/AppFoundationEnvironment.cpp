/*
 * Passes the foundation's questions on to the application's settings and keeps no state of its
 * own. install() makes the object known to the foundation, so it has to run before the first
 * question. After that each answer is worked out anew per call, and a changed setting shows at the
 * next one.
 */
#include "environment/AppFoundationEnvironment.h"

#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"

#include <QDir>

void AppFoundationEnvironment::install()
{
    // Made here, on the main thread, rather than by the first background
    // task that asks.
    CAEnvironment::sharedEnvironment();
    // Static because the foundation is given its address, which must stay valid after this
    // function has returned.
    static AppFoundationEnvironment environment;
    FoundationEnvironment::setShared(&environment);
}

int AppFoundationEnvironment::measurementUnits() const
{
    return CCEnvironment::measurementUnits();
}

bool AppFoundationEnvironment::isTerminateScriptExecutionFlag() const
{
    return CAEnvironment::sharedEnvironment().isTerminateScriptExecutionFlag();
}

void AppFoundationEnvironment::setTerminateScriptExecutionFlag(bool value)
{
    CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(value);
}

QString AppFoundationEnvironment::plugInCIFPath() const
{
    return CAEnvironment::sharedEnvironment().plugInCIFPath();
}

QString AppFoundationEnvironment::helpBookFolder() const
{
    const QString folder =
        ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleHelpBookFolder"));
    // Also catches a missing key, whose null string is no plain name.
    if (!CCEnvironment::isPlainFileName(folder))
        return QString();
    return QDir::cleanPath(ApplicationBundle::resourcesPath() + u'/' + folder);
}

QString AppFoundationEnvironment::applicationCompleteName() const
{
    return ApplicationBundle::stringForInfoKey(QStringLiteral("NSHumanReadableCompleteName"));
}
