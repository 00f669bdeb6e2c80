#pragma once

// What the document window asks of the key-value wrapper of a picture
// object when it puts a new image into it (insertion, replacement, the image
// editor, linked objects). The component wrappers implement it; the window
// finds it on the wrapper its lookup answers.

namespace platform {
class Image;
}

class IPictureWrapper
{
public:
    virtual ~IPictureWrapper() = default;

    // Leaves merged mode and gives the picture object the image (undoable).
    virtual void replaceImage(const platform::Image& image, bool saveRatio) = 0;
    // Gives the picture object the image (undoable); with saveRatio the frame
    // keeps its area and centre and takes the image's proportions.
    virtual void setForCQVPictureImage(const platform::Image& image, bool saveRatio) = 0;
};
