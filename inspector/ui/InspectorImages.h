#pragma once

// The pictures of the inspector's image wells: the application's answers to
// what the mask wells ask (named images shared with the documents, the mask
// folders of the application's resources, checked reading of files and
// drops), and the turning of a model picture into what a well shows and
// back.

#include "foundation/ui/MaskWellEnvironment.h"
#include "platform/image/Image.h"

#include <QImage>
#include <QString>

class InspectorMaskWellEnvironment : public MaskWellEnvironment
{
public:
    // Registers the one object of this class with the mask wells.
    static void install();

    QImage imageNamed(const QString& name) const override;
    void setImageName(const QImage& image, const QString& name) override;
    QString maskPath() const override;
    QString thumbMaskPath() const override;
    QImage loadFullSizedImage(const QString& name) const override;
    QImage imageWithContentsOfFile(const QString& path) const override;
    QImage createImageWithPasteboard(const QMimeData* data) const override;
    QImage convertMaskImage(const QImage& image) const override;
};

namespace inspector {

// What a well shows of a picture: a bitmap as it is, a vector picture drawn
// at most `edge` pixels on its longer side; null for no picture.
QImage wellImage(const platform::Image& image, int edge = 256);
// The picture a well holds, as the model takes it: the image registered
// under its name when there is one (so a vector picture stays a vector),
// else the bitmap, registered under the name.
platform::Image modelImage(const QImage& image, const QString& name);

} // namespace inspector
