#pragma once

// A file attached to a text, as RTFD carries pictures: the text holds
// U+FFFC where the attachment stands, and this value as its attribute.

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace platform::text {

class TextAttachment
{
public:
    QString fileName;    // a plain name, without folders
    QByteArray contents; // the file's bytes; empty when the file was missing

    bool operator==(const TextAttachment& o) const
    {
        return fileName == o.fileName && contents == o.contents;
    }
    bool operator!=(const TextAttachment& o) const { return !(*this == o); }
};

} // namespace platform::text

Q_DECLARE_METATYPE(platform::text::TextAttachment)
