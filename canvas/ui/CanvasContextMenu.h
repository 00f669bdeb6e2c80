#pragma once

// The context menu of the canvas: which section of kind-specific commands
// follows the commands for any object, decided by the OR of the responding
// objects' menu masks, and the keys of the window that its bound items read
// and set.

#include <QString>
#include <cstddef>

namespace canvasmenu {

enum class KindSection
{
    None,
    Picture,
    DateTime,
    Text,
    Barcode,
    DataFile,
};

// 4 pictures; 128 date and time fields, with exactly one responding object;
// 8, 16 or 24 texts; 256 barcodes; 512 data-file fields; anything else (no
// selection, shapes, mixed kinds) none.
KindSection sectionForMask(int mask, std::size_t respondingCount);

// The window's keys of the bound items.
inline const QString kLockCurrentGuideline = QStringLiteral("lockCurrentGuideline");
inline const QString kRotateSelectedLeftBy90 = QStringLiteral("rotateSelectedLeftBy90");
inline const QString kRotateSelectedRightBy90 = QStringLiteral("rotateSelectedRightBy90");
inline const QString kGroupSelectedComponents = QStringLiteral("groupSelectedComponents");
inline const QString kUngroupSelectedGroups = QStringLiteral("ungroupSelectedGroups");
inline const QString kOpenImageEditorDialog = QStringLiteral("openImageEditorDialog");
inline const QString kCropMode = QStringLiteral("cropMode");
inline const QString kImageOriginalSize =
    QStringLiteral("selectedComponentsController.selectedObjects.imageOriginalSize");
inline const QString kOpenSmartFieldEditor = QStringLiteral("openSmartFieldEditor");
inline const QString kOpenDataFileForFileField = QStringLiteral("openDataFileForFileField");

// The property of an item that names the window key it is bound to.
inline constexpr const char* kBoundKeyProperty = "boundKey";

} // namespace canvasmenu
