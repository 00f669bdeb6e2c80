#include "platform/plist/PropertyList.h"
#include "platform/plist/StringCache.h"

#include "platform/plist/BinaryChecker.h"
#include "platform/plist/OpenStepReader.h"
#include "platform/plist/XmlReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <map>
#include <memory>
#include <plist/plist.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::plist {

namespace {

// libplist reads and writes reals with the C library's conversions, which
// follow the process locale (a German locale would read "2.5" as 2). This
// switches the calling thread to the C locale for the duration of a call.
class CNumericLocale
{
public:
    CNumericLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        previous_ = c ? uselocale(c) : locale_t(nullptr);
    }
    ~CNumericLocale()
    {
        if (previous_)
            uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t previous_;
};

struct PlistDeleter
{
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

QString kindName(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return QStringLiteral("a dictionary");
    case QMetaType::QVariantList:
        return QStringLiteral("an array");
    case QMetaType::QString:
        return QStringLiteral("a string");
    case QMetaType::QByteArray:
        return QStringLiteral("data");
    case QMetaType::QDateTime:
        return QStringLiteral("a date");
    case QMetaType::Bool:
        return QStringLiteral("a boolean");
    case QMetaType::LongLong:
        return QStringLiteral("an integer");
    case QMetaType::Double:
        return QStringLiteral("a real");
    default:
        return isUid(value) ? QStringLiteral("a UID") : QStringLiteral("a value");
    }
}

// --- libplist tree to QVariant -------------------------------------------
// The checkers have bounded the depth, so plain recursion is safe here.

class VariantBuilder
{
public:
    explicit VariantBuilder(std::unordered_set<quint64> unsignedValues)
        : unsigned_(std::move(unsignedValues))
    {}
    QVariant build(plist_t node);

private:
    QVariantList array(plist_t node);
    QVariantMap dictionary(plist_t node);

    static constexpr size_t kRememberedPositions = 64;
    static constexpr size_t kSharedValueLength = 24;
    QVariant integer(plist_t node);

    StringCache keys_;
    StringCache shortValues_;
    std::vector<std::pair<std::string, QString>> lastKeys_; // by position in a dictionary
    std::unordered_set<quint64> unsigned_; // values the file stores as unsigned
};

// libplist hands every integer over as 64 bits, so 2^64 - 1 and -1 look the
// same. Values the checker saw stored unsigned (16 bytes wide) are asked
// again: libplist prints a node it read 16 bytes wide as unsigned.
QVariant VariantBuilder::integer(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= uint64_t(std::numeric_limits<qint64>::max()) || !unsigned_.count(value))
        return qint64(value); // negative values come in two's complement
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const bool negative = xml && QByteArrayView(xml, qsizetype(length)).contains("<integer>-");
    plist_to_xml_free(xml);
    if (negative)
        return qint64(value);
    return quint64(value);
}

QVariantList VariantBuilder::array(plist_t node)
{
    QVariantList list;
    list.reserve(plist_array_get_size(node));
    plist_array_iter it = nullptr;
    plist_array_new_iter(node, &it);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, it, &item);
        if (!item)
            break;
        list.append(build(item));
    }
    std::free(it);
    return list;
}

QVariantMap VariantBuilder::dictionary(plist_t node)
{
    // Filled as a std::map and handed over whole, which saves QMap's
    // per-insertion checks and copies.
    std::map<QString, QVariant> map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    for (size_t position = 0;; ++position) {
        plist_t item = nullptr;
        plist_dict_next_item(node, it, nullptr, &item);
        if (!item)
            break;
        // Dictionaries of one list mostly share their keys in the same order:
        // comparing with the key seen at this position before spares
        // libplist's copy of the key.
        const plist_t keyNode = plist_dict_item_get_key(item);
        QString key;
        if (position < lastKeys_.size() &&
            plist_key_val_compare(keyNode, lastKeys_[position].first.c_str()) == 0) {
            key = lastKeys_[position].second;
        } else {
            char* copy = nullptr;
            plist_get_key_val(keyNode, &copy);
            const std::string text = copy ? copy : "";
            std::free(copy);
            key = keys_.get(text);
            if (position < kRememberedPositions) {
                lastKeys_.resize(std::max(lastKeys_.size(), position + 1));
                lastKeys_[position] = {text, key};
            }
        }
        // Writers usually sort their keys, so the end is the right hint; a
        // repeated key keeps its last value.
        QVariant value = build(item);
        const auto at = map.emplace_hint(map.end(), std::move(key), QVariant());
        at->second = std::move(value);
    }
    std::free(it);
    return QVariantMap(std::move(map));
}

