#pragma once

// A contact table: the group pop-up with its caption above the table of the
// group's persons (ContactTableModel), with a check-box column when asked.
// Its owner hears of selection and check changes through the signals. It
// reloads when the contacts store changes.

#include "contacts/ContactTableModel.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QTableView;

namespace contacts {

class CABController : public QWidget
{
    Q_OBJECT

public:
    CABController(platform::Contacts* store, bool checkColumn, QWidget* parent = nullptr);
    ~CABController() override;

    ContactTableModel* model() const { return m_model; }
    QTableView* view() const { return _tableView; }
    QComboBox* groupButton() const { return _groupButton; }

    void updateTableContent();
    void selectGroupWithUID(const QString& uid);
    void changeGroupWithUID(const QString& uid) { m_model->changeGroupWithUID(uid); }
    void setFilter(const QString& filter) { m_model->setFilter(filter); }

    int sortingKey() const { return m_model->sortingKey(); }
    void setSortingKey(int key) { m_model->setSortingKey(key); }
    void storeSortingKey() const { m_model->storeSortingKey(); }
    static constexpr int defaultSortingKey() { return ContactTableModel::defaultSortingKey(); }

    QList<platform::Person> content() const { return m_model->content(); }
    int tableViewNumberOfItems() const { return m_model->rowCount(); }

    // The person of the selected row; none for no or several rows out of range.
    std::optional<platform::Person> selectedPerson() const;
    // The same as a merge person (a MergePersonPtr), for the document
    // window's change of person; null without one.
    Q_INVOKABLE QVariant selectedMergePerson() const;
    int selectedPersonIndex() const;
    bool isMultipleSelection() const;
    // Selects and shows the row of the person; a UID not shown clears the
    // selection.
    void selectPerson(const QString& uid);
    void deselectAll();

    void checkAll() { m_model->checkAll(); }
    void clearAll() { m_model->clearAll(); }
    QList<platform::Person> chekedPersonList() { return m_model->chekedPersonList(); }
    static QString personTitle(const platform::Person& person) { return ContactTableModel::personTitle(person); }
    static QString name() { return ContactTableModel::name(); }

    // The table's background: red 212, green 219, blue 228.
    void setBackGroungColor();

signals:
    void selectionChanged(contacts::CABController* controller);
    void checkChanged(const QString& state);

private:
    void rebuildGroupButton();
    void rememberSelection();
    void restoreSelection();

    ContactTableModel* m_model;
    QLabel* _labelGroup;
    QComboBox* _groupButton;
    QTableView* _tableView;
    QString m_keptUid;
    bool m_restoring = false;
    bool m_fillingGroups = false;
};

} // namespace contacts
