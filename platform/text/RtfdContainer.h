#pragma once

// The flat form of an RTFD package (a folder holding "TXT.rtf" and the
// files of attachments), as the platform writes RTFD data into archives and
// onto the pasteboard: "rtfd", a zero word, version 3, then the number of
// entries, each entry's name (length and bytes), the length of each entry's
// data, and the data. Words are 32-bit little-endian.
//
// Reading is tolerant: plain RTF bytes are taken as they are, and an entry
// whose data wraps the RTF is searched for its start.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::text {

class RtfdContainer
{
public:
    // A flat RTFD with the RTF as its only file.
    static QByteArray flatten(const QByteArray& rtf);
    // The RTF of flat RTFD data (or of plain RTF); nothing, with *error set,
    // when there is none.
    static std::optional<QByteArray> rtfOf(const QByteArray& data, QString* error = nullptr);
};

} // namespace platform::text
