/*
 * Builds a tab widget of three pages that each hold an empty view, and swaps in a catalog's view
 * when its tab is selected for the first time. Factories sit in one process-wide registry, keyed
 * by tab identifier. Selecting a tab, by click or by call, runs loadCatalog, which asks the
 * factory for a controller and puts its view in the page; the tab's identifier is then stored in
 * CCEnvironment. The sub-view and selection methods forward to the controllers and give an empty
 * answer while the controller is missing.
 */
#include "mainwindow/ui/CCatalogTabView.h"

#include "environment/CCEnvironment.h"
#include "mainwindow/ui/CCMinSizeView.h"
#include "platform/strings/StringTable.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

struct TabInfo
{
    const char* identifier;
    const char* title;
    const char* resource;
};

// The position in this table is the tab index and must match the Tab enum: row 1 is "picture" and
// PictureTab is 1. A further row also needs its own controller member and a case in catalog() and
// loadCatalog(), whose default case would store its controller as the clip art one.
const TabInfo kTabs[] = {
    {"contacts", "Contacts", "ImportContacts"},
    {"picture", "Pictures", "ImportPicture"},
    {"clipart", "Clip Art", "ImportClipart"},
};

QHash<QString, CCatalogTabView::Factory>& factories()
{
    // Built on first use, so a factory can be registered during static initialisation without
    // depending on the order in which files are initialised.
    static QHash<QString, CCatalogTabView::Factory> registry;
    return registry;
}

QString cc(const char* text)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(text));
}

} // namespace

void CCatalogTabView::registerCatalogFactory(const QString& identifier, Factory factory)
{
    // The registry holds no empty function, so loadCatalog can call whatever it finds there.
    if (factory)
        factories().insert(identifier, std::move(factory));
    else
        factories().remove(identifier);
}

bool CCatalogTabView::hasCatalogFactory(const QString& identifier)
{
    return factories().contains(identifier);
}

CCatalogTabView::CCatalogTabView(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("catalogTabView"));
    setDocumentMode(true);
    for (const TabInfo& tab : kTabs) {
        // Each tab holds a page that takes the catalog's view when it comes.
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(tab.identifier));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* empty = new CCMinSizeView(page);
        empty->setObjectName(QStringLiteral("emptyCatalog"));
        auto* name = new QLabel(cc(tab.title), empty);
        name->setAlignment(Qt::AlignCenter);
        name->setEnabled(false);
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->addWidget(name);
        layout->addWidget(empty);
        m_placeholders << empty;
        addTab(page, cc(tab.title));
    }
    // Connected only now: adding the first tab selected it without a choice
    // of the user's.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // selectTabViewItemAtIndex sets m_selecting because it has loaded and stored already. The
        // index is -1 when no tab is left.
        if (m_selecting || index < 0)
            return;
        loadCatalog(index);
        CCEnvironment::setCatalogDesignItemId(identifierAt(index));
    });
}

CCatalogTabView::~CCatalogTabView()
{
    // The catalogs' views belong to the pages; the controllers go first so
    // that none outlives the view it drives by much.
    _contactsController.reset();
    _pictureController.reset();
    _clipartController.reset();
}

QString CCatalogTabView::identifierAt(int index)
{
    if (index < 0 || index >= int(std::size(kTabs)))
        return {};
    return QString::fromLatin1(kTabs[index].identifier);
}

// The match is exact and case-sensitive; -1 stands for an unknown identifier.
int CCatalogTabView::indexOfIdentifier(const QString& identifier)
{
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        if (identifier == QLatin1String(kTabs[i].identifier))
            return i;
    }
    return -1;
}

ICatalogController* CCatalogTabView::catalog(int index) const
{
    switch (index) {
    case ContactsTab:
        return _contactsController.get();
    case PictureTab:
        return _pictureController.get();
    case ClipartTab:
        return _clipartController.get();
    default:
        return nullptr;
    }
}

CCMinSizeView* CCatalogTabView::placeholder(int index) const
{
    return index >= 0 && index < m_placeholders.size() ? m_placeholders[index].data() : nullptr;
}

