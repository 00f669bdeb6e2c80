#pragma once

// The title of the next photo of the Photos selection on each printed card.

#include "objects/CQVTitleField.h"

class CQVPhotosTitleField : public CQVTitleField
{
public:
    explicit CQVPhotosTitleField(const CQVComponent* style) : CQVTitleField(style) {}
    ~CQVPhotosTitleField() override;

    int getClassID() const override { return 29; }
    textCategory GetTextCategory() const override { return textCategoryPhotosTitle; }
    // "Photos Title".
    CDDString makeLabel() const override;
};
