#pragma once

// The title of the next photo of the iPhoto selection on each printed card.

#include "objects/CQVTitleField.h"

class CQViPhotoTitleField : public CQVTitleField
{
public:
    explicit CQViPhotoTitleField(const CQVComponent* style) : CQVTitleField(style) {}
    ~CQViPhotoTitleField() override;

    int getClassID() const override { return 27; }
    textCategory GetTextCategory() const override { return textCategoryIPhotoTitle; }
    // "iPhoto Title".
    CDDString makeLabel() const override;
};
