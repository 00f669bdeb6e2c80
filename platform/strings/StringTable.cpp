#include "platform/strings/StringTable.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtDebug>
#include <mutex>

namespace platform {
namespace {

// The largest table file we read: our own tables are a few kilobytes.
constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;

struct SharedTables
{
    std::mutex mutex;
    QString folder;
    QMap<QString, std::shared_ptr<const StringTable>> tables;
};

SharedTables& sharedTables()
{
    static SharedTables tables;
    return tables;
}

// Splits one line at its first unescaped "=" and resolves the escapes of
// both sides. Answers false with a reason when the line cannot be read.
bool parseLine(const QString& line, QString* key, QString* value, QString* reason)
{
    QString sides[2];
    int side = 0;
    bool sawSeparator = false;
    // Where each side's text ends before trailing blanks that were escaped:
    // only unescaped blanks are trimmed.
    qsizetype keepUpTo[2] = {0, 0};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\') {
            if (i + 1 >= line.size()) {
                *reason = QStringLiteral("a backslash ends the line");
                return false;
            }
            const QChar e = line[++i];
            switch (e.unicode()) {
            case u'\\':
                sides[side] += u'\\';
                break;
            case u'=':
                sides[side] += u'=';
                break;
            case u'#':
                sides[side] += u'#';
                break;
            case u'n':
                sides[side] += u'\n';
                break;
            case u't':
                sides[side] += u'\t';
                break;
            default:
                *reason = QStringLiteral("unknown escape \"\\%1\"").arg(e);
                return false;
            }
            keepUpTo[side] = sides[side].size();
            continue;
        }
        if (c == u'=' && side == 0) {
            side = 1;
            sawSeparator = true;
            continue;
        }
        if (side == 1 && sides[1].isEmpty() && (c == u' ' || c == u'\t'))
            continue; // blanks after the separator
        sides[side] += c;
        if (c != u' ' && c != u'\t')
            keepUpTo[side] = sides[side].size();
    }
    if (!sawSeparator) {
        *reason = QStringLiteral("no \"=\" between key and value");
        return false;
    }
    for (int s = 0; s < 2; ++s)
        sides[s].truncate(keepUpTo[s]);
    if (sides[0].isEmpty()) {
        *reason = QStringLiteral("the key is empty");
        return false;
    }
    *key = sides[0];
    *value = sides[1];
    return true;
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(name).hasMatch();
}

} // namespace

StringTable StringTable::parse(QByteArrayView utf8, QStringList* errors)
{
    StringTable table;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        if (errors)
            errors->append(QStringLiteral("the table is not valid UTF-8 text"));
        return table;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype first = 0;
        while (first < line.size() && (line[first] == u' ' || line[first] == u'\t'))
            ++first;
        if (first == line.size() || line[first] == u'#')
            continue;
        QString key, value, reason;
        if (!parseLine(line.mid(first), &key, &value, &reason)) {
            if (errors)
                errors->append(QStringLiteral("line %1: %2").arg(n + 1).arg(reason));
            continue;
        }
        if (table.m_entries.contains(key)) {
            if (errors)
                errors->append(
                    QStringLiteral("line %1: the key \"%2\" appears again").arg(n + 1).arg(key));
            continue;
        }
        table.m_entries.insert(key, value);
    }
    return table;
}

StringTable StringTable::load(const QString& path, QStringList* errors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errors)
            errors->append(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return StringTable();
    }
    if (file.size() > kMaxTableBytes) {
        if (errors)
            errors->append(QStringLiteral("%1 is too large for a string table").arg(path));
        return StringTable();
    }
    return parse(file.readAll(), errors);
}

void StringTable::setFolder(const QString& folder)
{
    SharedTables& shared = sharedTables();
    std::lock_guard lock(shared.mutex);
    shared.folder = folder;
    shared.tables.clear();
}

QString StringTable::folder()
{
    SharedTables& shared = sharedTables();
    std::lock_guard lock(shared.mutex);
    return shared.folder;
}

std::shared_ptr<const StringTable> StringTable::shared(const QString& table)
{
    SharedTables& shared = sharedTables();
    std::lock_guard lock(shared.mutex);
    auto it = shared.tables.constFind(table);
    if (it != shared.tables.constEnd())
        return it.value();

    QStringList errors;
    StringTable loaded;
    if (!isPlainName(table)) {
        errors.append(QStringLiteral("\"%1\" is not a name of a string table").arg(table));
    } else if (shared.folder.isEmpty()) {
        errors.append(QStringLiteral("the folder of the string tables is not set"));
    } else {
        loaded = load(QDir(shared.folder).filePath(table + QStringLiteral(".strings")), &errors);
    }
    for (const QString& error : std::as_const(errors))
        qWarning().noquote() << QStringLiteral("String table \"%1\": %2").arg(table, error);
    auto result = std::make_shared<const StringTable>(std::move(loaded));
    shared.tables.insert(table, result);
    return result;
}

QString localized(const QString& table, const QString& key)
{
    return StringTable::shared(table)->value(key);
}

} // namespace platform
