#include "objects/CQVPhotosTitleField.h"

#include "platform/strings/StringTable.h"

CQVPhotosTitleField::~CQVPhotosTitleField() = default;

CDDString CQVPhotosTitleField::makeLabel() const
{
    return CDDString(platform::localized(QStringLiteral("cc"), QStringLiteral("Photos Title")));
}
