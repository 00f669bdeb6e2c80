#include "platform/kvc/KeyValueCoding.h"

#include "platform/Value.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/PropertyHost.h"

#include <QLocale>
#include <QMetaProperty>
#include <QVariantList>
#include <QVariantMap>

namespace platform::kvc {

namespace {

bool isIntegral(int type)
{
    return type == QMetaType::Bool || isIntegerMetaType(type);
}

bool isReal(int type)
{
    return isRealMetaType(type);
}

bool isUnsigned(int type)
{
    return type == QMetaType::ULongLong || type == QMetaType::ULong || type == QMetaType::UInt;
}

bool isList(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QVariantList>() ||
           v.metaType() == QMetaType::fromType<QStringList>();
}

bool isMap(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QVariantMap>() ||
           v.metaType() == QMetaType::fromType<QVariantHash>();
}

QVariant mapValue(const QVariant& map, const QString& key)
{
    if (map.metaType() == QMetaType::fromType<QVariantMap>())
        return map.toMap().value(key);
    return map.toHash().value(key);
}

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

} // namespace

QObject* KeyValueCoding::objectOf(const QVariant& value)
{
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return value.value<QObject*>();
}

QVariant KeyValueCoding::fromObject(QObject* object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

QVariant KeyValueCoding::normalized(const QVariant& value)
{
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        return value;
    if (value.metaType() == QMetaType::fromType<QObject*>())
        return value;
    return fromObject(value.value<QObject*>());
}

bool KeyValueCoding::isNil(const QVariant& value)
{
    return !value.isValid() || platform::isNull(value);
}

bool KeyValueCoding::isNumber(const QVariant& value)
{
    const int type = value.typeId();
    return isIntegral(type) || isReal(type);
}

bool KeyValueCoding::isEqual(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    if (isNumber(a) && isNumber(b)) {
        const int ta = a.typeId();
        const int tb = b.typeId();
        if (isReal(ta) || isReal(tb))
            return a.toDouble() == b.toDouble();
        if (isUnsigned(ta) && isUnsigned(tb))
            return a.toULongLong() == b.toULongLong();
        // A negative value never equals an unsigned one above the signed range.
        if (isUnsigned(ta) && a.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        if (isUnsigned(tb) && b.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        return a.toLongLong() == b.toLongLong();
    }
    QObject* oa = objectOf(a);
    QObject* ob = objectOf(b);
    if (oa || ob)
        return oa == ob;
    if (a.metaType() != b.metaType())
        return false;
    return a == b;
}

bool KeyValueCoding::boolValue(const QVariant& value)
{
    if (isNumber(value)) {
        if (isReal(value.typeId()))
            return value.toDouble() != 0.0;
        return value.toLongLong() != 0 || value.toULongLong() != 0;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') ||
           c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

QString KeyValueCoding::description(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (platform::isNull(value))
        return QStringLiteral("<null>");
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isReal(type))
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isUnsigned(type))
        return QString::number(value.toULongLong());
    if (isIntegral(type))
        return QString::number(value.toLongLong());
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromUtf8(value.typeName());
}

QVariant KeyValueCoding::valueForKey(const QVariant& object, const QString& key)
{
    if (BindingMarker::isMarker(object))
        return object;
    if (QObject* o = objectOf(object)) {
        if (auto* host = qobject_cast<PropertyHost*>(o))
            return host->valueForKey(key);
        return o->property(key.toUtf8().constData());
    }
    if (isMap(object))
        return mapValue(object, key);
    if (isList(object)) {
        QVariantList result;
        const QVariantList list = object.toList();
        result.reserve(list.size());
        for (const QVariant& element : list) {
            const QVariant v = valueForKey(element, key);
            result.append(v.isValid() ? v : platform::null());
        }
        return result;
    }
    return QVariant();
}

QVariant KeyValueCoding::valueForKeyPath(const QVariant& object, const QString& keyPath)
{
    if (keyPath.isEmpty())
        return object;
    if (QObject* o = objectOf(object)) {
        if (auto* host = qobject_cast<PropertyHost*>(o))
            return host->valueForKeyPath(keyPath);
    }
    QString first, rest;
    splitFirst(keyPath, &first, &rest);
    const QVariant value = valueForKey(object, first);
    return rest.isEmpty() ? value : valueForKeyPath(value, rest);
}

bool KeyValueCoding::setValueForKey(const QVariant& object, const QVariant& value,
                                    const QString& key)
{
    if (QObject* o = objectOf(object)) {
        if (auto* host = qobject_cast<PropertyHost*>(o)) {
            host->setValueForKey(value, key);
            return true;
        }
        const QByteArray name = key.toUtf8();
        const int index = o->metaObject()->indexOfProperty(name.constData());
        if (index < 0 || !o->metaObject()->property(index).isWritable())
            return false;
        return o->setProperty(name.constData(), value);
    }
    if (isList(object)) {
        bool any = false;
        for (const QVariant& element : object.toList())
            any = setValueForKey(element, value, key) || any;
        return any;
    }
    return false;
}

bool KeyValueCoding::setValueForKeyPath(const QVariant& object, const QVariant& value,
                                        const QString& keyPath)
{
    if (QObject* o = objectOf(object)) {
        if (auto* host = qobject_cast<PropertyHost*>(o)) {
            host->setValueForKeyPath(value, keyPath);
            return true;
        }
    }
    QString first, rest;
    splitFirst(keyPath, &first, &rest);
    if (rest.isEmpty())
        return setValueForKey(object, value, first);
    if (isList(object)) {
        bool any = false;
        for (const QVariant& element : object.toList())
            any = setValueForKeyPath(element, value, keyPath) || any;
        return any;
    }
    return setValueForKeyPath(valueForKey(object, first), value, rest);
}

bool KeyValueCoding::validateValueForKeyPath(const QVariant& object, QVariant& value,
                                             const QString& keyPath)
{
    if (QObject* o = objectOf(object)) {
        if (auto* host = qobject_cast<PropertyHost*>(o))
            return host->validateValueForKeyPath(value, keyPath);
    }
    QString first, rest;
    splitFirst(keyPath, &first, &rest);
    if (rest.isEmpty()) {
        if (isList(object)) {
            for (const QVariant& element : object.toList()) {
                if (!validateValueForKeyPath(element, value, first))
                    return false;
            }
        }
        return true;
    }
    if (isList(object)) {
        for (const QVariant& element : object.toList()) {
            if (!validateValueForKeyPath(element, value, keyPath))
                return false;
        }
        return true;
    }
    return validateValueForKeyPath(valueForKey(object, first), value, rest);
}

} // namespace platform::kvc
