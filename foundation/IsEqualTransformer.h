#pragma once

// True when the value equals the transformer's object (a number equals any
// number of the same value), false otherwise; made per binding. Used for
// enabled states that hold for one choice only.

#include "platform/kvc/ValueTransformer.h"

#include <QVariant>
#include <memory>

class IsEqualTransformer : public platform::kvc::ValueTransformer
{
public:
    // Without an object nothing is equal.
    IsEqualTransformer() = default;
    explicit IsEqualTransformer(const QVariant& object);

    static std::shared_ptr<const IsEqualTransformer> transformerWithObject(const QVariant& object);

    const QVariant& object() const { return m_obj; }

    QVariant transformedValue(const QVariant& value) const override;

private:
    QVariant m_obj;
};
