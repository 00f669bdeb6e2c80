#pragma once

// The application's string tables ("cc" for the common code, "pw" for the
// product): UTF-8 files "<table>.strings" in one folder, one entry a line,
//
//     # a comment
//     Move Page = Move Page
//
// The key is the English text; the value is the text shown, which is the
// same English text until a translation replaces it. Blanks around the "="
// and at the ends of the line are not part of either side. Inside a key or a
// value, "\=" stands for "=", "\#" for "#", "\n" for a line break, "\t" for a
// tab and "\\" for a backslash.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class StringTable
{
public:
    StringTable() = default;

    // Parses the text of a table. Lines that cannot be read are left out and
    // described in *errors ("line 3: ..."); a later duplicate of a key is an
    // error too, and the first entry stays.
    static StringTable parse(QByteArrayView utf8, QStringList* errors = nullptr);

    // Reads a table file; a file that cannot be read gives an empty table
    // and an error.
    static StringTable load(const QString& path, QStringList* errors = nullptr);

    // The text for the key; the key itself when the table has no entry.
    QString value(const QString& key) const { return m_entries.value(key, key); }
    bool contains(const QString& key) const { return m_entries.contains(key); }
    qsizetype size() const { return m_entries.size(); }
    const QHash<QString, QString>& entries() const { return m_entries; }

    // The folder that holds the application's tables. Setting it drops the
    // tables read so far, so the next lookup reads the new folder.
    static void setFolder(const QString& folder);
    static QString folder();

    // The named table of the folder, read on first use and kept. A table that
    // is missing or damaged is logged once and answers every key with itself.
    static std::shared_ptr<const StringTable> shared(const QString& table);

private:
    QHash<QString, QString> m_entries;
};

// The localised text of a key in a table of the application ("cc" or "pw");
// the key itself when the table has no such entry.
QString localized(const QString& table, const QString& key);

} // namespace platform
