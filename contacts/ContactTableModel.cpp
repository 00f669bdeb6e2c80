/*
 * Presents the people of a chosen group as a filtered and sorted table with an optional check
 * column. The store's groups fill m_groupItems, the chosen group fills m_content, and updateFilter
 * derives the shown rows in m_cache from that. Checked people are held apart in m_checked and
 * matched by uid, so filtering does not lose them. The constructor restores the group and sort key
 * from the user defaults but loads no rows; updateTableContent does that, also when the store
 * reports a change.
 */
#include "contacts/ContactTableModel.h"

#include "environment/CAEnvironment.h"
#include "contacts/PersonValues.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"

#include <QSet>
#include <algorithm>

namespace contacts {

namespace {

const QString kGroupKey = QStringLiteral("ContactAddressBookGroupUID");
const QString kSortingKey = QStringLiteral("ContactSortingKey");

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

bool isSortCategory(int key)
{
    // -1 stands for unsorted and is valid without being a category.
    if (key == -1)
        return true;
    const QVariantList types = CAEnvironment::textCategoryTypes();
    return std::any_of(types.begin(), types.end(), [key](const QVariant& type) {
        return type.toMap().value(QStringLiteral("id")).toInt() == key;
    });
}

} // namespace

ContactTableModel::ContactTableModel(platform::Contacts* store, bool checkColumn, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_checkColumn(checkColumn)
{
    // storingSortingKey answers -1 both for a table stored as unsorted and for one without an
    // entry, so the second lookup is needed to tell them apart.
    const int stored = storingSortingKey();
    // A stored key that names no category (an older or edited settings
    // file) sorts as a new table would.
    m_sortingKey = stored == -1 && !isStoringSortingKeyExist() ? defaultSortingKey() : stored;
    if (!isSortCategory(m_sortingKey))
        m_sortingKey = defaultSortingKey();
    m_selectedGroupUID = defaults().stringForKey(kGroupKey);
    if (m_store)
        connect(m_store, &platform::Contacts::changed, this, &ContactTableModel::updateTableContent);
}

ContactTableModel::~ContactTableModel() = default;

int ContactTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_cache.size());
}

int ContactTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (m_checkColumn ? 2 : 1);
}

QVariant ContactTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, which personAt refuses, so it yields an empty value.
    const platform::Person* person = personAt(index.row());
    if (!person)
        return {};
    if (index.column() == checkColumn()) {
        if (role == Qt::CheckStateRole)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QString();
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return personTitle(*person);
    if (role == Qt::UserRole)
        return QVariant::fromValue(*person);
    return {};
}

bool ContactTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != checkColumn() || !personAt(index.row()))
        return false;
    // Any value other than Qt::Checked unchecks the row, the partial state included.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ContactTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant ContactTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == checkColumn() ? QString() : name();
}

// ---- Groups -------------------------------------------------------------------

int ContactTableModel::selectedGroupIndex() const
{
    // Entry 0 is the one for all people, so the search starts at 1. 0 is also the answer when the
    // remembered group no longer exists.
    for (int i = 1; i < m_groupItems.size(); ++i)
        if (m_groupItems.at(i).uid == m_selectedGroupUID)
            return i;
    return 0;
}

