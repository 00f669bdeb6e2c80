/*
 * Holds a barcode's value, sizes and font, and works out from them the text to encode, the overall
 * size and the readable line. The value comes from a typed string, a counter or the rows of a data
 * file; data() picks the source, and encodedData() turns the text into codes with an optional
 * check code. Size changes settle lazily: saveSize() notes the owner's frame before an edit, and
 * the first getter that calls update() clamps the sizes and moves the owner so that its aligned
 * edge or centre stays put. Archives restore the fields directly and leave that update pending.
 */
#include "barcodes/Barcode.h"

#include "barcodes/BarcodeText.h"
#include "drawing/CDDArchive.h"
#include "foundation/GeometryHelpers.h"
#include "model/CQVComponent.h"
#include "model/IModelObserver.h"
#include "platform/archiver/Font.h"
#include "platform/graphics/PointText.h"
#include "platform/strings/StringTable.h"
#include "platform/text/FontNames.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Marks a saved coordinate as not set; zero would not do, being a valid position.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The face of the human-readable text unless an archive names another.
const char* const kDefaultFontName = "LucidaGrande";
constexpr double kDefaultFontSize = 9.0;

// A counter wider than this is no barcode anyone can print; the bound keeps
// a damaged digit count from asking for gigabytes of zeros.
constexpr unsigned kMaxCounterWidth = 1024;

