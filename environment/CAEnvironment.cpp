/*
 * Supplies what is particular to this product: paper size and default units, the print-shop list,
 * and the numbers, key words and labels of the text categories. The paper provider and the photo
 * flag are process-wide and shape what is made later: the constructor asks for the paper once, and
 * the category list reads the flag when it is first built. Both therefore have to be set at
 * start-up, before sharedEnvironment() and textCategoryTypes() are first called. Labels are looked
 * up in that list, while key words come from a separate constant table.
 */
#include "environment/CAEnvironment.h"

#include "environment/ApplicationBundle.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/MeasurementUnits.h"
#include "platform/plist/PropertyList.h"

#include <QLocale>
#include <QPageSize>
#include <QtDebug>
#include <atomic>
#include <mutex>

namespace {

std::atomic<int> g_recentExportSaveType{0};

struct PaperProvider
{
    std::mutex mutex;
    std::function<QSizeF()> provider;
};

PaperProvider& paperProvider()
{
    static PaperProvider p;
    return p;
}

} // namespace

CAEnvironment::CAEnvironment()
{
    // The size is held in single precision, as the print settings give it.
    const QSizeF paper = printInfoPaperSize();
    m_defSize = QSizeF(float(paper.width()), float(paper.height()));
}

CAEnvironment::~CAEnvironment() = default;

CAEnvironment& CAEnvironment::sharedEnvironment()
{
    // Never destroyed: background tasks may still poll the terminate flag
    // while the process ends.
    static CAEnvironment* const shared = new CAEnvironment;
    return *shared;
}

int CAEnvironment::recentExportSaveType()
{
    return g_recentExportSaveType.load();
}

void CAEnvironment::setRecentExportSaveType(int type)
{
    g_recentExportSaveType.store(type);
}

int CAEnvironment::defaultUnits()
{
    // Asks for the paper anew instead of using m_defSize, so it follows a provider registered
    // later. A4 is 842 points high and gives millimetres; Letter, at exactly 792, still gives
    // inches.
    return printInfoPaperSize().height() <= 792.0 ? cardUnitsInches : cardUnitsMillimeters;
}

QString CAEnvironment::stringForMeasurementUnit(int unit)
{
    switch (unit) {
    case cardUnitsMillimeters:
        return QStringLiteral("mm");
    case cardUnitsInches:
        return QStringLiteral("in");
    default:
        return QStringLiteral("pt");
    }
}

QUrl CAEnvironment::printshopListURL()
{
    const QString text = ApplicationBundle::stringForInfoKey(QStringLiteral("QVPrintshopListURL"));
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    // The list decides where the user's card is uploaded: only a list that
    // comes over an authenticated connection is taken.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qWarning().noquote() << QStringLiteral("The print-shop list address is no https address.");
        return QUrl();
    }
    return url;
}

QVariant CAEnvironment::parsePrintshopDictionary(const QByteArray& data)
{
    // Only the root is required to be an array; what its entries hold is left to the caller to
    // check.
    const platform::plist::ReadResult result =
        platform::plist::read(data, platform::plist::Root::Array);
    if (!result.ok()) {
        qWarning().noquote()
            << QStringLiteral("The print-shop list cannot be read: %1").arg(result.error);
        return QVariant();
    }
    return result.value;
}

QString CAEnvironment::urlEncode(const QString& text)
{
    static const char digits[] = "0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Unsigned, because a plain char may be negative and the shift would then index before the
        // start of digits. The letter "é" is the bytes c3 a9 and becomes "%c3%a9".
        const auto byte = static_cast<unsigned char>(c);
        encoded += u'%';
        encoded += QLatin1Char(digits[byte >> 4]);
        encoded += QLatin1Char(digits[byte & 0x0f]);
    }
    return encoded;
}

void CAEnvironment::setPrintInfoPaperSizeProvider(std::function<QSizeF()> provider)
{
    PaperProvider& p = paperProvider();
    std::lock_guard lock(p.mutex);
    p.provider = std::move(provider);
}

QSizeF CAEnvironment::printInfoPaperSize()
{
    // Copied under the lock and called without it, so that a provider that takes long holds up
    // nobody, and one that registers another provider does not deadlock.
    std::function<QSizeF()> provider;
    {
        PaperProvider& p = paperProvider();
        std::lock_guard lock(p.mutex);
        provider = p.provider;
    }
    if (provider)
        return provider();
    const QPageSize::PageSizeId id =
        QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                           : QPageSize::A4;
    return QPageSize(id).size(QPageSize::Point);
}

namespace {

std::atomic_bool g_photosLibraryAvailable{false};

} // namespace

void CAEnvironment::setPhotosLibraryAvailable(bool available)
{
    g_photosLibraryAvailable = available;
}

bool CAEnvironment::isPhotosLibraryAvailable()
{
    return g_photosLibraryAvailable;
}

