#pragma once

// True when the selected objects disagree or their value is true: enables a
// control while any selected object allows it.

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class ContentYESTransformer : public platform::kvc::ValueTransformer
{
public:
    // The one instance every binding shares.
    static std::shared_ptr<const ContentYESTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;

    // Two-way bindings store what the control holds as it is.
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override { return value; }
};
