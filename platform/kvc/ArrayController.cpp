#include "platform/kvc/ArrayController.h"

#include "platform/kvc/KeyValueCoding.h"

#include <QSet>
#include <algorithm>

namespace platform::kvc {

namespace {

const QString kContent = QStringLiteral("content");
const QString kArrangedObjects = QStringLiteral("arrangedObjects");
const QString kSelectionIndexes = QStringLiteral("selectionIndexes");
const QString kSelectedObjects = QStringLiteral("selectedObjects");

QList<qsizetype> normalized(QList<qsizetype> indexes, qsizetype count)
{
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [count](qsizetype i) { return i < 0 || i >= count; }),
                  indexes.end());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

QVariantList normalizedList(const QVariantList& list)
{
    QVariantList result;
    result.reserve(list.size());
    for (const QVariant& element : list)
        result.append(KeyValueCoding::normalized(element));
    return result;
}

QList<qsizetype> indexesOf(const QVariantList& content, const QVariantList& objects)
{
    QList<qsizetype> result;
    for (qsizetype i = 0; i < content.size(); ++i) {
        for (const QVariant& object : objects) {
            if (KeyValueCoding::isEqual(content.at(i), object)) {
                result.append(i);
                break;
            }
        }
    }
    return result;
}

} // namespace

ArrayController::ArrayController(QObject* parent) : PropertyHost(parent) {}

ArrayController::ArrayController(const QVariantList& content, QObject* parent)
    : PropertyHost(parent)
{
    m_content = normalizedList(content);
    watchContent();
}

ArrayController::~ArrayController()
{
    for (const auto& c : m_contentConnections)
        disconnect(c);
    for (const auto& c : m_relayConnections)
        disconnect(c);
}

const PropertyTable& ArrayController::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        t.add(
            kContent,
            [](const PropertyHost& host) {
                return QVariant(static_cast<const ArrayController&>(host).content());
            },
            [](PropertyHost& host, const QVariant& value) {
                static_cast<ArrayController&>(host).setContent(value.toList());
            });
        t.add(kArrangedObjects, [](const PropertyHost& host) {
            return QVariant(static_cast<const ArrayController&>(host).arrangedObjects());
        });
        t.add(
            kSelectionIndexes,
            [](const PropertyHost& host) {
                QVariantList list;
                for (qsizetype i : static_cast<const ArrayController&>(host).selectionIndexes())
                    list.append(qint64(i));
                return QVariant(list);
            },
            [](PropertyHost& host, const QVariant& value) {
                QList<qsizetype> indexes;
                for (const QVariant& v : value.toList())
                    indexes.append(qsizetype(v.toLongLong()));
                static_cast<ArrayController&>(host).setSelectionIndexes(indexes);
            });
        t.add(
            kSelectedObjects,
            [](const PropertyHost& host) {
                return QVariant(static_cast<const ArrayController&>(host).selectedObjects());
            },
            [](PropertyHost& host, const QVariant& value) {
                static_cast<ArrayController&>(host).setSelectedObjects(value.toList());
            });
        t.dependsOn(kArrangedObjects, {kContent});
        t.dependsOn(kSelectionIndexes, {kContent});
        t.dependsOn(kSelectedObjects, {kContent, kSelectionIndexes});
        return t;
    }();
    return table;
}

QVariantList ArrayController::selectedObjects() const
{
    QVariantList result;
    result.reserve(m_selection.size());
    for (qsizetype i : m_selection)
        result.append(m_content.at(i));
    return result;
}

void ArrayController::setContent(const QVariantList& content)
{
    const QVariantList list = normalizedList(content);
    changeContentAndSelection(list, indexesOf(list, selectedObjects()));
}

void ArrayController::setSelectionIndexes(const QList<qsizetype>& indexes)
{
    changeContentAndSelection(m_content, normalized(indexes, m_content.size()));
}

void ArrayController::setSelectedObjects(const QVariantList& objects)
{
    changeContentAndSelection(m_content, indexesOf(m_content, objects));
}

void ArrayController::changeContentAndSelection(const QVariantList& content,
                                                const QList<qsizetype>& selection)
{
    const bool contentChanged = content.size() != m_content.size() ||
                                !std::equal(content.begin(), content.end(), m_content.begin(),
                                            [](const QVariant& a, const QVariant& b) {
                                                return KeyValueCoding::isEqual(a, b);
                                            });
    const bool selectionChanged = selection != m_selection;
    if (!contentChanged && !selectionChanged)
        return;
    const QString key = contentChanged ? kContent : kSelectionIndexes;
    willChangeValueForKey(key);
    m_content = content;
    m_selection = normalized(selection, m_content.size());
    if (contentChanged)
        watchContent();
    relaySelected();
    didChangeValueForKey(key);
}

void ArrayController::watchContent()
{
    for (const auto& c : m_contentConnections)
        disconnect(c);
    m_contentConnections.clear();
    QSet<QObject*> seen;
    for (const QVariant& element : std::as_const(m_content)) {
        QObject* object = KeyValueCoding::objectOf(element);
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        m_contentConnections.push_back(
            connect(object, &QObject::destroyed, this, [this, object] { dropDestroyed(object); }));
    }
}

void ArrayController::relaySelected()
{
    for (const auto& c : m_relayConnections)
        disconnect(c);
    m_relayConnections.clear();
    QSet<QObject*> seen;
    for (qsizetype i : std::as_const(m_selection)) {
        auto* host = qobject_cast<PropertyHost*>(KeyValueCoding::objectOf(m_content.at(i)));
        if (!host || seen.contains(host))
            continue;
        seen.insert(host);
        m_relayConnections.push_back(
            connect(host, &PropertyHost::changed, this, [this](const QString& key) {
                emit changed(kSelectedObjects + QLatin1Char('.') + key);
            }));
    }
}

void ArrayController::dropDestroyed(QObject* object)
{
    // Compare addresses only: the object is being destroyed and must not be
    // asked anything.
    QVariantList content;
    QList<qsizetype> selection;
    for (qsizetype i = 0; i < m_content.size(); ++i) {
        if (KeyValueCoding::objectOf(m_content.at(i)) == object)
            continue;
        if (m_selection.contains(i))
            selection.append(content.size());
        content.append(m_content.at(i));
    }
    changeContentAndSelection(content, selection);
}

} // namespace platform::kvc
