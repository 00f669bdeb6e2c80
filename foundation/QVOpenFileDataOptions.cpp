#include "foundation/QVOpenFileDataOptions.h"

#include "platform/strings/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDataFile, "plenwick.datafile")

QVOpenFileDataOptions::QVOpenFileDataOptions(const QString& file, const QString& delimiter, int column,
                                             quint32 encoding, bool skipFirstRow)
    : m_file(file), m_delimiter(delimiter), m_column(column), m_encoding(encoding), m_skipFirstRow(skipFirstRow)
{
}

namespace {

bool isRecordBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85;
}

QString columnOf(QStringView line, const QString& delimiter, int column)
{
    qsizetype start = 0;
    for (int n = 1; n < column; ++n) {
        const qsizetype at = line.indexOf(delimiter, start);
        if (at < 0)
            return QString(""); // fewer columns than asked for
        start = at + delimiter.size();
    }
    const qsizetype end = line.indexOf(delimiter, start);
    return line.mid(start, end < 0 ? -1 : end - start).toString();
}

} // namespace

QStringList readDataFromText(const QString& text, const QVOpenFileDataOptions& options)
{
    const bool cut = options.column() > 0 && !options.delimiter().isEmpty();
    QStringList records;
    const qsizetype n = text.size();
    qsizetype pos = 0;

    // A run of breaks at the very start stands for one empty record.
    if (n > 0 && isRecordBreak(text[0])) {
        records.append(QString(""));
        while (pos < n && isRecordBreak(text[pos]))
            ++pos;
    }
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && !isRecordBreak(text[end]))
            ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos);
        records.append(cut ? columnOf(line, options.delimiter(), options.column()) : line.toString());
        pos = end;
        while (pos < n && isRecordBreak(text[pos]))
            ++pos;
    }
    if (options.skipFirstRow() && !records.isEmpty())
        records.removeFirst();
    return records;
}

std::optional<QStringList> readDataFromFile(const QVOpenFileDataOptions& options)
{
    if (options.file().isEmpty())
        return std::nullopt;

    const QString& path = options.file();
    // Only a regular file: a pipe or a device could block the reader or never end.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        qCWarning(lcDataFile) << "data file is missing or not a regular file:" << path;
        return QStringList();
    }
    if (info.size() > kMaxDataFileBytes) {
        qCWarning(lcDataFile) << "data file is larger than" << kMaxDataFileBytes << "bytes:" << path;
        return QStringList();
    }
    const auto codec = platform::TextCodec::fromNumber(options.encoding());
    if (!codec) {
        qCWarning(lcDataFile) << "data file has an unknown encoding" << options.encoding() << ":" << path;
        return QStringList();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDataFile) << "data file cannot be read:" << path << file.errorString();
        return QStringList();
    }
    // Read in pieces up to the cap: the size seen above may have grown since.
    const QByteArray bytes = file.read(kMaxDataFileBytes + 1);
    if (bytes.size() > kMaxDataFileBytes) {
        qCWarning(lcDataFile) << "data file is larger than" << kMaxDataFileBytes << "bytes:" << path;
        return QStringList();
    }
    const auto decoded = codec->decode(bytes);
    if (!decoded.ok()) {
        qCWarning(lcDataFile) << "data file does not decode as" << codec->name() << ":" << path << decoded.error;
        return QStringList();
    }
    return readDataFromText(decoded.text, options);
}
