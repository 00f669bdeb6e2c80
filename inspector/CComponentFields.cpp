// Per-card field properties of the component wrapper: counters, data-file
// fields and the title lists of the photo-library fields, and the reading of
// a data file for such a list.

#include "inspector/CComponent.h"

#include "foundation/QVOpenFileDataOptions.h"
#include "inspector/ComponentValues.h"
#include "inspector/IComponentWindow.h"
#include "objects/CQVApertureTitleField.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQViPhotoTitleField.h"
#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QFileInfo>

using namespace componentvalues;

namespace {

// Logs the rejected value and leaves the model as it is. It returns nothing, so a void setter can
// log and leave in one return statement.
void refused(const char* key, const QVariant& value)
{
    qWarning().noquote() << "CComponent: refused value for" << key << ":" << value;
}

// Gives the exact 64-bit number of a stored integer without a detour through double, or nothing
// when it does not fit.
std::optional<qint64> int64Of(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned numbers above 9223372036854775807 have no signed partner: cast as it is,
        // 9223372036854775808 would turn into -9223372036854775808.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.toULongLong());
    default:
        return whole(value);
    }
}

// The stored type is compared, not what it could be converted to: QVariant turns a plain string
// into a list of one, and such a value is to be refused here.
std::optional<QVariantList> listArgument(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QStringList>()) {
        QVariantList list;
        for (const QString& item : value.toStringList())
            list.append(item);
        return list;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>())
        return value.toList();
    return std::nullopt;
}

// A field with no list and one with an empty list both read as an empty list, which keeps the
// not-applicable marker for components of another kind.
QVariant listValue(const std::optional<QVariantList>& list)
{
    return list ? QVariant(*list) : QVariant(QVariantList());
}

void grow(CQVComponent* field)
{
    if (auto* text = dynamic_cast<CQVText*>(field))
        text->setNeedAutoExpand(true);
}

} // namespace

// Gives the component as a counter, or null when there is none or it is of another class; the
// other class lookups below work alike.
CQVCounterField* CComponent::isCounter() const
{
    return dynamic_cast<CQVCounterField*>(m_comp);
}

CQVFileField* CComponent::fileField() const
{
    return dynamic_cast<CQVFileField*>(m_comp);
}

bool CComponent::isFileField() const
{
    return fileField() != nullptr;
}

CQVPhotosTitleField* CComponent::isPhotosTitle() const
{
    return dynamic_cast<CQVPhotosTitleField*>(m_comp);
}

CQViPhotoTitleField* CComponent::isiPhotoTitle() const
{
    return dynamic_cast<CQViPhotoTitleField*>(m_comp);
}

CQVApertureTitleField* CComponent::isApertureTitle() const
{
    return dynamic_cast<CQVApertureTitleField*>(m_comp);
}

// ---- Counters ------------------------------------------------------------------------------
// Start and step are 64-bit in the model and are read and written as such,
// so large counters are never cut short.

QVariant CComponent::counterStart() const
{
    const CQVCounterField* counter = isCounter();
    return counter ? integer(counter->GetStart()) : notApplicable();
}

void CComponent::setCounterStart(const QVariant& value)
{
    const std::optional<qint64> start = int64Of(value);
    if (!start)
        return refused("counterStart", value);
    // The function given to applyStep uses isCounter() without a null test, so it relies on being
    // run only for a component to which the key applies. The same holds for the two counter
    // setters below.
    applyStep({"counterStart", "Set Lable"}, integer(*start), [&] {
        isCounter()->SetStart(*start);
        grow(m_comp);
    });
}

QVariant CComponent::counterIncrement() const
{
    const CQVCounterField* counter = isCounter();
    return counter ? integer(counter->GetStep()) : notApplicable();
}

