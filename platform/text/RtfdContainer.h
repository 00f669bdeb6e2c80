#pragma once

// RTFD: an RTF text ("TXT.rtf") with the files of its attachments, as a
// folder or flattened into one block of data, the form in which the
// platform puts RTFD into archives and onto the pasteboard:
//
//   "rtfd", a zero word, version 3, the number of entries,
//   each entry's name (length and bytes), each entry's length,
//   each entry's contents.
//
// Words are 32-bit little-endian. The entries are "." (the folder itself,
// naming its files) and one per file; the contents of each are records of a
// type word (1) and a length before the bytes. Earlier versions of ours wrote
// the files' bytes without the record; they still read.
//
// Reading is bounded and tolerant: plain RTF bytes are taken as they are, and
// a text entry that wraps its RTF in some other way is searched for its start.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace platform::text {

class RtfdContainer
{
public:
    struct Contents
    {
        QByteArray rtf;
        QMap<QString, QByteArray> files; // attachments by plain file name
    };

    // The flat form of the RTF and its attachments.
    static QByteArray flatten(const QByteArray& rtf, const QMap<QString, QByteArray>& files = {});
    // The RTF and attachments of flat RTFD data (or of plain RTF); nothing,
    // with *error set, when there is none.
    static std::optional<Contents> read(const QByteArray& data, QString* error = nullptr);
    // The same from an RTFD folder: TXT.rtf beside the files it names.
    static std::optional<Contents> readFolder(const QString& path, QString* error = nullptr);
    // Only the RTF.
    static std::optional<QByteArray> rtfOf(const QByteArray& data, QString* error = nullptr);

    // Whether a name taken from a document may name a file of the folder:
    // no separator, not "." or "..".
    static bool isPlainFileName(const QString& name);
};

} // namespace platform::text
