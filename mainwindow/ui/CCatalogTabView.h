#pragma once

// The catalog tabs of the document window's side panel: contacts, pictures
// and clip art (with the smart shapes). A catalog is made only when its tab is
// selected for the first time, so that opening a window reads no contacts,
// photo libraries or clip-art index. The catalogs come from factories that
// their libraries register by tab identifier at start-up; a tab whose catalog
// has no factory yet shows an empty CCMinSizeView with the catalog's name.
//
// Every selection stores the tab's identifier as the environment's catalog
// item ("QVImportMediaItemId"), so the next window opens on the same tab.
// Main thread only.

#include <QPointer>
#include <QTabWidget>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class CCMinSizeView;

// What the tab view asks of a catalog's controller. Only the contacts
// catalog answers the people; only the clip-art catalog has a picture browser.
class ICatalogController
{
public:
    virtual ~ICatalogController() = default;
    // The catalog's view, which the tab shows from then on (the tab takes
    // it); null when the catalog could not build it.
    virtual QWidget* view() = 0;
    // The sub-view shown inside the catalog, by identifier ("photos",
    // "iPhoto", "aperture", "custom"; "clipart", "smart shapes").
    virtual void selectViewWithItemId(const QString& identifier) { Q_UNUSED(identifier); }
    virtual QString viewWithItemId() const { return {}; }
    virtual QObject* pictBrowser() const { return nullptr; }
    virtual bool isMultipleSelection() const { return false; }
    // The people selected in the active list; none without an active list.
    virtual std::optional<QVariantList> selectedPeople() const { return std::nullopt; }
};

class CCatalogTabView : public QTabWidget
{
    Q_OBJECT

public:
    enum Tab
    {
        ContactsTab = 0,
        PictureTab = 1,
        ClipartTab = 2,
    };

    using Factory = std::function<std::unique_ptr<ICatalogController>()>;
    // The factory of the catalog of a tab ("contacts", "picture", "clipart");
    // an empty one removes it. Windows opened later use it.
    static void registerCatalogFactory(const QString& identifier, Factory factory);
    static bool hasCatalogFactory(const QString& identifier);

    explicit CCatalogTabView(QWidget* parent = nullptr);
    ~CCatalogTabView() override;

    static QString identifierAt(int index);
    static int indexOfIdentifier(const QString& identifier);
    QString selectedIdentifier() const { return identifierAt(currentIndex()); }

    // Makes the catalog of the tab when that has not been done, stores the
    // tab's identifier and selects the tab.
    void selectTabViewItemAtIndex(int index);
    void selectTabViewItemWithIdentifier(const QString& identifier);
    void selectTabViewWithIdentifier(const QString& identifier);

    // Sub-views of the catalogs; nothing while a catalog is not made.
    void selectContactsSubViewWithIdentifier(const QString& identifier);
    void selectPictureSubViewWithIdentifier(const QString& identifier);
    void selectClipartSubViewWithIdentifier(const QString& identifier);
    QString contactsSubViewWithIdentifier() const;
    QString pictureSubViewWithIdentifier() const;
    QString clipartSubViewWithIdentifier() const;

    QObject* pictBrowser() const;
    bool isMultipleSelection() const;
    std::optional<QVariantList> selectedPeople() const;

    // The catalog of a tab; null while it is not made.
    ICatalogController* catalog(int index) const;
    // The empty view a tab shows while it has no catalog.
    CCMinSizeView* placeholder(int index) const;

private:
    void loadCatalog(int index);

    std::unique_ptr<ICatalogController> _contactsController;
    std::unique_ptr<ICatalogController> _pictureController;
    std::unique_ptr<ICatalogController> _clipartController;
    QList<QPointer<CCMinSizeView>> m_placeholders;
    bool m_selecting = false;
};
