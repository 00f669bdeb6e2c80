#include "drawing/DocumentType.h"

#include <gtest/gtest.h>

namespace {

// The keys as documents store them; written out again here, independently of
// the code, so that a changed key string cannot go unnoticed.
const char* const kStoredKeys[48] = {
    "Label",
    "Envelope",
    "Letterhead",
    "DorvishDisc",
    "DorvishCover",
    "DorvishTrayInsert",
    "DorvishDoubleCover",
    "DorvishSlimCaseInsert",
    "DorvishSpine",
    "DorvishCore",
    "DorvishDVDCover",
    "DorvishDVDDoubleInsert",
    "DorvishDVDInsert",
    "DorvishDVDSlimCover",
    "DorvishBlu-RayCover",
    "DorvishBlu-RayBooklet",
    "DorvishBlu-RayInsert",
    "DorvishMiniDisc",
    "DorvishBusinessCard",
    "DorvishSJBooklet",
    "DorvishSJBoxInsideInsert",
    "DorvishSJBoxOutsideInsert",
    "DorvishDVDSJBoxBookletInsert",
    "DorvishDVDSJBoxInsideInsert",
    "DorvishDVDSJBoxOutsideInsert",
    "LightScribeFull",
    "LightScribeContent",
    "LightScribeTitle",
    "LabelFlashFull",
    nullptr,
    "DorvishVHSWrap",
    "DorvishVHSFace",
    "DorvishVHSSpine",
    "TavvelVinylCD",
    "TavvelSuperCD",
    "TavvelPartialShort",
    "TavvelPartialMedium",
    "TavvelPartialLong",
    "TavvelFullShort",
    "TavvelFullLong",
    "CDDVDEnvelope",
    "DorvishCDMultipageBooklet",
    "DorvishDVDMultipageBooklet",
    "DorvishBluRayMultipageBooklet",
    "CustomElement",
    "Postcard",
    "Reserved1",
    "Reserved2",
};

} // namespace

TEST(DocumentTypeTest, KeysBothWays)
{
    for (int v = 0; v < 48; ++v) {
        const QString key = documentSerializationKeyBydocumentType(documentType(v));
        if (!kStoredKeys[v]) {
            EXPECT_TRUE(key.isNull()) << v;
            continue;
        }
        EXPECT_EQ(key, QString::fromLatin1(kStoredKeys[v])) << v;
        EXPECT_EQ(documentTypeBydocumentSerializationKey(key), documentType(v)) << v;
    }
    EXPECT_EQ(documentTypeBydocumentSerializationKey(QStringLiteral("Postcard")), docTypePostcard);
    EXPECT_EQ(
        documentTypeBydocumentSerializationKey(QStringLiteral("DorvishBluRayMultipageBooklet")),
        43);
    EXPECT_EQ(documentTypeBydocumentSerializationKey(QStringLiteral("DorvishBlu-RayCover")), 14);
}

TEST(DocumentTypeTest, UnknownKeysAndValues)
{
    for (const char* key : {"postcard", "", "Dorvish", "Label "})
        EXPECT_EQ(documentTypeBydocumentSerializationKey(QString::fromLatin1(key)),
                  docTypeNotRecognised)
            << key;
    for (int v : {29, -1, 48, 1000})
        EXPECT_TRUE(documentSerializationKeyBydocumentType(documentType(v)).isNull()) << v;
}
