#include "foundation/IArrayController.h"

#include "foundation/CoreHelpers.h"
#include "foundation/ISubcomponentsEditing.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"

#include <QPointer>
#include <QVariantMap>

using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;

namespace {

const QString kSelectedObjects = QStringLiteral("selectedObjects");

} // namespace

IArrayController::IArrayController(QObject* parent) : ArrayController(parent) {}

IArrayController::~IArrayController() = default;

QString IArrayController::parseKeyPath(const QString& keyPath)
{
    const QStringList components = keyPath.split(QLatin1Char('.'));
    if (components.size() >= 2 && components.first() == kSelectedObjects)
        return components.at(1);
    return QString();
}

QVariant IArrayController::summaryForKey(const QString& key) const
{
    const QVariant values = KeyValueCoding::valueForKey(QVariant(selectedObjects()), key);
    if (values.typeId() != QMetaType::QVariantList)
        return BindingMarker::noSelection();
    const QVariantList list = values.toList();
    QVariant representative;
    bool multiple = false;
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (KeyValueCoding::isNil(*it))
            continue;
        if (!representative.isValid()) {
            representative = *it;
        } else if (!KeyValueCoding::isEqual(*it, representative)) {
            multiple = true;
            break;
        }
    }
    if (!representative.isValid())
        return BindingMarker::noSelection();
    QVariantMap summary;
    summary.insert(QStringLiteral("value"), representative);
    summary.insert(QStringLiteral("multipleValue"), multiple ? yes : no);
    return summary;
}

QVariant IArrayController::valueForKeyPath(const QString& keyPath) const
{
    const QString key = parseKeyPath(keyPath);
    if (key.isNull())
        return ArrayController::valueForKeyPath(keyPath);
    return summaryForKey(key);
}

void IArrayController::setValueForKeyPath(const QVariant& value, const QString& keyPath)
{
    const QString key = parseKeyPath(keyPath);
    if (key.isNull()) {
        ArrayController::setValueForKeyPath(value, keyPath);
        return;
    }
    // Work on snapshots that notice destroyed objects: a setter may change
    // the selection or delete objects while the loops run.
    const QList<QPointer<QObject>> supers = m_superObjects;
    QList<QPointer<QObject>> selected;
    for (const QVariant& object : selectedObjects())
        selected.append(KeyValueCoding::objectOf(object));
    for (const QPointer<QObject>& object : supers) {
        if (auto* editing = dynamic_cast<ISubcomponentsEditing*>(object.data()))
            editing->willSetForSubcomponents();
    }
    for (const QPointer<QObject>& object : selected) {
        if (object)
            KeyValueCoding::setValueForKey(KeyValueCoding::fromObject(object), value, key);
    }
    for (const QPointer<QObject>& object : supers) {
        if (auto* editing = dynamic_cast<ISubcomponentsEditing*>(object.data()))
            editing->didSetForSubcomponents();
    }
}

bool IArrayController::validateValueForKeyPath(QVariant& value, const QString& keyPath) const
{
    const QString key = parseKeyPath(keyPath);
    if (key.isNull())
        return ArrayController::validateValueForKeyPath(value, keyPath);
    for (const QVariant& object : selectedObjects()) {
        if (!KeyValueCoding::validateValueForKeyPath(object, value, key))
            return false;
    }
    return true;
}

QVariantList IArrayController::superComps() const
{
    QVariantList alive;
    for (qsizetype i = 0; i < m_superComps.size(); ++i) {
        if (m_superObjects.at(i) || !KeyValueCoding::objectOf(m_superComps.at(i)))
            alive.append(m_superComps.at(i));
    }
    return alive;
}

void IArrayController::setSuperComps(const QVariantList& superComps)
{
    m_superComps.clear();
    m_superObjects.clear();
    for (const QVariant& element : superComps) {
        const QVariant normalized = KeyValueCoding::normalized(element);
        m_superComps.append(normalized);
        m_superObjects.append(KeyValueCoding::objectOf(normalized));
    }
}
