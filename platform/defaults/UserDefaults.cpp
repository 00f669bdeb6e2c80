#include "platform/defaults/UserDefaults.h"

#include "platform/Value.h"

#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QtDebug>
#include <cmath>
#include <limits>
#include <optional>

namespace platform {
namespace {

bool isIntegerType(int id)
{
    return isIntegerMetaType(id);
}

bool isRealType(int id)
{
    return isRealMetaType(id);
}

// The form a value has after it went through the file, so that what a reader
// gets does not depend on whether the file was read in between; none for a
// value the file cannot hold.
std::optional<QVariant> storable(const QVariant& value, int depth = 0)
{
    if (depth > plist::kMaxDepth)
        return std::nullopt;
    const int id = value.metaType().id();
    if (id == QMetaType::Bool || id == QMetaType::QString || id == QMetaType::QByteArray)
        return value;
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(qint64(u));
    }
    if (isIntegerType(id))
        return QVariant(value.toLongLong());
    if (isRealType(id))
        return QVariant(value.toDouble());
    if (id == QMetaType::QDateTime) {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date.toUTC());
    }
    if (id == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& s : value.toStringList())
            list.append(s);
        return QVariant(list);
    }
    if (id == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            auto converted = storable(item, depth + 1);
            if (!converted)
                return std::nullopt;
            list.append(*converted);
        }
        return QVariant(list);
    }
    if (id == QMetaType::QVariantMap || id == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            auto converted = storable(it.value(), depth + 1);
            if (!converted)
                return std::nullopt;
            map.insert(it.key(), *converted);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

// Equality that respects the kind of value: YES is not 1 and "1" is not 1.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.metaType() != b.metaType())
        return false;
    const int id = a.metaType().id();
    if (id == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i) {
            if (!sameValue(la[i], lb[i]))
                return false;
        }
        return true;
    }
    if (id == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            auto other = mb.constFind(it.key());
            if (other == mb.cend() || !sameValue(it.value(), other.value()))
                return false;
        }
        return true;
    }
    if (isRealType(id)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a == b;
}

qsizetype skipBlanks(const QString& s, qsizetype i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

// The leading decimal integer of a text, as settings typed by hand are read:
// blanks first, a sign, digits; the rest is ignored. Out of range clamps.
qint64 leadingInteger(const QString& s)
{
    qsizetype i = skipBlanks(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        const int digit = s[i].unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    if (overflow)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -value : value;
}

// The leading decimal number of a text ("2.5cm" is 2.5), with "." as the
// decimal point whatever the user's locale.
double leadingReal(const QString& s)
{
    qsizetype i = skipBlanks(s, 0);
    const qsizetype start = i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
            while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(QStringView(s).sliced(start, i - start), &ok);
    return ok ? value : 0.0;
}

} // namespace

UserDefaults::UserDefaults(QObject* parent) : QObject(parent)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(0);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { save(); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { save(); });
}

UserDefaults::~UserDefaults()
{
    save();
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static std::mutex mutex;
    static QPointer<UserDefaults> defaults;
    std::lock_guard lock(mutex);
    if (!defaults) {
        defaults = new UserDefaults;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // Owned by the application, so pending changes are written when
            // it ends.
            defaults->moveToThread(app->thread());
            defaults->setParent(app);
        }
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!folder.isEmpty())
            defaults->setFilePath(QDir(folder).filePath(QStringLiteral("defaults.plist")));
    }
    return *defaults;
}

void UserDefaults::setFilePath(const QString& path)
{
    save();
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
    }
    load();
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void UserDefaults::load()
{
    std::lock_guard lock(m_mutex);
    m_values.clear();
    m_dirty = false;
    m_unreadableFile = false;
    m_lastError.clear();
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return;
    const plist::ReadResult result = plist::readFile(m_path);
    if (!result.ok() || result.value.metaType().id() != QMetaType::QVariantMap) {
        m_unreadableFile = true;
        m_lastError =
            result.ok() ? QStringLiteral("the file does not hold a dictionary") : result.error;
        qWarning().noquote() << QStringLiteral("The settings file %1 cannot be read (%2); "
                                               "starting from the defaults.")
                                    .arg(m_path, m_lastError);
        return;
    }
    m_values = result.value.toMap();
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QStringList changedKeys;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            const auto value = storable(it.value());
            if (!value) {
                qWarning() << "UserDefaults: the default for" << it.key()
                           << "is no property-list value and is ignored";
                continue;
            }
            const QVariant before = m_registered.value(it.key());
            m_registered.insert(it.key(), *value);
            if (!m_values.contains(it.key()) && !sameValue(before, *value))
                changedKeys.append(it.key());
        }
    }
    for (const QString& key : std::as_const(changedKeys))
        emit changed(key);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.constFind(key);
    if (it != m_values.cend())
        return it.value();
    return m_registered.value(key);
}

