/*
 * Holds the state behind choosing a layout: predefined, custom and recent lists, three filter
 * popups, a search text and one selected row per tab. load must run first; it fetches the lists,
 * builds the popup titles, restores the stored choices and then filters. The predefined tab shows
 * the filtered rows, so its row numbers change with each filtering, while the custom and recent
 * tabs index their lists directly. Those two lists belong to CTemplateFormat and are reached by
 * pointer, so edits here change the shared lists, and its save functions write them out.
 */
#include "layouts/LayoutChooserModel.h"

#include "environment/CAEnvironment.h"
#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/MeasurementUnits.h"
#include "layouts/CPageSizeFormats.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace {

const char* const kPopupKeys[3] = {"QVLabelManufacturer", "QVLabelCategory", "QVLabelPaperSize"};

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromUtf8(key));
}

QString allTitle()
{
    return pw("All");
}

// Changes the stored choices and not a model in use: a model picks them up when selectPopups next
// runs. The titles are stored in localized form because that is what selectPopups compares.
void storePreset(const char* category)
{
    platform::UserDefaults& d = platform::UserDefaults::standardUserDefaults();
    d.setObject(allTitle(), QString::fromLatin1(kPopupKeys[LayoutChooserModel::PopupManufacturer]));
    d.setObject(allTitle(), QString::fromLatin1(kPopupKeys[LayoutChooserModel::PopupPaperSize]));
    d.setObject(pw(category), QString::fromLatin1(kPopupKeys[LayoutChooserModel::PopupCategory]));
    d.synchronize();
}

// Removes every entry equal to the layout, then puts the layout in front.
void moveToFront(LayoutList& list, const LayoutPtr& layout)
{
    // The caller must pass a pointer of its own, not a reference to an element of the list: the
    // erase shifts and destroys elements, and layout is used again by the insert.
    const CTemplateFormat probe = *layout;
    std::erase_if(list, [&](const LayoutPtr& entry) { return entry->isEqual(probe); });
    list.insert(list.begin(), layout);
}

} // namespace

void LayoutChooserModel::load()
{
    m_predefined = CTemplateFormat::parseFormatXML();
    m_custom = &CTemplateFormat::loadCustomLayouts();
    m_recent = &CTemplateFormat::loadRecentLayouts();
    // Holds one lower-case text per predefined layout at the same index, which passesSearch
    // depends on. The line breaks between the fields keep a word from matching across the end of
    // one field and the start of the next.
    m_searchText.clear();
    if (m_predefined) {
        m_searchText.reserve(m_predefined->size());
        for (const LayoutPtr& l : *m_predefined) {
            QString text = l->ID() + u'\n' + l->Manufacturer() + u'\n' + l->sizeString();
            if (l->modelsArray()) {
                for (const QString& model : *l->modelsArray())
                    text += u'\n' + model;
            }
            m_searchText.push_back(text.toLower());
        }
    }
    m_filter.clear();
    m_selected = {-1, -1, -1};
    // The order matters: fillPopups resets the indexes to 0, selectPopups looks up stored titles
    // in the filled lists, and the filtering reads the resulting indexes.
    fillPopups();
    selectPopups();
    updateFilteredAll();
}

void LayoutChooserModel::fillPopups()
{
    // "All" must stay at index 0, since the from... tests take that index as no restriction.
    for (QStringList& items : m_items)
        items = QStringList{allTitle()};
    if (m_predefined) {
        for (const LayoutPtr& l : *m_predefined) {
            // A layout without a manufacturer adds no title, so it can be found under "All" but
            // not under a manufacturer of its own.
            if (!l->Manufacturer().isNull() && !m_items[PopupManufacturer].contains(l->Manufacturer()))
                m_items[PopupManufacturer].append(l->Manufacturer());
            const QString category = CAEnvironment::localizedStringsForCategory(l->Category());
            if (!m_items[PopupCategory].contains(category))
                m_items[PopupCategory].append(category);
        }
    }
    if (const auto* sizes = CPageSizeFormats::sharedPageSizeFormats()) {
        for (const CPageSizeFormat& size : *sizes) {
            if (size.getId().isEmpty())
                continue;
            m_items[PopupPaperSize].append(CPageSizeFormats::getLocalizedIdFromString(size.getId()));
        }
    }
    m_items[PopupPaperSize].append(pw("Other"));
    m_index = {0, 0, 0};
}

