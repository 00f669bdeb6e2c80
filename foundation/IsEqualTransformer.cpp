#include "foundation/IsEqualTransformer.h"

#include "platform/kvc/KeyValueCoding.h"

IsEqualTransformer::IsEqualTransformer(const QVariant& object) : m_obj(object) {}

std::shared_ptr<const IsEqualTransformer>
IsEqualTransformer::transformerWithObject(const QVariant& object)
{
    return std::make_shared<const IsEqualTransformer>(object);
}

QVariant IsEqualTransformer::transformedValue(const QVariant& value) const
{
    if (!m_obj.isValid())
        return QVariant(false);
    return QVariant(platform::kvc::KeyValueCoding::isEqual(m_obj, value));
}
