#pragma once

// The rows of a contact table: the persons of one group of the contacts
// store, narrowed by a search text and sorted by a text category, with a
// check box per person. The group list, the checked set (in the order the
// persons were checked) and the reports to the table's owner live here; the
// widgets over it only show them.
//
// Settings: "ContactAddressBookGroupUID" (the last chosen group) and
// "ContactSortingKey" (a dictionary from the table's name() to its sorting
// key).

#include "platform/contacts/Contacts.h"

#include <QAbstractTableModel>
#include <QPointer>

Q_DECLARE_METATYPE(platform::Person)

namespace contacts {

class ContactTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // With checkColumn the first column holds the check boxes.
    explicit ContactTableModel(platform::Contacts* store, bool checkColumn, QObject* parent = nullptr);
    ~ContactTableModel() override;

    int checkColumn() const { return m_checkColumn ? 0 : -1; }
    int titleColumn() const { return m_checkColumn ? 1 : 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // ---- Groups ---------------------------------------------------------------
    struct GroupItem
    {
        QString title;
        QString uid; // null for "All"
    };
    // "All", then the groups by name without case, equal names padded.
    QList<GroupItem> groupItems() const { return m_groupItems; }
    // The item of the chosen group; 0 ("All") when it is not a group.
    int selectedGroupIndex() const;
    QString selectedGroupUID() const { return m_selectedGroupUID; }

    // Rebuilds the group list and reloads the chosen group.
    void updateTableContent();
    // The user picked a group item: loads it and stores it in the settings.
    void changeGroup(int itemIndex);
    // Loads a group (null: every person) without storing it.
    void changeGroupWithUID(const QString& uid);

    // ---- Rows ------------------------------------------------------------------
    void setContent(const QList<platform::Person>& persons);
    void setFilter(const QString& filter);
    QString filter() const { return m_filter; }
    QList<platform::Person> content() const { return m_cache; }
    const platform::Person* personAt(int row) const;
    // The row of the person with that UID; -1 when it is not shown.
    int rowOfPerson(const QString& uid) const;

    // ---- Sorting ---------------------------------------------------------------
    static constexpr int defaultSortingKey() { return 18; }
    int sortingKey() const { return m_sortingKey; }
    // Takes the key without rebuilding the rows.
    void setSortingKey(int key) { m_sortingKey = key; }
    void storeSortingKey() const;
    // The stored key; -1 when there is none.
    static int storingSortingKey();
    static bool isStoringSortingKeyExist();
    // The sort order of the rows: by the text of the category or of its
    // stand-ins, without case; persons without any sort after all others in
    // their previous order. A key of -1 keeps the store's order.
    static void sortPersons(QList<platform::Person>& persons, int key);

    // ---- Check boxes -----------------------------------------------------------
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void toggleCheck(int row);
    void checkAll();
    void clearAll();
    // Reports the check state and answers the checked persons in check order.
    QList<platform::Person> chekedPersonList();

    // ---- Selection reports ----------------------------------------------------
    // The view's selection changed: reported at once.
    void tableViewSelectionDidChange();
    // The click that follows: reported only when the change was not.
    void tableViewSelectionChanged();
    // Forgets a reported change, so that the next click is reported.
    void clearJustChanged() { m_isPersonJustChanged = false; }

    static QString personTitle(const platform::Person& person);
    // The localised "Address Book".
    static QString name();

signals:
    void selectionChanged();
    // "CLEAR" when nobody is checked, "CHECKED" otherwise.
    void checkChanged(const QString& state);

private:
    void updateFilter();
    void sendCheckChangedAction();
    QList<platform::Person> groupMembers(const QString& uid) const;

    QPointer<platform::Contacts> m_store;
    bool m_checkColumn;
    QList<GroupItem> m_groupItems;
    QString m_selectedGroupUID;
    QList<platform::Person> m_content;
    QList<platform::Person> m_cache;
    QList<platform::Person> m_checked;
    QString m_filter;
    bool m_isPersonJustChanged = false;
    int m_sortingKey;
};

} // namespace contacts
