#include "foundation/BoolTitleTransformer.h"

#include "platform/kvc/KeyValueCoding.h"

BoolTitleTransformer::BoolTitleTransformer(const QString& yesState, const QString& noState)
    : m_yesState(yesState), m_noState(noState)
{}

std::shared_ptr<const BoolTitleTransformer>
BoolTitleTransformer::trasformerWithYesState(const QString& yesState, const QString& noState)
{
    return std::make_shared<const BoolTitleTransformer>(yesState, noState);
}

QVariant BoolTitleTransformer::transformedValue(const QVariant& value) const
{
    return platform::kvc::KeyValueCoding::boolValue(value) ? m_yesState : m_noState;
}
