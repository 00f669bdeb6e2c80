#include "barcodes/SharpeningPreFilter.h"

#include <QPainter>
#include <algorithm>
#include <array>

namespace {

// Grey on white: transparent parts read as paper.
QImage greyOnWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    return opaque.convertToFormat(QImage::Format_Grayscale8);
}

// Maps the darkest and the lightest levels that hold more than a trace of
// the pixels (half a percent at each end, so that a few stray specks do not
// decide) onto 0 and 255.
void stretchContrast(QImage& grey)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    const qint64 trace = total / 200;
    int low = 0;
    for (qint64 seen = 0; low < 255; ++low) {
        seen += histogram[low];
        if (seen > trace)
            break;
    }
    int high = 255;
    for (qint64 seen = 0; high > 0; --high) {
        seen += histogram[high];
        if (seen > trace)
            break;
    }
    if (high <= low)
        return;
    std::array<uchar, 256> map{};
    for (int level = 0; level < 256; ++level)
        map[level] = uchar(std::clamp((level - low) * 255 / (high - low), 0, 255));
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = map[row[x]];
    }
}

// 5 × the pixel minus its four neighbours; the border pixels repeat.
QImage sharpen(const QImage& grey)
{
    QImage out(grey.size(), QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    for (int y = 0; y < h; ++y) {
        const uchar* above = grey.constScanLine(std::max(0, y - 1));
        const uchar* row = grey.constScanLine(y);
        const uchar* below = grey.constScanLine(std::min(h - 1, y + 1));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int left = row[std::max(0, x - 1)];
            const int right = row[std::min(w - 1, x + 1)];
            const int value = 5 * row[x] - left - right - above[x] - below[x];
            target[x] = uchar(std::clamp(value, 0, 255));
        }
    }
    return out;
}

} // namespace

QImage SharpeningPreFilter::outputImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage grey = greyOnWhite(image);
    if (grey.isNull())
        return QImage();
    stretchContrast(grey);
    return sharpen(grey);
}
