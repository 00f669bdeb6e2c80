#pragma once

// Fonts by the platform's PostScript names ("Helvetica-Bold"), as archives
// and RTF written elsewhere name them. A name read here is remembered, so
// that a font read from a file is written back under the same name.

#include <QFont>
#include <QString>

namespace platform::text {

class FontNames
{
public:
    // The font of that name at the size: the installed family whose name
    // matches (blanks ignored), with the weight and slant the style part
    // names. An unknown family is kept by name (Qt substitutes when drawing).
    static QFont fontFromName(const QString& name, double pointSize);
    // The name of a font: the one it was read under, or its family without
    // blanks followed by its style.
    static QString nameOfFont(const QFont& font);
    // The name the font was read under, or an empty string for a font that
    // was never read by name.
    static QString knownName(const QFont& font);
    // The family of the font as a name read earlier spelled it ("SansSerif"
    // read for the installed "Sans Serif"), else the font's own family: a
    // file names the family as it did when it was read, whatever face the
    // text now uses, until the user picks another family.
    static QString familyName(const QFont& font);
};

} // namespace platform::text
