#pragma once

// Small key-value objects for the tests of the key-value layer.

#include "platform/kvc/PropertyHost.h"

#include <QStringList>
#include <QVariant>
#include <functional>

namespace kvctest {

// A shape with a few keys: "width" (clamped to >= 0 by its validator, refused
// when it is no number), "hasFill", "fillingType" with the dependents
// "fillColor" and (through it) "fillOpacity", "name" (read-only) and
// "announcing", whose setter announces its key itself.
class Shape : public platform::kvc::PropertyHost
{
    Q_OBJECT
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname)

public:
    explicit Shape(QObject* parent = nullptr) : PropertyHost(parent) {}

    QVariant width() const { return m_width; }
    void setWidth(const QVariant& v)
    {
        m_width = v;
        ++widthSets;
    }
    QVariant hasFill() const { return m_hasFill; }
    void setHasFill(const QVariant& v) { m_hasFill = v; }
    QVariant fillingType() const { return m_fillingType; }
    void setFillingType(const QVariant& v) { m_fillingType = v; }
    QVariant announcing() const { return m_announcing; }
    void setAnnouncing(const QVariant& v)
    {
        willChangeValueForKey(QStringLiteral("announcing"));
        m_announcing = v;
        didChangeValueForKey(QStringLiteral("announcing"));
    }
    QVariant child() const { return m_child; }
    void setChild(const QVariant& v) { m_child = v; }

    QString nickname() const { return m_nickname; }
    void setNickname(const QString& v) { m_nickname = v; }

    bool validateWidth(QVariant& v) const
    {
        if (!v.canConvert<double>() || v.typeId() == QMetaType::QString)
            return false;
        if (v.toDouble() < 0)
            v = 0.0;
        return true;
    }

    int widthSets = 0;

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            t.add<Shape>(QStringLiteral("width"), &Shape::width, &Shape::setWidth);
            t.validate<Shape>(QStringLiteral("width"), &Shape::validateWidth);
            t.add<Shape>(QStringLiteral("hasFill"), &Shape::hasFill, &Shape::setHasFill);
            t.add<Shape>(QStringLiteral("fillingType"), &Shape::fillingType,
                         &Shape::setFillingType);
            t.add(QStringLiteral("fillColor"), [](const PropertyHost&) { return QVariant(); });
            t.add(QStringLiteral("fillOpacity"), [](const PropertyHost&) { return QVariant(); });
            t.add(QStringLiteral("name"),
                  [](const PropertyHost&) { return QVariant(QStringLiteral("shape")); });
            t.add<Shape>(QStringLiteral("announcing"), &Shape::announcing, &Shape::setAnnouncing);
            t.add<Shape>(QStringLiteral("child"), &Shape::child, &Shape::setChild);
            t.dependsOn(QStringLiteral("fillColor"), {QStringLiteral("fillingType")});
            t.dependsOn(QStringLiteral("fillOpacity"),
                        {QStringLiteral("fillColor"), QStringLiteral("fillingType")});
            return t;
        }();
        return table;
    }

private:
    QVariant m_width = 1.0;
    QVariant m_hasFill = false;
    QVariant m_fillingType = 0;
    QVariant m_announcing;
    QVariant m_child;
    QString m_nickname;
};

// Records every changed(key) of a host.
class ChangeLog : public QObject
{
public:
    explicit ChangeLog(platform::kvc::PropertyHost* host)
    {
        connect(host, &platform::kvc::PropertyHost::changed, this,
                [this](const QString& key) { keys.append(key); });
    }
    QStringList keys;
};

} // namespace kvctest
