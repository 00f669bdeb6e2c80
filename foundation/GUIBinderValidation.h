#pragma once

// The key-value validators of bound numbers, shared by the binder of
// controls (GUIBinder inherits them) and by the property wrappers, which call
// them from their validation methods. Each takes a pointer to the proposed
// value, which it may replace, and an error pointer it never sets.

#include <QString>
#include <QVariant>

class GUIBinderValidation
{
public:
    // YES without a value pointer; NO, leaving the value, for a value that is
    // no number; otherwise the value becomes its angle normalised into
    // [0, 2π) and the answer is YES.
    static bool validateAngle(QVariant* value, QString* error);

    // YES without a value pointer; NO for a value that is no number; a value
    // below the minimum becomes the minimum, one above the maximum the
    // maximum (as reals), any other stays; then YES.
    static bool validateMinMax(QVariant* value, QString* error, double min, double max);
};