QString LayoutChooserModel::popupTitle(Popup popup) const
{
    return m_items[popup].value(m_index[popup]);
}

// An index out of range selects "All" and does not keep the former choice.
void LayoutChooserModel::setPopupIndex(Popup popup, int index)
{
    m_index[popup] = (index >= 0 && index < m_items[popup].size()) ? index : 0;
    updateFilteredAll();
}

// A stored title that is no longer in the popup, for instance after a change of language, falls
// back to "All". The list is not filtered again here; load does that next.
void LayoutChooserModel::selectPopups()
{
    const platform::UserDefaults& d = platform::UserDefaults::standardUserDefaults();
    for (int p = 0; p < 3; ++p) {
        const QString stored = d.stringForKey(QString::fromLatin1(kPopupKeys[p]));
        const int index = stored.isNull() ? -1 : int(m_items[p].indexOf(stored));
        m_index[p] = index < 0 ? 0 : index;
    }
}

// Titles are stored and not indexes, because the position of a title depends on which layouts were
// loaded.
void LayoutChooserModel::setPopups() const
{
    platform::UserDefaults& d = platform::UserDefaults::standardUserDefaults();
    for (int p = 0; p < 3; ++p)
        d.setObject(popupTitle(Popup(p)), QString::fromLatin1(kPopupKeys[p]));
    d.synchronize();
}

void LayoutChooserModel::setBusinessCards()
{
    storePreset("Business Cards");
}

void LayoutChooserModel::setFoldedBusinessCards()
{
    storePreset("Folded Business Cards");
}

void LayoutChooserModel::setCDRBusinessCards()
{
    storePreset("CD-R Business Cards");
}

// Fills in missing choices and keeps existing ones, without synchronizing.
void LayoutChooserModel::registerPopupDefaults()
{
    platform::UserDefaults& d = platform::UserDefaults::standardUserDefaults();
    for (const char* key : kPopupKeys) {
        if (!d.objectForKey(QString::fromLatin1(key)).isValid())
            d.setObject(allTitle(), QString::fromLatin1(key));
    }
}

// Stores the text alone; the visible rows change when updateFilteredAll next runs.
void LayoutChooserModel::setFilter(const QString& text)
{
    m_filter = text;
}

bool LayoutChooserModel::fromManufacturer(const QString& manufacturer) const
{
    return m_index[PopupManufacturer] == 0 || popupTitle(PopupManufacturer) == manufacturer;
}

// The popup holds localized titles, so the layout's category is localized before the comparison.
bool LayoutChooserModel::fromCategory(const QString& category) const
{
    return m_index[PopupCategory] == 0 ||
           popupTitle(PopupCategory) == CAEnvironment::localizedStringsForCategory(category);
}

bool LayoutChooserModel::fromSize(const QString& pageSize) const
{
    return m_index[PopupPaperSize] == 0 ||
           popupTitle(PopupPaperSize) == CPageSizeFormats::getLocalizedIdFromString(pageSize);
}

// The index refers to the predefined list, not the filtered one. One matching word is enough:
// "folded 85" keeps layouts containing either "folded" or "85". A filter of nothing but spaces
// keeps them all.
bool LayoutChooserModel::passesSearch(size_t i) const
{
    const QStringList words = m_filter.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString& text = m_searchText[i];
    for (const QString& word : words) {
        if (text.contains(word.toLower()))
            return true;
    }
    return false;
}

void LayoutChooserModel::updateFilteredAll()
{
    // The layout is held by pointer before the rows are rebuilt, since its row number means
    // nothing afterwards. If it was at row 5 and is now at 2, the selection becomes 2; if it was
    // filtered out, the first row is selected, or -1 when no row is left.
    const LayoutPtr selected = layoutAt(TabPredefined, m_selected[TabPredefined]);
    m_filtered.clear();
    if (m_predefined) {
        for (size_t i = 0; i < m_predefined->size(); ++i) {
            const LayoutPtr& l = (*m_predefined)[i];
            if (fromManufacturer(l->Manufacturer()) && fromCategory(l->Category()) &&
                fromSize(l->PageSize()) && passesSearch(i))
                m_filtered.push_back(l);
        }
    }
    if (selected) {
        const auto it = std::find(m_filtered.begin(), m_filtered.end(), selected);
        m_selected[TabPredefined] =
            it != m_filtered.end() ? int(it - m_filtered.begin()) : (m_filtered.empty() ? -1 : 0);
    } else if (m_selected[TabPredefined] >= int(m_filtered.size())) {
        m_selected[TabPredefined] = -1;
    }
}

