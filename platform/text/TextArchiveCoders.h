#pragma once

// Keyed-archive coders of the text classes, in the platform's own format:
// attributed strings (NSAttributedString: "NSString", "NSAttributes" and the
// run table "NSAttributeInfo"), paragraph styles (NSParagraphStyle), tab
// stops (NSTextTab), text shadows (NSShadow), and the application's data-field
// tag (CCTextTagAttribute) and list (CCTextList), each coded as one unkeyed
// number.
//
// Attribute dictionaries are archived with the platform's values: fonts as
// NSFont, colours as NSColor, numbers as NSNumber.

#include "platform/text/TextAttributes.h"
#include "platform/text/TextStorage.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace platform::archiver {
class CoderRegistry;
}

namespace platform::text {

class TextArchiveCoders
{
public:
    // Adds the coders to a registry.
    static void addTo(archiver::CoderRegistry& registry);
    // Adds them to the shared registry, once.
    static void ensureRegistered();

    // An attributed string as keyed-archive bytes (binary property list);
    // empty with *error set when it cannot be archived.
    static QByteArray archivedAttributedString(const TextStorage& text, QString* error = nullptr);
    // The attributed string of keyed-archive bytes; nothing, with *error
    // set, when the bytes are no archive of one.
    static std::optional<TextStorage> unarchiveAttributedString(const QByteArray& data,
                                                                QString* error = nullptr);

    // Attribute dictionaries as the archive holds them, and back. Entries
    // the text system does not know are left out.
    static QVariantMap archivableAttributes(const TextAttributes& attributes);
    static TextAttributes attributesFromArchive(const QVariantMap& map);
};

} // namespace platform::text
