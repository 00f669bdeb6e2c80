#include "platform/kvc/PropertyTable.h"

#include <QSet>

namespace platform::kvc {

PropertyTable& PropertyTable::add(const QString& key, Getter getter, Setter setter)
{
    Entry& entry = m_entries[key];
    entry.getter = std::move(getter);
    entry.setter = std::move(setter);
    return *this;
}

PropertyTable& PropertyTable::validate(const QString& key, Validator validator)
{
    m_entries[key].validator = std::move(validator);
    return *this;
}

PropertyTable& PropertyTable::dependsOn(const QString& key, const QStringList& triggers)
{
    for (const QString& trigger : triggers) {
        QStringList& dependents = m_dependents[trigger];
        if (!dependents.contains(key))
            dependents.append(key);
    }
    return *this;
}

const PropertyTable::Entry* PropertyTable::find(const QString& key) const
{
    auto it = m_entries.constFind(key);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

QStringList PropertyTable::dependentsOf(const QString& trigger) const
{
    QStringList result;
    if (m_dependents.isEmpty())
        return result;
    QSet<QString> seen{trigger};
    QStringList queue{trigger};
    for (qsizetype i = 0; i < queue.size(); ++i) {
        auto it = m_dependents.constFind(queue.at(i));
        if (it == m_dependents.constEnd())
            continue;
        for (const QString& dependent : it.value()) {
            if (seen.contains(dependent))
                continue;
            seen.insert(dependent);
            result.append(dependent);
            queue.append(dependent);
        }
    }
    return result;
}

} // namespace platform::kvc
