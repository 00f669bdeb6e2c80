#include "platform/text/RtfdContainer.h"

#include <QtEndian>
#include <vector>

namespace platform::text {

namespace {

const QByteArray kMagic("rtfd");
const QByteArray kTextFile("TXT.rtf");
constexpr quint32 kVersion = 3;
// Far more entries than any text has attachments; protects the reader.
constexpr quint32 kMaxEntries = 100000;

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

} // namespace

QByteArray RtfdContainer::flatten(const QByteArray& rtf)
{
    QByteArray out = kMagic;
    appendWord(out, 0);
    appendWord(out, kVersion);
    appendWord(out, 1);
    appendWord(out, quint32(kTextFile.size()));
    out.append(kTextFile);
    appendWord(out, quint32(rtf.size()));
    out.append(rtf);
    return out;
}

std::optional<QByteArray> RtfdContainer::rtfOf(const QByteArray& data, QString* error)
{
    auto fail = [&](const QString& message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (isRtf(data))
        return data;
    if (!data.startsWith(kMagic))
        return fail(QStringLiteral("the data is neither RTFD nor RTF"));
    qsizetype at = kMagic.size();
    quint32 zero = 0;
    quint32 version = 0;
    quint32 count = 0;
    if (!readWord(data, at, &zero) || !readWord(data, at, &version) || !readWord(data, at, &count))
        return fail(QStringLiteral("the RTFD data ends inside its header"));
    if (count > kMaxEntries)
        return fail(QStringLiteral("the RTFD data claims %1 entries").arg(count));
    std::vector<QByteArray> names;
    names.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 len = 0;
        if (!readWord(data, at, &len) || qsizetype(len) > data.size() - at)
            return fail(QStringLiteral("the RTFD data ends inside its names"));
        names.push_back(data.mid(at, len));
        at += len;
    }
    std::vector<quint32> sizes(count);
    for (quint32 i = 0; i < count; ++i) {
        if (!readWord(data, at, &sizes[i]))
            return fail(QStringLiteral("the RTFD data ends inside its sizes"));
    }
    for (quint32 i = 0; i < count; ++i) {
        if (qsizetype(sizes[i]) > data.size() - at)
            return fail(QStringLiteral("the RTFD data ends inside an entry"));
        const QByteArray entry = data.mid(at, sizes[i]);
        at += sizes[i];
        if (names[i] != kTextFile)
            continue;
        if (isRtf(entry))
            return entry;
        const qsizetype start = entry.indexOf("{\\rtf");
        if (start >= 0)
            return entry.mid(start);
        return fail(QStringLiteral("the RTFD text entry holds no RTF"));
    }
    return fail(QStringLiteral("the RTFD data has no text entry"));
}

} // namespace platform::text
