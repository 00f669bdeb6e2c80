#pragma once

// The options of one binding: the transformer between the key path and the
// control, and what the control shows instead of a marker or a null value.
// An invalid placeholder means "none set": the control shows its empty state.

#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/ValueTransformer.h"

#include <QVariant>

namespace platform::kvc {

struct BindingOptions
{
    ValueTransformerPtr valueTransformer;
    QVariant multipleValuesPlaceholder;
    QVariant noSelectionPlaceholder;
    QVariant notApplicablePlaceholder;
    QVariant nullPlaceholder;

    // The placeholder for a marker; invalid when none is set.
    QVariant placeholderFor(const QVariant& marker) const
    {
        switch (marker.value<BindingMarker>().kind()) {
        case BindingMarker::Kind::MultipleValues:
            return multipleValuesPlaceholder;
        case BindingMarker::Kind::NoSelection:
            return noSelectionPlaceholder;
        case BindingMarker::Kind::NotApplicable:
            return notApplicablePlaceholder;
        }
        return QVariant();
    }
};

} // namespace platform::kvc
