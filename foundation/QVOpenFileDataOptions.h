#pragma once

// How to read one value per printed card from a plain text file: the file,
// the column delimiter, the 1-based column (0 reads whole lines), the text
// encoding and whether the first row is a header. Data-file fields, barcodes
// and the picture lists of the main window keep such options and turn the
// file into records with `readDataFromFile`.
//
// The value never changes once made; copies share nothing that can change.

#include "platform/strings/TextCodec.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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
inline constexpr qint64 kMaxDataFileBytes = 256LL * 1024 * 1024;

// What reading a data file found, for the user: the encoding used, where the
// file stopped decoding, the records that lack the chosen column, the quoting
// faults, and one line that says it all. An empty message means the file
// reads as it is.
struct DataFileReport
{
    enum class Severity
    {
        None,
        // The records are read, but some cards will print an empty field
        // (ragged rows) or there are no cards at all (an empty file).
        Warning,
        // The file gives no records: it cannot be read, does not decode, or
        // its quoting is broken.
        Error,
    };
    enum class QuoteFaultKind
    {
        Unterminated,   // a quoted field that never closes
        TextAfterQuote, // something other than a delimiter or a line end after a closing quote
    };
    struct QuoteFault
    {
        int line = 0; // 1-based line of the file
        QuoteFaultKind kind = QuoteFaultKind::Unterminated;
    };

    quint32 encoding = 0;
    QString encodingName;
    // The first byte that does not decode: its 1-based line and byte offset.
    int decodeErrorLine = 0;
    qint64 decodeErrorOffset = -1;
    // Records read (after the header row is dropped), and those among them
    // that lack the chosen column, with the line of the first one.
    int records = 0;
    int raggedRecords = 0;
    int firstRaggedLine = 0;
    QList<QuoteFault> quoteFaults;
    Severity severity = Severity::None;
    QString message;

    bool isEmpty() const { return message.isEmpty(); }
    // Whether merging the file would lose or misplace data.
    bool losesData() const { return severity == Severity::Error; }
};

// The records of the options' file, in file order: no value when the options
// name no file; an empty list when the file is not a regular file, cannot be
// read, is larger than kMaxDataFileBytes, does not decode in the options'
// encoding or has broken quoting (the report says which, and where).
//
// Records end at any of U+000A, U+000B, U+000C, U+000D and U+0085; a run of
// breaks counts as one, and only a run at the very start of the file gives
// one empty record. A byte-order mark is no part of the first record. With a
// column and a non-empty delimiter each record is cut at the delimiter and
// the chosen column's text taken, "" when the record has fewer columns; a
// field that starts with a double quote is quoted as spreadsheets write it
// (a doubled quote is a quote, delimiters and line breaks inside belong to
// the field). Whole lines are taken literally. A header row is dropped last.
std::optional<QStringList> readDataFromFile(const QVOpenFileDataOptions& options,
                                            DataFileReport* report = nullptr);

// The same for bytes already read, decoded by `decode`: once for the whole
// text, and once more for the part before a fault to find its line.
using DataFileDecoder = std::function<platform::TextCodec::Decoded(QByteArrayView bytes)>;
QStringList readDataFromBytes(QByteArrayView bytes, const QVOpenFileDataOptions& options,
                              const DataFileDecoder& decode, DataFileReport* report = nullptr);

// The records of text already decoded, by the same rules. `fileName` names
// the file in the report's message.
QStringList readDataFromText(const QString& text, const QVOpenFileDataOptions& options,
                             DataFileReport* report = nullptr, const QString& fileName = QString());
