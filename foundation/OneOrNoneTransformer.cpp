#include "foundation/OneOrNoneTransformer.h"

#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"

#include <QVariantMap>

std::shared_ptr<const OneOrNoneTransformer> OneOrNoneTransformer::shared()
{
    static const auto instance = std::make_shared<const OneOrNoneTransformer>();
    return instance;
}

QVariant OneOrNoneTransformer::transformedValue(const QVariant& value) const
{
    using platform::kvc::BindingMarker;
    if (value.typeId() != QMetaType::QVariantMap)
        return BindingMarker::noSelection();
    const QVariantMap summary = value.toMap();
    if (platform::kvc::KeyValueCoding::boolValue(summary.value(QStringLiteral("multipleValue"))))
        return BindingMarker::multipleValues();
    return summary.value(QStringLiteral("value"));
}
