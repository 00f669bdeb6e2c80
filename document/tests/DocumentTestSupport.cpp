/*
 * Reads a package's root dictionary through libplist instead of the application's own property
 * list code, so tests can check the written file independently. The parsed tree is converted
 * recursively into Qt values and then freed.
 */
#include "document/tests/DocumentTestSupport.h"

#include <plist/plist.h>

namespace doctest {

namespace {

QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        char* key = nullptr;
        plist_t value = nullptr;
        // The iteration ends when key comes back null. Each key is a copy that must be freed here,
        // while value still belongs to the tree and must not be.
        for (plist_dict_next_item(node, it, &key, &value); key;
             plist_dict_next_item(node, it, &key, &value)) {
            map.insert(QString::fromUtf8(key), toVariant(value));
            free(key);
            key = nullptr;
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list << toVariant(plist_array_get_item(node, i));
        return list;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        const QString value = QString::fromUtf8(text);
        free(text);
        return value;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The length is passed along because the data may contain zero bytes.
        const QByteArray value(bytes, qsizetype(length));
        free(bytes);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    default:
        // Other node types, such as dates, become an invalid QVariant.
        return {};
    }
}

} // namespace

QVariantMap libplistRoot(const QString& package)
{
    const QByteArray xml = readAll(package + QStringLiteral("/doc.thread"));
    EXPECT_TRUE(xml.startsWith("<?xml")) << "doc.thread is an XML property list";
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    EXPECT_NE(parsed, nullptr) << "libplist parses doc.thread";
    // EXPECT only records the failure and goes on, and ASSERT cannot be used in a function that
    // returns a value, so the null tree is caught here.
    if (!parsed)
        return {};
    EXPECT_EQ(plist_get_node_type(parsed), PLIST_DICT);
    const QVariantMap root = toVariant(parsed).toMap();
    plist_free(parsed);
    return root;
}

} // namespace doctest
