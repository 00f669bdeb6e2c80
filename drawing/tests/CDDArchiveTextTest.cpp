// Texts and pictures go through the coders that the text system and the
// picture code install; these tests install fakes that mark their data, so
// that the keys the archive chooses are seen.

#include "drawing/CDDArchive.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDArchiveTextCoder.h"
#include "drawing/tests/DrawingTestHelpers.h"

#include <cstring>
#include <gtest/gtest.h>

// The text library's class is not linked into these tests; this stand-in has
// the two storages the archive deals with.
class CDDText
{
public:
    QString contents;
    QString defaults;       // the default attributes, as the default-text storage holds them
    QString fontAttributes; // set from stored defaults
};

namespace {

class FakeTextCoder : public CDDArchiveTextCoder
{
public:
    bool isEmpty(const CDDText& text) const override { return text.contents.isEmpty(); }
    QByteArray defaultTextRTFD(const CDDText& text) const override
    {
        return text.defaults.isEmpty() ? QByteArray() : "RTFD-DEF:" + text.defaults.toUtf8();
    }
    QByteArray contentsRTFD(const CDDText& text) const override
    {
        return "RTFD:" + text.contents.toUtf8();
    }
    QByteArray contentsKeyedArchive(const CDDText& text) const override
    {
        return "KA:" + text.contents.toUtf8();
    }
    bool setFontAttributesFromRTFD(CDDText& text, const QByteArray& rtfd) const override
    {
        if (!rtfd.startsWith("RTFD-DEF:"))
            return false;
        text.fontAttributes = QString::fromUtf8(rtfd.mid(9));
        return true;
    }
    bool setTextFromRTFD(CDDText& text, const QByteArray& rtfd) const override
    {
        if (!rtfd.startsWith("RTFD:"))
            return false;
        text.contents = QString::fromUtf8(rtfd.mid(5));
        return true;
    }
    bool setTextFromKeyedArchive(CDDText& text, const QByteArray& data,
                                 QString* error) const override
    {
        if (!data.startsWith("KA:")) {
            *error = QStringLiteral("not an attributed string");
            return false;
        }
        text.contents = QString::fromUtf8(data.mid(3));
        return true;
    }
};

class CDDArchiveTextTest : public ::testing::Test
{
protected:
    void SetUp() override { CDDArchiveTextCoder::install(std::make_shared<FakeTextCoder>()); }
    void TearDown() override { CDDArchiveTextCoder::install(nullptr); }

    static CDDArchive readerOf(const QVariantMap& values)
    {
        CDDArchive archive(false, packageTypeFlat, CDDString());
        archive.Attach(values);
        return archive;
    }
};

CDDText text(const QString& contents, const QString& defaults = QStringLiteral("Helvetica 12"))
{
    CDDText t;
    t.contents = contents;
    t.defaults = defaults;
    return t;
}

} // namespace

