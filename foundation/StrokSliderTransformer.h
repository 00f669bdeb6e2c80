#pragma once

// The position of a line-width slider: widths go in powers of two from a
// quarter point, position k standing for 0.25 × 2^k (0 = 0.25, 2 = 1, 5 = 8).
// A width w shows as round(log2(4w)); a width of zero or less, which has no
// logarithm, shows as position 0, the thinnest line. Anything that is no
// number gives nothing.

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class StrokSliderTransformer : public platform::kvc::ValueTransformer
{
public:
    static std::shared_ptr<const StrokSliderTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    // 0.25 × 2 to the power of the position's whole part.
    QVariant reverseTransformedValue(const QVariant& value) const override;
};
