#pragma once

// Reads RTF into an attributed text: the attributes RtfWriter writes, from
// RTF written here or by other programs. What the text system has no place
// for (pictures other than RTFD attachments, fields' instructions, document and section settings, style
// sheets, information groups) is passed over; unknown control words are
// ignored, as RTF asks of readers. Text in the legacy 8-bit code pages is
// decoded by the document's or the font's code page.

#include "platform/text/TextStorage.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::text {

class RtfReader
{
public:
    // Nothing, with *error set, when the data is no RTF.
    static std::optional<TextStorage> read(const QByteArray& rtf, QString* error = nullptr);
    // RTF or flat RTFD data; attachments become U+FFFC with their file.
    static std::optional<TextStorage> readRtfd(const QByteArray& data, QString* error = nullptr);
    // An RTFD folder (TXT.rtf beside the files of its attachments).
    static std::optional<TextStorage> readRtfdFolder(const QString& path,
                                                     QString* error = nullptr);
};

} // namespace platform::text
