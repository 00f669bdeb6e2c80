// Barcode properties of the component wrapper: symbology, data source, value
// and value list, checksum, bearer bars, human-readable text, standard size,
// scale and counter. A barcode's size follows from its data and options, so
// the setters that can change it also restore the frame on undo.
//
// Values are held by the barcode as bytes in the symbology's text encoding
// (Shift JIS for QR Code with Kanji, UTF-8 for QR Code, Mac OS Roman for the
// rest); the wrapper answers and takes text, and a text that has no form in
// that encoding is refused, never converted with loss.

#include "inspector/CComponent.h"

#include "barcodes/Barcode.h"
#include "barcodes/BarcodeText.h"
#include "barcodes/CQVBarCode.h"
#include "inspector/ComponentClass.h"
#include "inspector/ComponentValues.h"
#include "inspector/IComponentWindow.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

#include <QDebug>
#include <QStringList>
#include <cmath>

using namespace componentvalues;

namespace {

// Looks a key up in the "cc" string table. The choice lists and the refusal texts below go through
// it, so the keys double as the English wording in this source.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// Logs a rejected value and returns nothing, which lets a void setter write `return refused(...)`
// and leave before it has touched the model or the undo stack.
void refused(const char* key, const QVariant& value)
{
    qWarning().noquote() << "CComponent: refused value for" << key << ":" << value;
}

// Holds the one source that all wrappers share. As a function-local static it is created on first
// use, and it stays empty until setPersonInformationSource fills it, so canIncludePersonalInfo
// tests it before calling it.
CComponent::PersonInformationSource& personSource()
{
    static CComponent::PersonInformationSource source;
    return source;
}

// Turns the barcode's exception for a type it does not allow into -1. barcodeType() reads a
// negative number as "not applicable", so the exception does not travel through the property
// getters.
int typeOf(const CQVBarCode* barcode)
{
    try {
        return int(barcode->typeOfBarcode());
    } catch (const CQVBarCode::NotAllowedTypeOfBarcodeException&) {
        return -1;
    }
}

// The stored bytes up to the first NUL, as a C string reads them.
std::string cString(const std::string& bytes)
{
    // For the bytes `12`, NUL, `34` the result is `12`; with a NUL in first place it is an empty
    // string. The getters for the value and the value list both decode only this part.
    const std::size_t end = bytes.find('\0');
    return end == std::string::npos ? bytes : bytes.substr(0, end);
}

// A whole number of 64 bits, exact for integer values of every size.
std::optional<qint64> int64Argument(const QVariant& value)
{
    // Integer types are read directly because a detour through double is exact only up to 2^53,
    // while counter starts and increments may use the full 64 bits. Other types, such as doubles
    // or text, are left to whole().
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Tested while still unsigned: 9223372036854775807 passes and 9223372036854775808 gives no
        // value. Cast without this test, the latter would come out as a negative number.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.toULongLong());
    default:
        break;
    }
    return whole(value);
}

// The barcode's data-file values as the barcode's setter takes them: text
// whose Mac OS Roman form is the value's bytes in the symbology's encoding,
// so that each value is stored in the encoding the symbol is drawn with.
// A value that has no form in that encoding has no entry.
QStringList storedFormsForType(const QStringList& values, int type, QList<int>* unusable)
{
    // The result has exactly one entry for each input row, so forms[i] belongs to values[i].
    // validateBarcodeDataArray needs that match to report row numbers.
    QStringList forms;
    for (int row = 0; row < values.size(); ++row) {
        const std::optional<std::string> bytes =
            barcodetext::encodeTextForType(values[row], type);
        if (!bytes) {
            // An unencodable row is noted by its zero-based index and keeps its place as an empty
            // string. With three rows of which the second fails, unusable receives 1 and forms
            // still has three entries. A caller that does not need the indexes passes null.
            if (unusable)
                unusable->append(row);
            forms.append(QString());
            continue;
        }
        // Reads each encoded byte as one Mac OS Roman character, so that encoding the text as Mac
        // OS Roman again yields the same bytes. For QR Code, "é" is C3 A9 in UTF-8 and becomes the
        // two characters "√©" here; this is a carrier for bytes and not text to show.
        forms.append(barcodetext::fromMacRoman(*bytes));
    }
    return forms;
}

} // namespace

// ---- Tests of the kind --------------------------------------------------------------

