// The key table rows of the text, barcode and per-card field properties.

#include "inspector/CComponent.h"

#include "foundation/GUIBinderValidation.h"
#include "inspector/ComponentValues.h"

#include <limits>

using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

using C = CComponent;

// Infinity leaves that end of a range open, since no finite number lies beyond it.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Makes a validator for one number and its range. The limits are captured by value because the
// returned function outlives this call; the host plays no part in the answer.
PropertyTable::Validator bounded(double min, double max)
{
    return [min, max](const PropertyHost&, QVariant& value) {
        // A value for which finite() has no number is rejected here, before the range helper sees
        // it. That is why even a range open at both ends still turns values away.
        if (!componentvalues::finite(value))
            return false;
        return GUIBinderValidation::validateMinMax(&value, nullptr, min, max);
    };
}

// Whole numbers of 64 bits are taken as they are (a double would round
// them); other numbers as the bounded validator takes them.
PropertyTable::Validator wholeNumber()
{
    // No range is tested here. A double has 53 bits of precision, so 9007199254740993 would come
    // back as 9007199254740992; the integer types listed therefore skip finite(). For other types
    // finite() is just asked whether there is a number, and a fraction is left for the setter to
    // judge.
    return [](const PropertyHost&, QVariant& value) {
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
            return true;
        default:
            return componentvalues::finite(value).has_value();
        }
    };
}

// Shortens the row calls of the three methods below. It holds a reference to the table, so a Rows
// must not outlive the table it was made from; each method keeps it as a local.
struct Rows
{
    PropertyTable& t;

    void key(const char* name, QVariant (C::*getter)() const, void (C::*setter)(const QVariant&))
    {
        t.add<C>(QString::fromLatin1(name), getter, setter);
    }
    // Read-only keys take a value and ignore it, so that controls can bind
    // them both ways.
    void readOnly(const char* name, QVariant (C::*getter)() const)
    {
        // The host is cast down without a check, so these rows may be used with a CComponent and
        // no other kind of host. The empty function at the end is what swallows the written value.
        t.add(
            QString::fromLatin1(name),
            [getter](const PropertyHost& host) { return (static_cast<const C&>(host).*getter)(); },
            [](PropertyHost&, const QVariant&) {});
    }
    // Ties a validator to a key by its text. The compiler cannot match that text with the one of
    // the row, so a renamed key has to be changed in both calls.
    void check(const char* name, PropertyTable::Validator validator)
    {
        t.validate(QString::fromLatin1(name), std::move(validator));
    }
};

} // namespace

