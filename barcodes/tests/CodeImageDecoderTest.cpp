#include "barcodes/CodeImageDecoder.h"
#include "barcodes/QRReader.h"
#include "barcodes/SHDataMatrixReader.h"
#include "barcodes/SharpeningPreFilter.h"
#include "barcodes/tests/CodeSymbols.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A picture whose state the fakes can tell: the top-left pixel is black in
// the picture as it is and white in its mirror image; the filter below
// paints the top-right pixel red.
QImage markedPicture()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, Qt::black);
    return image;
}

QString stateOf(const QImage& image)
{
    return image.pixelColor(0, 0) == QColor(Qt::black) ? QStringLiteral("plain")
                                                        : QStringLiteral("mirrored");
}

class MarkingFilter : public ReaderPreFilter
{
public:
    explicit MarkingFilter(QStringList* log, bool fails = false) : m_log(log), m_fails(fails) {}

    QImage outputImage(const QImage& image) override
    {
        m_log->append(QStringLiteral("filter ") + stateOf(image));
        if (m_fails)
            return QImage();
        QImage out = image;
        out.setPixelColor(out.width() - 1, 0, Qt::red);
        return out;
    }

private:
    QStringList* m_log;
    bool m_fails;
};

// Logs every attempt as "<decoder> <plain|mirrored>[ filtered]"; the attempt
// with the given number (from 1) answers "found".
struct Attempts
{
    QStringList log;
    int answerAt = 0;

    CodeImageDecoder::Decoder decoder(const QString& name)
    {
        return [this, name](const QImage& image) {
            const bool plain = image.pixelColor(0, 0) == QColor(Qt::black);
            const QColor marker = image.pixelColor(plain ? image.width() - 1 : 0, 0);
            QString entry = name + (plain ? QStringLiteral(" plain") : QStringLiteral(" mirrored"));
            if (marker == QColor(Qt::red))
                entry += QStringLiteral(" filtered");
            log.append(entry);
            return log.size() - countFilters() == answerAt ? QStringLiteral("found") : QString();
        };
    }

    qsizetype countFilters() const
    {
        return std::count_if(log.begin(), log.end(),
                             [](const QString& s) { return s.startsWith(QStringLiteral("filter")); });
    }
};

const QStringList kAllAttempts = {
    QStringLiteral("qr plain"),          QStringLiteral("dm plain"),
    QStringLiteral("qr mirrored"),       QStringLiteral("dm mirrored"),
    QStringLiteral("filter plain"),      QStringLiteral("qr plain filtered"),
    QStringLiteral("dm plain filtered"), QStringLiteral("qr mirrored filtered"),
    QStringLiteral("dm mirrored filtered"),
};

TEST(CodeImageDecoderTest, EightAttemptsInOrderWithTheFilterOnlyAfterFourMisses)
{
    for (int answerAt = 0; answerAt <= 8; ++answerAt) {
        SCOPED_TRACE(answerAt);
        Attempts attempts;
        attempts.answerAt = answerAt;
        CodeImageDecoder decoder;
        decoder.setDecoders(attempts.decoder(QStringLiteral("qr")),
                            attempts.decoder(QStringLiteral("dm")));
        decoder.setRenderer(std::make_shared<MarkingFilter>(&attempts.log));

        const QString text = decoder.decodeImage(markedPicture());
        // The filter is one entry of the log, after the fourth attempt.
        const qsizetype entries = answerAt == 0 ? kAllAttempts.size()
                                                : answerAt + (answerAt > 4 ? 1 : 0);
        EXPECT_EQ(attempts.log, kAllAttempts.mid(0, entries));
        EXPECT_EQ(text.isNull(), answerAt == 0);
    }
}

