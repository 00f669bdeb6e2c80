#pragma once

// The text system's side of the document archive: stores CDDText values as
// RTFD and keyed-archive data through the text's own conversions.

#include "drawing/CDDArchiveTextCoder.h"

class CDDTextArchiveCoder : public CDDArchiveTextCoder
{
public:
    // Makes this the coder of every archive (at start-up; tests too).
    static void install();

    bool isEmpty(const CDDText& text) const override;
    QByteArray defaultTextRTFD(const CDDText& text) const override;
    QByteArray contentsRTFD(const CDDText& text) const override;
    QByteArray contentsKeyedArchive(const CDDText& text) const override;
    bool setFontAttributesFromRTFD(CDDText& text, const QByteArray& rtfd) const override;
    bool setTextFromRTFD(CDDText& text, const QByteArray& rtfd) const override;
    bool setTextFromKeyedArchive(CDDText& text, const QByteArray& data,
                                 QString* error) const override;
};
