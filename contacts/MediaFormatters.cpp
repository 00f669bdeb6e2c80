/*
 * Turns playing times and byte counts into display text, parses such times back into seconds, and
 * measures a folder by running du. Both time formatters split their number into days, hours,
 * minutes and seconds in 64 bits and leave the layout to formatParts; getSecondsFromString goes
 * the other way through leadingInt. The functions share no state, but getSizeForFolder blocks its
 * caller until du ends or a wait runs out.
 */
#include "contacts/MediaFormatters.h"

#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <limits>

namespace contacts {

namespace {

// The largest unit above zero picks the layout. 3723 seconds arrive as 0, 1, 2 and 3 and give
// "1:2:03", the minutes unpadded. padAlways matters just under a minute: 5 seconds are "0:5" or
// "0:05".
QString formatParts(qint64 days, qint64 hours, qint64 minutes, qint64 seconds, bool padAlways)
{
    if (days > 0)
        return QString::asprintf("%lld:%lld:%lld:%02lld", days, hours, minutes, seconds);
    if (hours > 0)
        return QString::asprintf("%lld:%lld:%02lld", hours, minutes, seconds);
    if (minutes > 0)
        return QString::asprintf("%lld:%02lld", minutes, seconds);
    return padAlways ? QString::asprintf("0:%02lld", seconds)
                     : QString::asprintf("0:%lld", seconds);
}

// Reads an optional sign and digits and ignores what follows, so "12ab" is 12. No digits, or more
// than 64 bits can hold, gives 0; "3000000000" fits 64 bits and is clamped to 2147483647.
int leadingInt(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() &&
        (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed.at(end) >= QLatin1Char('0') &&
           trimmed.at(end) <= QLatin1Char('9'))
        ++end;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

QString getSecondsString(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("");
    const qint64 s = seconds;
    return formatParts(s / 86400, s % 86400 / 3600, s % 3600 / 60, s % 60, false);
}

QString getSecondsStringMicroseconds(int milliseconds)
{
    if (milliseconds == 0)
        return QStringLiteral("");
    const qint64 ms = milliseconds;
    return formatParts(ms / 86400000, ms % 86400000 / 3600000, ms % 3600000 / 60000,
                       ms % 60000 / 1000, true);
}

int getSecondsFromString(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QStringList parts = text.split(QLatin1Char(':'));
    qint64 days = 0, hours = 0, minutes = 0, seconds = 0;
    if (parts.size() >= 4) {
        days = leadingInt(parts[0]);
        hours = leadingInt(parts[1]);
        minutes = leadingInt(parts[2]);
        seconds = leadingInt(parts[3]);
    } else if (parts.size() == 3) {
        hours = leadingInt(parts[0]);
        minutes = leadingInt(parts[1]);
        seconds = leadingInt(parts[2]);
    } else if (parts.size() == 2) {
        minutes = leadingInt(parts[0]);
        seconds = leadingInt(parts[1]);
    } else {
        seconds = leadingInt(parts[0]);
    }
    // Summed in 64 bits, since 30000 days are already 2592000000 seconds, more than an int holds.
    // "1:02:03" gives (1 * 60 + 2) * 60 + 3 = 3723.
    const qint64 total = ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
    return int(std::clamp<qint64>(total, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

QString getSizeString(qint64 size, const char* zeroText)
{
    if (size == 0)
        return zeroText ? QString::fromUtf8(zeroText)
                        : platform::localized(QStringLiteral("cc"), QStringLiteral("Zero b"));
    static const char* const units[] = {"GB", "MB", "KB"};
    const QLocale locale;
    for (int i = 0; i < 3; ++i) {
        // Shifts by 30, 20 and 10 bits for GB, MB and KB: 1536 bytes fail the first two tests and
        // become 1536 / 1024 = 1.5 KB. Negative sizes pass none and are shown as bytes.
        const qint64 unit = qint64(1) << (10 * (3 - i));
        if (size >= unit) {
            return locale.toString(double(size) / double(unit), 'f', 1) + QLatin1Char(' ') +
                   platform::localized(QStringLiteral("cc"), QString::fromLatin1(units[i]));
        }
    }
    return locale.toString(size) + QLatin1Char(' ') +
           platform::localized(QStringLiteral("cc"), QStringLiteral("B"));
}

qint64 getSizeForFolder(const QString& folder)
{
    QProcess du;
    // An argument list and "--": a folder whose name starts with "-" is a
    // folder, not an option.
    du.start(QDir(QStringLiteral("/")).filePath(QStringLiteral("usr/bin/du")),
             {QStringLiteral("-k"), QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("--"),
              folder});
    if (!du.waitForStarted(60000) || !du.waitForFinished(60000)) {
        qWarning().noquote() << QStringLiteral("The size of %1 could not be measured: %2")
                                    .arg(folder, du.errorString());
        // After a timeout du may still be running, so it is killed and given a second to end
        // before the QProcess is destroyed.
        du.kill();
        du.waitForFinished(1000);
        return 0;
    }
    const QString output = QString::fromLatin1(du.readAllStandardOutput());
    bool ok = false;
    // du -k prints the count in kilobytes, a tab and the folder; the part before the tab is the
    // number.
    const qint64 kilobytes = output.section(QLatin1Char('\t'), 0, 0).trimmed().toLongLong(&ok);
    if (!ok) {
        qWarning().noquote() << QStringLiteral("The size of %1 could not be measured").arg(folder);
        return 0;
    }
    return kilobytes * 1024;
}

} // namespace contacts
