#pragma once

// Reads the selection summary as its value, or as the multiple-values marker
// when the selected objects disagree (so the control shows its placeholder);
// anything that is no summary reads as "no selection".

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class OneOrNoneTransformer : public platform::kvc::ValueTransformer
{
public:
    // The one instance every binding shares.
    static std::shared_ptr<const OneOrNoneTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;

    // Two-way bindings store what the control holds as it is.
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override { return value; }
};