const LayoutList& LayoutChooserModel::list(Tab tab) const
{
    // Static because the function returns a reference, which must outlive the call when a list has
    // not been loaded.
    static const LayoutList none;
    switch (tab) {
    case TabPredefined:
        return m_filtered;
    case TabCustom:
        return m_custom ? *m_custom : none;
    case TabRecent:
        return m_recent ? *m_recent : none;
    }
    return none;
}

// A row outside the tab's list clears the selection.
void LayoutChooserModel::selectRow(Tab tab, int row)
{
    m_selected[tab] = (row >= 0 && row < rowCount(tab)) ? row : -1;
}

// Yields null for a row out of range, including the -1 that marks no selection, so callers can
// pass m_selected unchecked.
LayoutPtr LayoutChooserModel::layoutAt(Tab tab, int row) const
{
    const LayoutList& l = list(tab);
    return (row >= 0 && row < int(l.size())) ? l[size_t(row)] : nullptr;
}

// Returns a copy, so changes made to it do not reach the list.
std::optional<CTemplateFormat> LayoutChooserModel::getSelectedFormat() const
{
    if (const LayoutPtr l = selectedLayout())
        return *l;
    return std::nullopt;
}

LayoutChooserModel::ButtonStates LayoutChooserModel::buttonStates() const
{
    ButtonStates s;
    const bool predefined = m_selected[TabPredefined] >= 0;
    const bool custom = m_selected[TabCustom] >= 0;
    s.createCustom = predefined;
    s.duplicate = s.edit = s.remove = custom;
    s.sendToDeveloper = m_tab == TabCustom && custom;
    return s;
}

// Searches the filtered rows and then the custom list, and the first equal layout wins. A
// predefined layout hidden by the popups or the search is therefore not found, and unless a custom
// one matches, the first visible row is selected instead. The recent tab's selection is left
// alone.
LayoutChooserModel::Tab LayoutChooserModel::selectLayout(const CTemplateFormat& current)
{
    m_selected[TabPredefined] = -1;
    m_selected[TabCustom] = -1;
    for (Tab tab : {TabPredefined, TabCustom}) {
        const LayoutList& l = list(tab);
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i]->isEqual(current)) {
                m_selected[tab] = int(i);
                m_tab = tab;
                return tab;
            }
        }
    }
    m_selected[TabPredefined] = m_filtered.empty() ? -1 : 0;
    m_tab = TabPredefined;
    return m_tab;
}

QString LayoutChooserModel::paperSizeText(const CTemplateFormat* layout)
{
    if (!layout)
        return pw("Not Selected");
    QString text = lableFor(pw("Page Size"), typeOfLabelField);
    if (layout->PageSize() == QLatin1String("Other")) {
        // Units 0 shows millimetres and other values inches; the factor converts the stored page
        // size to that unit.
        const cardUnits unit = layout->Units() == 0 ? cardUnitsMillimeters : cardUnitsInches;
        const double f = convertDotToMeasurementUnits(unit);
        text += QString::asprintf(" %.2f*%.2f ", layout->PageWidth() * f, layout->PageHeight() * f) +
                nameOfMeasurementUnit(unit, 1);
    } else {
        text += u' ' + layout->PageSize();
    }
    return text;
}

QString LayoutChooserModel::modelsText(const CTemplateFormat* layout)
{
    QString text;
    if (!layout || !layout->modelsArray())
        return text;
    // Each entry becomes one line, with its slashes turned into commas: "A/B/C" reads "A, B, C".
    for (const QString& name : *layout->modelsArray())
        text += name.split(u'/').join(QStringLiteral(", ")) + u'\n';
    return text;
}

// First half of confirming: moves the chosen layout to the front of the recent list in memory and
// returns a copy. finishOK must follow to write that list. Without a selection or a recent list,
// nothing changes.
std::optional<CTemplateFormat> LayoutChooserModel::takeSelectionForOK()
{
    const LayoutPtr entry = selectedLayout();
    if (!entry || !m_recent)
        return std::nullopt;
    moveToFront(*m_recent, entry);
    m_selected[TabRecent] = 0;
    if (m_tab == TabRecent)
        m_selected[TabRecent] = 0;
    return *entry;
}

