#pragma once

// The XML form of property lists, read and written by our own code.
//
// Reading is one strict pass straight into the QVariant tree. Lenient readers
// lose data silently ("5x" read as 5, "010" as 8, a key without a value
// dropped, a second root ignored, broken Base64 read as nothing); this one
// accepts exactly the documents whose every value is what it spells, and
// names the first problem of every other one. Entity declarations are
// refused, nesting is bounded, and nothing is recursive.
//
// Writing produces the layout the common tools write (tab indentation, the
// standard declaration and document type, Base64 lines that narrow with
// depth), so files compare and diff with those written before.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>

namespace platform::plist {

class XmlReader
{
public:
    // The root value; an invalid QVariant with *error set when the bytes are
    // not a property list.
    static QVariant read(QByteArrayView xml, QString* error);
};

// The XML of the dictionaries at some depths of the documents written last,
// for writing the same tree again after a few changes: a dictionary that
// shares its data with one written before (an implicitly shared copy that no
// one changed since; any change detaches it) is written as it was then. The
// cache holds a copy of each dictionary it renders, so that its data stays
// what it was, and forgets those a document no longer holds.
class XmlRenderCache
{
public:
    // Depths below 64.
    explicit XmlRenderCache(std::initializer_list<int> depths)
    {
        for (const int depth : depths)
            if (depth >= 0 && depth < 64)
                m_depths |= quint64(1) << depth;
    }

    // For the writer. A document begins; the dictionaries it renders at
    // the depths the cache holds are looked up, and kept when not found;
    // when it ends, what it did not hold goes, and all of it after a
    // failure.
    void beginDocument() { ++m_document; }
    bool holdsDepth(int depth) const { return depth < 64 && (m_depths >> depth) & 1; }
    const QByteArray* rendered(const QVariantMap& map);
    void keep(const QVariantMap& map, QByteArray xml);
    void endDocument(bool written);

private:
    struct Entry
    {
        QVariantMap dictionary;
        QByteArray xml;
        quint64 document = 0; // the last document that held it
    };
    quint64 m_depths = 0;
    quint64 m_document = 0;
    QHash<const void*, Entry> m_entries;
};

class XmlWriter
{
public:
    // The document of `root`; empty with *error set when a value cannot be
    // stored (see PropertyList.h for what can). With a cache, dictionaries at
    // its depths are taken from it or put in it.
    static QByteArray write(const QVariant& root, QString* error, XmlRenderCache* cache = nullptr);
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

} // namespace platform::plist
