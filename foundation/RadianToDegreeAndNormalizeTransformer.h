#pragma once

// Shows a model angle (radians, turning with the page's y axis downwards) as
// the degrees a user reads (turning the other way): the negated angle,
// normalised, in degrees in [0, 360). Back: degrees to the negated angle in
// radians, normalised into [0, 2π). Anything that is no number gives nothing.

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class RadianToDegreeAndNormalizeTransformer : public platform::kvc::ValueTransformer
{
public:
    static std::shared_ptr<const RadianToDegreeAndNormalizeTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override;
};
