// Clip-art picture files with a mask ("hpi"), read from a file as the
// catalogs do; the picture is then used the way drawing and saving use it.

#include "foundation/PictureHelpers.h"
#include "fuzz/FuzzHarness.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

int fuzzHpi(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.hpi"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const platform::Image image = loadHemeraImage(path);
    if (image.isVector()) {
        const QByteArray vector = image.vectorData();
        // Touch every byte: a picture whose bytes were not its own reads
        // freed memory here.
        volatile char sum = 0;
        for (const char c : vector)
            sum = char(sum + c);
        platform::Image::epsPostScript(vector);
    } else if (image.isBitmap()) {
        image.tiffRepresentation(true);
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(hpi, fuzzHpi)