void CCatalogTabView::loadCatalog(int index)
{
    // The catalog(index) test lets a tab's controller be made once only; replacing it would leave
    // the old view in the page.
    if (index < 0 || index >= int(std::size(kTabs)) || catalog(index))
        return;
    const TabInfo& tab = kTabs[index];
    const auto factory = factories().constFind(QString::fromLatin1(tab.identifier));
    // Without a factory the empty view stays; a later selection tries again.
    if (factory == factories().cend())
        return;
    std::unique_ptr<ICatalogController> controller = (*factory)();
    // Nothing has been changed yet, so the empty view stays and the next selection calls the
    // factory again.
    if (!controller)
        return;
    if (QWidget* view = controller->view()) {
        QWidget* page = widget(index);
        if (CCMinSizeView* empty = placeholder(index))
            empty->hide();
        // setParent hides a widget, so show() has to follow once the view is in the layout.
        view->setParent(page);
        page->layout()->addWidget(view);
        view->show();
    } else {
        // The controller stays, so its view is not asked for again.
        qWarning().noquote() << QString::fromLatin1(tab.resource) + QStringLiteral(".nib not found");
    }
    // From here on catalog(index) is not null. The index was checked above, so the default case
    // can only be ClipartTab.
    switch (index) {
    case ContactsTab:
        _contactsController = std::move(controller);
        break;
    case PictureTab:
        _pictureController = std::move(controller);
        break;
    default:
        _clipartController = std::move(controller);
        break;
    }
}

// Loading comes before the switch, so the page already has its catalog when it appears. Both steps
// also run for the tab that is current already, where setCurrentIndex would emit no signal.
void CCatalogTabView::selectTabViewItemAtIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    loadCatalog(index);
    CCEnvironment::setCatalogDesignItemId(identifierAt(index));
    m_selecting = true;
    setCurrentIndex(index);
    m_selecting = false;
}

void CCatalogTabView::selectTabViewItemWithIdentifier(const QString& identifier)
{
    // An unknown identifier arrives as -1 and changes nothing.
    selectTabViewItemAtIndex(indexOfIdentifier(identifier));
}

void CCatalogTabView::selectTabViewWithIdentifier(const QString& identifier)
{
    selectTabViewItemWithIdentifier(identifier);
    if (indexOfIdentifier(identifier) >= 0)
        CCEnvironment::setCatalogDesignItemId(identifier);
}

void CCatalogTabView::selectContactsSubViewWithIdentifier(const QString& identifier)
{
    // A request made before the catalog exists is dropped, not kept for later.
    if (_contactsController)
        _contactsController->selectViewWithItemId(identifier);
}

void CCatalogTabView::selectPictureSubViewWithIdentifier(const QString& identifier)
{
    if (_pictureController)
        _pictureController->selectViewWithItemId(identifier);
}

void CCatalogTabView::selectClipartSubViewWithIdentifier(const QString& identifier)
{
    if (_clipartController)
        _clipartController->selectViewWithItemId(identifier);
}

QString CCatalogTabView::contactsSubViewWithIdentifier() const
{
    return _contactsController ? _contactsController->viewWithItemId() : QString();
}

QString CCatalogTabView::pictureSubViewWithIdentifier() const
{
    return _pictureController ? _pictureController->viewWithItemId() : QString();
}

QString CCatalogTabView::clipartSubViewWithIdentifier() const
{
    return _clipartController ? _clipartController->viewWithItemId() : QString();
}

QObject* CCatalogTabView::pictBrowser() const
{
    return _clipartController ? _clipartController->pictBrowser() : nullptr;
}

bool CCatalogTabView::isMultipleSelection() const
{
    return _contactsController && _contactsController->isMultipleSelection();
}

std::optional<QVariantList> CCatalogTabView::selectedPeople() const
{
    // Callers cannot tell a catalog that is not made from one without an active list: both give
    // nullopt.
    if (!_contactsController)
        return std::nullopt;
    return _contactsController->selectedPeople();
}
