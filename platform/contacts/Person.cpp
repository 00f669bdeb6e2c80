#include "platform/contacts/Person.h"

#include <QDebug>
#include <QUuid>
#include <mutex>

namespace platform {

namespace {

std::mutex g_typesMutex;

QMap<QString, Person::PropertyType>& propertyTypes()
{
    static QMap<QString, Person::PropertyType> types = [] {
        using T = Person::PropertyType;
        QMap<QString, T> map;
        for (const QString* name :
             {&kFirstNameProperty, &kLastNameProperty, &kMiddleNameProperty, &kNicknameProperty, &kDepartmentProperty,
              &kMaidenNameProperty, &kTitleProperty, &kSuffixProperty, &kOrganizationProperty,
              &kJobTitleProperty, &kNoteProperty, &kHomePageProperty})
            map.insert(*name, T::String);
        map.insert(kBirthdayProperty, T::Date);
        for (const QString* name :
             {&kAddressProperty, &kPhoneProperty, &kEmailProperty, &kURLsProperty, &kDatesProperty,
              &kRelatedNamesProperty, &kAIMInstantProperty, &kJabberInstantProperty,
              &kMSNInstantProperty, &kICQInstantProperty, &kYahooInstantProperty})
            map.insert(*name, T::MultiValue);
        return map;
    }();
    return types;
}

} // namespace

const QStringList& relatedNameLabels()
{
    static const QStringList labels = {
        QStringLiteral("_$!<Mother>!$_"),    QStringLiteral("_$!<Father>!$_"),
        QStringLiteral("_$!<Parent>!$_"),    QStringLiteral("_$!<Sister>!$_"),
        QStringLiteral("_$!<Brother>!$_"),   QStringLiteral("_$!<Child>!$_"),
        QStringLiteral("_$!<Friend>!$_"),    QStringLiteral("_$!<Spouse>!$_"),
        QStringLiteral("_$!<Partner>!$_"),   QStringLiteral("_$!<Assistant>!$_"),
        QStringLiteral("_$!<Manager>!$_"),   QStringLiteral("_$!<Other>!$_")};
    return labels;
}

// ---- MultiValue ---------------------------------------------------------------

int MultiValue::indexForIdentifier(const QString& identifier) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).identifier == identifier)
            return i;
    return -1;
}

QString MultiValue::add(const QVariant& value, const QString& label)
{
    Entry entry{QString::number(m_next++), label, value};
    m_entries.append(entry);
    return entry.identifier;
}

bool MultiValue::replaceValueAt(int index, const QVariant& value)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries[index].value = value;
    return true;
}

bool MultiValue::replaceLabelAt(int index, const QString& label)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries[index].label = label;
    return true;
}

bool MultiValue::setPrimaryIdentifier(const QString& identifier)
{
    if (indexForIdentifier(identifier) < 0)
        return false;
    m_primary = identifier;
    return true;
}

// ---- Person -------------------------------------------------------------------

Person::Person() : m_uid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {}

QStringList Person::properties()
{
    std::lock_guard lock(g_typesMutex);
    return propertyTypes().keys();
}

std::optional<Person::PropertyType> Person::typeOfProperty(const QString& property)
{
    std::lock_guard lock(g_typesMutex);
    const auto it = propertyTypes().constFind(property);
    if (it == propertyTypes().constEnd())
        return std::nullopt;
    return *it;
}

int Person::addPropertiesAndTypes(const QMap<QString, PropertyType>& properties)
{
    std::lock_guard lock(g_typesMutex);
    int added = 0;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!propertyTypes().contains(it.key())) {
            propertyTypes().insert(it.key(), it.value());
            ++added;
        }
    }
    return added;
}

std::optional<QVariant> Person::value(const QString& property) const
{
    if (!typeOfProperty(property)) {
        qWarning().noquote() << QStringLiteral("Unknown person property \"%1\"").arg(property);
        return std::nullopt;
    }
    const auto it = m_values.constFind(property);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QString Person::stringValue(const QString& property) const
{
    const std::optional<QVariant> v = value(property);
    if (!v || v->typeId() != QMetaType::QString)
        return QString();
    return v->toString();
}

std::optional<MultiValue> Person::multiValue(const QString& property) const
{
    const std::optional<QVariant> v = value(property);
    if (!v || !v->canConvert<MultiValue>() || v->typeId() != qMetaTypeId<MultiValue>())
        return std::nullopt;
    return v->value<MultiValue>();
}

bool Person::setValue(const QString& property, const QVariant& value)
{
    const std::optional<PropertyType> type = typeOfProperty(property);
    if (!type) {
        qWarning().noquote() << QStringLiteral("Unknown person property \"%1\"").arg(property);
        return false;
    }
    if (!value.isValid()) {
        m_values.remove(property);
        return true;
    }
    switch (*type) {
    case PropertyType::String:
        if (value.typeId() != QMetaType::QString)
            return false;
        if (value.toString().isEmpty()) {
            m_values.remove(property);
            return true;
        }
        break;
    case PropertyType::Date:
        if (value.typeId() != QMetaType::QDate || !value.toDate().isValid())
            return false;
        break;
    case PropertyType::MultiValue:
        if (value.typeId() != qMetaTypeId<MultiValue>())
            return false;
        if (value.value<MultiValue>().isEmpty()) {
            m_values.remove(property);
            return true;
        }
        break;
    }
    m_values.insert(property, value);
    return true;
}

bool Person::removeValue(const QString& property)
{
    return m_values.remove(property) > 0;
}

} // namespace platform
