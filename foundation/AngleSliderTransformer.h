#pragma once

// The position of an angle slider: minus a quarter turn minus the angle, in
// both directions (the mapping is its own inverse), so the slider's knob
// points the way the object is turned. Anything that is no number gives nothing.

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class AngleSliderTransformer : public platform::kvc::ValueTransformer
{
public:
    static std::shared_ptr<const AngleSliderTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        return transformedValue(value);
    }
};
