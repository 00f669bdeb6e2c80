#pragma once

// The symbology object behind every barcode on a card. The barcode page
// object owns exactly one and replaces it when the user picks another
// symbology; everything that depends on the symbology (allowed characters,
// module count, quiet zones, check values, drawing) is a virtual operation
// here that the symbology classes override. The base holds what all of them
// share: the data source (typed value, a column of a data file, or a
// counter), the module width and bar height with their limits, the
// human-readable text and its font, the checksum and bearer-bar flags, the
// lazy update that keeps the page object anchored when the symbol changes
// size, the validation of data-file values and the archive keys.
//
// Values are byte strings whose bytes are Mac OS Roman characters. Lengths
// are in points; a module is the narrowest bar or space of a symbol.
//
// The owner calls saveSize() and setNeedsUpdate() before every edit; the
// next getter that needs current sizes runs update(), which re-applies the
// limits and moves the owner so that the edge or centre its alignment names
// stays where it was. The setters and update() are const because they run
// from the owner's const geometry getters; the state they touch is mutable.
//
// Change notices "barcodeScale", "sizeY" and "textFont" go to the model
// observer with the owner as their object.

#include "foundation/QVOpenFileDataOptions.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <string>
#include <vector>

class CDDArchive;
class CQVComponent;
class QPainter;

class Barcode
{
public:
    enum inputTypes : int
    {
        inputTypeValue = 0,
        inputTypeFile = 1,
        inputTypeCounter = 2,
    };

    explicit Barcode(CQVComponent* owner);
    virtual ~Barcode();

    Barcode(const Barcode&) = delete;
    Barcode& operator=(const Barcode&) = delete;

    // ---- Size of the symbol box ---------------------------------------------
    virtual double GetSizeX() const;
    // The bar height plus, with human-readable text, the room of one line.
    virtual double GetSizeY() const;
    virtual void SetSize(double width, double height);

    // ---- Human-readable text ------------------------------------------------
    virtual bool canChangeHaveHumanReadableText() const { return true; }
    virtual bool haveHumanReadableText() const { return mHaveHumanReadableText; }
    virtual void setHaveHumanReadableText(bool have) { mHaveHumanReadableText = have; }

    // Re-applies the limits after an edit and keeps the owner anchored. Does
    // nothing unless an edit marked it needed.
    virtual void update() const;

    virtual QFont font() const;
    // Announces "sizeY" and "textFont" around a change.
    virtual void setFont(const QFont& font) const;

    // ---- Module width -----------------------------------------------------------
    virtual bool canChangeConstrainStandard() const { return true; }
    virtual double minModuleWidth() const { return 0.0; }
    virtual double maxModuleWidth() const;
    virtual double moduleWidthNominal() const { return 0.0; }
    virtual double moduleWidth() const;
    // Clamped to the limits when constrained; announces "barcodeScale".
    virtual void setModuleWidth(double width) const;
    virtual double qtyModuleWidthForLeftQuietZone() const = 0;
    virtual double qtyModuleWidthForRightQuietZone() const = 0;
    // Modules of the whole symbol, both quiet zones included.
    virtual double qtyModuleWidthForImageWidth() const = 0;
    virtual double minImageWidth() const;
    virtual double maxImageWidth() const;
    virtual double imageWidth() const;
    virtual void setImageWidth(double width);

    // ---- Bar height ---------------------------------------------------------------
    virtual double minImageHeight() const { return 0.0; }
    virtual double maxImageHeight() const;
    virtual double imageHeight() const;
    // Clamped to the limits when constrained; announces "sizeY".
    virtual void setImageHeight(double height) const;
    virtual double textHeight() const;

    // ---- Values -------------------------------------------------------------------
    // The symbol values of a text; empty when the text cannot be encoded.
    virtual std::string ascii2code(const std::string& text) const = 0;
    // The text shown for symbol values.
    virtual std::string code2ascii(const std::string& values) const = 0;
    // Whether a value, possibly still partial, is acceptable.
    virtual bool validStringForData(const std::string& value) const = 0;
    virtual const std::string& dataValue() const { return mDataValue; }
    // A value the symbology rejects leaves the previous one.
    virtual void setDataValue(const std::string& value);
    virtual const std::vector<std::string>& dataArray() const { return mDataArray; }
    // Keeps the values that validateAndConstructValueForDataArray accepts,
    // in order; the others are left out.
    virtual void setDataArray(const QStringList& values);
    virtual long long getStartNumber() const;
    virtual void setStartNumber(long long start) { mStartNumber = start; }
    virtual long long getIncrement() const;
    virtual void setIncrement(long long increment) { mIncrement = increment; }
    // False when the symbology fixes the digit count of a counter.
    virtual bool canChangeZerosDigits() const { return true; }
    virtual unsigned getZerosDigits() const;
    virtual void setZerosDigits(unsigned digits) { mZerosDigits = digits; }
    // The value of the card being merged, from the data source.
    virtual const std::string& data() const;
    // ascii2code(data()) and, with the checksum on, the check value.
    virtual std::string encodedData() const;
    // Whether a value is complete enough to be drawn.
    virtual bool dataIsReadyForDisplay(const std::string& value) const = 0;
    // Why the value is too long for the symbology, with the length it may
    // have; empty when its length is no problem.
    virtual QString lengthProblem(const std::string& value) const;
    // Why the current data draws no symbol, for the user; empty when it
    // draws. Printing and export leave such a barcode blank.
    virtual QString outputProblem() const;