CQVBarCode* CComponent::isBarcode() const
{
    // The cast gives null both for a component of another kind and for a null m_comp. The getters
    // below test for that null to answer "not applicable" or false.
    return dynamic_cast<CQVBarCode*>(m_comp);
}

void CComponent::setPersonInformationSource(PersonInformationSource source)
{
    // Replaces the source for all wrappers at once, not just for one component.
    personSource() = std::move(source);
}

// ---- Symbology ------------------------------------------------------------------------

QVariant CComponent::barcodeType() const
{
    const CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return notApplicable();
    const int type = typeOf(barcode);
    return type < 0 ? notApplicable() : integer(type);
}

void CComponent::setBarcodeType(const QVariant& value)
{
    // Both ends of the range are accepted. Checking here also makes the later narrowing to int
    // lossless.
    const std::optional<qint64> type = whole(value);
    if (!type || *type < barcodeTypeCode128 || *type > barcodeTypeQRCode)
        return refused("barcodeType", value);
    // Nothing is registered for undo when the component is no barcode, when its present type
    // cannot be read, or when the type stays the same.
    CQVBarCode* barcode = isBarcode();
    const QVariant current = barcodeType();
    if (!barcode || !applies(current) || current.toLongLong() == *type)
        return;

    // The frame is read before the symbology changes, since the change and the setters replayed
    // below may resize the component. It is registered ahead of the type, so an undo that runs the
    // newest entry first sets the type back and then puts the old frame over whatever size that
    // produced.
    const double x = m_comp->GetOriginX();
    const double y = m_comp->GetOriginY();
    const double width = m_comp->GetSizeX();
    const double height = m_comp->GetSizeY();
    registerInvocation([x, y, width, height](CComponent& wrapper) {
        wrapper.documentGeometry(x, y, width, height, false, false);
    });
    registerInverse(QStringLiteral("barcodeType"), current);

    // What the new symbology takes over, set back through the setters in
    // this order. The data-file options go with the values they came from.
    static const char* const kept[] = {
        "barcodeConstrainStandard", "barcodeScale",        "barcodeInputType",
        "barcodeDataArrayOptions",  "barcodeData",         "barcodeDataArray",
        "barcodeHaveChecksum",      "barcodeHaveHumanReadableText",
        "barcodeCounterStart",      "barcodeCounterIncrement",
    };
    // The values are read through the getters while the old type is still set, because barcodeData
    // and barcodeDataArray decode bytes by the current type. What is kept is therefore text, which
    // the setters encode anew for the new type; moving this below setTypeOfBarcode would decode
    // the old bytes with the wrong encoding.
    std::vector<std::pair<QString, QVariant>> values;
    for (const char* key : kept)
        values.emplace_back(QString::fromLatin1(key), valueForKey(QString::fromLatin1(key)));

    willChangeValueForKey(QStringLiteral("barcodeType"));
    barcode->setTypeOfBarcode(int(*type));
    // The replayed setters would otherwise register undo steps of their own on top of the type
    // change. The manager may be null, and disabling must stay paired with the enabling after the
    // loop, so an early return in between would leave registration switched off.
    platform::UndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    // A property that was not applicable under the old type is skipped, for example
    // barcodeConstrainStandard where it could not be changed. Values the new symbology does not
    // accept are turned down by their own setters, so the loop carries on with the next key.
    for (const auto& [key, saved] : values) {
        if (applies(saved))
            setValueForKey(saved, key);
    }
    if (undo)
        undo->enableUndoRegistration();
    didChangeValueForKey(QStringLiteral("barcodeType"));
    invalidate();
    selectionChanged();
    if (IComponentWindow* window = windowController())
        window->postDocViewBoundsMayBeChanged();
    nameAction("Change Barcode Type", false);
}

// ---- Data source ------------------------------------------------------------------------

QVariant CComponent::barcodeInputType() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? integer(barcode->barcode()->inputType()) : notApplicable();
}

void CComponent::setBarcodeInputType(const QVariant& value)
{
    // The numbers match the entries of barcodeInputTypes(): 0 is a value, 1 a file and 2 a
    // counter. The range is checked before the cast to the enumeration.
    const std::optional<qint64> type = whole(value);
    if (!type || *type < 0 || *type > 2)
        return refused("barcodeInputType", value);
    Step step{"barcodeInputType", "Change Barcode Input"};
    step.keepsFrame = true;
    applyStep(step, integer(*type), [&] {
        isBarcode()->getBarcode()->setInputType(Barcode::inputTypes(*type));
    });
}

