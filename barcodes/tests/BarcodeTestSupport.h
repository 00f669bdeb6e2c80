#pragma once

// A small page-object kind that owns a symbology the way the barcode page
// object does (its size is the symbol's, its origin getters bring the symbol
// up to date), a recording model observer, and the drawing and decoding of a
// symbol with zxing-cpp as the oracle.

#include "barcodes/Barcode.h"
#include "barcodes/BarcodeText.h"
#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/IModelObserver.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <ZXing/ReadBarcode.h>
#include <cmath>
#include <memory>
#include <string>

namespace barcodetest {

class TestOwner : public CQVComponent
{
public:
    TestOwner() : CQVComponent(0, 0, 0, 0) {}

    template <typename Symbology> Symbology& make()
    {
        auto symbology = std::make_unique<Symbology>(this);
        Symbology& result = *symbology;
        barcode = std::move(symbology);
        return result;
    }

    double GetOriginX() const override
    {
        barcode->update();
        return CQVComponent::GetOriginX();
    }
    double GetOriginY() const override
    {
        barcode->update();
        return CQVComponent::GetOriginY();
    }
    double GetSizeX() const override { return barcode->GetSizeX(); }
    double GetSizeY() const override { return barcode->GetSizeY(); }
    bool canRotate() const override { return true; }
    textAlignment GetAlignment() const override { return alignment; }
    void SetAlignment(textAlignment a) override { alignment = a; }

    // What the page object does before every edit of its symbology.
    Barcode& edit()
    {
        barcode->saveSize();
        barcode->setNeedsUpdate();
        return *barcode;
    }

    std::unique_ptr<Barcode> barcode;
    textAlignment alignment = 64;
};

class RecordingObserver : public IModelObserver
{
public:
    RecordingObserver() { IModelObserver::setShared(this); }
    ~RecordingObserver() override { IModelObserver::setShared(nullptr); }
    RecordingObserver(const RecordingObserver&) = delete;
    RecordingObserver& operator=(const RecordingObserver&) = delete;

    void willChangeValueForKey(const CQVComponent* c, const QString& key) override
    {
        events << QStringLiteral("will ") + key;
        lastObject = c;
    }
    void didChangeValueForKey(const CQVComponent* c, const QString& key) override
    {
        events << QStringLiteral("did ") + key;
        lastObject = c;
    }
    void willChangeValueForKey(const CQVLayoutGuideline*, const QString&) override {}
    void didChangeValueForKey(const CQVLayoutGuideline*, const QString&) override {}
    QVariant textWrappingNotificationObject(const CQVComponent*) override { return {}; }

    QStringList events;
    const CQVComponent* lastObject = nullptr;
};

// The Mac OS Roman bytes of a text.
inline std::string roman(const QString& text)
{
    return barcodetext::toMacRoman(text);
}

// The symbol drawn at the given pixels per module on white, with a margin of
// white around it, as a scanner would see a printed card.
inline QImage render(const Barcode& barcode, double pixelsPerModule = 3.0, int margin = 30)
{
    const double scale = pixelsPerModule / barcode.moduleWidth();
    const int width = int(std::ceil(barcode.GetSizeX() * scale)) + 2 * margin;
    const int height = int(std::ceil(barcode.GetSizeY() * scale)) + 2 * margin;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(margin, margin);
    painter.scale(scale, scale);
    painter.setBrush(Qt::black);
    barcode.draw(painter);
    painter.end();
    return image;
}

// The bytes zxing-cpp reads from the image in that format; empty when it
// finds no valid symbol.
inline std::string decode(const QImage& image, ZXing::BarcodeFormat format,
                          ZXing::DecodeHints hints = {})
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    hints.setFormats(format);
    hints.setTryRotate(false);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

inline CDDArchive readingArchive(const QVariantMap& record)
{
    CDDArchive archive(false, packageTypeFlat, CDDString());
    archive.setDictionary(record);
    return archive;
}

inline QVariantMap recordOf(Barcode& barcode)
{
    CDDArchive archive(true, packageTypeFlat, CDDString());
    barcode.serialize(archive);
    return archive.dictionary();
}

} // namespace barcodetest