// Rejects zero, negative values, NaN and infinity, none of which can serve as a size or a divisor.
bool usableLength(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// The saved frame starts as NaN, so an update before the first saveSize() moves nothing.
Barcode::Barcode(CQVComponent* owner)
    : mOwner(owner), mFont(platform::text::FontNames::fontFromName(
                         QString::fromLatin1(kDefaultFontName), kDefaultFontSize)),
      mFontName(QString::fromLatin1(kDefaultFontName)),
      mFontFlags(platform::archiver::Font::kPlainFlags), mSavedOriginX(kNaN), mSavedOriginY(kNaN),
      mSavedSizeX(kNaN), mSavedSizeY(kNaN)
{}

Barcode::~Barcode() = default;

// Changes are announced under the owner, not the barcode, since observers know the page object.
// Each call needs its didChange with the same key; without an observer or owner both are silent.
void Barcode::willChange(const char* key) const
{
    if (IModelObserver* observer = IModelObserver::shared(); observer && mOwner)
        observer->willChangeValueForKey(mOwner, QString::fromLatin1(key));
}

void Barcode::didChange(const char* key) const
{
    if (IModelObserver* observer = IModelObserver::shared(); observer && mOwner)
        observer->didChangeValueForKey(mOwner, QString::fromLatin1(key));
}

// ---- Size ------------------------------------------------------------------------

double Barcode::textLineTerm() const
{
    // Room for the readable line: the baseline lies one font size below the bars, and the descent
    // hangs under it. A 9 point font with a descent of 2 takes 11. GetSizeY adds this term and
    // SetSize takes it off, so both must use the same one.
    const QFont f = font();
    const QFontMetricsF metrics(f, platform::pointMetricsDevice());
    return double(float(f.pointSizeF()) + float(metrics.descent()));
}

double Barcode::GetSizeX() const
{
    // The readable text does not count here, even when it is wider than the bars.
    return imageWidth();
}

double Barcode::GetSizeY() const
{
    double height = imageHeight();
    if (haveHumanReadableText())
        height += textLineTerm();
    return height;
}

// Splits an outer size into module width and bar height. With a text line of 11, a height of 61
// leaves 50 for the bars. With the standard enforced either part may be clamped, so the size read
// back can differ from the one asked for.
void Barcode::SetSize(double width, double height)
{
    setImageWidth(width);
    setImageHeight(height - (haveHumanReadableText() ? textLineTerm() : 0.0));
}

// ---- Font ------------------------------------------------------------------------

QFont Barcode::font() const
{
    update();
    return mFont;
}

// The text line is part of the height, so a new font also announces sizeY. The method is const
// because lazy updates and scaling run from const code. The archive flags in mFontFlags are left
// alone.
void Barcode::setFont(const QFont& f) const
{
    if (mFont == f)
        return;
    willChange("sizeY");
    willChange("textFont");
    mFont = f;
    mFontName = platform::text::FontNames::nameOfFont(f);
    didChange("textFont");
    didChange("sizeY");
}

QFont Barcode::fontOfSize(double pointSize) const
{
    return platform::fontInPoints(mFont, pointSize);
}

// Call it after mModuleWidth has changed, with the width from before: going from 1 to 2 turns 9
// points into 18. An old width of zero gives no ratio and keeps the font size.
void Barcode::scaleFontWithModuleWidth(double oldWidth) const
{
    const double size = font().pointSizeF();
    const double scaled = oldWidth != 0.0 ? size * (mModuleWidth / oldWidth) : size;
    // A width that is no number must not reach the font.
    if (usableLength(scaled))
        setFont(fontOfSize(scaled));
}

double Barcode::textHeight() const
{
    return font().pointSizeF();
}

// ---- Module width and bar height -------------------------------------------------

double Barcode::maxModuleWidth() const
{
    // Infinity means no upper limit, as fmin then returns the finite width it is given.
    return kInfinity;
}

double Barcode::moduleWidth() const
{
    update();
    return mModuleWidth;
}

void Barcode::setModuleWidth(double width) const
{
    // The lower limit is applied last and so wins if the limits conflict. With a minimum of 0.75,
    // a width of 0.5 becomes 0.75.
    if (mConstrainStandard)
        width = std::fmax(minModuleWidth(), std::fmin(width, maxModuleWidth()));
    // An unchanged width announces nothing; update() relies on this when it passes the current
    // value back in.
    if (width == mModuleWidth)
        return;
    willChange("barcodeScale");
    mModuleWidth = width;
    didChange("barcodeScale");
}

double Barcode::minImageWidth() const
{
    return minModuleWidth() * qtyModuleWidthForImageWidth();
}

double Barcode::maxImageWidth() const
{
    return maxModuleWidth() * qtyModuleWidthForImageWidth();
}

double Barcode::imageWidth() const
{
    // The image width is not stored. If the number of modules changes, the symbol grows or shrinks
    // at the same module width.
    return moduleWidth() * qtyModuleWidthForImageWidth();
}

void Barcode::setImageWidth(double width)
{
    // A width of 190 over 95 modules gives a module width of 2.
    setModuleWidth(width / qtyModuleWidthForImageWidth());
}

double Barcode::maxImageHeight() const
{
    return kInfinity;
}

double Barcode::imageHeight() const
{
    update();
    return mImageHeight;
}

// Sets the height of the bars alone, without the text line, by the same clamp and no-change rules
// as setModuleWidth.
void Barcode::setImageHeight(double height) const
{
    if (mConstrainStandard)
        height = std::fmax(minImageHeight(), std::fmin(height, maxImageHeight()));
    if (height == mImageHeight)
        return;
    willChange("sizeY");
    mImageHeight = height;
    didChange("sizeY");
}

void Barcode::setConstrainStandard(bool constrain)
{
    mConstrainStandard = constrain;
    // Switching the standard on resets the bars to the minimum height, even if they were taller.
    // The module width is not touched here and is clamped when it is next set or updated.
    // Switching it off leaves both as they are.
    if (constrain)
        setImageHeight(minImageHeight());
}

// ---- Lazy update and anchoring ---------------------------------------------------

void Barcode::saveSize()
{
    // Belongs before an edit, while the owner still has its old frame. Without an owner there is
    // nothing to keep in place.
    if (!mOwner)
        return;
    mSavedOriginX = mOwner->GetOriginX();
    mSavedOriginY = mOwner->GetOriginY();
    mSavedSizeX = mOwner->GetSizeX();
    mSavedSizeY = mOwner->GetSizeY();
}

// Settles a pending edit: brings the sizes within their limits, then moves the owner so that the
// point named by its alignment stays where saveSize() found it. It is const because plain getters
// trigger it.
void Barcode::update() const
{
    if (!mNeedsUpdate)
        return;
    // Cleared first: the owner's getters called below come back here.
    mNeedsUpdate = false;
    // Passing the fields to their own setters changes them only where the standard is enforced and
    // a limit is broken.
    setModuleWidth(mModuleWidth);
    setImageHeight(mImageHeight);

    // With no saved frame, as on a barcode just created and read from an archive, clamping is all
    // that happens.
    const bool saved = !std::isnan(mSavedOriginX) && !std::isnan(mSavedOriginY) &&
                       !std::isnan(mSavedSizeX) && !std::isnan(mSavedSizeY);
    if (saved && mOwner) {
        CQVComponent* owner = mOwner;
        const unsigned flags = owner->GetAlignment();
        double dx = mSavedSizeX - owner->GetSizeX();
        double dy = mSavedSizeY - owner->GetSizeY();
        // Flag 1 keeps the horizontal centre and 2 the right edge; 16 keeps the vertical centre
        // and 32 the bottom; otherwise left and top stay. If the width goes from 100 to 80, dx
        // starts as 20: flag 1 moves the owner by 10, flag 2 by the full 20.
        dx = (flags & 1) ? dx * 0.5 : (flags & 2) ? dx : 0.0;
        dy = (flags & 16) ? dy * 0.5 : (flags & 32) ? dy : 0.0;
        owner->Move(dx, dy, nullptr);

        const double a = owner->GetAngle();
        // An upright object is finished. A turned one rotates about its centre, and the new size
        // has moved that centre, so its visible corners have shifted as well.
        if (a != 0.0) {
            // Where the turned top-left corners lie now and before the edit.
            double px = owner->GetOriginX(), py = owner->GetOriginY();
            rotatePoint(&px, &py, a, px + owner->GetSizeX() / 2, py + owner->GetSizeY() / 2);
            double sx = mSavedOriginX, sy = mSavedOriginY;
            rotatePoint(&sx, &sy, a, sx + mSavedSizeX / 2, sy + mSavedSizeY / 2);

            if (flags & (1 | 2)) {
                // h is the sideways shift made above, repeated here along the object's own turned
                // axis. The upright shift is contained in px and py, so adding sx - px and sy - py
                // below takes it out again.
                const double h = owner->GetOriginX() - mSavedOriginX;
                owner->Move(h * std::cos(a), h * std::sin(a), nullptr);
            }
            if (owner->GetSizeX() != mSavedSizeX || owner->GetSizeY() != mSavedSizeY) {
                // e is the growth in height. sx - px and sy - py put the turned corner back; the
                // sine and cosine terms then step back along the turned vertical axis, by all of e
                // to hold the bottom or half of it to hold the centre.
                const double e = owner->GetSizeY() - mSavedSizeY;
                if (flags & 32)
                    owner->Move(e * std::sin(a) + (sx - px), -e * std::cos(a) + (sy - py), nullptr);
                else if (flags & 16)
                    owner->Move(0.5 * e * std::sin(a) + (sx - px),
                                -0.5 * e * std::cos(a) + (sy - py), nullptr);
                else
                    owner->Move(sx - px, sy - py, nullptr);
            }
        }
    }
    // The frame serves one update; left in place, it would make a later update without saveSize()
    // move the owner again.
    mSavedOriginX = kNaN;
    mSavedOriginY = kNaN;
    mSavedSizeX = kNaN;
    mSavedSizeY = kNaN;
}

// ---- Values ----------------------------------------------------------------------

void Barcode::setDataValue(const std::string& value)
{
    // A value with characters the symbology does not accept is dropped silently and the old one
    // stays. Whether the length is right is left to outputProblem().
    if (validStringForData(value))
        mDataValue = value;
}

long long Barcode::getStartNumber() const
{
    update();
    return mStartNumber;
}

long long Barcode::getIncrement() const
{
    update();
    return mIncrement;
}

unsigned Barcode::getZerosDigits() const
{
    update();
    return mZerosDigits;
}

// The reference points into this object or to a shared empty string. For a counter the next call
// rewrites that text, so copy it if it must outlast another call.
const std::string& Barcode::data() const
{
    static const std::string fake;
    switch (mInputType) {
    case inputTypeFile: {
        if (mDataArray.empty())
            return fake;
        update();
        const long long count = static_cast<long long>(mDataArray.size());
        // The index wraps round the rows, negative ones included: with 3 rows, index 4 gives row 1
        // and index -1 gives row 2.
        const long long row = ((static_cast<long long>(mCurrentIndex) % count) + count) % count;
        return mDataArray[static_cast<size_t>(row)];
    }
    case inputTypeCounter: {
        // Unsigned arithmetic is used because signed overflow is undefined. Start 100, step 5 and
        // index 3 give 115; negative steps come out right as well, through the wrap.
        const unsigned long long start = static_cast<unsigned long long>(getStartNumber());
        const unsigned long long step = static_cast<unsigned long long>(getIncrement());
        const unsigned long long index =
            static_cast<unsigned long long>(static_cast<long long>(mCurrentIndex));
        // Two's-complement wrap, as the counter field counts: never overflow.
        long long value = static_cast<long long>(start + index * step);
        const unsigned digits = getZerosDigits();
        // A counter with a fixed number of digits runs round below zero: with 4 digits, -1 becomes
        // 9999. From 19 digits on the power no longer fits a long long, so nothing is added.
        if (!canChangeZerosDigits() && value < 0) {
            const double power = std::pow(10.0, double(digits));
            if (power < 9.2e18)
                value = static_cast<long long>(static_cast<unsigned long long>(value) +
                                               static_cast<unsigned long long>(power));
        }
        // The 32 extra bytes hold any 64-bit number with its sign and the terminator, even when
        // the width is zero.
        const int width = int(std::min(digits, kMaxCounterWidth));
        std::string text(size_t(width) + 32, '\0');
        // Pads with zeros to the width, so 7 at width 4 becomes 0007; a longer number is not cut.
        const int written = std::snprintf(text.data(), text.size(), "%0*lld", width, value);
        text.resize(written > 0 ? size_t(written) : 0);
        // A fixed counter keeps its last digits: 12345 at 4 digits becomes 2345.
        if (!canChangeZerosDigits() && text.size() > digits)
            text.erase(0, text.size() - digits);
        // Text the symbology cannot take, such as a minus sign where it accepts digits alone,
        // becomes empty and so counts as no value.
        mCounterValue = validStringForData(text) ? text : std::string();
        return mCounterValue;
    }
    case inputTypeValue:
        return mDataValue;
    }
    // Reached when mInputType is none of the three kinds, which a number cast from an archive can
    // bring about; the barcode then has no value.
    return fake;
}

std::string Barcode::encodedData() const
{
    // The check code is computed from the codes, not the characters, and goes after them all.
    std::string values = ascii2code(data());
    if (haveChecksum())
        values.push_back(checksum(values));
    return values;
}

void Barcode::setHaveChecksum(bool have)
{
    // A symbology that fixes this setting ignores the request.
    if (canChangeHaveChecksum())
        mHaveChecksum = have;
}

void Barcode::setHaveBearerBar(bool have)
{
    if (canChangeHaveBearerBar())
        mHaveBearerBar = have;
}

// ---- Data files ------------------------------------------------------------------

namespace {

QString cc(const QString& key)
{
    return platform::localized(QStringLiteral("cc"), key);
}

} // namespace

QString Barcode::lengthProblem(const std::string&) const
{
    return QString();
}

// An empty result means the value can be shown; otherwise the first problem found is returned. The
// data-file case is tested before the empty value, since a file without rows also yields an empty
// string and would get the less helpful message.
QString Barcode::outputProblem() const
{
    const std::string& value = data();
    if (mInputType == inputTypeFile && mDataArray.empty())
        return cc(QStringLiteral("The barcode takes its values from a data file that gave none"));
    if (value.empty())
        return cc(QStringLiteral("The barcode has no value"));
    const QString tooLong = lengthProblem(value);
    if (!tooLong.isEmpty())
        return tooLong;
    if (!validStringForData(value))
        return cc(QStringLiteral("Unsupported character(s)"));
    if (!dataIsReadyForDisplay(value))
        return cc(QStringLiteral("Insufficient or excessive number of characters"));
    return QString();
}

// Gives the check as a readable character by going from text to codes, to the check code and back
// to text. Zero means there is none to compare: no checksum in use, no codes, or a check code that
// does not read as exactly one character.
char Barcode::checkCharacterFor(const std::string& value) const
{
    if (!haveChecksum())
        return 0;
    const std::string values = ascii2code(value);
    if (values.empty())
        return 0;
    const std::string check = code2ascii(std::string(1, checksum(values)));
    return check.size() == 1 ? check[0] : 0;
}

// Turns one file entry into the value to store, without its check digit where that had to come
// off. The value is returned even when error is set, so look at error first. wrongCheck is written
// only on a mismatch, so set it to zero beforehand.
std::string Barcode::validateAndConstructValueForDataArray(const QString& value, QString* error,
                                                           char* wrongCheck) const
{
    std::string v = barcodetext::toMacRoman(value);
    QString problem;
    char carried = 0;
    // An entry that is valid as it stands is taken whole; a check digit is looked for only when it
    // is not.
    if (!validStringForData(v)) {
        if (readsZeroSuppressedFileForms()) {
            // Three long forms shrink to six characters. 0123456 loses its leading zero, 1234565
            // its last character as the check digit, and 01234565 both; each leaves 123456, and
            // the last two carry 5.
            if (v.size() == 7) {
                if (v[0] != '0')
                    carried = v[6];
                v = v[0] != '0' ? v.substr(0, 6) : v.substr(1, 6);
            } else if (v.size() == 8 && v[0] == '0') {
                carried = v[7];
                v = v.substr(1, 6);
            }
        } else if (haveChecksum() && !v.empty()) {
            // The file is taken to carry the check digit.
            carried = v.back();
            v.pop_back();
        }
        if (!validStringForData(v)) {
            // The symbology's own message about length goes before the general one about
            // characters.
            problem = lengthProblem(v);
            if (problem.isEmpty())
                problem = cc(QStringLiteral("Unsupported character(s)"));
        }
    }
    if (problem.isEmpty() && !dataIsReadyForDisplay(v))
        problem = cc(QStringLiteral("Insufficient or excessive number of characters"));
    if (!problem.isEmpty() && error)
        *error = problem;
    if (problem.isEmpty() && carried && wrongCheck) {
        // The symbol always gets the computed digit; a different one in the
        // file is worth telling, since the file may hold a mistyped number.
        const char expected = checkCharacterFor(v);
        if (expected && expected != carried)
            *wrongCheck = expected;
    }
    return v;
}

// Replaces all rows. Null and faulty entries are left out, so later ones move up: of good, bad,
// good, the third becomes row 2.
void Barcode::setDataArray(const QStringList& values)
{
    mDataArray.clear();
    mCheckDigitFaults.clear();
    for (const QString& value : values) {
        if (value.isNull())
            continue;
        QString error;
        char wrongCheck = 0;
        std::string v = validateAndConstructValueForDataArray(value, &error, &wrongCheck);
        if (!error.isEmpty())
            continue;
        mDataArray.push_back(std::move(v));
        // The position is the one-based place among the rows kept, read after the push, and so
        // fits the card number rather than the line in the file.
        if (wrongCheck)
            mCheckDigitFaults.push_back(
                {int(mDataArray.size()), value, QChar::fromLatin1(wrongCheck)});
    }
}

// Runs the same checks without storing anything. strN is the one-based place in the list given,
// with null entries counted though not checked. A differing check digit is not reported here.
QVariantList Barcode::validateDataArray(const QStringList& values) const
{
    QVariantList failures;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].isNull())
            continue;
        QString error;
        validateAndConstructValueForDataArray(values[i], &error);
        if (!error.isEmpty()) {
            QVariantMap failure;
            failure.insert(QStringLiteral("strN"), qint64(i + 1));
            failure.insert(QStringLiteral("error"), error);
            failures.append(failure);
        }
    }
    return failures;
}

