#pragma once

// Fractions shown as percentages: pattern "0%", factor 100, limits 0 and 1
// (0% to 100%). A model value of 0.25 shows as 25%.

#include "foundation/CCNumberFormatter.h"

class CCPercentFormatter : public CCNumberFormatter
{
    Q_OBJECT

public:
    explicit CCPercentFormatter(QObject* parent = nullptr);
};
