#pragma once

// What the product document needs of a picture object to give it the
// merged person's photo. The picture kind lives above the document model and
// derives from this interface beside the page-object base.

class IPictureSource
{
public:
    virtual ~IPictureSource() = default;

    // True when the picture takes its image per card or from the merged
    // person instead of showing a fixed image.
    virtual bool getPictureSourceState() const = 0;
    // 0 the merged person's photo; 1 to 4 the per-card sources of the merge
    // driver.
    virtual int getPictureSource() const = 0;
};
