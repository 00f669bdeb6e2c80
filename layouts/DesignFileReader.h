#pragma once

// Reads the root dictionary of a saved card design without opening it as a
// document: a package's "doc.thread", or a lone file of that form. Design
// files come from the user's folders and from other people, so they get the
// checks the document reader makes: a bounded size, UTF-8 text that is not
// empty, a text property list within the reader's nesting limits, and a
// dictionary at its root.

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

class DesignFileReader
{
public:
    DesignFileReader() = delete;

    // The root dictionary; none, with the reason in *error, when the path
    // holds no readable design.
    static std::optional<QVariantMap> readRootDictionary(const QString& path,
                                                         QString* error = nullptr);
    // The date the design last changed: the later of a package and its
    // "doc.thread" (a file written in place leaves its folder's date).
    // Invalid when the path does not exist.
    static QDateTime modificationDate(const QString& path);
};
