/*
 * Searches a swish-e index and turns its hits into name and hint records. pathsForKeywords()
 * cleans the text with plainQuery(), runs it through queryString(), then does the same with the
 * widened text from tokenizeQuery(), and joins the two sorted lists. The object owns the swish-e
 * handle from initWithIndex() until its destructor. Result sets and property values are C objects
 * that have to be freed by hand on each path.
 */
#include "catalogs/CCSwishIndexer.h"

#include "foundation/PictureHelpers.h"
#include "platform/strings/TextCodec.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

extern "C" {
#include <swish-e.h>
}

namespace catalog {

std::unique_ptr<CCSwishIndexer> CCSwishIndexer::initWithIndex(const QString& path)
{
    // swish-e takes a list of index files separated by blanks: the one path,
    // quoted, in the file system's own bytes.
    QByteArray list = '"' + QFile::encodeName(path) + '"';
    SW_HANDLE handle = SwishInit(list.data());
    // SwishInit() can return a handle that carries an error; it still has to be closed, after its
    // message has been read.
    if (!handle || SwishError(handle)) {
        if (handle) {
            qWarning().noquote() << QString::fromLocal8Bit(SwishErrorString(handle));
            SwishClose(handle);
        }
        qWarning().noquote() << QStringLiteral("Error loading index at '%1'").arg(QString::fromUtf8(list));
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CCSwishIndexer>(new CCSwishIndexer(handle));
}

CCSwishIndexer::~CCSwishIndexer()
{
    if (_indexHandle)
        SwishClose(static_cast<SW_HANDLE>(_indexHandle));
}

// A blank, rather than nothing, takes the place of each character so that words stay apart:
// "cat(dog" becomes "cat dog", not "catdog".
QString CCSwishIndexer::plainQuery(const QString& text)
{
    QString plain = text.left(kMaxQueryLength);
    for (QChar& c : plain)
        if (c == u'(' || c == u')' || c == u'"' || c == u'=' || c == u'<' || c == u'>')
            c = u' ';
    return plain;
}

QString CCSwishIndexer::tokenizeQuery(const QString& text)
{
    const QString input = plainQuery(text);
    QStringList parts = input.split(u' ');
    // Words of one or two characters stay exact, and a word that already ends in a star gets no
    // second one: "my cats* sit" becomes "my cats* sit* not (my cats* sit)".
    for (QString& part : parts)
        if (part.size() > 2 && !part.endsWith(u'*'))
            part.append(u'*');
    return parts.join(u' ') + QStringLiteral(" not (%1)").arg(input);
}

// "art/cat.tif,A cat" gives the name "cat.tif" and the hint "A cat"; "art/cat.tif" gives "cat.tif"
// for both.
QVariantMap CCSwishIndexer::recordOfDocumentPath(const QString& documentPath)
{
    const QStringList fields = documentPath.split(u',');
    const QString name = QFileInfo(fields.value(0)).fileName();
    const QString hint = fields.size() >= 2 ? fields.at(1) : name;
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("hint"), hint}};
}

std::optional<QVariantList> CCSwishIndexer::queryString(const QString& query)
{
    // The query goes out in Mac OS Roman, while the paths that come back are read in the local
    // 8-bit encoding.
    const platform::TextCodec::Encoded encoded =
        platform::TextCodec(platform::TextCodec::Encoding::MacRoman).encode(query);
    if (!encoded.ok())
        return std::nullopt;
    auto handle = static_cast<SW_HANDLE>(_indexHandle);
    QByteArray words = encoded.bytes;
    SW_RESULTS results = SwishQuery(handle, words.data());
    // The error state belongs to the handle, so it is checked right after the query, and a result
    // set returned with an error is freed as well.
    if (SwishError(handle)) {
        if (results)
            Free_Results_Object(results);
        return std::nullopt;
    }
    QVariantList records;
    while (SW_RESULT result = SwishNextResult(results)) {
        PropValue* value = getResultPropValue(result, const_cast<char*>("swishdocpath"), 0);
        if (!value)
            continue;
        if (value->datatype == PROP_STRING && value->value.v_str)
            records.append(recordOfDocumentPath(QString::fromLocal8Bit(value->value.v_str)));
        freeResultPropValue(value);
    }
    // Without this every query would keep its result set to the end.
    Free_Results_Object(results);
    return records;
}

// The sort is stable, so records that compare equal keep swish-e's order. A query that fails adds
// an empty list and the other half still counts. Sorting the halves separately keeps the exact
// hits ahead of the widened ones.
QVariantList CCSwishIndexer::pathsForKeywords(const QString& query)
{
    auto sorted = [](std::optional<QVariantList> list) {
        if (!list)
            return QVariantList();
        // Two different extensions outside the known ones order before each
        // other both ways round; taken as equal here, so the sort sees a
        // consistent order.
        std::stable_sort(list->begin(), list->end(), [](const QVariant& a, const QVariant& b) {
            return compareFileDescriptors(a.toMap(), b.toMap()) < 0 &&
                   compareFileDescriptors(b.toMap(), a.toMap()) >= 0;
        });
        return *list;
    };
    const QString exact = plainQuery(query);
    QVariantList all = sorted(queryString(exact));
    all.append(sorted(queryString(tokenizeQuery(query))));
    return all;
}

} // namespace catalog
