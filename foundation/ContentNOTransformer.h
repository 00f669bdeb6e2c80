#pragma once

// True when the selected objects disagree or their value is false: enables a
// control while any selected object lacks the state.

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class ContentNOTransformer : public platform::kvc::ValueTransformer
{
public:
    // The one instance every binding shares.
    static std::shared_ptr<const ContentNOTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;

    // Two-way bindings store what the control holds as it is.
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override { return value; }
};
