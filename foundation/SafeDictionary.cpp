#include "foundation/SafeDictionary.h"

#include "foundation/Base64.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtDebug>
#include <charconv>
#include <limits>
#include <string>

namespace {

// Nesting of the dictionaries and arrays being read on this thread; the
// readers recurse, so the bound keeps a hostile file from exhausting the
// stack.
thread_local int t_depth = 0;

class DepthGuard
{
public:
    explicit DepthGuard(QXmlStreamReader& xml)
    {
        if (++t_depth > SafeDictionary::kMaxDepth && !xml.hasError())
            xml.raiseError(QStringLiteral("The property list nests deeper than %1 levels.")
                               .arg(SafeDictionary::kMaxDepth));
    }
    ~DepthGuard() { --t_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool tooDeep() const { return t_depth > SafeDictionary::kMaxDepth; }
};

QString elementText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

std::string leadingNumberText(const QString& text)
{
    // Numbers are ASCII; anything after the first other character ends them.
    std::string out;
    const QString trimmed = text.trimmed();
    out.reserve(size_t(trimmed.size()));
    for (const QChar c : trimmed) {
        if (c.unicode() > 0x7f)
            break;
        out.push_back(char(c.unicode()));
    }
    return out;
}

// The integer the text begins with, as a lenient reader takes it: blanks
// first, an optional sign, then digits up to the first other character;
// no digits read as 0 and values beyond 64 bits stop at the nearest limit.
qint64 integerValue(const QString& text)
{
    std::string s = leadingNumberText(text);
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    quint64 magnitude = 0;
    const auto r = std::from_chars(begin, end, magnitude);
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (r.ec == std::errc::result_out_of_range || magnitude > limit)
        magnitude = limit;
    else if (r.ec != std::errc())
        magnitude = 0;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The real the text begins with; 0 when it begins with none.
double realValue(const QString& text)
{
    std::string s = leadingNumberText(text);
    const char* begin = s.data();
    if (!s.empty() && s.front() == '+')
        ++begin;
    double value = 0;
    const auto r = std::from_chars(begin, s.data() + s.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large reads as the infinity of its sign, too small as zero,
        // as the platform's conversion gives them.
        const bool negative = *begin == '-';
        const std::string digits(begin, static_cast<const char*>(s.data() + s.size()));
        const size_t e = digits.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return r.ec == std::errc() ? value : 0.0;
}

// Dates in the form property lists use ("2009-03-01T12:00:00Z") and in the
// older "2009-03-01 12:00:00 +0100" form; an invalid QDateTime for other text.
QDateTime dateValue(const QString& raw)
{
    const QString text = raw.trimmed();
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z$"));
    static const QRegularExpression older(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) ([+-])(\\d{2})(\\d{2})$"));
    int offsetSeconds = 0;
    QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch()) {
        m = older.match(text);
        if (!m.hasMatch())
            return {};
        const int hours = m.captured(8).toInt();
        const int minutes = m.captured(9).toInt();
        if (hours > 23 || minutes > 59)
            return {};
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(7) == u"-" ? -1 : 1);
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time, Qt::OffsetFromUTC, offsetSeconds);
    return local.toUTC();
}

QString describeError(const QXmlStreamReader& xml, const QString& source)
{
    return QStringLiteral("%1: line %2, column %3: %4")
        .arg(source)
        .arg(xml.lineNumber())
        .arg(xml.columnNumber())
        .arg(xml.errorString());
}

} // namespace

std::optional<QVariantMap> SafeDictionary::initSafeWithContentsOfFile(const QString& path)
{
    if (path.isNull())
        return std::nullopt;
    return dictionaryWithURL(QUrl::fromLocalFile(path));
}

std::optional<QVariantMap> SafeDictionary::initSafeWithContentsOfURL(const QUrl& url)
{
    if (url.isEmpty())
        return std::nullopt;
    return dictionaryWithURL(url);
}

std::optional<QVariantMap> SafeDictionary::dictionaryWithURL(const QUrl& url)
{
    if (!url.isLocalFile()) {
        qWarning().noquote() << QStringLiteral("%1: only local files are read.")
                                    .arg(url.toDisplayString());
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxFileBytes) {
        qWarning().noquote() << QStringLiteral("%1: the file is larger than %2 bytes and is not "
                                               "read.")
                                    .arg(path)
                                    .arg(kMaxFileBytes);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return dictionaryWithDevice(file, url.toString());
}

std::optional<QVariantMap> SafeDictionary::dictionaryWithDevice(QIODevice& device,
                                                                const QString& source)
{
    QXmlStreamReader xml(&device);
    std::optional<QVariantMap> result;
    int count = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // Entities are how a small file asks for a huge or foreign
            // document; property lists never need them.
            if (!xml.entityDeclarations().isEmpty() ||
                xml.text().contains(QLatin1String("<!ENTITY"))) {
                xml.raiseError(QStringLiteral("The document type declares entities."));
            }
        } else if (token == QXmlStreamReader::StartElement) {
            if (xml.name() != u"plist") {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() == u"dict" && ++count == 1)
                    result = dictionaryWithXMLNode(xml);
                else
                    xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        qWarning().noquote() << describeError(xml, source);
        return std::nullopt;
    }
    if (count != 1) {
        qWarning().noquote()
            << QStringLiteral("Malformed plist at  %1. It has %2 top level dictionaries.")
                   .arg(source)
                   .arg(count);
        return std::nullopt;
    }
    return result;
}

QVariantMap SafeDictionary::dictionaryWithXMLNode(QXmlStreamReader& xml)
{
    QVariantMap map;
    const DepthGuard guard(xml);
    if (guard.tooDeep())
        return map;
    while (xml.readNextStartElement()) {
        const QString firstName = xml.name().toString();
        const bool isKey = firstName == u"key";
        QString key;
        if (isKey)
            key = elementText(xml);
        else
            xml.skipCurrentElement();
        // A child without a partner closes the dictionary unread.
        if (!xml.readNextStartElement())
            break;
        if (!isKey) {
            qWarning().noquote() << QStringLiteral("Dictionary key is not found: %1").arg(firstName);
            xml.skipCurrentElement();
            continue;
        }
        const QString valueName = xml.name().toString();
        QVariant value = objectWithXMLNode(xml);
        if (xml.hasError())
            break;
        if (!value.isValid()) {
            qWarning().noquote()
                << QStringLiteral("Could not read value of type %1 for key %2").arg(valueName, key);
            continue;
        }
        map.insert(key, std::move(value));
    }
    return map;
}

QVariant SafeDictionary::objectWithXMLNode(QXmlStreamReader& xml)
{
    const QStringView name = xml.name();
    if (name == u"dict")
        return dictionaryWithXMLNode(xml);
    if (name == u"array") {
        QVariantList list;
        const DepthGuard guard(xml);
        if (guard.tooDeep())
            return list;
        while (xml.readNextStartElement()) {
            QVariant value = objectWithXMLNode(xml);
            if (value.isValid())
                list.append(std::move(value));
        }
        return list;
    }
    if (name == u"string")
        return elementText(xml);
    if (name == u"data")
        return Base64::initWithBase64EncodedString(elementText(xml));
    if (name == u"date") {
        const QDateTime date = dateValue(elementText(xml));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    if (name == u"true" || name == u"false") {
        const bool value = name == u"true";
        xml.skipCurrentElement();
        return value;
    }
    if (name == u"integer")
        return integerValue(elementText(xml));
    if (name == u"real")
        return realValue(elementText(xml));
    xml.skipCurrentElement();
    return {};
}
