#pragma once

// A lenient reader of XML property lists written by other programs (the album
// files of photo libraries above all), which can be large or partly damaged.
// Where the strict platform reader refuses a whole file for one bad element,
// this one keeps every entry it can read and logs and skips the rest.
//
// The file is walked as a stream, never held as a tree: album files of large
// libraries run to hundreds of megabytes. Values are built straight into
// QVariants (QVariantMap, QVariantList, QString, QByteArray, QDateTime in
// UTC, bool, qint64, double), which callers may change freely.
//
// Album files are outside input: a document type that declares entities is
// refused, external entities are never fetched, nesting is bounded and
// files above kMaxFileBytes are not read.

#include <QIODevice>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class QXmlStreamReader;

class SafeDictionary
{
public:
    SafeDictionary() = delete;

    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;
    static constexpr int kMaxDepth = 512;

    // The dictionary of the file at the path (through dictionaryWithURL() of
    // its file URL); nothing for a null path or when nothing can be read.
    static std::optional<QVariantMap> initSafeWithContentsOfFile(const QString& path);
    // The same for a URL; only local files are read.
    static std::optional<QVariantMap> initSafeWithContentsOfURL(const QUrl& url);

    // The one top-level dictionary of the property list, or nothing when the
    // XML cannot be read or "plist" holds no dictionary or more than one.
    static std::optional<QVariantMap> dictionaryWithURL(const QUrl& url);
    // The same for bytes from any device; `source` names them in the log.
    static std::optional<QVariantMap> dictionaryWithDevice(QIODevice& device,
                                                           const QString& source);

    // The entries of the "dict" element the reader stands on, taken in pairs
    // of children: a pair whose first child is no "key", or whose value
    // cannot be read, is logged and left out. A trailing unpaired child is
    // ignored. Leaves the reader on the element's end.
    static QVariantMap dictionaryWithXMLNode(QXmlStreamReader& xml);

    // The value of the element the reader stands on; an invalid QVariant
    // when it cannot be read (an unknown element, a date that does not
    // parse). Leaves the reader on the element's end.
    static QVariant objectWithXMLNode(QXmlStreamReader& xml);
};
