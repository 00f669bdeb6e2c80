#pragma once

// A chain of transformers applied in order, each one's result feeding the
// next; back, their reverses in the opposite order. An empty chain passes
// values through. The chain can be reversed only when every member can.

#include "platform/kvc/ValueTransformer.h"

#include <memory>
#include <vector>

class ConveyorTransformer : public platform::kvc::ValueTransformer
{
public:
    using Transformers = std::vector<platform::kvc::ValueTransformerPtr>;

    ConveyorTransformer() = default;
    // Null members are left out.
    explicit ConveyorTransformer(Transformers transformers);

    static std::shared_ptr<const ConveyorTransformer>
    transformerWithTransformers(Transformers transformers);

    const Transformers& transformers() const { return m_transformers; }

    QVariant transformedValue(const QVariant& value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant& value) const override;

private:
    Transformers m_transformers;
};
