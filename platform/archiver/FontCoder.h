#pragma once

// Coder of NSFont (platform::archiver::Font): "NSName" (the PostScript name,
// a string object), "NSSize" (a real) and "NSfFlags" (an integer).

namespace platform::archiver {

class CoderRegistry;

void addFontCoder(CoderRegistry& registry);

} // namespace platform::archiver
