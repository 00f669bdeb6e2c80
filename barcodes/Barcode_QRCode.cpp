#include "barcodes/Barcode_QRCode.h"

#include "platform/strings/StringTable.h"

#include <QLoggingCategory>
#include <memory>
#include <qrencode.h>

Q_LOGGING_CATEGORY(lcQRCode, "plenwick.barcode.qrcode")

namespace {

struct QRcodeFree
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QRcodePtr = std::unique_ptr<QRcode, QRcodeFree>;

constexpr std::size_t kMaxKanjiBytes = 1817;

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}
constexpr std::size_t kMax8BitBytes = 2953;

} // namespace

Barcode_QRCode::Barcode_QRCode(CQVComponent* owner) : Barcode_Matrix(owner, kEncodingKanji)
{
    start("QR Code");
}

Barcode_QRCode::~Barcode_QRCode() = default;

bool Barcode_QRCode::validStringForData(const std::string& value) const
{
    if (value.empty())
        return true;
    return value.size() <= (mEncoding == kEncodingKanji ? kMaxKanjiBytes : kMax8BitBytes);
}

QString Barcode_QRCode::lengthProblem(const std::string& value) const
{
    const std::size_t limit = mEncoding == kEncodingKanji ? kMaxKanjiBytes : kMax8BitBytes;
    if (value.size() <= limit)
        return QString();
    return cc("The value is too long: %1 bytes; a QR Code may hold %2").arg(value.size()).arg(limit);
}

void Barcode_QRCode::updateGrid() const
{
    mNeedsUpdate = false;
    const std::string& text = data();
    if (!dataIsReadyForDisplay(text) || (text == mGridText && mEncoding == mGridEncoding)) {
        mNeedsUpdate = true;
        return;
    }
    mGrid.clear();
    mGridError.clear();
    // The string call stops at the first NUL, which a value may hold: such
    // values go in whole as 8-bit data. Others keep the mode hint.
    QRcodePtr code;
    if (text.find('\0') != std::string::npos)
        code.reset(QRcode_encodeData(int(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0,
                                     QR_ECLEVEL_M));
    else
        code.reset(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M,
                                       static_cast<QRencodeMode>(mEncoding), 1));
    if (code && code->width > 0) {
        const unsigned width = unsigned(code->width);
        mGridWidth = width;
        mGridHeight = width;
        mGrid.resize(std::size_t(width) * width);
        for (std::size_t i = 0; i < mGrid.size(); ++i)
            mGrid[i] = code->data[i] & 1;
    } else {
        qCWarning(lcQRCode, "cannot encode %zu bytes in a QR symbol", text.size());
        // At level M the largest symbol holds 2331 bytes of 8-bit data
        // (more digits or Kanji): longer text of other characters fails.
        mGridError = text.size() > kMaxBytesAtLevelM
                         ? cc("The value is too long for a QR Code: %1 bytes; a QR Code holds at most %2 bytes "
                              "of such text")
                               .arg(text.size())
                               .arg(kMaxBytesAtLevelM)
                         : cc("The QR Code encoder cannot make a symbol of the value");
    }
    // Remembered even on failure: the same data fails the same way, and is
    // tried again only when it changes.
    mGridText = text;
    mGridEncoding = mEncoding;
    mNeedsUpdate = true;
}
