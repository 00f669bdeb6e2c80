#pragma once

// Reads the selection summary ({"value", "multipleValue"}) as its value,
// even when the selected objects disagree (the last object's value wins);
// anything that is no summary reads as "no selection".

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class OneOrLastTransformer : public platform::kvc::ValueTransformer
{
public:
    // The one instance every binding shares.
    static std::shared_ptr<const OneOrLastTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;

    // Two-way bindings store what the control holds as it is.
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override { return value; }
};
