#include "platform/kvc/ApplicationContext.h"

#include "platform/kvc/KeyValueCoding.h"

namespace platform::kvc {

ApplicationContext* ApplicationContext::shared()
{
    static ApplicationContext* context = new ApplicationContext;
    return context;
}

const PropertyTable& ApplicationContext::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        t.add(QStringLiteral("delegate"), [](const PropertyHost& host) {
            return KeyValueCoding::fromObject(
                static_cast<const ApplicationContext&>(host).delegate());
        });
        return t;
    }();
    return table;
}

void ApplicationContext::setDelegate(QObject* delegate)
{
    if (delegate == m_delegate)
        return;
    willChangeValueForKey(QStringLiteral("delegate"));
    disconnect(m_destroyed);
    m_delegate = delegate;
    if (delegate) {
        m_destroyed = connect(delegate, &QObject::destroyed, this, [this] {
            willChangeValueForKey(QStringLiteral("delegate"));
            m_delegate = nullptr;
            disconnect(m_destroyed);
            didChangeValueForKey(QStringLiteral("delegate"));
        });
    }
    didChangeValueForKey(QStringLiteral("delegate"));
}

} // namespace platform::kvc