// The rows are added first and the validators after them, an order kept by all three methods here.
// Keys without a check() line, such as textFont, get no validator from this method.
void CComponent::addTextKeys(PropertyTable& table)
{
    Rows r{table};
    r.readOnly("canChangeTextStyle", &C::canChangeTextStyle);
    r.key("textAlignment", &C::textAlignment, &C::setTextAlignment);
    r.key("vAlignment", &C::vAlignment, &C::setVAlignment);
    r.key("textColor", &C::textColor, &C::setTextColor);
    r.key("textFont", &C::textFont, &C::setTextFont);
    r.key("textFontSize", &C::textFontSize, &C::setTextFontSize);
    r.key("textIncreseFontSize", &C::textIncreseFontSize, &C::setTextIncreseFontSize);
    r.key("textDecreseFontSize", &C::textDecreseFontSize, &C::setTextDecreseFontSize);
    r.key("textBetweenCharecter", &C::textBetweenCharecter, &C::setTextBetweenCharecter);
    r.key("textBetweenLine", &C::textBetweenLine, &C::setTextBetweenLine);
    r.key("textBeforeParagraph", &C::textBeforeParagraph, &C::setTextBeforeParagraph);
    r.key("textAfterParagraph", &C::textAfterParagraph, &C::setTextAfterParagraph);
    r.key("textInsetMargin", &C::textInsetMargin, &C::setTextInsetMargin);
    r.key("textListType", &C::textListType, &C::setTextListType);
    // From here to textChangeBaseline eight keys share the getter textStyleAction, which is not
    // told which key was asked. Reading them therefore cannot tell bold from italic; the setters
    // make the difference.
    r.key("textBold", &C::textStyleAction, &C::setTextBold);
    r.key("textItalic", &C::textStyleAction, &C::setTextItalic);
    r.key("textOutline", &C::textStyleAction, &C::setTextOutline);
    r.key("textUnderline", &C::textStyleAction, &C::setTextUnderline);
    r.key("textTightenKerning", &C::textStyleAction, &C::setTextTightenKerning);
    r.key("textLoosenKerning", &C::textStyleAction, &C::setTextLoosenKerning);
    r.key("textBaseline", &C::textStyleAction, &C::setTextBaseline);
    r.key("textChangeBaseline", &C::textStyleAction, &C::setTextChangeBaseline);
    r.key("textHyphenation", &C::textHyphenation, &C::setTextHyphenation);
    r.key("textHasWrap", &C::textHasWrap, &C::setTextHasWrap);
    r.key("textWrapType", &C::textWrapType, &C::setTextWrapType);
    r.key("textWrapInset", &C::textWrapInset, &C::setTextWrapInset);
    r.readOnly("canSetTextCapitalization", &C::canSetTextCapitalization);
    r.key("textCapitalization", &C::textCapitalization, &C::setTextCapitalization);
    r.key("compCapitalization", &C::compCapitalization, &C::setCompCapitalization);
    r.key("textUppercase", &C::textUppercase, &C::setTextUppercase);
    r.key("textLowercase", &C::textLowercase, &C::setTextLowercase);
    r.key("textCapitalize", &C::textCapitalize, &C::setTextCapitalize);

    r.check("textAlignment", bounded(0.0, 7.0));
    r.check("vAlignment", bounded(0.0, 3.0));
    r.check("textFontSize", bounded(0.0, kUnbounded));
    // Both ends are open, so negative spacing is within the range and the check comes down to the
    // value having a finite number.
    r.check("textBetweenCharecter", bounded(-kUnbounded, kUnbounded));
    r.check("textBetweenLine", bounded(-kUnbounded, kUnbounded));
    r.check("textBeforeParagraph", bounded(0.0, kUnbounded));
    r.check("textAfterParagraph", bounded(0.0, kUnbounded));
    r.check("textInsetMargin", bounded(0.0, kUnbounded));
    r.check("textListType", bounded(0.0, 4.0));
    r.check("textWrapType", bounded(0.0, 4.0));
    r.check("textWrapInset", bounded(0.0, kUnbounded));
}