void ContactTableModel::updateTableContent()
{
    QList<platform::Group> groups = m_store ? m_store->groups() : QList<platform::Group>();
    // Stable, so groups with equal names keep the store's order, which decides which of them is
    // shown without added spaces.
    std::stable_sort(groups.begin(), groups.end(), [](const platform::Group& a, const platform::Group& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    m_groupItems.clear();
    m_groupItems.append({pw("All"), QString()});
    // Every title stays distinct: a name already shown gets one more
    // trailing space for each repeat.
    QSet<QString> used{m_groupItems.first().title};
    for (const platform::Group& group : std::as_const(groups)) {
        QString title = group.name;
        while (used.contains(title))
            title += QLatin1Char(' ');
        used.insert(title);
        m_groupItems.append({title, group.uid});
    }
    // The remembered uid is kept even if its group is gone. groupMembers then falls back to all
    // people, in step with selectedGroupIndex.
    changeGroupWithUID(m_selectedGroupUID);
}

// Makes the choice lasting, unlike changeGroupWithUID, which shows a group without touching the
// selected uid or the user defaults. The entry for all people has an empty uid and is stored as an
// invalid QVariant.
void ContactTableModel::changeGroup(int itemIndex)
{
    if (itemIndex < 0 || itemIndex >= m_groupItems.size())
        return;
    m_selectedGroupUID = m_groupItems.at(itemIndex).uid;
    changeGroupWithUID(m_selectedGroupUID);
    defaults().setObject(m_selectedGroupUID.isEmpty() ? QVariant() : QVariant(m_selectedGroupUID), kGroupKey);
    defaults().synchronize();
}

QList<platform::Person> ContactTableModel::groupMembers(const QString& uid) const
{
    if (!m_store)
        return {};
    if (!uid.isEmpty() && m_store->groupForUid(uid))
        return m_store->peopleInGroup(uid);
    return m_store->people();
}

void ContactTableModel::changeGroupWithUID(const QString& uid)
{
    setContent(groupMembers(uid));
    // Loading content can drop checked people who left the store, so the check state is reported
    // afterwards.
    sendCheckChangedAction();
}

// ---- Rows -----------------------------------------------------------------------

void ContactTableModel::setContent(const QList<platform::Person>& persons)
{
    m_content = persons;
    // Checked persons take their new values; those that left the store go.
    if (m_store) {
        // The lookup goes to the whole store and not to the new content, so someone checked in
        // another group stays checked.
        QList<platform::Person> kept;
        for (const platform::Person& person : std::as_const(m_checked))
            if (const auto current = m_store->personForUid(person.uid()))
                kept.append(*current);
        m_checked = kept;
    }
    updateFilter();
}

void ContactTableModel::setFilter(const QString& filter)
{
    m_filter = filter;
    updateFilter();
}

void ContactTableModel::updateFilter()
{
    // The reset has to enclose every change to m_cache. Views drop their indexes with it, and
    // pointers from personAt become invalid.
    beginResetModel();
    m_cache.clear();
    for (const platform::Person& person : std::as_const(m_content)) {
        if (!m_filter.isEmpty()) {
            bool match = false;
            // One property containing the whole filter is enough. "ann" finds the first name
            // Hannah, but "ann lee" does not match a first name Ann with a last name Lee, because
            // the properties are tested one by one.
            for (const QString* property : {&platform::kLastNameProperty, &platform::kFirstNameProperty,
                                            &platform::kOrganizationProperty})
                match = match || person.stringValue(*property).contains(m_filter, Qt::CaseInsensitive);
            if (!match)
                continue;
        }
        m_cache.append(person);
    }
    sortPersons(m_cache, m_sortingKey);
    endResetModel();
}

void ContactTableModel::sortPersons(QList<platform::Person>& persons, int key)
{
    // Unsorted rows keep the order in which the content arrived.
    if (key == -1)
        return;
    // The texts once per person; a person without one sorts last.
    struct Keyed
    {
        QString text;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(persons.size());
    for (qsizetype i = 0; i < persons.size(); ++i)
        keyed.push_back({stringInfoForPersonCategory(&persons.at(i), key), i});
    // Two empty texts count as equal, which keeps the ordering valid. The texts "b", "" and "A"
    // come out as "A", "b" and "".
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.text.isEmpty() || b.text.isEmpty())
            return !a.text.isEmpty() && b.text.isEmpty();
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    // The stored indexes refer to the old order, so persons may not change until the last entry
    // has been copied.
    QList<platform::Person> sorted;
    sorted.reserve(persons.size());
    for (const Keyed& k : keyed)
        sorted.append(persons.at(k.index));
    persons = sorted;
}

// Points into m_cache and is null for a row out of range. Use it before the next updateFilter.
const platform::Person* ContactTableModel::personAt(int row) const
{
    return row >= 0 && row < m_cache.size() ? &m_cache.at(row) : nullptr;
}

int ContactTableModel::rowOfPerson(const QString& uid) const
{
    if (uid.isEmpty())
        return -1;
    for (int i = 0; i < m_cache.size(); ++i)
        if (m_cache.at(i).uid() == uid)
            return i;
    return -1;
}

// ---- Sorting --------------------------------------------------------------------

void ContactTableModel::storeSortingKey() const
{
    // The dictionary is read first and written back whole, so entries under other names survive.
    // The entry is filed under the localized title from name(), so a different translation looks
    // for a different entry.
    QVariantMap keys = defaults().dictionaryForKey(kSortingKey);
    keys.insert(name(), m_sortingKey);
    defaults().setObject(keys, kSortingKey);
    defaults().synchronize();
}

int ContactTableModel::storingSortingKey()
{
    const QVariant value = defaults().dictionaryForKey(kSortingKey).value(name());
    bool ok = false;
    // A missing entry and one that is not a number both fail the conversion and answer -1.
    const int key = value.toInt(&ok);
    return ok ? key : -1;
}

bool ContactTableModel::isStoringSortingKeyExist()
{
    return defaults().dictionaryForKey(kSortingKey).contains(name());
}

// ---- Check boxes ----------------------------------------------------------------

bool ContactTableModel::isChecked(int row) const
{
    const platform::Person* person = personAt(row);
    // Compared by uid, since the other values of a checked copy may be older than those of the
    // row.
    return person && std::any_of(m_checked.begin(), m_checked.end(),
                                 [&](const platform::Person& p) { return p.uid() == person->uid(); });
}

void ContactTableModel::setChecked(int row, bool checked)
{
    const platform::Person* person = personAt(row);
    // Leaving early when the state already fits keeps a person from entering m_checked twice and
    // avoids needless signals.
    if (!person || isChecked(row) == checked)
        return;
    if (checked)
        m_checked.append(*person);
    else
        m_checked.removeIf([&](const platform::Person& p) { return p.uid() == person->uid(); });
    if (m_checkColumn)
        emit dataChanged(index(row, checkColumn()), index(row, checkColumn()), {Qt::CheckStateRole});
    sendCheckChangedAction();
}

void ContactTableModel::toggleCheck(int row)
{
    setChecked(row, !isChecked(row));
}

void ContactTableModel::checkAll()
{
    // The shown rows become the whole checked list, so checks on people outside the current filter
    // or group are given up.
    m_checked = m_cache;
    // With an empty table the last row would be -1, so no range is reported then.
    if (m_checkColumn && !m_cache.isEmpty())
        emit dataChanged(index(0, checkColumn()), index(rowCount() - 1, checkColumn()), {Qt::CheckStateRole});
    sendCheckChangedAction();
}

void ContactTableModel::clearAll()
{
    // Removes just the people shown. Checks on people hidden by the filter or in another group
    // stay, and the report can still be CHECKED.
    for (const platform::Person& shown : std::as_const(m_cache))
        m_checked.removeIf([&](const platform::Person& p) { return p.uid() == shown.uid(); });
    if (m_checkColumn && !m_cache.isEmpty())
        emit dataChanged(index(0, checkColumn()), index(rowCount() - 1, checkColumn()), {Qt::CheckStateRole});
    sendCheckChangedAction();
}

QList<platform::Person> ContactTableModel::chekedPersonList()
{
    // Asking for the list also emits checkChanged, so a directly connected slot that calls this
    // method would recurse without end.
    sendCheckChangedAction();
    return m_checked;
}

void ContactTableModel::sendCheckChangedAction()
{
    // Reports the present state and not a transition: the same text can come several times in a
    // row.
    emit checkChanged(m_checked.isEmpty() ? QStringLiteral("CLEAR") : QStringLiteral("CHECKED"));
}

// ---- Selection reports ----------------------------------------------------------

void ContactTableModel::tableViewSelectionDidChange()
{
    // Works as a pair with tableViewSelectionChanged: this one reports and sets the flag, and the
    // next call of the other stays silent, so one change of selection is reported once.
    emit selectionChanged();
    m_isPersonJustChanged = true;
}

void ContactTableModel::tableViewSelectionChanged()
{
    // With the flag clear the report goes out from here. The flag ends clear in either case, so it
    // silences one call at most.
    if (!m_isPersonJustChanged)
        emit selectionChanged();
    m_isPersonJustChanged = false;
}

// ---- Texts ----------------------------------------------------------------------

QString ContactTableModel::personTitle(const platform::Person& person)
{
    const QString first = person.stringValue(platform::kFirstNameProperty);
    const QString last = person.stringValue(platform::kLastNameProperty);
    // The environment's name order matters only when both names exist: first name Ann and last
    // name Lee give "Ann Lee" or "Lee Ann". A single name stands alone, and the organization is
    // used when both are empty.
    if (!first.isEmpty() && !last.isEmpty())
        return CAEnvironment::orderFirstLast() ? first + QLatin1Char(' ') + last : last + QLatin1Char(' ') + first;
    if (!first.isEmpty())
        return first;
    if (!last.isEmpty())
        return last;
    const QString company = person.stringValue(platform::kOrganizationProperty);
    if (!company.isEmpty())
        return company;
    return pw("No Name");
}

QString ContactTableModel::name()
{
    return pw("Address Book");
}

} // namespace contacts