// ---- Archive ---------------------------------------------------------------------

void changeZeroToOther(QString* text, bool toArchive)
{
    if (!text)
        return;
    // Built from a QChar to get a string of length one; as a C string it would end at the zero and
    // be empty.
    static const QString zeroStr(QChar(u'\0'));
    static const QString zero128Str(QChar(u'\xFFFF'));
    if (toArchive)
        text->replace(zeroStr, zero128Str);
    else
        text->replace(zero128Str, zeroStr);
}

namespace {

// Whether XML 1.0, and so a property list, can hold the text as a string:
// not the control characters other than tab, line feed and carriage return.
bool xmlCanHold(const std::string& bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        // Without the cast, bytes above 0x7F would be negative where char is signed, and accented
        // letters would pass for control codes.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r';
    });
}

// A string, or, for a value with control codes (Code 128 function and
// control characters), its bytes as data, so that the document stays
// well-formed XML and the codes come back as they were.
QVariant archivedText(const std::string& bytes)
{
    // The size is passed along because the bytes may contain zeros.
    if (!xmlCanHold(bytes))
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    return barcodetext::fromMacRoman(bytes);
}

// Either stored form; a string written by earlier versions may hold U+FFFF
// for U+0000.
std::string readText(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = stored.toByteArray();
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    }
    // A missing value or one of another type reads as empty text.
    if (stored.typeId() != QMetaType::QString)
        return std::string();
    QString text = stored.toString();
    changeZeroToOther(&text, false);
    return barcodetext::toMacRoman(text);
}

} // namespace

