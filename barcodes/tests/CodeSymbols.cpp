#include "barcodes/tests/CodeSymbols.h"

#include "tests/support/TestSupport.h"

#include <QPainter>
#include <dmtx.h>
#include <gtest/gtest.h>
#include <qrencode.h>

namespace codesymbols {

QImage qrCode(const QByteArray& bytes, int module, bool kanji)
{
    QRcode* code = kanji ? QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M,
                                               QR_MODE_KANJI, 1)
                         : QRcode_encodeData(int(bytes.size()),
                                             reinterpret_cast<const unsigned char*>(
                                                 bytes.constData()),
                                             0, QR_ECLEVEL_M);
    if (!code) {
        ADD_FAILURE() << "libqrencode refused " << bytes.toStdString();
        return QImage();
    }
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * module, (y + quiet) * module, module, module,
                                 Qt::black);
    QRcode_free(code);
    return image;
}

QImage dataMatrix(const QByteArray& bytes, int module)
{
    DmtxEncode* encode = dmtxEncodeCreate();
    dmtxEncodeSetProp(encode, DmtxPropPixelPacking, DmtxPack24bppRGB);
    dmtxEncodeSetProp(encode, DmtxPropModuleSize, module);
    dmtxEncodeSetProp(encode, DmtxPropMarginSize, 2 * module);
    QByteArray data = bytes;
    if (dmtxEncodeDataMatrix(encode, int(data.size()),
                             reinterpret_cast<unsigned char*>(data.data())) != DmtxPass) {
        dmtxEncodeDestroy(&encode);
        ADD_FAILURE() << "libdmtx refused " << bytes.toStdString();
        return QImage();
    }
    const DmtxImage* drawn = encode->image;
    // The encoder's rows run top to bottom.
    const QImage image = QImage(drawn->pxl, drawn->width, drawn->height, drawn->rowSizeBytes,
                                QImage::Format_RGB888)
                             .convertToFormat(QImage::Format_RGB32);
    dmtxEncodeDestroy(&encode);
    return image;
}

QImage onCanvas(const QImage& symbol, const QSize& size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage((size.width() - symbol.width()) / 2, (size.height() - symbol.height()) / 2,
                      symbol);
    return canvas;
}

QString writePng(const QImage& image, const QString& name)
{
    const QString path = plenwick::test::tempPath(name);
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return path;
}

} // namespace codesymbols
