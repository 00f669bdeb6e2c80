#include "platform/kvc/ObjectController.h"

#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"

namespace platform::kvc {

ObjectController::ObjectController(QObject* parent) : PropertyHost(parent) {}

ObjectController::~ObjectController()
{
    disconnect(m_destroyed);
}

const PropertyTable& ObjectController::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        t.add(
            QStringLiteral("content"),
            [](const PropertyHost& host) {
                return KeyValueCoding::fromObject(
                    static_cast<const ObjectController&>(host).content());
            },
            [](PropertyHost& host, const QVariant& value) {
                static_cast<ObjectController&>(host).setContent(KeyValueCoding::objectOf(value));
            });
        t.add(QStringLiteral("selection"), [](const PropertyHost& host) {
            return static_cast<const ObjectController&>(host).selection();
        });
        t.dependsOn(QStringLiteral("selection"), {QStringLiteral("content")});
        return t;
    }();
    return table;
}

QVariant ObjectController::selection() const
{
    return m_content ? KeyValueCoding::fromObject(m_content) : BindingMarker::noSelection();
}

void ObjectController::setContent(QObject* content)
{
    if (content == m_content)
        return;
    willChangeValueForKey(QStringLiteral("content"));
    disconnect(m_destroyed);
    m_content = content;
    if (content) {
        m_destroyed = connect(content, &QObject::destroyed, this, [this] {
            willChangeValueForKey(QStringLiteral("content"));
            m_content = nullptr;
            disconnect(m_destroyed);
            didChangeValueForKey(QStringLiteral("content"));
        });
    }
    didChangeValueForKey(QStringLiteral("content"));
}

} // namespace platform::kvc