void CComponent::setCounterIncrement(const QVariant& value)
{
    // Zero and negative steps pass: the test is for a whole number within 64 bits, not for a
    // range.
    const std::optional<qint64> step = int64Of(value);
    if (!step)
        return refused("counterIncrement", value);
    applyStep({"counterIncrement", "Set Lable"}, integer(*step), [&] {
        isCounter()->SetStep(*step);
        grow(m_comp);
    });
}

QVariant CComponent::counterQtyDigits() const
{
    const CQVCounterField* counter = isCounter();
    return counter ? integer(counter->GetDigits()) : notApplicable();
}

void CComponent::setCounterQtyDigits(const QVariant& value)
{
    const std::optional<qint64> digits = whole(value);
    // The test for an empty result comes first, since the comparisons read through it. The range
    // is settled before the step narrows the count to int, so nothing is cut off there.
    if (!digits || *digits < 1 || *digits > CQVCounterField::kMaxDigits)
        return refused("counterQtyDigits", value);
    // The label does not show the digits: only the count is stored.
    applyStep({"counterQtyDigits", "Set Lable"}, integer(*digits),
              [&] { isCounter()->SetDigits(int(*digits)); });
}

// ---- Data-file fields ------------------------------------------------------------------------

QVariant CComponent::fileFieldOptions() const
{
    const CQVFileField* field = fileField();
    return field ? QVariant::fromValue(field->qvOpenFileDataOptions()) : notApplicable();
}

// Works without applyStep: it compares, registers the old options, sets the new ones and then
// reports the change itself. A component of another kind is passed over without a log entry.
void CComponent::setFileFieldOptions(const QVariant& value)
{
    CQVFileField* field = fileField();
    if (!field)
        return;
    if (value.metaType() != QMetaType::fromType<QVOpenFileDataOptions>())
        return refused("fileFieldOptions", value);
    const QVOpenFileDataOptions options = value.value<QVOpenFileDataOptions>();
    const QVOpenFileDataOptions current = field->qvOpenFileDataOptions();
    if (options == current)
        return;
    // current is a copy taken before the change, so the registered inverse holds the old options.
    // Equal options have returned above and leave no inverse behind.
    registerInverse(QStringLiteral("fileFieldOptions"), QVariant::fromValue(current));
    field->setQVOpenFileDataOptions(options);
    invalidate();
    selectionChanged();
}

QVariant CComponent::fileFieldFilename() const
{
    const CQVFileField* field = fileField();
    return field ? QVariant(field->qvOpenFileDataOptions().file()) : notApplicable();
}

QVariant CComponent::fileFieldColumn() const
{
    const CQVFileField* field = fileField();
    return field ? integer(field->qvOpenFileDataOptions().column()) : notApplicable();
}

QVariant CComponent::fileFieldDataArray() const
{
    const CQVFileField* field = fileField();
    return field ? listValue(field->dataArray()) : notApplicable();
}

void CComponent::setFileFieldDataArray(const QVariant& value)
{
    if (!fileField())
        return;
    const std::optional<QVariantList> list = listArgument(value);
    if (!list)
        return refused("fileFieldDataArray", value);
    const bool changed = applyStep({"fileFieldDataArray", "Set Data Array"}, QVariant(*list),
                                   [&] { fileField()->setDataArray(*list); });
    // applyStep reports whether anything changed; the window hears of it only then, and there may
    // be no window.
    if (changed) {
        if (IComponentWindow* window = windowController())
            window->postDocViewBoundsMayBeChanged();
    }
}

QVariant CComponent::fileFieldDataArrayQty() const
{
    const CQVFileField* field = fileField();
    if (!field)
        return notApplicable();
    // A file field without a list counts 0, while a component of another kind gives the marker.
    return integer(field->dataArray() ? field->dataArray()->size() : 0);
}

// ---- Photo titles ------------------------------------------------------------------------------

