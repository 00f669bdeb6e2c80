#include "objects/CQVApertureTitleField.h"

#include "platform/strings/StringTable.h"

CQVApertureTitleField::~CQVApertureTitleField() = default;

CDDString CQVApertureTitleField::makeLabel() const
{
    return CDDString(platform::localized(QStringLiteral("cc"), QStringLiteral("Aperture Title")));
}