// Writes or reads every field by key, depending on the archive's direction. The keys are the
// document format, so a changed spelling must be matched on both sides and cuts off existing
// documents.
void Barcode::serialize(const CDDArchive& archive)
{
    if (archive.IsStoring()) {
        archive.SetData("BarcodeModuleWidth", mModuleWidth);
        archive.SetData("BarcodeHeight", mImageHeight);
        const QVOpenFileDataOptions& options = mOpenFileDataOptions;
        archive.SetData("BarCodeOpenFileDataOptionsFileName", options.file());
        archive.SetData("BarCodeOpenFileDataOptionsDelimiter", options.delimiter());
        archive.SetData("BarCodeOpenFileDataOptionsNumberField", unsigned(options.column()));
        archive.SetData("BarCodeOpenFileDataOptionsEncoding", unsigned(options.encoding()));
        archive.SetData("BarCodeOpenFileDataOptionsSkipFirstRow", options.skipFirstRow());
        QVariantList rows;
        for (const std::string& row : mDataArray)
            rows.append(archivedText(row));
        archive.SetData("BarcodeDataArray", rows);
        const QVariant value = archivedText(mDataValue);
        // The two forms are stored under their own types, because readText() tells them apart by
        // type.
        if (value.typeId() == QMetaType::QByteArray)
            archive.SetData("BarcodeDataValue", value.toByteArray());
        else
            archive.SetData("BarcodeDataValue", value.toString());
        if (!mCheckDigitFaults.empty()) {
            QVariantList faults;
            for (const CheckDigitFault& fault : mCheckDigitFaults)
                faults.append(QVariantMap{{QStringLiteral("card"), qint64(fault.card)},
                                          {QStringLiteral("given"), fault.given},
                                          {QStringLiteral("expected"), QString(fault.expected)}});
            archive.SetData("BarcodeCheckDigitFaults", faults);
        }
        archive.SetData("BarcodeHaveCheckSum", mHaveChecksum);
        archive.SetData("BarcodeHaveBearerBar", mHaveBearerBar);
        archive.SetData("BarcodeHaveHumanReadableText", mHaveHumanReadableText);
        archive.SetData("BarcodeFont",
                        platform::archiver::Font{mFontName, mFont.pointSizeF(), mFontFlags});
        archive.SetData("BarcodeInputType", int(mInputType));
        archive.SetData("BarcodeConstrainStandard", mConstrainStandard);
        archive.SetData("Start Number", mStartNumber);
        archive.SetData("Increment", mIncrement);
        archive.SetData("Digits Count", mZerosDigits);
        return;
    }

    archive.GetData("BarcodeHeight", &mImageHeight);
    int type = int(mInputType);
    if (archive.GetData("BarcodeInputType", &type))
        mInputType = inputTypes(type);
    archive.GetData("BarcodeConstrainStandard", &mConstrainStandard);
    archive.GetData("BarcodeHaveCheckSum", &mHaveChecksum);
    archive.GetData("BarcodeHaveBearerBar", &mHaveBearerBar);
    // Set before the read, so that an archive without this key shows the text.
    mHaveHumanReadableText = true;
    archive.GetData("BarcodeHaveHumanReadableText", &mHaveHumanReadableText);
    archive.GetData("BarcodeModuleWidth", &mModuleWidth);
    QVariantList rows;
    // The type is tested first, so a value that is not a list leaves the present rows alone.
    if (archive.GetValue("BarcodeDataArray").typeId() == QMetaType::QVariantList &&
        archive.GetData("BarcodeDataArray", &rows)) {
        mDataArray.clear();
        for (const QVariant& row : rows)
            mDataArray.push_back(readText(row));
    }
    // Comes after the rows, because each card number is checked against how many were read.
    mCheckDigitFaults.clear();
    QVariantList faults;
    if (archive.GetValue("BarcodeCheckDigitFaults").typeId() == QMetaType::QVariantList &&
        archive.GetData("BarcodeCheckDigitFaults", &faults)) {
        for (const QVariant& entry : faults) {
            const QVariantMap fault = entry.toMap();
            const int card = fault.value(QStringLiteral("card")).toInt();
            const QString expected = fault.value(QStringLiteral("expected")).toString();
            // Card numbers count from 1, and a missing one reads as 0 and is dropped. With two
            // rows, an entry for card 3 is dropped too.
            if (card >= 1 && card <= int(mDataArray.size()) && expected.size() == 1)
                mCheckDigitFaults.push_back(
                    {card, fault.value(QStringLiteral("given")).toString(), expected.at(0)});
        }
    }
    QString file, delimiter;
    unsigned column = 0, encoding = QVOpenFileDataOptions::kDefaultEncoding;
    bool skipFirstRow = false;
    archive.GetData("BarCodeOpenFileDataOptionsFileName", &file);
    archive.GetData("BarCodeOpenFileDataOptionsDelimiter", &delimiter);
    archive.GetData("BarCodeOpenFileDataOptionsNumberField", &column);
    archive.GetData("BarCodeOpenFileDataOptionsEncoding", &encoding);
    archive.GetData("BarCodeOpenFileDataOptionsSkipFirstRow", &skipFirstRow);
    mOpenFileDataOptions =
        QVOpenFileDataOptions(file, delimiter, int(column), encoding, skipFirstRow);
    mDataValue = readText(archive.GetValue("BarcodeDataValue"));
    platform::archiver::Font storedFont;
    if (archive.GetData("BarcodeFont", &storedFont)) {
        mFont = platform::text::FontNames::fontFromName(storedFont.name, storedFont.size);
        // Keeps the archive's name rather than that of the font obtained, so saving again writes
        // the same name even if another face was substituted.
        mFontName = storedFont.name;
        mFontFlags = storedFont.flags;
    }
    archive.GetData("Start Number", &mStartNumber);
    archive.GetData("Increment", &mIncrement);
    archive.GetData("Digits Count", &mZerosDigits);

    // A width or height of zero, below zero or no number draws nothing and
    // divides by zero in the size arithmetic: such a value falls back to the
    // symbology's nominal width or minimum height. The sizes are read as
    // stored, so nothing else is clamped. Limits are computed from the
    // fields directly, without an update on an object still being read.
    mNeedsUpdate = false;
    if (!usableLength(mModuleWidth))
        mModuleWidth = moduleWidthNominal();
    if (!usableLength(mImageHeight))
        mImageHeight = minImageHeight();
    // The first getter then settles the sizes just read and clamps them if the standard is
    // enforced.
    mNeedsUpdate = true;
}

