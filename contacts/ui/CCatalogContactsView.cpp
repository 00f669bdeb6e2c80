/*
 * Shows a store's contacts in a list that can be searched and sorted, and replaces the list with a
 * text page when the folder cannot be read or the user asks for the reading problems. updateAccess
 * is the hub: folder and store changes, showing the widget and the problem links lead there, and
 * it settles page and texts together. Selection runs both ways: a user's choice goes out through
 * the router, while a new front window selects its document's person silently, and
 * _bSelectAndCnagePerson tells the two apart. The small controller at the end passes the catalog's
 * requests on to the view and copes with having none.
 */
#include "contacts/ui/CCatalogContactsView.h"

#include "document/CDocument.h"
#include "environment/CCEnvironment.h"
#include "contacts/AddressBook.h"
#include "contacts/merge/ContactsMergePersonStore.h"
#include "contacts/ui/CABController.h"
#include "contacts/ui/CCPullDownButton.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "platform/contacts/Contacts.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FrontWindowTracker.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace contacts {

namespace {

// These names identify the two pages to callers and in CCEnvironment; the stack itself knows them
// as index 0 for the list and 1 for the error text.
const QString kAddressBookTab = QStringLiteral("address_book");
const QString kErrorTab = QStringLiteral("error_tab");

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

// The default for m_personLookup. Any break in the chain, such as another kind of window, no
// person or a person of another type, gives an empty uid. The shared pointer is held in a local so
// that the contact stays valid while its uid is read.
QString documentPersonUid(QObject* controller)
{
    auto* window = qobject_cast<CCMainWindowController*>(controller);
    auto* document = window ? dynamic_cast<CDocument*>(window->document()) : nullptr;
    const MergePersonPtr person = document ? document->mergePerson() : nullptr;
    const auto* contact = dynamic_cast<const ContactsMergePerson*>(person.get());
    return contact ? contact->person().uid() : QString();
}

} // namespace

// A null router or tracker falls back to the shared one. The store may be null too; the folder
// then counts as unreadable and the error page is shown.
CCatalogContactsView::CCatalogContactsView(platform::Contacts* store, platform::ActionRouter* router,
                                           platform::FrontWindowTracker* tracker, QWidget* parent)
    : CCMinSizeView(parent), m_store(store), m_router(router ? router : platform::ActionRouter::shared()),
      m_personLookup(documentPersonUid)
{
    setObjectName(QStringLiteral("contactsCatalog"));
    _abAddressBookView = new QWidget(this);
    _searchField = new QLineEdit(_abAddressBookView);
    _searchField->setPlaceholderText(pw("Search"));
    _searchField->setToolTip(pw("Search contacts"));
    _searchField->setClearButtonEnabled(true);
    _sortPopUpButton = new CCPullDownButton(_abAddressBookView);
    _sortPopUpButton->setToolTip(pw("Choose the order in which contacts are displayed"));
    auto* menu = new QMenu(_sortPopUpButton);
    CCPullDownButton::fillSortMenu(menu, _sortingArrayOfTextCategory, this, [this](int v) { sortPopUpButton(v); });
    // The tick is set each time the menu is about to open, so it follows the key in force at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { CCPullDownButton::checkSortItem(menu, currentSortingKey()); });
    _sortPopUpButton->setMenu(menu);
    _abController = new CABController(store, false, _abAddressBookView);
    _abController->setBackGroungColor();
    // The label lies over the table's viewport and is in no layout, so updateEmptyText has to size
    // it by hand.
    m_emptyLabel = new QLabel(_abController->view()->viewport());
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setMargin(12);
    m_emptyLabel->setEnabled(false);
    // Rows also change without going through updateAccess, for example by a search, so a model
    // reset refreshes the label directly.
    connect(_abController->model(), &QAbstractItemModel::modelReset, this, &CCatalogContactsView::updateEmptyText);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(_searchField, 1);
    searchRow->addWidget(_sortPopUpButton);
    m_problemsLink = new QLabel(_abAddressBookView);
    m_problemsLink->setObjectName(QStringLiteral("contactsProblems"));
    m_problemsLink->setWordWrap(true);
    m_problemsLink->setTextFormat(Qt::RichText);
    m_problemsLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_problemsLink->hide();
    // The link target is ignored; the label clicked decides. This one opens the problem list, the
    // link on the error page returns to the contacts.
    connect(m_problemsLink, &QLabel::linkActivated, this, [this] { showReadProblems(true); });
    auto* pageLayout = new QVBoxLayout(_abAddressBookView);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addLayout(searchRow);
    pageLayout->addWidget(m_problemsLink);
    pageLayout->addWidget(_abController, 1);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(kErrorTab);
    m_errorLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_errorLabel, &QLabel::linkActivated, this, [this] { showReadProblems(false); });
    m_errorLabel->setContentsMargins(12, 24, 12, 12);
    // Without this the window colour set below would not be painted.
    m_errorLabel->setAutoFillBackground(true);
    QPalette palette = m_errorLabel->palette();
    palette.setColor(QPalette::Window, QColor(220, 226, 233));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    m_errorLabel->setPalette(palette);

    _tabView = new QStackedWidget(this);
    // The order of these two calls fixes the page numbers, 0 for the list and 1 for the text, on
    // which the rest of the class relies.
    _tabView->addWidget(_abAddressBookView);
    _tabView->addWidget(m_errorLabel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tabView);

    connect(_searchField, &QLineEdit::textChanged, this, &CCatalogContactsView::searchText);
    connect(_abController, &CABController::selectionChanged, this, &CCatalogContactsView::selectionChanged);
    platform::FrontWindowTracker* front = tracker ? tracker : platform::FrontWindowTracker::shared();
    connect(front, &platform::FrontWindowTracker::frontChanged, this, &CCatalogContactsView::mainWindowChanged);

    m_folderWatcher = new QFileSystemWatcher(this);
    connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, &CCatalogContactsView::updateAccess);
    if (m_store)
        connect(m_store, &platform::Contacts::changed, this, &CCatalogContactsView::updateAccess);
    watchFolder();

    // The list page is chosen first; updateAccess may then switch to the text page if the folder
    // cannot be read.
    selectContactsViewWithIdentifier(kAddressBookTab);
    updateAccess();
}