    // ---- Checksum and bearer bars ---------------------------------------------
    virtual bool canChangeHaveChecksum() const = 0;
    virtual bool haveChecksum() const { return mHaveChecksum; }
    virtual void setHaveChecksum(bool have);
    virtual bool canChangeHaveBearerBar() const { return false; }
    virtual bool haveBearerBar() const { return mHaveBearerBar; }
    virtual void setHaveBearerBar(bool have);
    virtual char checksum(const std::string& values) const { return 0; }
    // The check character the symbology computes for a value (without one),
    // as it would be written; 0 when there is none to compare.
    virtual char checkCharacterFor(const std::string& value) const;

    // Paints the symbol with the painter's brush colour. The caller has put
    // the symbol's top-left corner at the origin, y down, one unit a point.
    virtual void draw(QPainter& painter) const = 0;

    // ---- Not virtual ------------------------------------------------------------
    inputTypes inputType() const { return mInputType; }
    void setInputType(inputTypes type) { mInputType = type; }
    const QVOpenFileDataOptions& qvOpenFileDataOptions() const { return mOpenFileDataOptions; }
    void setQVOpenFileDataOptions(const QVOpenFileDataOptions& options)
    {
        mOpenFileDataOptions = options;
    }
    bool constrainStandard() const { return mConstrainStandard; }
    // Switching it on sets the bar height to the symbology's minimum.
    void setConstrainStandard(bool constrain);
    // The card being merged, 0-based; below 0 counts as 0.
    int currentIndex() const { return mCurrentIndex; }
    void setCurrentIndex(int index) { mCurrentIndex = index < 0 ? 0 : index; }
    // Marks the next update() as needed; the owner calls it before an edit.
    // Lowering it lets the owner change a size without a pending update
    // running in between.
    void setNeedsUpdate(bool needed = true) const { mNeedsUpdate = needed; }
    // Remembers the owner's frame, so that update() can keep its anchor.
    void saveSize();

    // The stored form of one value of a data file. Sets *error (when given)
    // to the reason a value cannot be used and leaves it untouched
    // otherwise. A value that carries a wrong check digit is still used (the
    // symbol gets the right one); *wrongCheck (when given) then tells the
    // digit the value should have ended in.
    std::string validateAndConstructValueForDataArray(const QString& value, QString* error,
                                                      char* wrongCheck = nullptr) const;

    // A value of the data array whose file carried a wrong check digit.
    struct CheckDigitFault
    {
        int card = 0;      // 1-based, in the data array
        QString given;     // the value as the file had it
        QChar expected;    // the check digit the symbol gets
    };
    // Those of the current data array; kept with the document.
    const std::vector<CheckDigitFault>& checkDigitFaults() const { return mCheckDigitFaults; }
    // One map per unusable value: "strN" its 1-based row, "error" the
    // reason. Empty when every value is usable.
    QVariantList validateDataArray(const QStringList& values) const;

    // Writes or reads the barcode's keys, as the archive says. Reading never
    // fails: missing keys keep the defaults.
    void serialize(const CDDArchive& archive);

    // The font's name as it is stored, kept as read even where the machine
    // has no such face and draws with a substitute.
    const QString& fontName() const { return mFontName; }

protected:
    // The room of one text line below the bars: point size minus the
    // descender, in single precision as the symbol box has always used.
    double textLineTerm() const;
    // The current font at another size, keeping its stored name.
    QFont fontOfSize(double pointSize) const;
    // Replaces the font by the same face scaled by new ÷ old module width
    // (unchanged when the old width was 0); the linear symbologies call it
    // after a module-width change.
    void scaleFontWithModuleWidth(double oldWidth) const;
    // Draws the text with its baseline starting at (x, baseline), in the
    // colour of the painter's brush.
    static void drawText(QPainter& painter, const std::string& text, const QFont& font, double x,
                         double baseline);
    static double textWidth(const std::string& text, const QFont& font);
    // Draws the human-readable text centred below the bars.
    void drawCentredText(QPainter& painter, const std::string& text) const;
    // Bars of the symbol, in single precision as the bars have always been.
    static void fillBar(QPainter& painter, double x, double y, double width, double height);

    // Whether data-file values of 7 and 8 digits are read as the six data
    // digits of a zero-suppressed symbol (only UPC-E says yes).
    virtual bool readsZeroSuppressedFileForms() const { return false; }

    void willChange(const char* key) const;
    void didChange(const char* key) const;

    CQVComponent* mOwner;
    mutable double mModuleWidth = 0.0;
    mutable double mImageHeight = 0.0;
    bool mConstrainStandard = false;
    bool mHaveChecksum = false;
    bool mHaveBearerBar = false;
    bool mHaveHumanReadableText = true;
    mutable QFont mFont;
    mutable QString mFontName;
    qint64 mFontFlags;
    inputTypes mInputType = inputTypeValue;
    QVOpenFileDataOptions mOpenFileDataOptions;
    std::vector<std::string> mDataArray;
    std::vector<CheckDigitFault> mCheckDigitFaults;
    int mCurrentIndex = 0;
    std::string mDataValue;
    long long mStartNumber = 1;
    long long mIncrement = 1;
    unsigned mZerosDigits = 1;
    mutable bool mNeedsUpdate = true;
    mutable double mSavedOriginX;
    mutable double mSavedOriginY;
    mutable double mSavedSizeX;
    mutable double mSavedSizeY;
    mutable std::string mCounterValue;
};

// Property lists cannot hold U+0000, which a Code 128 value may contain:
// archives of earlier versions keep it as U+FFFF. Swaps every U+0000 for
// U+FFFF when writing (toArchive) and back when reading. (Values with control
// characters are now stored as data, which XML readers accept; the swap
// remains for reading what those versions wrote.)
void changeZeroToOther(QString* text, bool toArchive);