// Second half of confirming. With no applied layout the current one stays, yet the recent list and
// the popup choices are still stored. The result covers the recent list alone.
bool LayoutChooserModel::finishOK(const std::optional<CTemplateFormat>& applied)
{
    if (applied)
        CTemplateFormat::setCurrentLayout(*applied);
    const bool saved = CTemplateFormat::saveRecentLayouts();
    setPopups();
    return saved;
}

// Counts up until no custom layout has the name: "Card" becomes "Card 1", and "Card 7" becomes
// "Card 8". A last word of 0 is not taken as a counter, so "Card 0" becomes "Card 0 1". Names in
// the predefined list are not considered.
QString LayoutChooserModel::generateName(const QString& name) const
{
    QString result = name;
    auto taken = [&](const QString& id) {
        const LayoutList& l = list(TabCustom);
        return std::any_of(l.begin(), l.end(), [&](const LayoutPtr& c) { return c->ID() == id; });
    };
    while (taken(result)) {
        QStringList words = result.split(u' ');
        bool ok = false;
        const qint64 n = words.last().toLongLong(&ok);
        qint64 next = 1;
        if (ok && n != 0) {
            words.removeLast();
            next = n + 1;
        }
        words.append(QString::number(next));
        result = words.join(u' ');
    }
    return result;
}

// Prepares a layout with a free name but does not add it; addLayout does that.
CTemplateFormat LayoutChooserModel::newCustomFrom(const CTemplateFormat& base) const
{
    CTemplateFormat copy = base;
    copy.setID(generateName(QStringLiteral("%1 %2").arg(base.ID(), pw("Copy"))));
    copy.setDescription(QString());
    return copy;
}

bool LayoutChooserModel::duplicateSelected()
{
    const int row = m_selected[TabCustom];
    const LayoutPtr entry = layoutAt(TabCustom, row);
    // Having nothing selected is not a failure, so true is returned without saving. Past this
    // point m_custom is known to be set, since the entry came from it.
    if (!entry)
        return true;
    // A new object, not a second pointer to the same one, so that renaming the copy leaves the
    // original's name alone.
    auto copy = std::make_shared<CTemplateFormat>(*entry);
    copy->setID(generateName(entry->ID()));
    m_custom->insert(m_custom->begin() + row + 1, copy);
    m_selected[TabCustom] = row + 1;
    return CTemplateFormat::saveCustomLayouts();
}

bool LayoutChooserModel::deleteSelected()
{
    const int row = m_selected[TabCustom];
    const LayoutPtr entry = layoutAt(TabCustom, row);
    if (!entry)
        return true;
    // Equal layouts leave the recent list too, so a deleted layout cannot be chosen again from
    // there.
    const CTemplateFormat probe = *entry;
    if (m_recent) {
        std::erase_if(*m_recent, [&](const LayoutPtr& r) { return r->isEqual(probe); });
        if (m_selected[TabRecent] >= int(m_recent->size()))
            m_selected[TabRecent] = -1;
    }
    m_custom->erase(m_custom->begin() + row);
    const int count = int(m_custom->size());
    // Selects the layout that moved up into the freed row, or the new last one: deleting row 2 of
    // three leaves two, and min(2, 1) selects row 1.
    m_selected[TabCustom] = count == 0 ? -1 : std::min(row, count - 1);
    return CTemplateFormat::saveCustomLayouts();
}

bool LayoutChooserModel::addLayout(const CTemplateFormat& layout, bool createNew)
{
    if (!m_custom)
        return false;
    // Replacing swaps in a new object and does not write into the old one, so a recent entry
    // sharing the old pointer keeps its former values. Without a valid custom row the layout is
    // appended even when createNew is false.
    auto entry = std::make_shared<CTemplateFormat>(layout);
    const int row = m_selected[TabCustom];
    if (!createNew && row >= 0 && row < int(m_custom->size())) {
        (*m_custom)[size_t(row)] = entry;
    } else {
        m_custom->push_back(entry);
        m_selected[TabCustom] = int(m_custom->size()) - 1;
    }
    m_tab = TabCustom;
    return CTemplateFormat::saveCustomLayouts();
}

// Clears the list in place, because it is shared with CTemplateFormat, whose save then writes the
// empty list.
bool LayoutChooserModel::clearRecents()
{
    if (m_recent)
        m_recent->clear();
    m_selected[TabRecent] = -1;
    return CTemplateFormat::saveRecentLayouts();
}
