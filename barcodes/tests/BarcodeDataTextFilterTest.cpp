// The judge of data edits in the barcode properties sheet: the whole
// resulting text against every selected barcode type.

#include "barcodes/BarcodeDataTextFilter.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace {

constexpr int kCode128 = 0;
constexpr int kEAN13 = 4;
constexpr int kDataMatrix = 9;
constexpr int kQRKanji = 10;
constexpr int kQR = 11;

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

struct FilterCase
{
    const char* name;
    QString text;
    QList<int> types;
    bool accepted;
};

TEST(BarcodeDataTextFilter, JudgesTheWholeTextForEverySelectedType)
{
    // Cyrillic has no Mac OS Roman form; "é" has one, but no Code 128 form.
    const QString cyrillic = QStringLiteral("Жук");
    const QString kanji = QStringLiteral("漢字");
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800);
    const QList<FilterCase> cases = {
        {"non-Mac-Roman text, Data Matrix", cyrillic, {kDataMatrix}, false},
        {"non-Mac-Roman text, QR UTF-8", cyrillic, {kQR}, true},
        {"Kanji, QR Kanji", kanji, {kQRKanji}, true},
        {"Kanji, Data Matrix", kanji, {kDataMatrix}, false},
        {"Cyrillic, QR Kanji (Shift JIS has it)", cyrillic, {kQRKanji}, true},
        {"lone surrogate, QR UTF-8", loneSurrogate, {kQR}, false},
        {"2953 ASCII, QR", repeated('a', 2953), {kQR}, true},
        {"2954 ASCII, QR", repeated('a', 2954), {kQR}, false},
        {"3000 ASCII, QR", repeated('a', 3000), {kQR}, false},
        {"3116 digits, Data Matrix", repeated('7', 3116), {kDataMatrix}, true},
        {"1559 letters, Data Matrix", repeated('x', 1559), {kDataMatrix}, false},
        {"13 digits, EAN-13", QStringLiteral("4006381333931"), {kEAN13}, false},
        {"12 digits, EAN-13", QStringLiteral("400638133393"), {kEAN13}, true},
        {"accented letter, QR alone", QStringLiteral("café"), {kQR}, true},
        {"accented letter, Code 128 and QR", QStringLiteral("café"), {kCode128, kQR}, false},
        {"accented letter, QR and Code 128", QStringLiteral("café"), {kQR, kCode128}, false},
        {"ASCII, Code 128 and QR", QStringLiteral("Plenwick 42"), {kCode128, kQR}, true},
        {"line breaks, QR and Data Matrix",
         QStringLiteral("Ann\nBerg\n"),
         {kQR, kDataMatrix},
         true},
        // Code 128 takes its control characters as typed glyphs ("∆" for LF).
        {"line breaks, Code 128", QStringLiteral("Ann\nBerg"), {kCode128}, false},
        {"typed control glyph, Code 128", QStringLiteral("Ann∆Berg"), {kCode128}, true},
        {"empty text, every type", QString(), {kCode128, kEAN13, kDataMatrix, kQRKanji, kQR}, true},
        {"no barcode selected", cyrillic, {}, true},
        {"numbers that are no barcode type", cyrillic, {-1, 12}, true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(BarcodeDataTextFilter(c.text, c.types), c.accepted) << c.name;
}

TEST(BarcodeDataTextFilter, RefusesPiecesThatAddUpToTooMuch)
{
    // Each piece of these pastes passes by itself; what the filter sees is
    // the text after the paste, which no longer fits.
    const QString qrSoFar = repeated('a', 2000);
    const QString qrPiece = repeated('b', 1000);
    EXPECT_TRUE(BarcodeDataTextFilter(qrSoFar, {kQR}));
    EXPECT_TRUE(BarcodeDataTextFilter(qrPiece, {kQR}));
    EXPECT_FALSE(BarcodeDataTextFilter(qrSoFar + qrPiece, {kQR}));

    const QString matrixSoFar = repeated('x', 1000);
    const QString matrixPiece = repeated('y', 559);
    EXPECT_TRUE(BarcodeDataTextFilter(matrixPiece, {kDataMatrix}));
    EXPECT_FALSE(BarcodeDataTextFilter(matrixSoFar + matrixPiece, {kDataMatrix}));
    // Digits weigh half: the same length of digits still fits.
    EXPECT_TRUE(BarcodeDataTextFilter(repeated('1', 1559), {kDataMatrix}));
}

} // namespace
