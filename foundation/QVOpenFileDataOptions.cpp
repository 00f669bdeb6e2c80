#include "foundation/QVOpenFileDataOptions.h"

#include "platform/strings/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcDataFile, "plenwick.datafile")

QVOpenFileDataOptions::QVOpenFileDataOptions(const QString& file, const QString& delimiter, int column,
                                             quint32 encoding, bool skipFirstRow)
    : m_file(file), m_delimiter(delimiter), m_column(column), m_encoding(encoding), m_skipFirstRow(skipFirstRow)
{
}

namespace {

using Severity = DataFileReport::Severity;
using QuoteFaultKind = DataFileReport::QuoteFaultKind;

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

inline bool isRecordBreak(char16_t u)
{
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85;
}

// The lines that the breaks of text[from, to) end, as an editor counts them:
// CR LF is one.
int linesEndedIn(const QChar* text, qsizetype from, qsizetype to, qsizetype size)
{
    int lines = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t u = text[i].unicode();
        if (!isRecordBreak(u))
            continue;
        if (u == 0x0D && i + 1 < size && text[i + 1].unicode() == 0x0A)
            continue;
        ++lines;
    }
    return lines;
}

void fail(DataFileReport* report, Severity severity, const QString& message)
{
    qCWarning(lcDataFile).noquote() << message;
    if (report) {
        report->severity = severity;
        report->message = message;
    }
}

QString quoted(const QString& fileName)
{
    return QStringLiteral("\u201C") + fileName + QStringLiteral("\u201D");
}

// One pass over the text: each record is found once and, with a column,
// cut into fields as it is found.
class Scanner
{
public:
    Scanner(const QString& text, const QVOpenFileDataOptions& options)
        : m_text(text.constData()), m_size(text.size()), m_delimiter(options.delimiter()),
          m_column(options.column()), m_cut(options.column() > 0 && !options.delimiter().isEmpty())
    {}

    bool run()
    {
        // A mark left at the start (a codec that keeps it) is no part of the text.
        if (m_size > 0 && m_text[0].unicode() == 0xFEFF)
            m_pos = 1;
        // A run of breaks at the very start stands for one empty record.
        if (m_pos < m_size && isRecordBreak(m_text[m_pos].unicode())) {
            append(QString(""), false);
            skipBreaks();
        }
        while (m_pos < m_size) {
            const int line = m_line;
            if (m_cut) {
                QString value;
                bool found = false;
                if (!cutRecord(&value, &found))
                    return false;
                append(found ? value : QString(""), !found, line);
            } else {
                qsizetype end = m_pos;
                while (end < m_size && !isRecordBreak(m_text[end].unicode()))
                    ++end;
                append(QString(m_text + m_pos, end - m_pos), false);
                m_pos = end;
            }
            skipBreaks();
        }
        return true;
    }

    QStringList records;
    QList<int> raggedLines; // parallel to records: 0, or the record's line when it lacks the column
    DataFileReport::QuoteFault fault;

private:
    void append(const QString& value, bool ragged, int line = 0)
    {
        records.append(value);
        raggedLines.append(ragged ? line : 0);
    }

    void skipBreaks()
    {
        const qsizetype from = m_pos;
        while (m_pos < m_size && isRecordBreak(m_text[m_pos].unicode()))
            ++m_pos;
        m_line += linesEndedIn(m_text, from, m_pos, m_size);
    }

    bool delimiterAt(qsizetype pos) const
    {
        const qsizetype n = m_delimiter.size();
        if (pos + n > m_size || m_text[pos] != m_delimiter.at(0))
            return false;
        return QStringView(m_text + pos, n) == m_delimiter;
    }

