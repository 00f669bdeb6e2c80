#pragma once

// How to read one value per printed card from a plain text file: the file,
// the column delimiter, the 1-based column (0 reads whole lines), the text
// encoding and whether the first row is a header. Data-file fields, barcodes
// and the picture lists of the main window keep such options and turn the
// file into records with `readDataFromFile`.
//
// The value never changes once made; copies share nothing that can change.

#include <QString>
#include <QStringList>
#include <optional>

class QVOpenFileDataOptions
{
public:
    // Encoding 4 is UTF-8, the platform's number for it.
    static constexpr quint32 kDefaultEncoding = 4;

    QVOpenFileDataOptions() = default;
    QVOpenFileDataOptions(const QString& file, const QString& delimiter, int column, quint32 encoding,
                          bool skipFirstRow);

    // A null string when no file was chosen.
    const QString& file() const { return m_file; }
    // Null or empty for single-column data.
    const QString& delimiter() const { return m_delimiter; }
    int column() const { return m_column; }
    quint32 encoding() const { return m_encoding; }
    bool skipFirstRow() const { return m_skipFirstRow; }

    bool operator==(const QVOpenFileDataOptions&) const = default;

private:
    QString m_file;
    QString m_delimiter;
    int m_column = 0;
    quint32 m_encoding = kDefaultEncoding;
    bool m_skipFirstRow = false;
};

// The largest data file that is read; a longer one gives no records.
inline constexpr qint64 kMaxDataFileBytes = 64LL * 1024 * 1024;

// The records of the options' file, in file order: no value when the options
// name no file; an empty list when the file is not a regular file, cannot be
// read, is larger than kMaxDataFileBytes, or does not decode in the options'
// encoding (each logged with the file's name). Records end at any of U+000A,
// U+000B, U+000C, U+000D and U+0085; a run of breaks counts as one, and only a
// run at the very start of the file gives one empty record. With a column and
// a non-empty delimiter each record is cut at every occurrence of the
// delimiter (no quoting) and the chosen column's text taken, "" when the line
// has fewer columns. A header row is dropped last.
std::optional<QStringList> readDataFromFile(const QVOpenFileDataOptions& options);

// The records of text already decoded, by the same rules.
QStringList readDataFromText(const QString& text, const QVOpenFileDataOptions& options);
