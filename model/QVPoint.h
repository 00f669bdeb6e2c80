#pragma once

// A point of the document model, in points, y growing down the page.
struct QVPoint
{
    double x = 0.0;
    double y = 0.0;
};
