#include "platform/plist/OpenStepWriter.h"

#include <QDateTime>
#include <QLocale>
#include <QVariantList>
#include <QVariantMap>

namespace platform::plist {

namespace {

bool isBareChar(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u == '+' || u == '/' || u == ':' || u == '.' || u == '-';
}

QString quoted(const QString& s)
{
    bool bare = !s.isEmpty();
    for (QChar c : s)
        bare = bare && isBareChar(c.unicode());
    if (bare)
        return s;
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (u < 0x20 || u == 0x7F)
                out += QStringLiteral("\\U%1").arg(int(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString numberText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float:
        return QString::number(double(v.toFloat()), 'g', QLocale::FloatingPointShortest);
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(v.toULongLong());
    default:
        return QString::number(v.toLongLong());
    }
}

void writeValue(const QVariant& v, int depth, QString& out)
{
    const QString indent(depth * 4, u' ');
    const QString inner((depth + 1) * 4, u' ');
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        out += QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out += inner + quoted(it.key()) + QStringLiteral(" = ");
            writeValue(it.value(), depth + 1, out);
            out += QStringLiteral(";\n");
        }
        out += indent + u'}';
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        if (list.isEmpty()) {
            out += QStringLiteral("()");
            return;
        }
        out += QStringLiteral("(\n");
        for (qsizetype i = 0; i < list.size(); ++i) {
            out += inner;
            writeValue(list[i], depth + 1, out);
            out += i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += indent + u')';
        return;
    }
    case QMetaType::QByteArray:
        out += u'<' + QString::fromLatin1(v.toByteArray().toHex()) + u'>';
        return;
    case QMetaType::Bool:
        out += v.toBool() ? u'1' : u'0';
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        out += numberText(v);
        return;
    case QMetaType::QDateTime:
        out += quoted(v.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")));
        return;
    default:
        out += quoted(v.toString());
    }
}

} // namespace

QString OpenStepWriter::write(const QVariant& root)
{
    QString out;
    writeValue(root, 0, out);
    return out;
}

} // namespace platform::plist
