#pragma once

// Despite its name, exactly ContentNOTransformer: true when the selected
// objects disagree or their value is false, false only when all are true.
// Bindings that name it rely on that answer.

#include "platform/kvc/ValueTransformer.h"

#include <memory>

class AreAllYESTransformer : public platform::kvc::ValueTransformer
{
public:
    // The one instance every binding shares.
    static std::shared_ptr<const AreAllYESTransformer> shared();

    QVariant transformedValue(const QVariant& value) const override;

    // Two-way bindings store what the control holds as it is.
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override { return value; }
};