TEST_F(CDDArchiveTextTest, EmptyTextKeepsOnlyItsDefaultAttributes)
{
    CDDArchive writer(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(writer.SetData("Text", text(QString())));
    EXPECT_EQ(writer.dictionary(), (QVariantMap{{QStringLiteral("Text::DefValue"),
                                                 QByteArray("RTFD-DEF:Helvetica 12")}}));

    CDDText read = text(QString(), QString());
    EXPECT_TRUE(readerOf(writer.dictionary()).GetData("Text", read));
    EXPECT_EQ(read.fontAttributes, QStringLiteral("Helvetica 12"));
    EXPECT_TRUE(read.contents.isEmpty());

    // Defaults that give no RTFD write nothing at all.
    CDDArchive bare(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(bare.SetData("Text", text(QString(), QString())));
    EXPECT_TRUE(bare.dictionary().isEmpty());
}

TEST_F(CDDArchiveTextTest, TextStorageIsRtfdAndOtherKeysAreKeyedArchives)
{
    struct Case
    {
        const char* key;
        QByteArray stored;
    };
    const Case cases[] = {
        {"Text Storage", "RTFD:Hello"},
        {"Label", "KA:Hello"},
        {"Body", "KA:Hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CDDArchive writer(true, packageTypeFlat, CDDString());
        EXPECT_TRUE(writer.SetData(c.key, text(QStringLiteral("Hello"))));
        EXPECT_EQ(writer.dictionary(), (QVariantMap{{QString::fromUtf8(c.key), c.stored}}));
        CDDText read;
        EXPECT_TRUE(readerOf(writer.dictionary()).GetData(c.key, read));
        EXPECT_EQ(read.contents, QStringLiteral("Hello"));
    }
}

TEST_F(CDDArchiveTextTest, MissingKeyFallsBackToTextStorageExceptForLabel)
{
    struct Case
    {
        const char* key;
        QVariantMap values;
        bool ok;
        QString contents;
    };
    const Case cases[] = {
        // Older files: the text of every text object under "Text Storage".
        {"Body", {{QStringLiteral("Text Storage"), QByteArray("RTFD:old")}}, true, "old"},
        {"Body", {{QStringLiteral("Text Storage"), QByteArray("KA:older")}}, true, "older"},
        {"Label", {{QStringLiteral("Text Storage"), QByteArray("RTFD:old")}}, false, "keep"},
        // A label is tried as RTFD first, then as keyed-archive data.
        {"Label", {{QStringLiteral("Label"), QByteArray("RTFD:label")}}, true, "label"},
        // Other keys are keyed-archive data only.
        {"Body", {{QStringLiteral("Body"), QByteArray("RTFD:body")}}, false, "keep"},
        {"Body", {}, false, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        drawingtest::MessageCapture capture;
        CDDText read = text(QStringLiteral("keep"));
        EXPECT_EQ(readerOf(c.values).GetData(c.key, read), c.ok);
        EXPECT_EQ(read.contents, c.contents);
        EXPECT_TRUE(read.fontAttributes.isEmpty());
    }
}

TEST_F(CDDArchiveTextTest, DamagedTextLeavesTheTextAndIsLogged)
{
    const CDDArchive r = readerOf({
        {QStringLiteral("Body"), QByteArray("garbage")},
        {QStringLiteral("Name"), QStringLiteral("a string")},
        {QStringLiteral("Label"), QByteArray("garbage")},
        {QStringLiteral("Empty::DefValue"), QByteArray("garbage")},
    });
    for (const char* key : {"Body", "Name", "Label", "Empty"}) {
        SCOPED_TRACE(key);
        drawingtest::MessageCapture capture;
        CDDText read = text(QStringLiteral("keep"));
        EXPECT_FALSE(r.GetData(key, read));
        EXPECT_EQ(read.contents, QStringLiteral("keep"));
        EXPECT_TRUE(read.fontAttributes.isEmpty());
        EXPECT_EQ(capture.messages().size(), 1);
        EXPECT_TRUE(capture.messages().value(0).contains(QString::fromUtf8(key)));
    }
}

TEST_F(CDDArchiveTextTest, WithoutCodersTextsAndPicturesFailLoudly)
{
    CDDArchiveTextCoder::install(nullptr);
    drawingtest::MessageCapture capture;
    CDDArchive writer(true, packageTypeFlat, CDDString());
    EXPECT_FALSE(writer.SetData("Body", text(QStringLiteral("Hello"))));
    EXPECT_TRUE(writer.dictionary().isEmpty());
    CDDText read;
    EXPECT_FALSE(readerOf({{QStringLiteral("Body"), QByteArray("KA:x")}}).GetData("Body", read));
    EXPECT_TRUE(read.contents.isEmpty());

    // The picture class is not linked here: the archive only passes the
    // reference on, so any storage stands in for it.
    alignas(16) unsigned char storage[64] = {};
    CDDPicture& picture = *reinterpret_cast<CDDPicture*>(storage);
    EXPECT_FALSE(writer.SetData("Picture", picture));
    EXPECT_FALSE(writer.GetData("Picture", picture));
    EXPECT_EQ(capture.messages().size(), 4);
}

TEST_F(CDDArchiveTextTest, PicturesGoThroughTheInstalledCoder)
{
    struct Calls
    {
        QStringList seen;
    };
    class FakePictureCoder : public CDDArchivePictureCoder
    {
    public:
        explicit FakePictureCoder(Calls* calls) : m_calls(calls) {}
        bool write(const CDDArchive& archive, const char* key, CDDPicture&) const override
        {
            m_calls->seen << QStringLiteral("write ") + QString::fromUtf8(key);
            archive.AppendPackageContent("bytes", QStringLiteral("si1-1.tif"));
            return false; // as the picture writer answers
        }
        bool read(const CDDArchive& archive, const char* key, CDDPicture&) const override
        {
            m_calls->seen << QStringLiteral("read ") + QString::fromUtf8(key);
            return archive.GetValue(key).isValid();
        }

    private:
        Calls* m_calls;
    };

    Calls calls;
    CDDArchivePictureCoder::install(std::make_shared<FakePictureCoder>(&calls));
    alignas(16) unsigned char storage[64] = {};
    CDDPicture& picture = *reinterpret_cast<CDDPicture*>(storage);

    CDDArchive writer(true, packageTypePackage, CDDString());
    EXPECT_FALSE(writer.SetData("Picture", picture));
    EXPECT_EQ(writer.packageContent().size(), 1);
    EXPECT_TRUE(readerOf({{QStringLiteral("Picture Mask"), QStringLiteral("mask.tif")}})
                    .GetData("Picture Mask", picture));
    CDDArchivePictureCoder::install(nullptr);

    EXPECT_EQ(calls.seen,
              (QStringList{QStringLiteral("write Picture"), QStringLiteral("read Picture Mask")}));
}
