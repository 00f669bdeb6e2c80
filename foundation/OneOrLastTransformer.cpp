#include "foundation/OneOrLastTransformer.h"

#include "platform/kvc/BindingMarker.h"

#include <QVariantMap>

std::shared_ptr<const OneOrLastTransformer> OneOrLastTransformer::shared()
{
    static const auto instance = std::make_shared<const OneOrLastTransformer>();
    return instance;
}

QVariant OneOrLastTransformer::transformedValue(const QVariant& value) const
{
    using platform::kvc::BindingMarker;
    if (value.typeId() != QMetaType::QVariantMap)
        return BindingMarker::noSelection();
    return value.toMap().value(QStringLiteral("value"));
}
