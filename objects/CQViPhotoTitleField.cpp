#include "objects/CQViPhotoTitleField.h"

#include "platform/strings/StringTable.h"

CQViPhotoTitleField::~CQViPhotoTitleField() = default;

CDDString CQViPhotoTitleField::makeLabel() const
{
    return CDDString(platform::localized(QStringLiteral("cc"), QStringLiteral("iPhoto Title")));
}
