#pragma once

// Turns a value read through a key path into what a control shows, and, for
// two-way bindings, what the control holds back into a value to store.
// Transformers are immutable once made and shared between bindings.

#include <QVariant>
#include <memory>

namespace platform::kvc {

class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;

    virtual QVariant transformedValue(const QVariant& value) const = 0;

    // Whether the binding may write back through reverseTransformedValue.
    virtual bool allowsReverseTransformation() const { return false; }

    // The value to store for what the control holds. Transformers that do
    // not allow a reverse answer the value unchanged.
    virtual QVariant reverseTransformedValue(const QVariant& value) const { return value; }
};

using ValueTransformerPtr = std::shared_ptr<const ValueTransformer>;

} // namespace platform::kvc
