/*
 * Parses the paper-size resource on first use into one table for the whole process and answers
 * lookups from it. The lookups go through sharedPageSizeFormats() and fall back to fixed values
 * when it returns null, so callers get a usable answer without the resource.
 */
#include "layouts/CPageSizeFormats.h"

#include "environment/ApplicationBundle.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/MeasurementUnits.h"
#include "layouts/LayoutXml.h"

#include <memory>

namespace {

std::unique_ptr<std::vector<CPageSizeFormat>>& table()
{
    static std::unique_ptr<std::vector<CPageSizeFormat>> sizes;
    return sizes;
}

} // namespace

bool CPageSizeFormats::readPageSizeFile(const QString& path, std::vector<CPageSizeFormat>& out)
{
    out.clear();
    std::vector<layoutxml::Element> entries;
    if (!layoutxml::readEntries(path, entries))
        return false;
    out.clear();
    out.reserve(entries.size());
    for (const layoutxml::Element& entry : entries) {
        // Entries without content are skipped, so an index counts only the sizes that were kept.
        if (!entry.hasContent)
            continue;
        // A missing Width or Height keeps the default, 612 or 792; unknown elements are ignored.
        CPageSizeFormat size;
        for (const layoutxml::Element& e : entry.children) {
            const QString* text = layoutxml::content(e);
            if (!text)
                continue;
            if (e.is("ID"))
                size.setId(*text);
            else if (e.is("Width"))
                size.setWidth(GetFloatFromCFStringWithUnits(*text));
            else if (e.is("Height"))
                size.setHeight(GetFloatFromCFStringWithUnits(*text));
        }
        out.push_back(size);
    }
    return true;
}

const std::vector<CPageSizeFormat>* CPageSizeFormats::sharedPageSizeFormats()
{
    // The table is set only after a successful read, so a failed one leaves nothing half filled.
    if (!table()) {
        auto sizes = std::make_unique<std::vector<CPageSizeFormat>>();
        const QString path =
            ApplicationBundle::resourcesPath() + QStringLiteral("/layouts/PWK_PageSizes.xml");
        if (!readPageSizeFile(path, *sizes))
            return nullptr;
        table() = std::move(sizes);
    }
    return table().get();
}

QSizeF CPageSizeFormats::getSizeById(const QString& id)
{
    // A null id goes straight to the default without loading the file.
    const auto* sizes = id.isNull() ? nullptr : sharedPageSizeFormats();
    if (sizes) {
        for (const CPageSizeFormat& size : *sizes) {
            if (size.getId() == id)
                return {size.getWidth(), size.getHeight()};
        }
    }
    return {612.0, 792.0};
}

QString CPageSizeFormats::getIdByIndex(int index)
{
    const auto* sizes = sharedPageSizeFormats();
    // The same test covers an unreadable resource and a negative index.
    if (!sizes || index < 0 || index >= static_cast<int>(sizes->size()))
        return QStringLiteral("A4");
    return (*sizes)[static_cast<std::size_t>(index)].getId();
}

QString CPageSizeFormats::getLocalizedIdFromString(const QString& id)
{
    if (id.isNull())
        return QString();
    if (id == QLatin1String("A4") || id == QLatin1String("Letter") || id == QLatin1String("Other"))
        return localizedString(QStringLiteral("pw"), id);
    return id;
}

void CPageSizeFormats::reset()
{
    // Pointers handed out by sharedPageSizeFormats() dangle after this.
    table().reset();
}
