#pragma once

// A size of the document model, in points.
struct QVSize
{
    double width = 0.0;
    double height = 0.0;
};