    // The fields of the record at m_pos; the chosen one goes to `value`.
    bool cutRecord(QString* value, bool* found)
    {
        for (int field = 1;; ++field) {
            QString text;
            if (m_pos < m_size && m_text[m_pos] == QLatin1Char('"')) {
                if (!quotedField(&text))
                    return false;
            } else {
                const qsizetype start = m_pos;
                while (m_pos < m_size && !isRecordBreak(m_text[m_pos].unicode()) && !delimiterAt(m_pos))
                    ++m_pos;
                if (field == m_column)
                    text = QString(m_text + start, m_pos - start);
            }
            if (field == m_column) {
                *value = text;
                *found = true;
            }
            if (m_pos < m_size && delimiterAt(m_pos)) {
                m_pos += m_delimiter.size();
                continue;
            }
            return true; // at a break or the end of the text
        }
    }

    bool quotedField(QString* text)
    {
        const int opened = m_line;
        ++m_pos; // the opening quote
        for (;;) {
            qsizetype close = m_pos;
            while (close < m_size && m_text[close] != QLatin1Char('"'))
                ++close;
            if (close >= m_size) {
                fault = {opened, QuoteFaultKind::Unterminated};
                return false;
            }
            text->append(m_text + m_pos, close - m_pos);
            m_line += linesEndedIn(m_text, m_pos, close, m_size);
            m_pos = close + 1;
            if (m_pos < m_size && m_text[m_pos] == QLatin1Char('"')) {
                text->append(QLatin1Char('"'));
                ++m_pos;
                continue;
            }
            break;
        }
        if (m_pos < m_size && !isRecordBreak(m_text[m_pos].unicode()) && !delimiterAt(m_pos)) {
            fault = {m_line, QuoteFaultKind::TextAfterQuote};
            return false;
        }
        return true;
    }

    const QChar* m_text;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_line = 1;
    const QString& m_delimiter;
    int m_column;
    bool m_cut;
};

} // namespace

QStringList readDataFromText(const QString& text, const QVOpenFileDataOptions& options,
                             DataFileReport* report, const QString& fileName)
{
    const QString name = quoted(fileName.isEmpty() ? QFileInfo(options.file()).fileName() : fileName);
    Scanner scanner(text, options);
    if (!scanner.run()) {
        if (report)
            report->quoteFaults.append(scanner.fault);
        const QString message =
            scanner.fault.kind == QuoteFaultKind::Unterminated
                ? cc("%1: the quote opened at line %2 is never closed").arg(name).arg(scanner.fault.line)
                : cc("%1: text follows a closing quote at line %2").arg(name).arg(scanner.fault.line);
        fail(report, Severity::Error, message);
        return QStringList();
    }
    QStringList records = std::move(scanner.records);
    QList<int>& ragged = scanner.raggedLines;
    if (options.skipFirstRow() && !records.isEmpty()) {
        records.removeFirst();
        ragged.removeFirst();
    }
    if (!report)
        return records;

    report->records = int(records.size());
    report->raggedRecords = 0;
    report->firstRaggedLine = 0;
    for (int line : ragged) {
        if (line == 0)
            continue;
        if (report->raggedRecords++ == 0)
            report->firstRaggedLine = line;
    }
    if (records.isEmpty()) {
        report->severity = Severity::Warning;
        report->message = cc("%1 holds no records").arg(name);
    } else if (report->raggedRecords > 0) {
        report->severity = Severity::Warning;
        report->message = cc("%1 of %2 lines have no column %3; those cards print that field empty")
                              .arg(report->raggedRecords)
                              .arg(report->records)
                              .arg(options.column());
    }
    return records;
}

QStringList readDataFromBytes(QByteArrayView bytes, const QVOpenFileDataOptions& options,
                              const DataFileDecoder& decode, DataFileReport* report)
{
    const QString name = quoted(QFileInfo(options.file()).fileName());
    platform::TextCodec::Decoded decoded = decode(bytes);
    if (!decoded.ok()) {
        const qsizetype offset = std::max<qsizetype>(0, std::min(decoded.errorIndex, bytes.size()));
        // Everything before the first bad byte decodes, so its lines can be counted.
        int line = 1;
        const platform::TextCodec::Decoded head = decode(bytes.first(offset));
        if (head.ok())
            line += linesEndedIn(head.text.constData(), 0, head.text.size(), head.text.size());
        const auto codec = platform::TextCodec::fromNumber(options.encoding());
        const QString encodingName = codec ? codec->name() : QString::number(options.encoding());
        if (report) {
            report->decodeErrorLine = line;
            report->decodeErrorOffset = offset;
        }
        fail(report, Severity::Error,
             cc("%1 is not valid %2 at line %3 (byte %4): choose the file's encoding")
                 .arg(name, encodingName)
                 .arg(line)
                 .arg(offset));
        return QStringList();
    }
    return readDataFromText(decoded.text, options, report, QFileInfo(options.file()).fileName());
}