QVariant VariantBuilder::build(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT:
        return integer(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (length <= kSharedValueLength)
            return shortValues_.get(std::string_view(text, size_t(length)));
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // libplist gives the fraction of a negative time as a positive count.
        const qint64 fraction = micros / 1000;
        const qint64 msecs = qint64(seconds) * 1000 + (seconds < 0 ? -fraction : fraction);
        return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + msecs, Qt::UTC);
    }
    case PLIST_ARRAY:
        return array(node);
    case PLIST_DICT:
        return dictionary(node);
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return uid(value);
    }
    default:
        return {};
    }
}

// --- QVariant to libplist tree -------------------------------------------

class TreeBuilder
{
public:
    explicit TreeBuilder(Format format) : format_(format) {}

    plist_t build(const QVariant& value, int depth);
    QString error() const;

private:
    plist_t fail(const QString& message);
    plist_t integer(const QVariant& value);
    plist_t date(const QDateTime& value);
    plist_t array(const QVariantList& list, int depth);
    plist_t stringArray(const QStringList& list, int depth);
    plist_t dictionary(const QVariantMap& map, int depth);

    Format format_;
    QString message_;
    QStringList path_; // innermost first, filled while unwinding
};

plist_t TreeBuilder::fail(const QString& message)
{
    message_ = message;
    return nullptr;
}

QString TreeBuilder::error() const
{
    if (path_.isEmpty())
        return message_;
    QStringList outerFirst(path_.crbegin(), path_.crend());
    return QStringLiteral("at /%1: %2").arg(outerFirst.join(QLatin1Char('/')), message_);
}

// libplist makes every new integer a signed 64-bit one; it keeps an integer
// unsigned (and writes it 16 bytes wide, as the platform does) only when it
// read it so. Such a node comes from a small binary list holding the value.
plist_t unsignedNode(quint64 value)
{
    QByteArray list("bplist00\x14", 9);
    list.append(QByteArray(8, '\0'));
    for (int shift = 56; shift >= 0; shift -= 8)
        list.append(char(value >> shift));
    list.append(char(8)); // the offset table: the object at byte 8
    list.append(QByteArray(6, '\0'));
    list.append(char(1)); // offset size
    list.append(char(1)); // reference size
    list.append(QByteArray(7, '\0') + char(1)); // one object
    list.append(QByteArray(8, '\0'));           // the top object
    list.append(QByteArray(7, '\0') + char(25)); // where the offset table lies
    plist_t node = nullptr;
    plist_from_bin(list.constData(), uint32_t(list.size()), &node);
    return node;
}

plist_t TreeBuilder::integer(const QVariant& value)
{
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const quint64 unsignedValue = value.toULongLong();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max())) {
            if (plist_t node = unsignedNode(unsignedValue))
                return node;
            return fail(QStringLiteral("the integer %1 could not be stored").arg(unsignedValue));
        }
        return plist_new_uint(unsignedValue);
    }
    return plist_new_uint(uint64_t(value.toLongLong()));
}