QVariant CComponent::isBarcodeFromFile() const
{
    // A component that is no barcode answers false here rather than "not applicable", so callers
    // get a plain yes or no.
    const CQVBarCode* barcode = isBarcode();
    return flag(barcode && barcode->barcode()->inputType() == Barcode::inputTypeFile);
}

QVariant CComponent::isBarcodeFromFileSavedInOldVersion() const
{
    // True when the barcode takes its data from a file and has values, yet its options name no
    // file. The list is then all there is, with no path to read it from again.
    const CQVBarCode* barcode = isBarcode();
    return flag(barcode && barcode->barcode()->inputType() == Barcode::inputTypeFile &&
                barcode->barcode()->qvOpenFileDataOptions().file().isEmpty() &&
                !barcode->barcode()->dataArray().empty());
}

QVariant CComponent::barcodeDataArrayOptions() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? QVariant::fromValue(barcode->barcode()->qvOpenFileDataOptions())
                   : notApplicable();
}

void CComponent::setBarcodeDataArrayOptions(const QVariant& value)
{
    CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return;
    // Only a variant that holds exactly this type is taken; one that could merely be converted to
    // it is refused.
    if (value.metaType() != QMetaType::fromType<QVOpenFileDataOptions>())
        return refused("barcodeDataArrayOptions", value);
    // Both are copies, so `current` still holds the old options after the setter has run and can
    // serve as the undo value. Equal options return before anything is registered, which avoids an
    // undo step that changes nothing.
    const QVOpenFileDataOptions options = value.value<QVOpenFileDataOptions>();
    const QVOpenFileDataOptions current = barcode->barcode()->qvOpenFileDataOptions();
    if (options == current)
        return;
    registerInverse(QStringLiteral("barcodeDataArrayOptions"), QVariant::fromValue(current));
    barcode->getBarcode()->setQVOpenFileDataOptions(options);
    invalidate();
    selectionChanged();
}

QVariant CComponent::barcodeDataArrayFileName() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? QVariant(barcode->barcode()->qvOpenFileDataOptions().file())
                   : notApplicable();
}

QVariant CComponent::barcodeDataArrayFileColumn() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? integer(barcode->barcode()->qvOpenFileDataOptions().column())
                   : notApplicable();
}

// ---- Value and value list ---------------------------------------------------------------

QVariant CComponent::barcodeData() const
{
    const CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return notApplicable();
    return barcodetext::textOfBytesForType(cString(barcode->barcode()->dataValue()),
                                           typeOf(barcode));
}

// Answers why a value cannot be set, or an empty string if it can. The empty answer also covers a
// component that is no barcode, so changeBarcodeData checks for that case itself before it relies
// on the result.
QString CComponent::barcodeDataRefusal(const QVariant& value) const
{
    const CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return QString();
    // The variant must already be a string. A number such as 123 is refused even though it would
    // convert to text.
    if (value.metaType() != QMetaType::fromType<QString>())
        return cc("Unsupported character(s)");
    const std::optional<std::string> bytes =
        barcodetext::encodeTextForType(value.toString(), typeOf(barcode));
    if (!bytes)
        return cc("Unsupported character(s)");
    // The symbology judges the encoded bytes, not the text, so this must follow the encoding. A
    // length problem has its own message and takes precedence; if there is none, the characters
    // are named as the cause.
    if (!barcode->barcode()->validStringForData(*bytes)) {
        const QString tooLong = barcode->barcode()->lengthProblem(*bytes);
        return tooLong.isEmpty() ? cc("Unsupported character(s)") : tooLong;
    }
    return QString();
}

void CComponent::setBarcodeData(const QVariant& value)
{
    // The property setter has no way to return a reason, so it logs the one from
    // changeBarcodeData. A false result without a reason, as for a component that is no barcode,
    // stays silent.
    QString refusal;
    if (!changeBarcodeData(value, &refusal) && !refusal.isEmpty())
        qWarning().noquote() << "CComponent: barcode value refused:" << refusal;
}

// Does the work for setBarcodeData and hands the reason back to callers that want to show it.
// `refusal` may be null and is written only when the value is refused, so a caller should start
// with an empty string.
bool CComponent::changeBarcodeData(const QVariant& value, QString* refusal)
{
    CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return false;
    const QString why = barcodeDataRefusal(value);
    if (!why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return false;
    }
    // The optional holds a value here because barcodeDataRefusal has just encoded the same text
    // for the same type. Dereferencing it depends on that check coming first.
    const std::string bytes = *barcodetext::encodeTextForType(value.toString(), typeOf(barcode));
    Step step{"barcodeData", "Set Barcode Value"};
    step.keepsFrame = true;
    return applyStep(step, value, [&] { barcode->getBarcode()->setDataValue(bytes); });
}

