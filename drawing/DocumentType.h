#pragma once

// The kinds of document a document or layout describes. Documents store the
// kind under "Document Type" as a fixed key string, never as its number, so
// the numbering can change without breaking files.

#include <QString>

enum documentType : int
{
    docTypeLabel = 0,
    docTypeEnvelope = 1,
    docTypeLetterhead = 2,
    docTypeDisc = 3,
    docTypeCover = 4,
    docTypeTrayInsert = 5,
    docTypeDoubleCover = 6,
    docTypeSlimCaseInsert = 7,
    docTypeSpine = 8,
    docTypeCore = 9,
    docTypeDVDCover = 10,
    docTypeDVDDoubleInsert = 11,
    docTypeDVDInsert = 12,
    docTypeDVDSlimCover = 13,
    docTypeBluRayCover = 14,
    docTypeBluRayBooklet = 15,
    docTypeBluRayInsert = 16,
    docTypeMiniDisc = 17,
    docTypeBusinessCard = 18,
    docTypeSJBooklet = 19,
    docTypeSJBoxInsideInsert = 20,
    docTypeSJBoxOutsideInsert = 21,
    docTypeDVDSJBoxBookletInsert = 22,
    docTypeDVDSJBoxInsideInsert = 23,
    docTypeDVDSJBoxOutsideInsert = 24,
    docTypeLightScribeFull = 25,
    docTypeLightScribeContent = 26,
    docTypeLightScribeTitle = 27,
    docTypeLabelFlashFull = 28,
    docTypeUnused29 = 29, // has no key: never stored, never read
    docTypeVHSWrap = 30,
    docTypeVHSFace = 31,
    docTypeVHSSpine = 32,
    docTypeVinylCD = 33,
    docTypeSuperCD = 34,
    docTypePartialShort = 35,
    docTypePartialMedium = 36,
    docTypePartialLong = 37,
    docTypeFullShort = 38,
    docTypeFullLong = 39,
    docTypeCDDVDEnvelope = 40,
    docTypeCDMultipageBooklet = 41,
    docTypeDVDMultipageBooklet = 42,
    docTypeBluRayMultipageBooklet = 43,
    docTypeCustomElement = 44,
    docTypePostcard = 45,
    docTypeReserved1 = 46,
    docTypeReserved2 = 47,
    docTypeNotRecognised = 48,
};

// The stored key of a kind; a null string for 29 and for values outside 0 to 47.
QString documentSerializationKeyBydocumentType(documentType type);

// The kind whose key equals the string exactly (case matters); 48 when none does.
documentType documentTypeBydocumentSerializationKey(const QString& key);