bool UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    const auto converted = storable(value);
    if (!converted) {
        qWarning() << "UserDefaults: a value of type" << value.metaType().name() << "for" << key
                   << "cannot be stored";
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        auto it = m_values.constFind(key);
        if (it != m_values.cend() && sameValue(it.value(), *converted))
            return true;
        m_values.insert(key, *converted);
        m_dirty = true;
    }
    scheduleSave();
    emit changed(key);
    return true;
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    bool answerChanged = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_values.find(key);
        if (it == m_values.end())
            return;
        answerChanged = !sameValue(it.value(), m_registered.value(key));
        m_values.erase(it);
        m_dirty = true;
    }
    scheduleSave();
    if (answerChanged)
        emit changed(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return boolValue(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return integerValue(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return doubleValue(objectForKey(key));
}

QString UserDefaults::stringForKey(const QString& key) const
{
    return stringValue(objectForKey(key));
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QStringList UserDefaults::stringArrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() != QMetaType::QVariantList)
        return {};
    QStringList strings;
    for (const QVariant& item : value.toList()) {
        if (item.metaType().id() != QMetaType::QString)
            return {};
        strings.append(item.toString());
    }
    return strings;
}

QVariantMap UserDefaults::persistentValues() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

bool UserDefaults::synchronize()
{
    return save();
}

QString UserDefaults::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void UserDefaults::scheduleSave()
{
    // Many changes made while one event is handled are written once.
    QMetaObject::invokeMethod(
        this, [this] { m_saveTimer.start(); }, Qt::AutoConnection);
}

bool UserDefaults::save()
{
    std::lock_guard lock(m_mutex);
    if (!m_dirty)
        return true;
    if (m_path.isEmpty()) {
        m_dirty = false; // kept in memory only
        return true;
    }
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        m_lastError = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        qWarning().noquote() << QStringLiteral("The settings cannot be saved: %1").arg(m_lastError);
        return false;
    }
    if (m_unreadableFile) {
        // Keep what could not be read instead of writing over it.
        const QString aside = m_path + QStringLiteral(".unreadable");
        QFile::remove(aside);
        if (QFile::exists(m_path) && !QFile::rename(m_path, aside)) {
            m_lastError = QStringLiteral("cannot move the unreadable file %1 aside").arg(m_path);
            qWarning().noquote()
                << QStringLiteral("The settings cannot be saved: %1").arg(m_lastError);
            return false;
        }
        qWarning().noquote()
            << QStringLiteral("The unreadable settings file was kept as %1.").arg(aside);
        m_unreadableFile = false;
    }
    QString error;
    if (!plist::writeFile(m_path, QVariant(m_values), plist::Format::Xml, &error)) {
        m_lastError = error.isEmpty() ? QStringLiteral("cannot write %1").arg(m_path) : error;
        qWarning().noquote()
            << QStringLiteral("The settings cannot be saved to %1: %2").arg(m_path, m_lastError);
        return false;
    }
    m_dirty = false;
    m_lastError.clear();
    return true;
}

bool UserDefaults::boolValue(const QVariant& value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return value.toBool();
    if (isIntegerType(id))
        return value.toLongLong() != 0;
    if (isRealType(id))
        return value.toDouble() != 0.0;
    if (id != QMetaType::QString)
        return false;
    // "YES", "true" and non-zero numbers are true; "NO", "false", "0" and
    // anything else false.
    const QString s = value.toString();
    qsizetype i = skipBlanks(s, 0);
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    while (i < s.size() && s[i] == u'0')
        ++i;
    if (i >= s.size())
        return false;
    const QChar c = s[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

qint64 UserDefaults::integerValue(const QVariant& value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        return u > qulonglong(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(u);
    }
    if (isIntegerType(id))
        return value.toLongLong();
    if (isRealType(id)) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        if (d >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(d); // towards zero
    }
    if (id == QMetaType::QString)
        return leadingInteger(value.toString());
    return 0;
}

double UserDefaults::doubleValue(const QVariant& value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isIntegerType(id) || isRealType(id))
        return value.toDouble();
    if (id == QMetaType::QString)
        return leadingReal(value.toString());
    return 0.0;
}

QString UserDefaults::stringValue(const QVariant& value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QString)
        return value.toString();
    if (id == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (id == QMetaType::ULongLong || id == QMetaType::ULong)
        return QString::number(value.toULongLong());
    if (isIntegerType(id))
        return QString::number(value.toLongLong());
    if (isRealType(id))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString();
}

} // namespace platform
