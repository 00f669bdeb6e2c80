#include "drawing/DocumentType.h"

#include <array>

namespace {

// Indexed by the kind; the keys are stored in documents and must never change.
constexpr std::array<const char*, 48> kKeys = {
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

QString documentSerializationKeyBydocumentType(documentType type)
{
    const int v = int(type);
    if (v < 0 || v >= int(kKeys.size()) || !kKeys[size_t(v)])
        return QString();
    return QString::fromLatin1(kKeys[size_t(v)]);
}

documentType documentTypeBydocumentSerializationKey(const QString& key)
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] && key == QLatin1String(kKeys[i]))
            return documentType(int(i));
    }
    return docTypeNotRecognised;
}
