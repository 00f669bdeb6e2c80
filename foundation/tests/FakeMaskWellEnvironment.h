#pragma once

// The mask wells' environment for tests: named images in a map, masks in a
// folder of the test, and a mask conversion that can be seen in the result
// (it answers an Alpha8 image).

#include "foundation/ui/MaskWellEnvironment.h"

#include <QImage>
#include <QMap>
#include <QMimeData>
#include <QString>

class FakeMaskWellEnvironment : public MaskWellEnvironment
{
public:
    QMap<QString, QImage> named;
    QMap<QString, QImage> fullSized;
    QString masks;
    QString thumbnails;

    FakeMaskWellEnvironment() { MaskWellEnvironment::setShared(this); }
    ~FakeMaskWellEnvironment() override { MaskWellEnvironment::setShared(nullptr); }

    QImage imageNamed(const QString& name) const override { return named.value(name); }
    void setImageName(const QImage& image, const QString& name) override { named[name] = image; }
    QString maskPath() const override { return masks; }
    QString thumbMaskPath() const override { return thumbnails; }
    QImage loadFullSizedImage(const QString& name) const override { return fullSized.value(name); }
    QImage imageWithContentsOfFile(const QString& path) const override { return QImage(path); }
    QImage createImageWithPasteboard(const QMimeData* data) const override
    {
        return qvariant_cast<QImage>(data->imageData());
    }
    QImage convertMaskImage(const QImage& image) const override
    {
        return image.convertToFormat(QImage::Format_Alpha8);
    }

    static QImage picture(const QColor& colour, int size = 16)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
};