QVariantList CAEnvironment::buildTextCategoryTypes(bool withPhotos)
{
    // "Pager" merges the pager number, which is category 103; 28 is the
    // fourth custom field and keeps that meaning in stored documents.
    static const struct
    {
        int id;
        const char* key;
    } entries[] = {
        {17, "First Name"}, {18, "Last Name"},   {1, "Full Name"},
        {19, "Prefix"},     {24, "Suffix"},      {2, "Company"},
        {4, "Title"},       {20, "Department"},  {5, "Address"},
        {6, "City, State, ZIP"}, {7, "Phone"},   {8, "Fax"},
        {9, "Mobile"},      {103, "Pager"},      {10, "Email"},
        {11, "URL"},        {41, "Photos Title"}, {27, "iPhoto Title"},
        {40, "Aperture Title"}, {25, "Counter"}, {26, "File Data"},
        {12, "Custom"},
    };
    QVariantList list;
    for (const auto& entry : entries) {
        // Only entry 41 depends on the Photos library: the list has 22 entries with it and 21
        // without. Entries 27 and 40 stay either way.
        if (entry.id == 41 && !withPhotos)
            continue;
        QVariantMap map;
        map.insert(QStringLiteral("id"), entry.id);
        map.insert(QStringLiteral("lname"),
                   localizedString(QStringLiteral("pw"), QString::fromLatin1(entry.key)));
        list.append(map);
    }
    return list;
}

QVariantList CAEnvironment::textCategoryTypes()
{
    // Built once, with the flag as it is at that moment; a later setPhotosLibraryAvailable() no
    // longer changes the list.
    static const QVariantList table = buildTextCategoryTypes(isPhotosLibraryAvailable());
    return table;
}

namespace {

// Ties a category number to a key word, with one flag for each direction of the lookup, so that a
// row can serve one direction and be skipped by the other.
struct CategoryKey
{
    int category;
    const char* key;
    bool answered;   // getKeyFromTextCategory answers it
    bool recognised; // getTextCategoryFromKey knows it
};

// Both lookups take the first row that fits. 128 has two rows: "Text" and "Simple Text" both lead
// to 128, but neither is answered for it. Numbers are stored in documents' terms and the words are
// matched exactly, so changing either changes what the lookups accept.
constexpr CategoryKey kCategoryKeys[] = {
    {2, "Company", true, true},        {4, "Job Title", true, true},
    {5, "Street", true, true},         {7, "Phone", true, true},
    {8, "Fax", true, true},            {9, "Mobile", true, true},
    {10, "Email", true, true},         {11, "Homepage", true, true},
    {12, "Custom", true, true},        {13, "City", true, true},
    {14, "State", true, true},         {15, "ZIP", true, true},
    {16, "Country", true, true},       {17, "First Name", true, true},
    {18, "Last Name", true, true},     {19, "Prefix", true, true},
    {20, "Department", true, true},    {21, "Custom1", true, true},
    {22, "Custom2", true, true},       {23, "Custom3", true, true},
    {24, "Suffix", true, true},        {25, "Counter", true, false},
    {28, "Custom4", true, true},       {29, "Custom5", true, true},
    {30, "Custom6", true, true},       {31, "Custom7", true, true},
    {32, "Custom8", true, true},       {33, "Custom9", true, true},
    {100, "Anniversary", true, true},  {101, "Birthday", true, true},
    {102, "Other Date", true, false},  {103, "Pager", true, true},
    {104, "Address", false, true},     {106, "Barcode", false, true},
    {107, "Nick Name", true, true},    {108, "Middle Name", true, true},
    {109, "Maiden Name", true, true},  {110, "Mother Name", true, true},
    {111, "Father Name", true, true},  {112, "Parent Name", true, true},
    {113, "Sister Name", true, true},  {114, "Brother Name", true, true},
    {115, "Child Name", true, true},   {116, "Friend Name", true, true},
    {117, "Spouse Name", true, true},  {118, "Partner Name", true, true},
    {119, "Assistant Name", true, true}, {120, "Manager Name", true, true},
    {121, "Other Name", true, false},  {122, "AIM", true, true},
    {123, "Jabber", true, true},       {124, "MSN", true, true},
    {125, "ICQ", true, true},          {126, "Yahoo", true, true},
    {127, "Note", true, false},        {128, "Text", false, true},
    {128, "Simple Text", false, true},
};

} // namespace

QString CAEnvironment::getKeyFromTextCategory(int category)
{
    // 25 gives "Counter"; 104 is in the table but not answered, so it gives a null string, as does
    // a number without a row.
    for (const CategoryKey& entry : kCategoryKeys)
        if (entry.category == category && entry.answered)
            return QString::fromLatin1(entry.key);
    return QString();
}

int CAEnvironment::getTextCategoryFromKey(const QString& key)
{
    // The comparison is case-sensitive. "Address" gives 104, while "Counter" gives -1 although
    // category 25 answers with that word.
    for (const CategoryKey& entry : kCategoryKeys)
        if (entry.recognised && key == QLatin1String(entry.key))
            return entry.category;
    return -1;
}

QString CAEnvironment::localizedStringsForCategory(const QString& category)
{
    if (category.isNull())
        return QString(QLatin1String(""));
    static const char* const names[] = {"Business Cards", "Folded Business Cards",
                                        "CD-R Business Cards", "Name Tags"};
    for (const char* name : names)
        if (category == QLatin1String(name))
            return localizedString(QStringLiteral("pw"), category);
    return category;
}

QString CAEnvironment::getLabelFromTextCategory(int category)
{
    // 128 has no entry in textCategoryTypes(), so the search below would not find a name for it.
    if (category == 128)
        return localizedString(QStringLiteral("pw"), QStringLiteral("Simple Text"));
    // Counter and data-file fields label themselves.
    if (category == 25 || category == 26)
        return QString();
    // Categories 25 and 26 do have entries in this list, which is why they are turned away above;
    // without that they would be labelled "Counter" and "File Data".
    for (const QVariant& entry : textCategoryTypes()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toInt() == category)
            return map.value(QStringLiteral("lname")).toString();
    }
    return QString();
}
