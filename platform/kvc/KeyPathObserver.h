#pragma once

// Watches one key path from a root object and says when its value may have
// changed. Each hop of the path is observed on the object it passes through:
// a PropertyHost through its changed(key) signal, any other QObject through
// the notify signal of the Q_PROPERTY (or, for a widget's "enabled" and
// "visible", its change events). When a hop changes, the hops after it are
// looked up again and observed anew, so a binding follows the front window,
// its selection and the selected objects as they are replaced.
//
// The path is re-resolved from the root on every value() call; the observer
// only keeps the objects it listens to, never a cached value.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace platform::kvc {

class KeyPathObserver : public QObject
{
    Q_OBJECT

public:
    KeyPathObserver(QObject* root, const QString& keyPath, QObject* parent = nullptr);
    ~KeyPathObserver() override;

    QObject* root() const { return m_root; }
    const QString& keyPath() const { return m_keyPath; }

    QVariant value() const;
    // Runs the validator at the end of the path; it may replace the value.
    bool validateValue(QVariant& value) const;
    // False when nothing at the end of the path could take the value.
    bool setValue(const QVariant& value);

    // How many objects of the path are being listened to (for tests).
    int observedHopCount() const { return int(m_hops.size()); }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void hopChanged();
    void hopDestroyed();

private:
    struct Hop
    {
        QPointer<QObject> object;
        QString key;
        std::vector<QMetaObject::Connection> connections;
        bool filtered = false;
    };

    void observe();
    void release();

    QPointer<QObject> m_root;
    QString m_keyPath;
    QStringList m_keys;
    std::vector<Hop> m_hops;
    bool m_rebuildQueued = false;
};

} // namespace platform::kvc