plist_t TreeBuilder::date(const QDateTime& value)
{
    if (!value.isValid())
        return fail(QStringLiteral("an invalid date cannot be stored"));
    const double seconds = double(value.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
    const double whole = std::floor(seconds);
    if (whole < double(std::numeric_limits<int32_t>::min()) ||
        whole > double(std::numeric_limits<int32_t>::max()))
        return fail(QStringLiteral("the date %1 lies outside the range that can be stored "
                                   "(December 1932 to January 2069)")
                        .arg(value.toString(Qt::ISODate)));
    const auto micros = int32_t(std::lround((seconds - whole) * 1e6));
    return plist_new_date(int32_t(whole), micros);
}

plist_t TreeBuilder::array(const QVariantList& list, int depth)
{
    PlistPtr node(plist_new_array());
    for (qsizetype i = 0; i < list.size(); ++i) {
        plist_t item = build(list.at(i), depth + 1);
        if (!item) {
            path_.append(QString::number(i));
            return nullptr;
        }
        plist_array_append_item(node.get(), item);
    }
    return node.release();
}

plist_t TreeBuilder::stringArray(const QStringList& list, int depth)
{
    return array(QVariantList(list.cbegin(), list.cend()), depth);
}

plist_t TreeBuilder::dictionary(const QVariantMap& map, int depth)
{
    PlistPtr node(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key().contains(QChar(0))) {
            path_.append(it.key());
            return fail(QStringLiteral("a key holds a NUL character"));
        }
        plist_t item = build(it.value(), depth + 1);
        if (!item) {
            path_.append(it.key());
            return nullptr;
        }
        plist_dict_set_item(node.get(), it.key().toUtf8().constData(), item);
    }
    return node.release();
}

plist_t TreeBuilder::build(const QVariant& value, int depth)
{
    if (depth > kMaxDepth)
        return fail(QStringLiteral("containers nested deeper than %1 levels").arg(kMaxDepth));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return integer(value);
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.contains(QChar(0)))
            return fail(QStringLiteral("a string holds a NUL character"));
        return plist_new_string(text.toUtf8().constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime:
        return date(value.toDateTime());
    case QMetaType::QVariantList:
        return array(value.toList(), depth);
    case QMetaType::QStringList:
        return stringArray(value.toStringList(), depth);
    case QMetaType::QVariantMap:
        return dictionary(value.toMap(), depth);
    case QMetaType::UnknownType:
        return fail(QStringLiteral("an empty value cannot be stored"));
    default:
        break;
    }
    if (isUid(value)) {
        if (format_ != Format::Binary)
            return fail(QStringLiteral("a UID can only be stored in a binary property list"));
        return plist_new_uid(value.value<Uid>().value);
    }
    if (isNull(value))
        return fail(QStringLiteral("a null cannot be stored in a property list"));
    return fail(QStringLiteral("a value of type %1 cannot be stored in a property list")
                    .arg(QString::fromLatin1(value.metaType().name())));
}

// --- reading -------------------------------------------------------------

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// XML starts with a declaration, a comment, a document type or one of the
// property-list elements; the plain-text form may start with '<' too, for
// hexadecimal data.
bool looksLikeXml(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isXmlSpace(text[i]))
        ++i;
    if (i + 1 >= text.size() || text[i] != '<')
        return false;
    const char next = text[i + 1];
    if (next == '?' || next == '!')
        return true;
    qsizetype end = i + 1;
    while (end < text.size() &&
           ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z')))
        ++end;
    static const char* const kElements[] = {"plist", "dict", "array", "string", "key", "integer",
                                            "real",  "true", "false", "date",   "data"};
    const QByteArrayView name = text.sliced(i + 1, end - i - 1);
    for (const char* element : kElements) {
        if (name == QByteArrayView(element))
            return true;
    }
    return false;
}

ReadResult failed(Format format, const QString& message)
{
    ReadResult result;
    result.format = format;
    result.error = message;
    return result;
}

ReadResult readXml(QByteArrayView bytes)
{
    ReadResult result;
    result.format = Format::Xml;
    result.value = XmlReader::read(bytes, &result.error);
    return result;
}

ReadResult readBinary(QByteArrayView bytes)
{
    std::unordered_set<quint64> unsignedValues;
    const QString problem = BinaryChecker::check(bytes, &unsignedValues);
    if (!problem.isEmpty())
        return failed(Format::Binary, problem);
    plist_t root = nullptr;
    {
        CNumericLocale cLocale;
        plist_from_bin(bytes.data(), uint32_t(bytes.size()), &root);
    }
    if (!root)
        return failed(Format::Binary, QStringLiteral("the binary property list is malformed"));
    const PlistPtr owner(root);
    ReadResult result;
    result.format = Format::Binary;
    result.value = VariantBuilder(std::move(unsignedValues)).build(root);
    return result;
}

ReadResult readText(const QString& text)
{
    if (looksLikeXml(QByteArrayView(text.left(256).toUtf8())))
        return readXml(text.toUtf8());
    ReadResult result;
    result.format = Format::OpenStep;
    result.value = OpenStepReader::read(text, &result.error);
    return result;
}

