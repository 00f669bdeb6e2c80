/*
 * Puts the fixed name before the reason in what().
 */
#include "environment/NotCorrectSubclassing.h"

// name() is static, so it can run before the base exists.
NotCorrectSubclassing::NotCorrectSubclassing(const QString& reason)
    : std::logic_error(QString(name() + QStringLiteral(": ") + reason).toStdString()),
      m_reason(reason)
{}

QString NotCorrectSubclassing::name()
{
    return QStringLiteral("Not correct subclassing");
}
