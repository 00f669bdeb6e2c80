#include "foundation/AreAllYESTransformer.h"

#include "foundation/ContentNOTransformer.h"

std::shared_ptr<const AreAllYESTransformer> AreAllYESTransformer::shared()
{
    static const auto instance = std::make_shared<const AreAllYESTransformer>();
    return instance;
}

QVariant AreAllYESTransformer::transformedValue(const QVariant& value) const
{
    return ContentNOTransformer::shared()->transformedValue(value);
}
