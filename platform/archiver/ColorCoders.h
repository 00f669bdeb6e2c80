#pragma once

// Coders of NSColor (platform::archiver::Color) and of the NSColorSpace
// objects of newer archives (platform::archiver::CustomColorSpace).
//
// An archived NSColor holds "NSColorSpace" and, by space: "NSRGB" (1
// calibrated and 2 device RGB), "NSWhite" (3 calibrated and 4 device white),
// "NSCMYK" (5 device CMYK) as ASCII numbers separated by blanks, alpha last
// when it is not 1, ended by a NUL byte; or, for 6, a catalog colour with
// "NSCatalogName", "NSColorName" and the colour it stood for, "NSColor".
// Newer archives add "NSComponents" (the numbers again, alpha always
// included, no NUL) and "NSCustomColorSpace", the NSColorSpace object they
// belong to. Colours in other spaces are read when they carry those two.

namespace platform::archiver {

class CoderRegistry;

void addColorCoders(CoderRegistry& registry);

} // namespace platform::archiver