QVariant CComponent::barcodeDataArray() const
{
    const CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return notApplicable();
    // The type is read once and used for the whole list, as all values of one barcode share the
    // encoding of its symbology.
    const int type = typeOf(barcode);
    QVariantList values;
    for (const std::string& bytes : barcode->barcode()->dataArray())
        values.append(barcodetext::textOfBytesForType(cString(bytes), type));
    return values;
}

void CComponent::setBarcodeDataArray(const QVariant& value)
{
    const std::optional<QStringList> list = componentvalues::stringListOf(value);
    if (!list)
        return refused("barcodeDataArray", value);
    CQVBarCode* barcode = isBarcode();
    if (!barcode)
        return;
    // The encoding happens before the step, with the type the barcode has now. No list of unusable
    // rows is asked for, because this setter drops such values without reporting them;
    // validateBarcodeDataArray is the method that names them.
    const QStringList forms = storedFormsForType(*list, typeOf(barcode), nullptr);
    Step step{"barcodeDataArray", "Input Barcodes from File"};
    step.keepsFrame = true;
    applyStep(step, componentvalues::valueOfStringList(*list), [&] {
        // Values without a form in the encoding are left out, as the
        // symbology leaves out those it cannot take.
        QStringList usable;
        // An empty form is dropped whatever made it empty. Later values move up, so an index into
        // the stored list need not equal the row in the list passed in: of "A", an unencodable
        // value and "B", the last is handed over as the second.
        for (const QString& form : forms) {
            if (!form.isEmpty())
                usable.append(form);
        }
        barcode->getBarcode()->setDataArray(usable);
    });
}

QVariant CComponent::barcodeDataArrayQty() const
{
    // Counts the values the barcode holds, which can be fewer than were passed to
    // setBarcodeDataArray.
    const CQVBarCode* barcode = isBarcode();
    return barcode ? integer(qint64(barcode->barcode()->dataArray().size())) : notApplicable();
}

// Checks a list against the current symbology without storing it. An invalid variant means there
// is nothing to report, either because no row failed or because the barcode does not take its data
// from a file. Otherwise the result is a list of maps with the row number in "strN" and the
// message in "error".
QVariant CComponent::validateBarcodeDataArray(const QStringList& values) const
{
    const CQVBarCode* barcode = isBarcode();
    if (!barcode || barcode->barcode()->inputType() != Barcode::inputTypeFile)
        return QVariant();
    QList<int> unusable;
    const QStringList forms = storedFormsForType(values, typeOf(barcode), &unusable);
    QVariantList failures = barcode->barcode()->validateDataArray(forms);
    for (int row : unusable) {
        // Rows the encoding refused: the symbology saw an empty value there.
        for (qsizetype i = 0; i < failures.size(); ++i) {
            // "strN" counts from 1 while `row` counts from 0, so row 1 looks for number 2. The
            // entry found there describes the empty placeholder, and is removed so that the row is
            // reported once, with the encoding as the reason.
            if (failures[i].toMap().value(QStringLiteral("strN")).toLongLong() == row + 1) {
                failures.removeAt(i);
                break;
            }
        }
        QVariantMap failure;
        failure.insert(QStringLiteral("strN"), qint64(row + 1));
        failure.insert(QStringLiteral("error"), cc("Unsupported character(s)"));
        failures.append(failure);
    }
    if (failures.isEmpty())
        return QVariant();
    // The encoding failures were appended after those of the symbology. Sorting by number restores
    // row order: entries 1, 4 and then 2 become 1, 2, 4.
    std::sort(failures.begin(), failures.end(), [](const QVariant& a, const QVariant& b) {
        return a.toMap().value(QStringLiteral("strN")).toLongLong() <
               b.toMap().value(QStringLiteral("strN")).toLongLong();
    });
    return failures;
}

// ---- Options ------------------------------------------------------------------------------