// ---- Drawing ---------------------------------------------------------------------

double Barcode::textWidth(const std::string& text, const QFont& font)
{
    // Measures on the same device as textLineTerm() and drawText(), so that centring and line
    // height agree with what is drawn.
    const QFontMetricsF metrics(font, platform::pointMetricsDevice());
    return metrics.horizontalAdvance(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

void Barcode::drawText(QPainter& painter, const std::string& text, const QFont& font, double x,
                       double baseline)
{
    if (text.empty())
        return;
    const QFontMetricsF metrics(font, platform::pointMetricsDevice());
    painter.save();
    // Text is drawn with the pen but bars are filled with the brush colour; copying it gives both
    // one colour. The save and restore keep the change from the caller.
    painter.setPen(painter.brush().color());
    // The point passed is the top of the line, so the ascent comes off the baseline: 60 with an
    // ascent of 9 gives 51.
    platform::drawTextInPoints(painter, QString::fromLatin1(text.data(), qsizetype(text.size())),
                               font, QPointF(x, baseline - metrics.ascent()));
    painter.restore();
}

void Barcode::drawCentredText(QPainter& painter, const std::string& text) const
{
    const QFont f = font();
    // Text 60 wide under a symbol of 190 starts at 65. Text wider than the symbol gets a negative
    // start and sticks out equally on both sides. The baseline, one font size below the bars,
    // matches the space textLineTerm() reserves.
    drawText(painter, text, f, (imageWidth() - textWidth(text, f)) / 2,
             imageHeight() + f.pointSizeF());
}

void Barcode::fillBar(QPainter& painter, double x, double y, double width, double height)
{
    // Filled without a pen, since an outline would widen the bar and upset the proportions a
    // scanner reads.
    painter.fillRect(QRectF(float(x), float(y), float(width), float(height)),
                     painter.brush().color());
}
