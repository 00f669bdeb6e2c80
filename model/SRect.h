#pragma once

// A rectangle of four doubles, the form in which page objects hand out their
// cursor rectangles.
struct SRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};
