#include "foundation/ConveyorTransformer.h"

#include <algorithm>

ConveyorTransformer::ConveyorTransformer(Transformers transformers)
    : m_transformers(std::move(transformers))
{
    m_transformers.erase(std::remove(m_transformers.begin(), m_transformers.end(), nullptr),
                         m_transformers.end());
}

std::shared_ptr<const ConveyorTransformer>
ConveyorTransformer::transformerWithTransformers(Transformers transformers)
{
    return std::make_shared<const ConveyorTransformer>(std::move(transformers));
}

QVariant ConveyorTransformer::transformedValue(const QVariant& value) const
{
    QVariant result = value;
    for (const auto& transformer : m_transformers)
        result = transformer->transformedValue(result);
    return result;
}

bool ConveyorTransformer::allowsReverseTransformation() const
{
    return std::all_of(m_transformers.begin(), m_transformers.end(),
                       [](const auto& t) { return t->allowsReverseTransformation(); });
}

QVariant ConveyorTransformer::reverseTransformedValue(const QVariant& value) const
{
    QVariant result = value;
    for (auto it = m_transformers.rbegin(); it != m_transformers.rend(); ++it)
        result = (*it)->reverseTransformedValue(result);
    return result;
}
