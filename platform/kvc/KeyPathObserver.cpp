#include "platform/kvc/KeyPathObserver.h"

#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyHost.h"

#include <QEvent>
#include <QMetaMethod>
#include <QMetaProperty>

namespace platform::kvc {

namespace {

// A change announced as `changed` (a key or a relative key path) concerns the
// rest of the path `remaining` when it is that path or leads into it.
bool concerns(const QString& changed, const QString& remaining)
{
    if (!remaining.startsWith(changed))
        return false;
    return remaining.size() == changed.size() || remaining.at(changed.size()) == QLatin1Char('.');
}

bool isWatchedWidgetState(const QObject* object, const QString& key)
{
    return object->isWidgetType() &&
           (key == QLatin1String("enabled") || key == QLatin1String("visible"));
}

} // namespace

KeyPathObserver::KeyPathObserver(QObject* root, const QString& keyPath, QObject* parent)
    : QObject(parent), m_root(root), m_keyPath(keyPath),
      m_keys(keyPath.split(QLatin1Char('.'), Qt::KeepEmptyParts))
{
    observe();
}

KeyPathObserver::~KeyPathObserver()
{
    release();
}

QVariant KeyPathObserver::value() const
{
    if (!m_root)
        return QVariant();
    return KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(m_root), m_keyPath);
}

bool KeyPathObserver::validateValue(QVariant& value) const
{
    if (!m_root)
        return false;
    return KeyValueCoding::validateValueForKeyPath(KeyValueCoding::fromObject(m_root), value,
                                                   m_keyPath);
}

bool KeyPathObserver::setValue(const QVariant& value)
{
    if (!m_root)
        return false;
    return KeyValueCoding::setValueForKeyPath(KeyValueCoding::fromObject(m_root), value, m_keyPath);
}

void KeyPathObserver::release()
{
    for (Hop& hop : m_hops) {
        for (const QMetaObject::Connection& c : hop.connections)
            QObject::disconnect(c);
        if (hop.filtered && hop.object)
            hop.object->removeEventFilter(this);
    }
    m_hops.clear();
}

void KeyPathObserver::observe()
{
    release();
    QObject* object = m_root;
    for (qsizetype i = 0; i < m_keys.size() && object; ++i) {
        Hop hop;
        hop.object = object;
        hop.key = m_keys.at(i);
        const QString remaining = m_keys.mid(i).join(QLatin1Char('.'));
        hop.connections.push_back(
            connect(object, &QObject::destroyed, this, &KeyPathObserver::hopDestroyed));
        if (auto* host = qobject_cast<PropertyHost*>(object)) {
            hop.connections.push_back(
                connect(host, &PropertyHost::changed, this, [this, remaining](const QString& key) {
                    if (concerns(key, remaining))
                        hopChanged();
                }));
        } else {
            const QMetaObject* meta = object->metaObject();
            const int index = meta->indexOfProperty(hop.key.toUtf8().constData());
            if (index >= 0 && meta->property(index).hasNotifySignal()) {
                const QMetaMethod slot =
                    metaObject()->method(metaObject()->indexOfSlot("hopChanged()"));
                hop.connections.push_back(
                    connect(object, meta->property(index).notifySignal(), this, slot));
            } else if (isWatchedWidgetState(object, hop.key)) {
                object->installEventFilter(this);
                hop.filtered = true;
            }
        }
        const QVariant value =
            KeyValueCoding::valueForKey(KeyValueCoding::fromObject(object), hop.key);
        m_hops.push_back(std::move(hop));
        object = KeyValueCoding::objectOf(value);
    }
}

void KeyPathObserver::hopChanged()
{
    observe();
    emit changed();
}

void KeyPathObserver::hopDestroyed()
{
    // The object is half gone: whoever held it may not have let go yet, so
    // look the path up again once the destruction is over.
    release();
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildQueued = false;
            hopChanged();
        },
        Qt::QueuedConnection);
}

bool KeyPathObserver::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::Show:
    case QEvent::Hide:
        hopChanged();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::kvc
