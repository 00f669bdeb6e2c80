#pragma once

// The contacts page of the document window's side panel: a search field and
// the sort pull-down over a contact table. A click on a person sends
// "changePersonAction:" along the window's action chain with the contact
// table as sender (it answers selectedPerson()), so the front document takes
// that person. When another document window comes to the front the table
// selects that document's person without sending it.
//
// The page shows the table while the contacts folder can be read and a page
// saying which folder is read while it cannot; the decision follows the
// folder, so fixing it needs no restart. Cards that could not be read in full
// are named above the table by a link that opens the same page with the
// problems, file and line, and a link back.

#include "mainwindow/ui/CCMinSizeView.h"
#include "mainwindow/ui/CCatalogTabView.h"

#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QFileSystemWatcher;

namespace platform {
class ActionRouter;
class Contacts;
class FrontWindowTracker;
} // namespace platform

namespace contacts {

class CABController;
class CCPullDownButton;

class CCatalogContactsView : public CCMinSizeView
{
    Q_OBJECT

public:
    // Null router and tracker use the shared ones.
    explicit CCatalogContactsView(platform::Contacts* store, platform::ActionRouter* router = nullptr,
                                  platform::FrontWindowTracker* tracker = nullptr, QWidget* parent = nullptr);
    ~CCatalogContactsView() override;

    // The UID of the merge person of a window controller's document; the
    // default reads the document of a main window controller.
    using PersonLookup = std::function<QString(QObject* controller)>;
    void setPersonLookup(PersonLookup lookup) { m_personLookup = std::move(lookup); }

    void selectContactsViewWithIdentifier(const QString& identifier);
    QString identifierOfSelectedContactsView() const;
    // Shows the table or the message by the state of the folder.
    void updateAccess();
    bool isFolderReadable() const;
    void updateAddressBookData();

    void searchText(const QString& text);
    void sortPopUpButton(int value);
    int currentSortingKey() const;
    bool isMultipleSelection() const;
    CABController* activeController() const { return _abController; }

    // The front document window changed to the one of the controller.
    void mainWindowChanged(QObject* controller);
    void selectionChanged();

    QLineEdit* searchField() const { return _searchField; }
    CCPullDownButton* sortButton() const { return _sortPopUpButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    // The line above the table that tells of read problems; hidden without.
    QLabel* problemsLink() const { return m_problemsLink; }
    // Shows the read problems on the error tab, or the table again.
    void showReadProblems(bool show);
    // The hint the table shows while it has no rows; empty while it has.
    QString emptyText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString errorText() const;
    QString problemsText() const;
    void updateProblems();
    void updateEmptyText();
    void watchFolder();

    QPointer<platform::Contacts> m_store;
    QPointer<platform::ActionRouter> m_router;
    QStackedWidget* _tabView;
    QWidget* _abAddressBookView;
    QLineEdit* _searchField;
    CCPullDownButton* _sortPopUpButton;
    CABController* _abController;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QLabel* m_problemsLink;
    bool m_showingProblems = false;
    bool m_wasReadable = true;
    QFileSystemWatcher* m_folderWatcher;
    QList<int> _sortingArrayOfTextCategory{17, 18, 2};
    bool _bSelectAndCnagePerson = true;
    PersonLookup m_personLookup;
};

// What the catalog tab view asks of the contacts catalog.
class CCatalogContactsController : public ICatalogController
{
public:
    explicit CCatalogContactsController(CCatalogContactsView* view) : _contactsView(view) {}
    QWidget* view() override { return _contactsView; }
    void selectViewWithItemId(const QString& identifier) override;
    QString viewWithItemId() const override;
    bool isMultipleSelection() const override;
    std::optional<QVariantList> selectedPeople() const override;
    CABController* activeController() const;

private:
    QPointer<CCatalogContactsView> _contactsView;
};

// Registers the contacts catalog of the side panel over the shared store.
void registerContactsCatalog();

} // namespace contacts
