#pragma once

// The key-value description of one class of PropertyHost: for every key its
// getter, its setter (none for a read-only key) and its validator, and for
// every key the keys whose values depend on it.
//
// A class builds its table once (a function-local static) and answers it
// from PropertyHost::propertyTable(). A subclass starts from a copy of its
// base class's table and adds its own rows, so it carries the whole table.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace platform::kvc {

class PropertyHost;

class PropertyTable
{
public:
    using Getter = std::function<QVariant(const PropertyHost&)>;
    using Setter = std::function<void(PropertyHost&, const QVariant&)>;
    // Answers whether the value may be stored; may replace it (clamping).
    using Validator = std::function<bool(const PropertyHost&, QVariant&)>;

    struct Entry
    {
        Getter getter;
        Setter setter;
        Validator validator;
    };

    PropertyTable() = default;

    // Adds or replaces the accessors of a key.
    PropertyTable& add(const QString& key, Getter getter, Setter setter = {});

    template <class Host>
    PropertyTable& add(const QString& key, QVariant (Host::*getter)() const,
                       void (Host::*setter)(const QVariant&) = nullptr)
    {
        Setter set;
        if (setter) {
            set = [setter](PropertyHost& host, const QVariant& value) {
                (static_cast<Host&>(host).*setter)(value);
            };
        }
        return add(
            key,
            [getter](const PropertyHost& host) {
                return (static_cast<const Host&>(host).*getter)();
            },
            std::move(set));
    }

    PropertyTable& validate(const QString& key, Validator validator);

    template <class Host>
    PropertyTable& validate(const QString& key, bool (Host::*validator)(QVariant&) const)
    {
        return validate(key, [validator](const PropertyHost& host, QVariant& value) {
            return (static_cast<const Host&>(host).*validator)(value);
        });
    }

    // A change of any of the triggers also announces a change of the key.
    PropertyTable& dependsOn(const QString& key, const QStringList& triggers);

    // The entry of the key, or null when the table has no getter, setter or
    // validator for it.
    const Entry* find(const QString& key) const;
    bool contains(const QString& key) const { return m_entries.contains(key); }
    QStringList keys() const { return m_entries.keys(); }

    // The keys announced with a change of the trigger: its dependents, their
    // dependents and so on, each once, nearest first, never the trigger itself.
    QStringList dependentsOf(const QString& trigger) const;

private:
    QHash<QString, Entry> m_entries;
    QHash<QString, QStringList> m_dependents; // trigger -> keys depending on it, in order
};

} // namespace platform::kvc
