#include "foundation/ContentYESTransformer.h"

#include "foundation/CoreHelpers.h"
#include "platform/kvc/KeyValueCoding.h"

#include <QVariantMap>

std::shared_ptr<const ContentYESTransformer> ContentYESTransformer::shared()
{
    static const auto instance = std::make_shared<const ContentYESTransformer>();
    return instance;
}

QVariant ContentYESTransformer::transformedValue(const QVariant& value) const
{
    using platform::kvc::KeyValueCoding;
    if (value.typeId() != QMetaType::QVariantMap)
        return QVariant(false);
    const QVariantMap summary = value.toMap();
    return QVariant(KeyValueCoding::boolValue(summary.value(QStringLiteral("multipleValue"))) ||
                    KeyValueCoding::isEqual(summary.value(QStringLiteral("value")), yes));
}
