#include "drawing/CDDString.h"

#include "foundation/LocalizedStringHook.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <utility>
#include <vector>

// The resources of a static library must be registered by name, from the
// global namespace.
static void initDrawingResources()
{
    Q_INIT_RESOURCE(DrawingResources);
}

namespace {

QString ccString(const QString& key)
{
    return localizedString(QStringLiteral("cc"), key);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Trims blanks and tabs only; line breaks stay, as the name composition
// expects of "white space".
QString trimmedOfWhiteSpace(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

qsizetype leadingWhiteSpace(const QString& s)
{
    qsizetype n = 0;
    while (n < s.size() && isBlank(s.at(n)))
        ++n;
    return n;
}

using CountryTable = std::vector<std::pair<QString, QStringList>>;

// Reads the country resource: an XML property list whose root dictionary maps
// country codes to arrays of country names. The document order is kept, so
// the first code listed wins when two share a name.
CountryTable readCountries(const QString& path)
{
    CountryTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    QXmlStreamReader xml(&file);
    int depth = 0; // 1 inside the root dict, 2 inside a country's array
    QString code;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"dict") {
                ++depth;
            } else if (name == u"array" && depth == 1 && !code.isEmpty()) {
                depth = 2;
                table.emplace_back(code, QStringList());
            } else if (name == u"key" && depth == 1) {
                code = xml.readElementText().trimmed();
            } else if (name == u"string" && depth == 2) {
                table.back().second.append(xml.readElementText());
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == u"array" && depth == 2) {
                depth = 1;
                code.clear();
            } else if (name == u"dict") {
                --depth;
            }
        }
    }
    if (xml.hasError())
        qWarning("Countries resource %s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return table;
}

const CountryTable& countries()
{
    static const CountryTable table = [] {
        initDrawingResources();
        return readCountries(QStringLiteral(":/plenwick/drawing/Countries.xml"));
    }();
    return table;
}

} // namespace

CDDString::CDDString() : mString(QString(QLatin1String(""))) {}

CDDString::CDDString(const QString& string)
    : mString(string.isNull() ? QString(QLatin1String("")) : string)
{}

QString CDDString::getData() const
{
    return mString ? *mString : QString();
}

void CDDString::setData(const QString& string)
{
    if (string.isNull()) {
        mString.reset();
        return;
    }
    if (!mString || *mString != string)
        mString = string;
}

bool CDDString::isEmpty() const
{
    return mString && mString->isEmpty();
}

bool CDDString::operator==(const CDDString& other) const
{
    return mString && other.mString && *mString == *other.mString;
}

bool CDDString::isEqualToData(const QString& string) const
{
    return mString && !string.isNull() && *mString == string;
}

QByteArray CDDString::UTF8String() const
{
    return mString ? mString->toUtf8() : QByteArray();
}

void CDDString::appendString(const CDDString& other)
{
    if (mString && other.mString)
        mString = *mString + *other.mString;
}

std::unique_ptr<CDDString>
CDDString::createStringByAppendingString(const QString& suffix, const CDDString& reference,
                                         const CDDString& base, bool check, bool requireInReference)
{
    const QString b = base.getData();
    if (check && !suffix.isEmpty()) {
        if (requireInReference && !trimmedOfWhiteSpace(reference.getData()).endsWith(suffix))
            return std::make_unique<CDDString>(base);
        if (b.endsWith(suffix))
            return std::make_unique<CDDString>(base);
    }
    return std::make_unique<CDDString>(b + suffix);
}

std::unique_ptr<CDDString> CDDString::createStringByRemovingString(const QString& suffix,
                                                                   const CDDString&,
                                                                   const CDDString& base, bool,
                                                                   bool)
{
    const QString b = base.getData();
    if (b.isEmpty() || suffix.isEmpty())
        return std::make_unique<CDDString>(base);
    const QString trimmed = trimmedOfWhiteSpace(b);
    if (!trimmed.endsWith(suffix))
        return std::make_unique<CDDString>(base);
    // The suffix was found in the trimmed text; cut the text itself at the same
    // character, counting the blanks that the trimming took off its start.
    const qsizetype at = leadingWhiteSpace(b) + trimmed.size() - suffix.size();
    return std::make_unique<CDDString>(b.left(at));
}

std::unique_ptr<CDDString> CDDString::createStringWithCapitalize(const CDDString& s,
                                                                 bool upperSingle)
{
    const QString t = s.getData();
    if (t.isEmpty())
        return std::make_unique<CDDString>(t);
    if (t.size() == 1)
        return std::make_unique<CDDString>(upperSingle ? t.toUpper() : t.toLower());
    return std::make_unique<CDDString>(t.left(1).toUpper() + t.mid(1).toLower());
}

std::unique_ptr<CDDString> CDDString::createStringWithUppercase(const CDDString& s)
{
    return std::make_unique<CDDString>(s.getData().toUpper());
}

CDDString CDDString::createDefTextLabel()
{
    return CDDString(ccString(QStringLiteral("TextData")));
}

CDDString CDDString::getAlphasFromInt(int n, bool upper)
{
    const char16_t first = upper ? u'A' : u'a';
    unsigned int v = n < 0 ? 0u : unsigned(n);
    QString digits;
    do {
        digits.prepend(QChar(char16_t(first + v % 26)));
        v /= 26;
    } while (v > 0);
    return CDDString(digits);
}

CDDString CDDString::getNameForMasterPage(int index)
{
    return CDDString(ccString(QStringLiteral("Master")) + QLatin1Char(' ') +
                     getAlphasFromInt(index, true).getData());
}

CDDString CDDString::getCountryCodeFromString(const CDDString& text)
{
    const QString raw = text.getData();
    if (raw.isNull())
        return CDDString();
    const QString whole = raw.trimmed().toLower();
    if (whole.isEmpty())
        return CDDString();
    const QStringList words = whole.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto& [code, names] : countries()) {
        for (const QString& name : names) {
            const QString lower = name.toLower();
            if (lower == whole)
                return CDDString(code);
            for (qsizetype i = words.size() - 1; i >= 0; --i) {
                if (lower == words.at(i))
                    return CDDString(code);
            }
        }
    }
    return CDDString();
}