void CComponent::barcodeFlag(const char* key, const char* actionName, const QVariant& value,
                             const std::function<void(bool)>& modelCall)
{
    // Shared path of the on/off options. The key names the property both in the log and in the
    // step, and the value is reduced to a bool first, so the step records a uniform flag whatever
    // form the caller used. The model call runs only as part of the step.
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused(key, value);
    Step step{key, actionName};
    step.keepsFrame = true;
    applyStep(step, flag(*on), [&] { modelCall(*on); });
}

QVariant CComponent::barcodeHaveChecksum() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->haveChecksum()) : notApplicable();
}

void CComponent::setBarcodeHaveChecksum(const QVariant& value)
{
    barcodeFlag("barcodeHaveChecksum", "Toggle Checksum", value,
                [this](bool on) { isBarcode()->getBarcode()->setHaveChecksum(on); });
}

QVariant CComponent::barcodeCanChangeHaveChecksum() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->canChangeHaveChecksum()) : notApplicable();
}

QVariant CComponent::barcodeHaveBearerBar() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->haveBearerBar()) : notApplicable();
}

void CComponent::setBarcodeHaveBearerBar(const QVariant& value)
{
    barcodeFlag("barcodeHaveBearerBar", "Toggle Bearer Bar", value,
                [this](bool on) { isBarcode()->getBarcode()->setHaveBearerBar(on); });
}

QVariant CComponent::barcodeCanChangeHaveBearerBar() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->canChangeHaveBearerBar()) : notApplicable();
}

QVariant CComponent::barcodeHaveHumanReadableText() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->haveHumanReadableText()) : notApplicable();
}

void CComponent::setBarcodeHaveHumanReadableText(const QVariant& value)
{
    barcodeFlag("barcodeHaveHumanReadableText", "Toggle Human-Readable Text", value,
                [this](bool on) { isBarcode()->getBarcode()->setHaveHumanReadableText(on); });
}

QVariant CComponent::barcodeCanChangeHaveHumanReadableText() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->canChangeHaveHumanReadableText()) : notApplicable();
}

QVariant CComponent::barcodeOutputProblem() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? QVariant(barcode->outputProblem()) : notApplicable();
}

QVariant CComponent::barcodeConstrainStandard() const
{
    const CQVBarCode* barcode = isBarcode();
    // A symbology that does not let this option be changed answers "not applicable" instead of the
    // current state, unlike the checksum and bearer bar getters, which have separate "can change"
    // properties. setBarcodeType relies on this to skip the option when it carries values over.
    if (!barcode || !barcode->barcode()->canChangeConstrainStandard())
        return notApplicable();
    return flag(barcode->barcode()->constrainStandard());
}

void CComponent::setBarcodeConstrainStandard(const QVariant& value)
{
    barcodeFlag("barcodeConstrainStandard", "Toggle Constrain to Standard", value,
                [this](bool on) { isBarcode()->getBarcode()->setConstrainStandard(on); });
}

QVariant CComponent::barcodeScale() const
{
    const CQVBarCode* barcode = isBarcode();
    // Written as a negated comparison so that NaN is caught along with zero and negative widths.
    // It also keeps the division below from dividing by zero.
    if (!barcode || !(barcode->barcode()->moduleWidthNominal() > 0.0))
        return notApplicable();
    return real(barcode->barcode()->moduleWidth() / barcode->barcode()->moduleWidthNominal());
}

void CComponent::setBarcodeScale(const QVariant& value)
{
    const std::optional<double> scale = finite(value);
    // Zero and negative factors are refused because the module width is the factor times the
    // nominal width.
    if (!scale || *scale <= 0.0)
        return refused("barcodeScale", value);
    Step step{"barcodeScale", "Set Barcode Scale"};
    step.keepsFrame = true;
    applyStep(step, real(*scale), [&] {
        Barcode* barcode = isBarcode()->getBarcode();
        // The factor applies to the nominal width, not to the present one, so setting it twice
        // does not add up. With a nominal width of 0.5, a scale of 1.5 gives 0.75 each time, and
        // barcodeScale() divides back to 1.5.
        barcode->setModuleWidth(barcode->moduleWidthNominal() * *scale);
    });
}

// ---- Counter --------------------------------------------------------------------------------

QVariant CComponent::barcodeCounterStart() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? integer(barcode->barcode()->getStartNumber()) : notApplicable();
}