TEST(CodeImageDecoderTest, WithoutAWorkingFilterTheSecondPassUsesThePictureAsItIs)
{
    for (const bool withFilter : {false, true}) {
        Attempts attempts;
        CodeImageDecoder decoder;
        decoder.setDecoders(attempts.decoder(QStringLiteral("qr")),
                            attempts.decoder(QStringLiteral("dm")));
        if (withFilter)
            decoder.setRenderer(std::make_shared<MarkingFilter>(&attempts.log, true));
        EXPECT_TRUE(decoder.decodeImage(markedPicture()).isNull());
        QStringList expected = {QStringLiteral("qr plain"), QStringLiteral("dm plain"),
                                QStringLiteral("qr mirrored"), QStringLiteral("dm mirrored")};
        if (withFilter)
            expected.append(QStringLiteral("filter plain"));
        expected += expected.mid(0, 4);
        EXPECT_EQ(attempts.log, expected);
    }
}

TEST(CodeImageDecoderTest, NoPictureTriesNothing)
{
    Attempts attempts;
    CodeImageDecoder decoder;
    decoder.setDecoders(attempts.decoder(QStringLiteral("qr")),
                        attempts.decoder(QStringLiteral("dm")));
    EXPECT_TRUE(decoder.decodeImage(QImage()).isNull());
    EXPECT_TRUE(attempts.log.isEmpty());
}

TEST(CodeImageDecoderTest, MirroredCodesAreFoundInTheirAttemptByTheRealReaders)
{
    struct Case
    {
        QImage picture;
        QString text;
        int attempts;
    } cases[] = {
        // zxing-cpp reads a mirror-image QR code as it is.
        {codesymbols::qrCode("front camera").mirrored(true, false), QStringLiteral("front camera"),
         1},
        {codesymbols::dataMatrix("FRONT CAMERA").mirrored(true, false),
         QStringLiteral("FRONT CAMERA"), 4},
        {codesymbols::dataMatrix("AS IT IS"), QStringLiteral("AS IT IS"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int attempts = 0;
        CodeImageDecoder decoder;
        decoder.setDecoders(
            [&](const QImage& image) {
                ++attempts;
                return QRReader::sharedQRCodeReader().decodeBarcodeFromImage(image);
            },
            [&](const QImage& image) {
                ++attempts;
                return SHDataMatrixReader::sharedDataMatrixReader().decodeBarcodeFromImage(
                    image, std::nullopt);
            });
        decoder.setRenderer(std::make_shared<SharpeningPreFilter>());
        EXPECT_EQ(decoder.decodeImage(c.picture), c.text);
        EXPECT_EQ(attempts, c.attempts);
    }
}

TEST(SharpeningPreFilterTest, StretchesFaintPicturesToFullContrast)
{
    // A faint QR code: modules at grey 110 on grey 150, with a stray white
    // and a stray black speck that must not decide the stretch.
    QImage faint = codesymbols::qrCode("faint", 6);
    for (int y = 0; y < faint.height(); ++y)
        for (int x = 0; x < faint.width(); ++x)
            faint.setPixelColor(x, y, faint.pixelColor(x, y) == QColor(Qt::black)
                                          ? QColor(110, 110, 110)
                                          : QColor(150, 150, 150));
    faint.setPixelColor(0, 0, Qt::white);
    faint.setPixelColor(1, 0, Qt::black);

    SharpeningPreFilter filter;
    const QImage out = filter.outputImage(faint);
    ASSERT_EQ(out.size(), faint.size());
    EXPECT_EQ(out.format(), QImage::Format_Grayscale8);
    // Inside the quiet zone and inside the middle of a finder pattern.
    EXPECT_EQ(qGray(out.pixel(5, 5)), 255);
    EXPECT_EQ(qGray(out.pixel(24 + 3 * 6, 24 + 3 * 6)), 0);
    EXPECT_EQ(QRReader::sharedQRCodeReader().decodeBarcodeFromImage(out), QStringLiteral("faint"));
    EXPECT_TRUE(filter.outputImage(QImage()).isNull());
}

} // namespace