namespace {

// Picks the field by key. A key other than the first two is taken for the Aperture one, so a new
// title key needs its own branch before the last return. Null means that the component is not of
// the class the key belongs to.
CQVTitleField* titleFieldFor(CComponent& wrapper, const char* key)
{
    const QLatin1StringView k(key);
    if (k == QLatin1StringView("photosTitleDataArray"))
        return wrapper.isPhotosTitle();
    if (k == QLatin1StringView("iPhotoTitleDataArray"))
        return wrapper.isiPhotoTitle();
    return wrapper.isApertureTitle();
}

} // namespace

// Shared body of the three title setters. The key does three jobs: it picks the field, goes into
// the step and appears in the log, so each setter has to pass its key text exactly.
void CComponent::titleList(const char* key, const char* actionName, const QVariant& value)
{
    CQVTitleField* field = titleFieldFor(*this, key);
    if (!field)
        return;
    const std::optional<QVariantList> list = listArgument(value);
    if (!list)
        return refused(key, value);
    const bool changed = applyStep({key, actionName}, QVariant(*list),
                                   [&] { titleFieldFor(*this, key)->setDataArray(*list); });
    if (changed) {
        if (IComponentWindow* window = windowController())
            window->postDocViewBoundsMayBeChanged();
    }
}

QVariant CComponent::photosTitleDataArray() const
{
    const CQVPhotosTitleField* field = isPhotosTitle();
    return field ? listValue(field->dataArray()) : notApplicable();
}

void CComponent::setPhotosTitleDataArray(const QVariant& value)
{
    titleList("photosTitleDataArray", "Set Photos Titles", value);
}

QVariant CComponent::iPhotoTitleDataArray() const
{
    const CQViPhotoTitleField* field = isiPhotoTitle();
    return field ? listValue(field->dataArray()) : notApplicable();
}

void CComponent::setIPhotoTitleDataArray(const QVariant& value)
{
    titleList("iPhotoTitleDataArray", "Set iPhoto Titles", value);
}

QVariant CComponent::apertureTitleDataArray() const
{
    const CQVApertureTitleField* field = isApertureTitle();
    return field ? listValue(field->dataArray()) : notApplicable();
}

void CComponent::setApertureTitleDataArray(const QVariant& value)
{
    titleList("apertureTitleDataArray", "Set Aperture Titles", value);
}

int CComponent::numberOfTitleRows() const
{
    // The first list that applies decides, even when it is empty. All three getters run before the
    // loop starts, since they fill the list it walks.
    for (const QVariant& list : {photosTitleDataArray(), iPhotoTitleDataArray(),
                                 apertureTitleDataArray()}) {
        if (applies(list))
            return int(list.toList().size());
    }
    return 0;
}

QVariant CComponent::titleAtRow(int row) const
{
    // Tries the lists in the order of numberOfTitleRows(), so that row and count belong to the
    // same list. With three titles, rows 0 to 2 give a title; row 3 and row -1 give an empty
    // variant.
    for (const QVariant& list : {photosTitleDataArray(), iPhotoTitleDataArray(),
                                 apertureTitleDataArray()}) {
        if (!applies(list))
            continue;
        const QVariantList titles = list.toList();
        return row >= 0 && row < titles.size() ? titles.at(row) : QVariant();
    }
    return QVariant();
}

// ---- Reading a data file -----------------------------------------------------------------------

std::optional<QStringList> CComponent::readDataList(const QVOpenFileDataOptions& options,
                                                    QString* message)
{
    // Without a file name nothing is read; the caller gets a fixed message and no list. The
    // message pointer may be null throughout.
    if (options.file().isEmpty()) {
        if (message)
            *message = platform::localized(QStringLiteral("cc"),
                                           QStringLiteral("Some errors occurred while reading the data from file"));
        return std::nullopt;
    }
    DataFileReport report;
    std::optional<QStringList> records = readDataFromFile(options, &report);
    // Written before the outcome is tested, so the text of the report reaches the caller on
    // success too and replaces what the string held.
    if (message)
        *message = report.message;
    // A file that cannot be read, decoded or cut is never merged as blanks.
    if (!records || report.losesData())
        return std::nullopt;
    return records;
}
