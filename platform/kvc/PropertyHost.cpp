#include "platform/kvc/PropertyHost.h"

#include "platform/kvc/KeyValueCoding.h"

#include <QDebug>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>

namespace platform::kvc {

namespace {

// Splits "first.rest" at the first dot; rest is empty for a single key.
void splitFirst(const QString& keyPath, QString* first, QString* rest)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        *first = keyPath;
        rest->clear();
    } else {
        *first = keyPath.left(dot);
        *rest = keyPath.mid(dot + 1);
    }
}

int metaPropertyIndex(const QObject* object, const QString& key)
{
    return object->metaObject()->indexOfProperty(key.toUtf8().constData());
}

} // namespace

PropertyHost::PropertyHost(QObject* parent) : QObject(parent) {}

PropertyHost::~PropertyHost() = default;

const PropertyTable& PropertyHost::propertyTable() const
{
    static const PropertyTable empty;
    return empty;
}

QVariant PropertyHost::valueForKey(const QString& key) const
{
    if (const PropertyTable::Entry* entry = propertyTable().find(key); entry && entry->getter)
        return entry->getter(*this);
    if (metaPropertyIndex(this, key) >= 0)
        return property(key.toUtf8().constData());
    return valueForUndefinedKey(key);
}

void PropertyHost::setValueForKey(const QVariant& value, const QString& key)
{
    if (const PropertyTable::Entry* entry = propertyTable().find(key); entry && entry->getter) {
        if (!entry->setter) {
            qWarning().noquote() << "setValueForKey:" << metaObject()->className() << "key" << key
                                 << "is read-only";
            return;
        }
        // The setter may announce the key itself; the outer bracket makes that
        // one announcement instead of two.
        willChangeValueForKey(key);
        entry->setter(*this, value);
        didChangeValueForKey(key);
        return;
    }
    const int index = metaPropertyIndex(this, key);
    if (index >= 0 && metaObject()->property(index).isWritable()) {
        willChangeValueForKey(key);
        setProperty(key.toUtf8().constData(), value);
        didChangeValueForKey(key);
        return;
    }
    setValueForUndefinedKey(value, key);
}

bool PropertyHost::validateValueForKey(QVariant& value, const QString& key) const
{
    if (const PropertyTable::Entry* entry = propertyTable().find(key); entry && entry->validator)
        return entry->validator(*this, value);
    return true;
}

QVariant PropertyHost::valueForKeyPath(const QString& keyPath) const
{
    QString first, rest;
    splitFirst(keyPath, &first, &rest);
    const QVariant value = valueForKey(first);
    if (rest.isEmpty())
        return value;
    return KeyValueCoding::valueForKeyPath(value, rest);
}

void PropertyHost::setValueForKeyPath(const QVariant& value, const QString& keyPath)
{
    QString first, rest;
    splitFirst(keyPath, &first, &rest);
    if (rest.isEmpty()) {
        setValueForKey(value, first);
        return;
    }
    KeyValueCoding::setValueForKeyPath(valueForKey(first), value, rest);
}

bool PropertyHost::validateValueForKeyPath(QVariant& value, const QString& keyPath) const
{
    QString first, rest;
    splitFirst(keyPath, &first, &rest);
    if (rest.isEmpty())
        return validateValueForKey(value, first);
    return KeyValueCoding::validateValueForKeyPath(valueForKey(first), value, rest);
}

QVariant PropertyHost::valueForUndefinedKey(const QString& key) const
{
    // Once per class and key: a binding asks again on every refresh.
    static QSet<QString> reported;
    const QString id = QString::fromUtf8(metaObject()->className()) + QLatin1Char('.') + key;
    if (!reported.contains(id)) {
        reported.insert(id);
        qWarning().noquote() << "valueForKey:" << metaObject()->className() << "has no key" << key;
    }
    return QVariant();
}

void PropertyHost::setValueForUndefinedKey(const QVariant& value, const QString& key)
{
    qWarning().noquote() << "setValueForKey:" << metaObject()->className() << "has no settable key"
                         << key;
}

void PropertyHost::willChangeValueForKey(const QString& key)
{
    ++m_changeDepth;
}

void PropertyHost::didChangeValueForKey(const QString& key)
{
    if (!m_pendingKeys.contains(key))
        m_pendingKeys.append(key);
    if (m_changeDepth > 0)
        --m_changeDepth;
    if (m_changeDepth == 0)
        flushChanges();
}

QStringList PropertyHost::keysAffectedBy(const QString& key) const
{
    return propertyTable().dependentsOf(key);
}

void PropertyHost::flushChanges()
{
    QStringList keys;
    const QStringList pending = std::exchange(m_pendingKeys, {});
    for (const QString& key : pending) {
        if (!keys.contains(key))
            keys.append(key);
        for (const QString& dependent : keysAffectedBy(key)) {
            if (!keys.contains(dependent))
                keys.append(dependent);
        }
    }
    // An observer may delete this object while it hears of the change.
    QPointer<PropertyHost> self(this);
    for (const QString& key : keys) {
        if (!self)
            return;
        emit changed(key);
    }
}

} // namespace platform::kvc
