#pragma once

// A font as the platform archives it (NSFont): its PostScript name, its size
// in points and the platform's flags word, which is kept as read so that the
// font is written back the same. Turning the name into a QFont is the text
// system's business.

#include <QMetaType>
#include <QString>

namespace platform::archiver {

struct Font
{
    // "NSfFlags" of a font made by name, as the platform writes it.
    static constexpr qint64 kPlainFlags = 16;

    QString name; // "Helvetica-Bold"
    double size = 12.0;
    qint64 flags = kPlainFlags;

    bool operator==(const Font&) const = default;
};

} // namespace platform::archiver

Q_DECLARE_METATYPE(platform::archiver::Font)
