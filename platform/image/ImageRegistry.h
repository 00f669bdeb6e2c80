#pragma once

// The named images of the process, shared by every document: full-size clip
// art and masks, downloaded pictures and the application's own pictures are
// found again here by name, so that every picture showing one of them shares
// one image.
//
// The registry keeps no image alive by itself. A name stands for its image as
// long as some handle holds that image; when the last holder lets it go the
// name is gone. A name that is held cannot be taken by another image.
//
// Loaders that read a file once for the whole run (clip art, pictures taken
// from files) ask the registry to retain the image: retained images stay
// alive without any other holder, up to a budget of pixels. Beyond it the
// least recently used are let go; one that a document still holds keeps its
// name all the same, so only images nobody shows are ever read again.
//
// Safe to use from any thread.

#include "platform/image/Image.h"

#include <QString>
#include <QStringList>

namespace platform {

class ImageRegistry
{
public:
    ImageRegistry() = delete;

    // The image registered under the name; the empty image when none is.
    static Image imageNamed(const QString& name);
    static bool contains(const QString& name);
    // The names that stand for a living image.
    static QStringList names();

    // Registers the image under the name, unless another living image holds
    // it; answers whether the name now stands for this image. An image holds
    // at most one name: registering it under a new name gives up the old one.
    // Image::setName calls this; callers normally use setName.
    static bool add(const QString& name, const Image& image);
    // Removes the name, whichever image it stands for.
    static void remove(const QString& name);

    // Keeps the image alive (see above) and marks it as used now; looking it
    // up by name marks it again. The empty image is ignored.
    static void retain(const Image& image);
    // The pixels all retained images may hold together (vector images count
    // their size in points); lowering it lets images go at once.
    static void setRetainedPixelBudget(qint64 pixels);
    static qint64 retainedPixelBudget();
    // The pixels the retained images hold now.
    static qint64 retainedPixels();
    // Lets every retained image go (tests, low memory).
    static void releaseRetained();
    static constexpr qint64 kDefaultRetainedPixelBudget = 64LL * 1024 * 1024;

private:
    friend class Image;
    // Removes the name when it is registered for that image: when the image's
    // last holder goes, or the image gives its name up.
    static void forget(const QString& name, const void* data);
};

} // namespace platform
