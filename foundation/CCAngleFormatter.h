#pragma once

// Angles in degrees with one decimal and a degree sign ("0.0°"). A typed
// angle is brought into [0, 360): -90 becomes 270, 720 becomes 0. The
// field's binding turns degrees into the model's radians.

#include "foundation/CCNumberFormatter.h"

class CCAngleFormatter : public CCNumberFormatter
{
    Q_OBJECT

public:
    explicit CCAngleFormatter(QObject* parent = nullptr);

    bool getObjectValue(QVariant* value, const QString& text,
                        QString* errorDescription) const override;
};