CCatalogContactsView::~CCatalogContactsView() = default;

// May be called any number of times, since paths already watched are skipped. The repeat is needed
// because the watcher drops a directory that is deleted, and it must be added again once it
// returns.
void CCatalogContactsView::watchFolder()
{
    if (!m_store)
        return;
    // The folder itself and its parent: removing or replacing the folder is
    // seen in the parent.
    const QFileInfo folder(m_store->folder());
    const QStringList wanted{folder.absoluteFilePath(), folder.absolutePath()};
    for (const QString& path : wanted)
        if (!m_folderWatcher->directories().contains(path) && QFileInfo(path).isDir())
            m_folderWatcher->addPath(path);
}

// On POSIX systems listing a directory needs the read permission and opening the files in it the
// execute permission, so both are asked for.
bool CCatalogContactsView::isFolderReadable() const
{
    if (!m_store)
        return false;
    const QFileInfo folder(m_store->folder());
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

QString CCatalogContactsView::errorText() const
{
    const QString folder = m_store ? QDir::toNativeSeparators(m_store->folder()) : QString();
    return QStringLiteral("\n\n") +
           pw("The contacts folder \"%1\" cannot be read. Make it readable, or copy an address book exported as "
              "\".vcf\" files into it.")
               .arg(folder);
}

// Needs a store, which holds because the sole caller runs this while m_showingProblems is set, and
// updateProblems clears that flag without one. The label detects the format from the leading tag,
// so inserted text must be escaped.
QString CCatalogContactsView::problemsText() const
{
    QString text = QStringLiteral("<p><b>%1</b></p><ul>")
                       .arg(pw("Some contact cards could not be read as they stand:").toHtmlEscaped());
    // Each message is filled into its own fragment before joining, so a "%1" inside a message is
    // not taken for a placeholder.
    for (const QString& message : m_store->messages())
        text += QStringLiteral("<li>%1</li>").arg(message.toHtmlEscaped());
    return text + QStringLiteral("</ul><p><a href=\"contacts\">%1</a></p>").arg(pw("Show Contacts").toHtmlEscaped());
}

void CCatalogContactsView::updateProblems()
{
    const int count = m_store ? int(m_store->messages().size()) : 0;
    // Once the last problem is gone the request to see the list lapses, and the contacts come back
    // by themselves.
    if (count == 0)
        m_showingProblems = false;
    m_problemsLink->setVisible(count > 0);
    // One message gives the singular text, three give "3 problems reading the contacts" before
    // translation.
    if (count > 0)
        m_problemsLink->setText(
            QStringLiteral("<a href=\"problems\">%1</a>")
                .arg((count == 1 ? pw("1 problem reading the contacts") : pw("%1 problems reading the contacts").arg(count))
                         .toHtmlEscaped()));
}

void CCatalogContactsView::showReadProblems(bool show)
{
    // A request to show is dropped when there is no store or no message, so the problem page is
    // never opened empty.
    m_showingProblems = show && m_store && !m_store->messages().isEmpty();
    updateAccess();
}

void CCatalogContactsView::updateAccess()
{
    // Comes first so that a folder that has just returned is watched again.
    watchFolder();
    const bool readable = isFolderReadable();
    // Only the step from unreadable to readable reloads. The store's changed signal leads here as
    // well, so reloading on every pass could keep the two calling each other.
    if (readable && m_store && !m_wasReadable) {
        // The folder came back: the store does not watch a folder that was gone.
        m_store->requestReload();
        _abController->updateTableContent();
    }
    m_wasReadable = readable;
    // Must run before the page is chosen, because it may clear m_showingProblems.
    updateProblems();
    // An unreadable folder outranks the problem list: its text is shown even when the user asked
    // for the problems.
    if (!readable)
        m_errorLabel->setText(errorText());
    else if (m_showingProblems)
        m_errorLabel->setText(problemsText());
    _tabView->setCurrentIndex(readable && !m_showingProblems ? 0 : 1);
    // No stale rows of a folder that is gone.
    if (!readable && _abController->tableViewNumberOfItems() > 0)
        _abController->model()->setContent({});
    updateEmptyText();
}

void CCatalogContactsView::updateEmptyText()
{
    const QString folder = m_store ? QDir::toNativeSeparators(m_store->folder()) : QString();
    m_emptyLabel->setText(
        m_store && m_store->isLoading()
            ? pw("Reading the contacts\u2026")
            : pw("No contacts yet. Copy an address book exported as \".vcf\" files into \"%1\".").arg(folder));
    // The viewport changes size with the view, so the label is fitted again on each call;
    // resizeEvent calls this for that purpose.
    m_emptyLabel->setGeometry(_abController->view()->viewport()->rect());
    m_emptyLabel->setVisible(_abController->tableViewNumberOfItems() == 0);
}

QString CCatalogContactsView::emptyText() const
{
    // Asks whether the label would show if the viewport did, so the answer holds even while the
    // whole view is hidden.
    return m_emptyLabel->isVisibleTo(_abController->view()->viewport()) ? m_emptyLabel->text() : QString();
}

void CCatalogContactsView::resizeEvent(QResizeEvent* event)
{
    CCMinSizeView::resizeEvent(event);
    updateEmptyText();
}

void CCatalogContactsView::showEvent(QShowEvent* event)
{
    CCMinSizeView::showEvent(event);
    // A change of access made while the view was hidden is caught here, even if no watcher signal
    // reported it.
    updateAccess();
}

void CCatalogContactsView::updateAddressBookData()
{
    // Fills an empty list only; rows already there are kept, so switching pages does not reload
    // them.
    if (_abController->tableViewNumberOfItems() == 0)
        _abController->updateTableContent();
}

// Any name other than "error_tab" means the list. The name is read back from the stack before it
// is stored, so an unknown one is saved as "address_book".
void CCatalogContactsView::selectContactsViewWithIdentifier(const QString& identifier)
{
    // Otherwise the next updateAccess would bring the problem page straight back.
    if (identifier != kErrorTab)
        m_showingProblems = false;
    _tabView->setCurrentIndex(identifier == kErrorTab ? 1 : 0);
    CCEnvironment::setContactsViewItemId(identifierOfSelectedContactsView());
    updateAddressBookData();
}

QString CCatalogContactsView::identifierOfSelectedContactsView() const
{
    return _tabView->currentIndex() == 1 ? kErrorTab : kAddressBookTab;
}

void CCatalogContactsView::searchText(const QString& text)
{
    _abController->setFilter(text);
}

// The selected person is remembered, the list reloaded under the new key, and the person selected
// again by uid, all without telling the router.
void CCatalogContactsView::sortPopUpButton(int value)
{
    const auto kept = _abController->selectedPerson();
    const bool wasPassing = _bSelectAndCnagePerson;
    _bSelectAndCnagePerson = false; // re-selecting the same person is no choice
    // The value -1, carried by the "From Source" item, stands for the controller's default key;
    // other values are the key itself.
    _abController->setSortingKey(value == -1 ? CABController::defaultSortingKey() : value);
    _abController->storeSortingKey();
    _abController->updateTableContent();
    if (kept)
        _abController->selectPerson(kept->uid());
    _abController->model()->clearJustChanged();
    // Restored by hand because the steps above may report no selection change; the flag would then
    // stay false and swallow the user's next click.
    _bSelectAndCnagePerson = wasPassing;
}

int CCatalogContactsView::currentSortingKey() const
{
    return _abController->sortingKey();
}

bool CCatalogContactsView::isMultipleSelection() const
{
    return _abController->isMultipleSelection();
}

// A false flag silences one report: this call sends nothing and sets the flag back, so the
// following change reaches the router as a choice.
void CCatalogContactsView::selectionChanged()
{
    if (_bSelectAndCnagePerson && m_router)
        m_router->perform("changePersonAction:", _abController);
    _bSelectAndCnagePerson = true;
}

void CCatalogContactsView::mainWindowChanged(QObject* controller)
{
    // With no front window the present selection stays as it is.
    if (!controller)
        return;
    // Must be cleared before the selection below, whose report would otherwise be sent on as a
    // choice by the user.
    _bSelectAndCnagePerson = false;
    _abController->selectPerson(m_personLookup ? m_personLookup(controller) : QString());
    // Whether or not a row was selected (or the row was already the
    // selected one, which reports nothing), the next click is the user's.
    _bSelectAndCnagePerson = true;
    _abController->model()->clearJustChanged();
}

// ---- CCatalogContactsController ---------------------------------------------------

void CCatalogContactsController::selectViewWithItemId(const QString& identifier)
{
    if (_contactsView)
        _contactsView->selectContactsViewWithIdentifier(identifier);
}

QString CCatalogContactsController::viewWithItemId() const
{
    return _contactsView ? _contactsView->identifierOfSelectedContactsView() : QString();
}

bool CCatalogContactsController::isMultipleSelection() const
{
    return _contactsView && _contactsView->isMultipleSelection();
}

// No value means there is no view; an empty list means a view with nobody selected. Otherwise the
// list has one entry.
std::optional<QVariantList> CCatalogContactsController::selectedPeople() const
{
    if (!_contactsView)
        return std::nullopt;
    QVariantList people;
    // The variant is given the base pointer type on purpose of lookup: QVariant matches the stored
    // type exactly, so a reader must ask for MergePersonPtr, not for a pointer to
    // ContactsMergePerson.
    if (const auto person = _contactsView->activeController()->selectedPerson())
        people.append(QVariant::fromValue(MergePersonPtr(std::make_shared<ContactsMergePerson>(*person))));
    return people;
}

CABController* CCatalogContactsController::activeController() const
{
    return _contactsView ? _contactsView->activeController() : nullptr;
}

// Just stores the factory. The shared store is fetched and the view built when the factory runs,
// once per controller made.
void registerContactsCatalog()
{
    CCatalogTabView::registerCatalogFactory(QStringLiteral("contacts"), [] {
        return std::make_unique<CCatalogContactsController>(new CCatalogContactsView(&sharedContacts()));
    });
}

} // namespace contacts
