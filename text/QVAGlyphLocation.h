#pragma once

// Where one glyph of a text on a circle was drawn, kept by the page object
// for picking and cursor rectangles after every draw.

struct QVAGlyphLocation
{
    // The glyph's origin on the ellipse, turned by the object's angle.
    double x = 0.0;
    double y = 0.0;
    // The glyph's width, stored negated.
    double width = 0.0;
    double height = 0.0;
    // Object angle plus the chord angle, plus π in the reversed direction:
    // always π more than the turn the glyph was drawn with (modulo 2π).
    double angle = 0.0;
};
