#pragma once

// Base of every object whose values are read, written and observed by string
// key: the component wrappers, the window controllers, the selection
// controllers and the application context at the root of every binding.
//
// - Each class answers a PropertyTable (key -> getter, setter, validator,
//   dependent keys). A key the table lacks falls back to a Q_PROPERTY of the
//   same name, and then to valueForUndefinedKey(), which logs.
// - A change is announced with willChangeValueForKey()/didChangeValueForKey()
//   around it; setValueForKey() does that around the setter itself. When the
//   outermost announcement ends, changed(key) is emitted once for every key
//   announced meanwhile and once for every key that depends on one of them
//   (the dependency closure of the table), so observers see each change once
//   and only after the object is consistent again.
// - Key paths ("a.b.c") are resolved hop by hop through KeyValueCoding; a
//   subclass may answer a whole path itself (the selection controller does).
//
// Main thread only.

#include "platform/kvc/PropertyTable.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::kvc {

class PropertyHost : public QObject
{
    Q_OBJECT

public:
    explicit PropertyHost(QObject* parent = nullptr);
    ~PropertyHost() override;

    virtual QVariant valueForKey(const QString& key) const;
    virtual void setValueForKey(const QVariant& value, const QString& key);
    // Answers whether the value may be stored under the key; may replace it.
    // Keys without a validator accept everything.
    virtual bool validateValueForKey(QVariant& value, const QString& key) const;

    virtual QVariant valueForKeyPath(const QString& keyPath) const;
    virtual void setValueForKeyPath(const QVariant& value, const QString& keyPath);
    virtual bool validateValueForKeyPath(QVariant& value, const QString& keyPath) const;

    void willChangeValueForKey(const QString& key);
    void didChangeValueForKey(const QString& key);

    // The keys announced with a change of the key: its dependents, transitively.
    QStringList keysAffectedBy(const QString& key) const;

signals:
    // A key (or, from controllers that relay changes of their objects, a key
    // path relative to this object) whose value may have changed.
    void changed(const QString& key);

protected:
    virtual const PropertyTable& propertyTable() const;
    virtual QVariant valueForUndefinedKey(const QString& key) const;
    virtual void setValueForUndefinedKey(const QVariant& value, const QString& key);

private:
    void flushChanges();

    int m_changeDepth = 0;
    QStringList m_pendingKeys;
};

} // namespace platform::kvc
