#include "text/CDDTextArchiveCoder.h"

#include "platform/text/TextArchiveCoders.h"
#include "text/CDDText.h"

void CDDTextArchiveCoder::install()
{
    platform::text::TextArchiveCoders::ensureRegistered();
    CDDArchiveTextCoder::install(std::make_shared<CDDTextArchiveCoder>());
}

bool CDDTextArchiveCoder::isEmpty(const CDDText& text) const
{
    return text.isEmpty();
}

QByteArray CDDTextArchiveCoder::defaultTextRTFD(const CDDText& text) const
{
    return text.defaultTextRTFD();
}

QByteArray CDDTextArchiveCoder::contentsRTFD(const CDDText& text) const
{
    return text.contentsRTFD();
}

QByteArray CDDTextArchiveCoder::contentsKeyedArchive(const CDDText& text) const
{
    return text.contentsKeyedArchive();
}

bool CDDTextArchiveCoder::setFontAttributesFromRTFD(CDDText& text, const QByteArray& rtfd) const
{
    return text.setFontAttributesFromRTFD(rtfd);
}

bool CDDTextArchiveCoder::setTextFromRTFD(CDDText& text, const QByteArray& rtfd) const
{
    return text.setTextFromRTFD(rtfd);
}

bool CDDTextArchiveCoder::setTextFromKeyedArchive(CDDText& text, const QByteArray& data,
                                                  QString* error) const
{
    return text.setTextFromKeyedArchive(data, error);
}