void CComponent::setBarcodeCounterStart(const QVariant& value)
{
    // Uses int64Argument rather than whole(), so that large start numbers keep their last digits.
    // Zero and negative numbers pass as well.
    const std::optional<qint64> start = int64Argument(value);
    if (!start)
        return refused("barcodeCounterStart", value);
    // Unlike the options above, the counter steps do not ask for the frame to be kept; they leave
    // keepsFrame at its default.
    applyStep({"barcodeCounterStart", "Set Barcode Start Number"}, integer(*start),
              [&] { isBarcode()->getBarcode()->setStartNumber(*start); });
}

QVariant CComponent::barcodeCounterIncrement() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? integer(barcode->barcode()->getIncrement()) : notApplicable();
}

void CComponent::setBarcodeCounterIncrement(const QVariant& value)
{
    const std::optional<qint64> step = int64Argument(value);
    if (!step)
        return refused("barcodeCounterIncrement", value);
    applyStep({"barcodeCounterIncrement", "Set Barcode Increment"}, integer(*step),
              [&] { isBarcode()->getBarcode()->setIncrement(*step); });
}

QVariant CComponent::barcodeCounterQtyDigits() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? integer(barcode->barcode()->getZerosDigits()) : notApplicable();
}

void CComponent::setBarcodeCounterQtyDigits(const QVariant& value)
{
    const std::optional<qint64> digits = whole(value);
    // The lower bound matters for the cast below: -1 converted to unsigned would become a huge
    // digit count. Both 0 and 64 are accepted.
    if (!digits || *digits < 0 || *digits > 64)
        return refused("barcodeCounterQtyDigits", value);
    applyStep({"barcodeCounterQtyDigits", "Set Number of Digits"}, integer(*digits),
              [&] { isBarcode()->getBarcode()->setZerosDigits(unsigned(*digits)); });
}

QVariant CComponent::barcodeCanChangeQtyDigits() const
{
    const CQVBarCode* barcode = isBarcode();
    return barcode ? flag(barcode->barcode()->canChangeZerosDigits()) : notApplicable();
}

// ---- The merge person's information ------------------------------------------------------------

QVariant CComponent::canIncludePersonalInfo() const
{
    const CQVBarCode* barcode = isBarcode();
    // The order of the tests counts: the type is read only from an existing barcode, and the
    // source is called below only if one has been set. Code 128 is ruled out whatever the source
    // would answer.
    if (!barcode || typeOf(barcode) == barcodeTypeCode128 || !personSource())
        return flag(false);
    return flag(personSource()(document()).has_value());
}

QVariant CComponent::includePersonalInfo() const
{
    return canIncludePersonalInfo();
}

void CComponent::setIncludePersonalInfo(const QVariant&)
{
    if (!canIncludePersonalInfo().toBool())
        return;
    // The source is asked a second time, after canIncludePersonalInfo has already asked it, so its
    // answer is tested again before use.
    const std::optional<QString> information = personSource()(document());
    // Goes through the barcodeData property, so the text passes the same encoding and symbology
    // checks as a typed value, and one that does not fit is refused there.
    if (information)
        setValueForKey(*information, QStringLiteral("barcodeData"));
}

// ---- Choice lists -------------------------------------------------------------------------------

const ChoiceList& ComponentClass::barcodeTypes() const
{
    // The entries stand in display order, and the number in each is the type itself. The two
    // differ: ISBN 13 is the fifth entry but carries 8. A type must therefore be looked up by its
    // number and never by its position.
    static const ChoiceList list{
        choiceEntry(0, QStringLiteral("Code 128")),
        choiceEntry(1, QStringLiteral("Code 39")),
        choiceEntry(2, QStringLiteral("Code 39 Extended")),
        choiceEntry(3, QStringLiteral("Interleaved 2 of 5")),
        choiceEntry(8, QStringLiteral("ISBN 13")),
        choiceEntry(4, QStringLiteral("EAN 13")),
        choiceEntry(5, QStringLiteral("EAN 8")),
        choiceEntry(6, QStringLiteral("UPC-A")),
        choiceEntry(7, QStringLiteral("UPC-E")),
        choiceEntry(9, QStringLiteral("Data Matrix ASCII")),
        choiceEntry(10, QStringLiteral("QR Code")),
    };
    return list;
}

const ChoiceList& ComponentClass::barcodeInputTypes() const
{
    // Built once, on the first call, so the localized names stay as they were then, even if the
    // language changes while the program runs. The numbers are the ones setBarcodeInputType
    // accepts.
    static const ChoiceList list{
        choiceEntry(0, cc("Value")),
        choiceEntry(1, cc("File")),
        choiceEntry(2, cc("Counter")),
    };
    return list;
}