ReadResult readAny(const QByteArray& bytes)
{
    if (bytes.size() > kMaxInputBytes)
        return failed(Format::Xml, QStringLiteral("the property list is larger than %1 MiB")
                                       .arg(kMaxInputBytes / (1024 * 1024)));
    if (bytes.startsWith("bplist"))
        return readBinary(bytes);

    const bool utf16 = bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE");
    if (utf16) {
        QStringDecoder decoder(bytes.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE
                                                            : QStringDecoder::Utf16LE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            return failed(Format::OpenStep, QStringLiteral("the text is not valid UTF-16"));
        return readText(text);
    }

    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (looksLikeXml(view))
        return readXml(view);
    if (!isValidUtf8(view))
        return failed(Format::OpenStep, QStringLiteral("the text is not valid UTF-8"));
    ReadResult result;
    result.format = Format::OpenStep;
    result.value = OpenStepReader::read(QString::fromUtf8(view), &result.error);
    return result;
}

} // namespace

ReadResult read(const QByteArray& bytes)
{
    return read(bytes, Root::Any);
}

ReadResult read(const QByteArray& bytes, Root expected)
{
    ReadResult result = readAny(bytes);
    if (!result.ok()) {
        result.value = QVariant();
        return result;
    }
    const bool fits =
        expected == Root::Any ||
        (expected == Root::Dictionary && result.value.typeId() == QMetaType::QVariantMap) ||
        (expected == Root::Array && result.value.typeId() == QMetaType::QVariantList);
    if (!fits) {
        result.error = QStringLiteral("the root is %1, not %2")
                           .arg(kindName(result.value), expected == Root::Dictionary
                                                            ? QStringLiteral("a dictionary")
                                                            : QStringLiteral("an array"));
        result.value = QVariant();
    }
    return result;
}

ReadResult readFile(const QString& path)
{
    return readFile(path, Root::Any);
}

ReadResult readFile(const QString& path, Root expected)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Format::Xml, QStringLiteral("%1: %2").arg(shown, file.errorString()));
    // Read in pieces up to one byte past the limit instead of trusting
    // size(), which is 0 for devices and pipes; asking read() for the whole
    // limit at once would reserve that much memory for every small file.
    QByteArray bytes;
    constexpr qint64 kChunk = 1 << 20;
    while (bytes.size() <= kMaxInputBytes) {
        const QByteArray chunk =
            file.read(std::min<qint64>(kChunk, kMaxInputBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        return failed(Format::Xml, QStringLiteral("%1: %2").arg(shown, file.errorString()));
    ReadResult result = read(bytes, expected);
    if (!result.ok())
        result.error = QStringLiteral("%1: %2").arg(shown, result.error);
    return result;
}

QByteArray write(const QVariant& root, Format format, QString* error)
{
    if (format == Format::OpenStep) {
        if (error)
            *error = QStringLiteral("the old plain-text form is read only");
        return {};
    }
    if (format == Format::Xml) {
        QString problem;
        QByteArray bytes = XmlWriter::write(root, &problem);
        if (bytes.isEmpty() && error)
            *error = problem;
        return bytes;
    }
    TreeBuilder builder(format);
    const PlistPtr tree(builder.build(root, 0));
    if (!tree) {
        if (error)
            *error = builder.error();
        return {};
    }
    char* out = nullptr;
    uint32_t length = 0;
    QByteArray bytes;
    {
        CNumericLocale cLocale;
        if (format == Format::Binary) {
            plist_to_bin(tree.get(), &out, &length);
            bytes = QByteArray(out, qsizetype(length));
            plist_to_bin_free(out);
        } else {
            plist_to_xml(tree.get(), &out, &length);
            bytes = QByteArray(out, qsizetype(length));
            plist_to_xml_free(out);
        }
    }
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("libplist wrote nothing");
    return bytes;
}

bool writeFile(const QString& path, const QVariant& root, Format format, QString* error)
{
    QString problem;
    const QByteArray bytes = write(root, format, &problem);
    const QString shown = QDir::toNativeSeparators(path);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(shown, problem);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(shown, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace platform::plist
