#include "app/environment/CAEnvironment.h"

#include "app/environment/ApplicationBundle.h"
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

QVariantList CAEnvironment::textCategoryTypes()
{
    static const QVariantList table = [] {
        static const struct
        {
            int id;
            const char* key;
        } entries[] = {
            {17, "First Name"}, {18, "Last Name"},   {1, "Full Name"},
            {19, "Prefix"},     {24, "Suffix"},      {2, "Company"},
            {4, "Title"},       {20, "Department"},  {5, "Address"},
            {6, "City, State, ZIP"}, {7, "Phone"},   {8, "Fax"},
            {9, "Mobile"},      {28, "Pager"},       {10, "Email"},
            {11, "URL"},        {41, "Photos Title"}, {27, "iPhoto Title"},
            {40, "Aperture Title"}, {25, "Counter"}, {26, "File Data"},
            {12, "Custom"},
        };
        QVariantList list;
        for (const auto& entry : entries) {
            QVariantMap map;
            map.insert(QStringLiteral("id"), entry.id);
            map.insert(QStringLiteral("lname"),
                       localizedString(QStringLiteral("pw"), QString::fromLatin1(entry.key)));
            list.append(map);
        }
        return list;
    }();
    return table;
}

QString CAEnvironment::getLabelFromTextCategory(int category)
{
    if (category == 128)
        return localizedString(QStringLiteral("pw"), QStringLiteral("Simple Text"));
    // Counter and data-file fields label themselves.
    if (category == 25 || category == 26)
        return QString();
    for (const QVariant& entry : textCategoryTypes()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toInt() == category)
            return map.value(QStringLiteral("lname")).toString();
    }
    return QString();
}
