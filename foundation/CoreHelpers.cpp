#include "foundation/CoreHelpers.h"

#include "foundation/LocalizedStringHook.h"

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QVariantMap>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

Q_LOGGING_CATEGORY(lcHelpers, "plenwick.foundation")

// The most derived invokable method of that name and number of parameters.
QMetaMethod findMethod(const QMetaObject* meta, const QByteArray& name, int parameterCount)
{
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == name && method.parameterCount() == parameterCount) {
            return method;
        }
    }
    return QMetaMethod();
}

bool hasMethodNamed(const QMetaObject* meta, const QByteArray& name)
{
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        if (meta->method(i).name() == name) {
            return true;
        }
    }
    return false;
}

} // namespace

QVariant num(unsigned long value)
{
    if (value > (unsigned long)std::numeric_limits<qint64>::max()) {
        return QVariant(quint64(value));
    }
    return QVariant(qint64(value));
}

QVariant num(unsigned int value)
{
    return QVariant(qint64(value));
}
QVariant num(int value)
{
    return QVariant(qint64(value));
}
QVariant num(long long value)
{
    return QVariant(qint64(value));
}
QVariant num(double value)
{
    return QVariant(value);
}
QVariant num(bool value)
{
    return QVariant(value);
}

QVariant perform(QObject* receiver, const char* selector, const QVariant& first,
                 const QVariant& second)
{
    if (!receiver || !selector) {
        return QVariant();
    }
    // Selectors come as they are written ("setWidth:", "setPair:with:"); the
    // method is named after the part before the first colon.
    QByteArray name(selector);
    if (const qsizetype colon = name.indexOf(':'); colon >= 0)
        name.truncate(colon);
    const QMetaObject* meta = receiver->metaObject();
    if (!hasMethodNamed(meta, name)) {
        return QVariant();
    }

    QVariantList arguments;
    if (first.isValid()) {
        arguments.append(first);
        if (second.isValid()) {
            arguments.append(second);
        }
    }
    const QMetaMethod method = findMethod(meta, name, int(arguments.size()));
    if (!method.isValid()) {
        qCWarning(lcHelpers) << "perform:" << name << "takes no" << arguments.size()
                             << "arguments on" << meta->className();
        return QVariant();
    }

    // Each argument in the parameter's own type; a QVariant parameter gets the
    // value as it is.
    QVariantList converted;
    QGenericArgument generic[2];
    for (int i = 0; i < arguments.size(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        if (type == QMetaType::fromType<QVariant>()) {
            converted.append(arguments[i]);
        } else {
            QVariant value = arguments[i];
            if (value.metaType() != type && !value.convert(type)) {
                qCWarning(lcHelpers) << "perform:" << name << "cannot take a"
                                     << arguments[i].metaType().name() << "argument";
                return QVariant();
            }
            converted.append(value);
        }
    }
    for (int i = 0; i < converted.size(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        if (type == QMetaType::fromType<QVariant>()) {
            generic[i] = QGenericArgument("QVariant", &converted[i]);
        } else {
            generic[i] = QGenericArgument(type.name(), converted[i].constData());
        }
    }

    const QMetaType returnType = method.returnMetaType();
    const bool wantsResult =
        arguments.isEmpty() && returnType.isValid() && returnType.id() != QMetaType::Void;
    if (!wantsResult) {
        method.invoke(receiver, Qt::DirectConnection, generic[0], generic[1]);
        return QVariant();
    }
    if (returnType == QMetaType::fromType<QVariant>()) {
        QVariant result;
        method.invoke(receiver, Qt::DirectConnection, QGenericReturnArgument("QVariant", &result));
        return result;
    }
    QVariant result(returnType);
    method.invoke(receiver, Qt::DirectConnection,
                  QGenericReturnArgument(returnType.name(), result.data()));
    return result;
}

QVariant dataForKey(const QVariantList& choices, const QVariant& key)
{
    for (const QVariant& choice : choices) {
        const QVariantMap map = choice.toMap();
        const auto id = map.constFind(QStringLiteral("id"));
        if (id != map.constEnd() && *id == key) {
            return map.value(QStringLiteral("lname"));
        }
    }
    return QVariant();
}

double QVNormalizeMathAngle(double angle)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    if (angle == 0.0) {
        return 0.0; // also turns -0 into +0
    }
    if (angle >= 0.0 && angle < twoPi) {
        return angle;
    }
    if (!(angle < 0.0 || angle >= twoPi)) {
        return angle; // NaN
    }
    double whole = 0.0;
    double fraction = std::modf(angle / twoPi, &whole);
    if (fraction < 0.0) {
        fraction += 1.0;
    }
    const double result = fraction * twoPi;
    // A tiny negative fraction rounds up to 1 when 1 is added, which would
    // give 2π itself: that angle is 0.
    return result >= twoPi ? 0.0 : result;
}

QString stringByRemovingNewLineCharacters(const QString& text)
{
    if (text.isNull()) {
        return QString();
    }
    QString copy = text;
    copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return copy;
}

QString CreateNSStringFromCFString(const char16_t* units, qsizetype length)
{
    if (!units || length <= 0) {
        return QStringLiteral("");
    }
    return QString(reinterpret_cast<const QChar*>(units), length);
}

QStringList prefixListByCategory(int category)
{
    const char* key = nullptr;
    switch (category) {
    case 5:
        key = "Address:,Postal Address:";
        break;
    case 7:
        key = "Tel:,Phone:,Telephone:,T:,Direct:,Main:,Office:,Home:,Voice:,Ph:,\u260E,\u2706";
        break;
    case 8:
        key = "Fax:,Facsimile:,F:,FAX:,Tlx:";
        break;
    case 9:
        key = "Mobile:,Mob:,Cell:,M:";
        break;
    case 10:
        key = "E-mail:,eMail:,Email:,E:,\u270D,\u270E";
        break;
    case 11:
        key = "Web:,Website:,Web Site:,URL:,Internet:,W:,WWW:";
        break;
    default:
        return QStringList();
    }
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key)).split(QLatin1Char(','));
}

bool oldVersionCounterFileFilde(int bundleVersion)
{
    return bundleVersion < 435;
}
