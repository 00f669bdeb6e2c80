#pragma once

// The title of the next photo of the Aperture selection on each printed card.

#include "objects/CQVTitleField.h"

class CQVApertureTitleField : public CQVTitleField
{
public:
    explicit CQVApertureTitleField(const CQVComponent* style) : CQVTitleField(style) {}
    ~CQVApertureTitleField() override;

    int getClassID() const override { return 28; }
    textCategory GetTextCategory() const override { return textCategoryApertureTitle; }
    // "Aperture Title".
    CDDString makeLabel() const override;
};
