#pragma once

// The application's settings: values the user or the program stored, over
// defaults the program registered.
//
// A key is present when it has a stored value or a registered default;
// objectForKey() answers an invalid QVariant for an absent key, so readers can
// tell "never set" from "set to NO". Stored values are property-list values
// (bool, integer, real, string, data, date, arrays and dictionaries of them,
// nested freely) and are kept in one XML property-list file, written
// atomically on the next turn of the event loop after a change, on
// synchronize(), when the file path changes and when the object goes.
//
// The typed getters convert leniently, as settings written by hand or by
// older versions need: a number or a string answers boolForKey() and
// integerForKey(), a number answers stringForKey(); a value of the wrong
// kind answers the getter's empty value (NO, 0, a null string, an empty list).
//
// Meant for the main thread; reads and writes from other threads are safe but
// the change signal is emitted on the thread that made the change.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <mutex>

namespace platform {

class UserDefaults : public QObject
{
    Q_OBJECT

public:
    explicit UserDefaults(QObject* parent = nullptr);
    ~UserDefaults() override;

    // The application's settings, stored in its configuration folder unless
    // the file path is set.
    static UserDefaults& standardUserDefaults();

    // Writes pending changes to the current file, then reads the new one. An
    // empty path keeps the values in memory only. A file that exists but cannot
    // be read is kept as "<path>.unreadable" before it is first overwritten.
    void setFilePath(const QString& path);
    QString filePath() const;

    // Merges defaults into the registered ones (a later registration of a key
    // replaces the earlier); they are never written to the file.
    void registerDefaults(const QVariantMap& defaults);

    QVariant objectForKey(const QString& key) const;

    // Stores a value; an invalid QVariant removes the key. Answers false, and
    // changes nothing, for a value that is no property-list value.
    bool setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    void setBool(bool value, const QString& key) { setObject(value, key); }
    void setInteger(qint64 value, const QString& key) { setObject(value, key); }
    void setDouble(double value, const QString& key) { setObject(value, key); }

    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    // Only an array of strings answers; anything else gives an empty list.
    QStringList stringArrayForKey(const QString& key) const;

    // The stored values alone, without the registered defaults.
    QVariantMap persistentValues() const;

    // Writes pending changes now. Answers whether the file is up to date; on
    // failure lastError() says why and the changes stay pending.
    bool synchronize();
    QString lastError() const;

    // Conversions of the typed getters, for values read from elsewhere.
    static bool boolValue(const QVariant& value);
    static qint64 integerValue(const QVariant& value);
    static double doubleValue(const QVariant& value);
    static QString stringValue(const QVariant& value);

signals:
    // The answer for the key changed (a stored value, a removal or a newly
    // registered default that is not hidden by a stored value).
    void changed(const QString& key);

private:
    void load();
    bool save();
    void scheduleSave();

    mutable std::mutex m_mutex;
    QString m_path;
    QVariantMap m_values;
    QVariantMap m_registered;
    QString m_lastError;
    bool m_dirty = false;
    bool m_unreadableFile = false;
    QTimer m_saveTimer;
};

} // namespace platform
