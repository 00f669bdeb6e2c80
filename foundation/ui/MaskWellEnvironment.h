#pragma once

// What the mask wells (IMaskCatalog, IImageView) need from the application
// environment and the picture helpers: the named images shared by all
// documents, the folder of full-size masks, the full-size picture of a
// catalog thumbnail, checked reading of picture files and drops, and the
// turning of a grey mask into transparency. These live in libraries above
// this one, so the application registers an implementation at start-up and
// tests register fakes. Without one, the wells find no pictures.

#include <QImage>
#include <QString>

class QMimeData;

class MaskWellEnvironment
{
public:
    virtual ~MaskWellEnvironment() = default;

    // The image registered under the name; null when none is.
    virtual QImage imageNamed(const QString& name) const = 0;
    // Registers the image under the name.
    virtual void setImageName(const QImage& image, const QString& name) = 0;
    // The folder holding the full-size mask pictures, named like their
    // thumbnails.
    virtual QString maskPath() const = 0;
    // The folder of the catalog's thumbnails: for every mask a JPEG of the
    // same relative path with the extension "jpg".
    virtual QString thumbMaskPath() const = 0;
    // The full-size picture of a catalog thumbnail's name; null when none.
    virtual QImage loadFullSizedImage(const QString& name) const = 0;
    // A picture file, read within the application's size limits; null when it
    // cannot be read.
    virtual QImage imageWithContentsOfFile(const QString& path) const = 0;
    // The picture a drop or the clipboard carries; null when there is none.
    virtual QImage createImageWithPasteboard(const QMimeData* data) const = 0;
    // A grey mask as transparency (black, alpha from the grey); any other
    // image as it is.
    virtual QImage convertMaskImage(const QImage& image) const = 0;

    static MaskWellEnvironment* shared();
    // Not owned; null removes the registration.
    static void setShared(MaskWellEnvironment* environment);
};