std::optional<QStringList> readDataFromFile(const QVOpenFileDataOptions& options, DataFileReport* report)
{
    if (options.file().isEmpty())
        return std::nullopt;

    const QString& path = options.file();
    const QString name = quoted(QFileInfo(path).fileName());
    if (report) {
        *report = DataFileReport();
        report->encoding = options.encoding();
    }
    // Only a regular file: a pipe or a device could block the reader or never end.
    const QFileInfo info(path);
    if (!info.exists()) {
        fail(report, Severity::Error, cc("%1 cannot be found").arg(name));
        return QStringList();
    }
    if (!info.isFile()) {
        fail(report, Severity::Error, cc("%1 is not a plain file and is not read").arg(name));
        return QStringList();
    }
    if (info.size() > kMaxDataFileBytes) {
        fail(report, Severity::Error,
             cc("%1 is larger than %2 MB and is not read").arg(name).arg(kMaxDataFileBytes >> 20));
        return QStringList();
    }
    const auto codec = platform::TextCodec::fromNumber(options.encoding());
    if (!codec) {
        fail(report, Severity::Error,
             cc("%1 names an unknown text encoding (%2)").arg(name).arg(options.encoding()));
        return QStringList();
    }
    if (report)
        report->encodingName = codec->name();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(report, Severity::Error, cc("%1 cannot be read: %2").arg(name, file.errorString()));
        return QStringList();
    }
    // What the file holds, in a buffer of the size seen above that grows
    // should the file have grown since, up to one byte past the cap. Asking
    // for the cap at once would take a block of that size for every file.
    QByteArray bytes(std::min(info.size(), kMaxDataFileBytes) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + have, bytes.size() - have);
        if (got < 0) {
            fail(report, Severity::Error, cc("%1 cannot be read: %2").arg(name, file.errorString()));
            return QStringList();
        }
        if (got == 0)
            break;
        have += qsizetype(got);
        if (have > kMaxDataFileBytes) {
            fail(report, Severity::Error,
                 cc("%1 is larger than %2 MB and is not read").arg(name).arg(kMaxDataFileBytes >> 20));
            return QStringList();
        }
        if (have == bytes.size())
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxDataFileBytes + 1));
    }
    bytes.truncate(have);
    platform::TextCodec c = *codec;
    // UTF-16 without a byte-order mark: its order is told by its NUL bytes.
    // Read in another encoding such a file would give garbage records (or
    // one long one), so it is refused with the encoding to choose.
    const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const std::optional<platform::TextCodec::Encoding> utf16 =
        marked ? std::nullopt : platform::TextCodec::unmarkedUtf16(bytes);
    if (utf16) {
        const bool isUtf16 = c.encoding() == platform::TextCodec::Encoding::Utf16 ||
                             c.encoding() == platform::TextCodec::Encoding::Utf16BigEndian ||
                             c.encoding() == platform::TextCodec::Encoding::Utf16LittleEndian;
        if (!isUtf16) {
            fail(report, Severity::Error,
                 cc("%1 is UTF-16 text without a byte-order mark, not %2: choose the encoding %3")
                     .arg(name, c.name(), platform::TextCodec(platform::TextCodec::Encoding::Utf16).name()));
            return QStringList();
        }
        c = platform::TextCodec(*utf16);
    }
    return readDataFromBytes(
        bytes, options, [c](QByteArrayView b) { return c.decode(b); }, report);
}
