#include "foundation/FoundationEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace {

std::atomic<FoundationEnvironment*> g_registered{nullptr};

} // namespace

FoundationEnvironment::FoundationEnvironment() = default;

FoundationEnvironment::~FoundationEnvironment()
{
    // An environment that goes away must not stay registered.
    FoundationEnvironment* self = this;
    g_registered.compare_exchange_strong(self, nullptr);
}

FoundationEnvironment& FoundationEnvironment::shared()
{
    if (FoundationEnvironment* registered = g_registered.load())
        return *registered;
    static FoundationEnvironment builtIn;
    return builtIn;
}

void FoundationEnvironment::setShared(FoundationEnvironment* environment)
{
    g_registered.store(environment);
}

int FoundationEnvironment::measurementUnits() const
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem ? 0 : 1;
}

bool FoundationEnvironment::isTerminateScriptExecutionFlag() const
{
    return m_terminate.load();
}

void FoundationEnvironment::setTerminateScriptExecutionFlag(bool value)
{
    m_terminate.store(value);
}

QString FoundationEnvironment::plugInCIFPath() const
{
    return QString();
}

QString FoundationEnvironment::applicationCompleteName() const
{
    return QString();
}

QString FoundationEnvironment::helpBookFolder() const
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/plenwick/help"));
}
