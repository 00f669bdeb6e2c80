#pragma once

// The root of every binding that leads to the current document: the
// application object of the key paths "delegate.mainWCController...". Its one
// key, "delegate", is the object the application shell registers at start-up
// (the document controller, which answers "mainWCController"); tests register
// fakes. Until one is registered every such path reads nothing.

#include "platform/kvc/PropertyHost.h"

#include <QMetaObject>
#include <QPointer>

namespace platform::kvc {

class ApplicationContext : public PropertyHost
{
    Q_OBJECT

public:
    // The process-wide context, made on first use.
    static ApplicationContext* shared();

    QObject* delegate() const { return m_delegate; }
    // Not owned; a destroyed delegate is let go.
    void setDelegate(QObject* delegate);

protected:
    const PropertyTable& propertyTable() const override;

private:
    ApplicationContext() = default;

    QPointer<QObject> m_delegate;
    QMetaObject::Connection m_destroyed;
};

} // namespace platform::kvc
