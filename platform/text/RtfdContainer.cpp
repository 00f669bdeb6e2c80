#include "platform/text/RtfdContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <vector>

namespace platform::text {

namespace {

const QByteArray kMagic("rtfd");
const QByteArray kTextFile("TXT.rtf");
constexpr quint32 kVersion = 3;
constexpr quint32 kFileRecord = 1;
// A record too large for a plain length: the length follows in the next
// word, then the count of padding bytes before the contents.
constexpr quint32 kLongRecord = 0x80000000u;
// Far more entries than any text has attachments; protects the reader.
constexpr quint32 kMaxEntries = 100000;
// No text with its pictures comes near this; protects folder reading.
constexpr qint64 kMaxFolderBytes = qint64(256) * 1024 * 1024;

void appendWord(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

bool readWord(const QByteArray& in, qsizetype& at, quint32* v)
{
    if (at + 4 > in.size())
        return false;
    *v = qFromLittleEndian<quint32>(in.constData() + at);
    at += 4;
    return true;
}

bool isRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

QByteArray record(const QByteArray& bytes)
{
    QByteArray out;
    appendWord(out, kFileRecord);
    appendWord(out, quint32(bytes.size()));
    out.append(bytes);
    return out;
}

// The bytes of an entry: inside its record when it has one that fits, else
// the entry as it stands (the form of our earlier versions).
QByteArray unwrapped(const QByteArray& entry)
{
    qsizetype at = 0;
    quint32 type = 0;
    quint32 length = 0;
    if (!readWord(entry, at, &type) || !readWord(entry, at, &length) || type != kFileRecord)
        return entry;
    if (length == kLongRecord) {
        quint32 longLength = 0;
        quint32 padding = 0;
        if (!readWord(entry, at, &longLength) || !readWord(entry, at, &padding) ||
            qsizetype(padding) > entry.size() - at ||
            qsizetype(longLength) > entry.size() - at - qsizetype(padding))
            return entry;
        return entry.mid(at + padding, longLength);
    }
    if (qsizetype(length) > entry.size() - at)
        return entry;
    return entry.mid(at, length);
}

std::optional<RtfdContainer::Contents> failure(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

} // namespace

bool RtfdContainer::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

QByteArray RtfdContainer::flatten(const QByteArray& rtf, const QMap<QString, QByteArray>& files)
{
    QList<QByteArray> names{QByteArray("."), kTextFile};
    QList<QByteArray> contents{QByteArray(), record(rtf)};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!isPlainFileName(it.key()) || it.key() == QLatin1String(kTextFile))
            continue;
        names.append(it.key().toUtf8());
        contents.append(record(it.value()));
    }
    // The folder entry names the files that follow it.
    for (qsizetype i = 1; i < names.size(); ++i)
        contents[0].append(record(names[i]));

    QByteArray out = kMagic;
    appendWord(out, 0);
    appendWord(out, kVersion);
    appendWord(out, quint32(names.size()));
    for (const QByteArray& name : names) {
        appendWord(out, quint32(name.size()));
        out.append(name);
    }
    for (const QByteArray& c : contents)
        appendWord(out, quint32(c.size()));
    for (const QByteArray& c : contents)
        out.append(c);
    return out;
}

std::optional<RtfdContainer::Contents> RtfdContainer::read(const QByteArray& data, QString* error)
{
    if (isRtf(data))
        return Contents{data, {}};
    if (!data.startsWith(kMagic))
        return failure(error, QStringLiteral("the data is neither RTFD nor RTF"));
    qsizetype at = kMagic.size();
    quint32 zero = 0;
    quint32 version = 0;
    quint32 count = 0;
    if (!readWord(data, at, &zero) || !readWord(data, at, &version) || !readWord(data, at, &count))
        return failure(error, QStringLiteral("the RTFD data ends inside its header"));
    if (count > kMaxEntries)
        return failure(error, QStringLiteral("the RTFD data claims %1 entries").arg(count));
    std::vector<QByteArray> names;
    names.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 len = 0;
        if (!readWord(data, at, &len) || qsizetype(len) > data.size() - at)
            return failure(error, QStringLiteral("the RTFD data ends inside its names"));
        names.push_back(data.mid(at, len));
        at += len;
    }
    std::vector<quint32> sizes(count);
    for (quint32 i = 0; i < count; ++i) {
        if (!readWord(data, at, &sizes[i]))
            return failure(error, QStringLiteral("the RTFD data ends inside its sizes"));
    }
    Contents out;
    bool haveText = false;
    for (quint32 i = 0; i < count; ++i) {
        if (qsizetype(sizes[i]) > data.size() - at)
            return failure(error, QStringLiteral("the RTFD data ends inside an entry"));
        const QByteArray entry = data.mid(at, sizes[i]);
        at += sizes[i];
        const QString name = QString::fromUtf8(names[i]);
        if (names[i] == kTextFile) {
            const QByteArray text = unwrapped(entry);
            if (isRtf(text)) {
                out.rtf = text;
            } else {
                const qsizetype start = entry.indexOf("{\\rtf");
                if (start < 0)
                    return failure(error, QStringLiteral("the RTFD text entry holds no RTF"));
                out.rtf = entry.mid(start);
            }
            haveText = true;
        } else if (isPlainFileName(name) && !name.startsWith(QLatin1String("__@"))) {
            out.files.insert(name, unwrapped(entry));
        }
    }
    if (!haveText)
        return failure(error, QStringLiteral("the RTFD data has no text entry"));
    return out;
}

std::optional<RtfdContainer::Contents> RtfdContainer::readFolder(const QString& path,
                                                                 QString* error)
{
    const QDir folder(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(folder.filePath(QString::fromLatin1(kTextFile))).isFile())
        return failure(error, QStringLiteral("%1 holds no TXT.rtf").arg(shown));
    Contents out;
    qint64 total = 0;
    // Only the folder's own regular files: links could point anywhere.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (!isPlainFileName(info.fileName()))
            continue;
        total += info.size();
        if (total > kMaxFolderBytes)
            return failure(error, QStringLiteral("%1 is larger than %2 MiB")
                                      .arg(shown)
                                      .arg(kMaxFolderBytes / (1024 * 1024)));
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return failure(error, QStringLiteral("%1: %2").arg(
                                      QDir::toNativeSeparators(info.filePath()), file.errorString()));
        const QByteArray bytes = file.read(kMaxFolderBytes + 1);
        if (info.fileName() == QLatin1String(kTextFile))
            out.rtf = bytes;
        else
            out.files.insert(info.fileName(), bytes);
    }
    if (!isRtf(out.rtf))
        return failure(error, QStringLiteral("%1: TXT.rtf holds no RTF").arg(shown));
    return out;
}

std::optional<QByteArray> RtfdContainer::rtfOf(const QByteArray& data, QString* error)
{
    const std::optional<Contents> contents = read(data, error);
    if (!contents)
        return std::nullopt;
    return contents->rtf;
}

} // namespace platform::text
