#pragma once

// Writes an attributed text as RTF: fonts, sizes, bold and italic, colours,
// underline, kern, baseline offset, outline, shadow and the paragraph styles
// (alignment, indents, line and paragraph spacing, tab stops). Characters
// outside ASCII are written as \u escapes, so any text survives. Numbers are
// written with the C locale.

#include "platform/text/TextStorage.h"

#include <QByteArray>

namespace platform::text {

class RtfWriter
{
public:
    static QByteArray write(const TextStorage& text);
    // The same inside the flat RTFD container.
    static QByteArray writeRtfd(const TextStorage& text);
};

} // namespace platform::text
