#pragma once

// How the archive turns a text (CDDText) into stored data and back. The text
// system sits above the drawing layer, so it installs its coder at start-up
// (tests install fakes); the archive decides which keys a text is stored
// under and calls these conversions.
//
// Every reader leaves the text as it was when it returns false.

#include <QByteArray>
#include <QString>
#include <memory>

class CDDText;

class CDDArchiveTextCoder
{
public:
    virtual ~CDDArchiveTextCoder() = default;

    // Whether the text has no characters.
    virtual bool isEmpty(const CDDText& text) const = 0;

    // RTFD data of the whole default-text storage (the one character that
    // carries the default attributes), without document attributes; empty
    // when the conversion gives nothing.
    virtual QByteArray defaultTextRTFD(const CDDText& text) const = 0;
    // RTFD data of the contents; empty when the conversion gives nothing.
    virtual QByteArray contentsRTFD(const CDDText& text) const = 0;
    // Keyed-archive data of the contents as an attributed string; empty
    // when they cannot be archived.
    virtual QByteArray contentsKeyedArchive(const CDDText& text) const = 0;

    // Reads RTFD data and makes the attributes of its first character the
    // text's font attributes; false when the data gives no attributed string.
    virtual bool setFontAttributesFromRTFD(CDDText& text, const QByteArray& rtfd) const = 0;
    // Reads RTFD data and makes it the text; false when it gives no
    // attributed string.
    virtual bool setTextFromRTFD(CDDText& text, const QByteArray& rtfd) const = 0;
    // Unarchives keyed-archive data of an attributed string and makes it the
    // text; false when the data is damaged or holds something else. `error`
    // then says why.
    virtual bool setTextFromKeyedArchive(CDDText& text, const QByteArray& data,
                                         QString* error) const = 0;

    // The coder the archive uses; none until the text system installs one.
    static std::shared_ptr<const CDDArchiveTextCoder> installed();
    // Installs a coder (none removes it). Meant for start-up; safe from any
    // thread.
    static void install(std::shared_ptr<const CDDArchiveTextCoder> coder);
};