void CComponent::addBarcodeKeys(PropertyTable& table)
{
    Rows r{table};
    r.key("barcodeType", &C::barcodeType, &C::setBarcodeType);
    r.key("barcodeInputType", &C::barcodeInputType, &C::setBarcodeInputType);
    r.readOnly("isBarcodeFromFile", &C::isBarcodeFromFile);
    r.readOnly("isBarcodeFromFileSavedInOldVersion", &C::isBarcodeFromFileSavedInOldVersion);
    r.key("barcodeDataArrayOptions", &C::barcodeDataArrayOptions, &C::setBarcodeDataArrayOptions);
    r.readOnly("barcodeDataArrayFileName", &C::barcodeDataArrayFileName);
    r.readOnly("barcodeDataArrayFileColumn", &C::barcodeDataArrayFileColumn);
    r.key("barcodeData", &C::barcodeData, &C::setBarcodeData);
    r.key("barcodeDataArray", &C::barcodeDataArray, &C::setBarcodeDataArray);
    r.readOnly("barcodeDataArrayQty", &C::barcodeDataArrayQty);
    r.key("barcodeHaveChecksum", &C::barcodeHaveChecksum, &C::setBarcodeHaveChecksum);
    r.readOnly("barcodeCanChangeHaveChecksum", &C::barcodeCanChangeHaveChecksum);
    r.key("barcodeHaveBearerBar", &C::barcodeHaveBearerBar, &C::setBarcodeHaveBearerBar);
    r.readOnly("barcodeCanChangeHaveBearerBar", &C::barcodeCanChangeHaveBearerBar);
    r.key("barcodeHaveHumanReadableText", &C::barcodeHaveHumanReadableText,
          &C::setBarcodeHaveHumanReadableText);
    r.readOnly("barcodeCanChangeHaveHumanReadableText",
               &C::barcodeCanChangeHaveHumanReadableText);
    r.readOnly("barcodeOutputProblem", &C::barcodeOutputProblem);
    r.key("barcodeConstrainStandard", &C::barcodeConstrainStandard,
          &C::setBarcodeConstrainStandard);
    r.key("barcodeScale", &C::barcodeScale, &C::setBarcodeScale);
    r.key("barcodeCounterStart", &C::barcodeCounterStart, &C::setBarcodeCounterStart);
    r.key("barcodeCounterIncrement", &C::barcodeCounterIncrement, &C::setBarcodeCounterIncrement);
    r.key("barcodeCounterQtyDigits", &C::barcodeCounterQtyDigits, &C::setBarcodeCounterQtyDigits);
    r.readOnly("barcodeCanChangeQtyDigits", &C::barcodeCanChangeQtyDigits);
    r.readOnly("canIncludePersonalInfo", &C::canIncludePersonalInfo);
    r.key("includePersonalInfo", &C::includePersonalInfo, &C::setIncludePersonalInfo);

    r.check("barcodeType", bounded(0.0, 11.0));
    r.check("barcodeInputType", bounded(0.0, 2.0));
    // Each keystroke of the data field is asked here before it is set.
    r.check("barcodeData", [](const PropertyHost& host, QVariant& value) {
        return static_cast<const C&>(host).barcodeDataRefusal(value).isEmpty();
    });
    // min() of a double is the smallest positive normal number, about 2.2e-308, and not the most
    // negative one. The range thus begins just above zero and leaves out zero itself.
    r.check("barcodeScale", bounded(std::numeric_limits<double>::min(), kUnbounded));
    r.check("barcodeCounterStart", wholeNumber());
    r.check("barcodeCounterIncrement", wholeNumber());
    r.check("barcodeCounterQtyDigits", bounded(1.0, 64.0));
}

void CComponent::addFieldKeys(PropertyTable& table)
{
    Rows r{table};
    r.key("counterStart", &C::counterStart, &C::setCounterStart);
    r.key("counterIncrement", &C::counterIncrement, &C::setCounterIncrement);
    r.key("counterQtyDigits", &C::counterQtyDigits, &C::setCounterQtyDigits);
    r.key("fileFieldOptions", &C::fileFieldOptions, &C::setFileFieldOptions);
    // Name and column are parts of the options value: they are read from it and change by setting
    // fileFieldOptions.
    r.readOnly("fileFieldFilename", &C::fileFieldFilename);
    r.readOnly("fileFieldColumn", &C::fileFieldColumn);
    // No validator is set for the list keys. Their setters take a QStringList or a QVariantList
    // and refuse other types themselves.
    r.key("fileFieldDataArray", &C::fileFieldDataArray, &C::setFileFieldDataArray);
    r.readOnly("fileFieldDataArrayQty", &C::fileFieldDataArrayQty);
    r.key("photosTitleDataArray", &C::photosTitleDataArray, &C::setPhotosTitleDataArray);
    r.key("iPhotoTitleDataArray", &C::iPhotoTitleDataArray, &C::setIPhotoTitleDataArray);
    r.key("apertureTitleDataArray", &C::apertureTitleDataArray, &C::setApertureTitleDataArray);

    r.check("counterStart", wholeNumber());
    r.check("counterIncrement", wholeNumber());
    // setCounterQtyDigits() tests the count again, against CQVCounterField::kMaxDigits. The 64
    // here is written out separately, so a change of the limit has to be made in both places.
    r.check("counterQtyDigits", bounded(1.0, 64.0));
}
