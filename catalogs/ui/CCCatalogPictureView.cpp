/*
 * Lets the user pick a picture source and shows its pictures in a stack of four browsers. A menu
 * model holds the sources and their entries, rebuildMenu turns it into actions, and the action
 * handlers store the choice in the user defaults. The fill methods renew only model and menu, so a
 * selection has to follow them to refresh the pictures. For iPhoto and Aperture that selection
 * reads the stored choice back, so storing comes first. The Photos library is loaded through a
 * shared script runner, started only once the pane is visible.
 */
#include "catalogs/ui/CCCatalogPictureView.h"

#include "environment/CCEnvironment.h"
#include "canvas/ui/CCDocView.h"
#include "catalogs/CCAlbumLibrary.h"
#include "catalogs/CCAperture.h"
#include "catalogs/CCPhotos.h"
#include "catalogs/CCiPhoto.h"
#include "catalogs/ui/CCApertureBrowserView.h"
#include "catalogs/ui/CCCustomFolderBrowserView.h"
#include "catalogs/ui/CCImportPicturesAccViewController.h"
#include "catalogs/ui/CCPhotosBrowserView.h"
#include "catalogs/ui/CCiPhotoBrowserView.h"
#include "drawing/ApplicationImages.h"
#include "foundation/ui/CCLaunchScriptController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>
#include <algorithm>

using catalog::PictureSourceMenuModel;
using catalog::SourceMenuItem;

namespace {

// These strings are the keys under which the choices are stored. Changing one, its spelling
// included, would lose the value users have already saved.
const QString kRecentPhotosCategory = QStringLiteral("RecentPhotosCategory");
const QString kRecentPhotosAlbumId = QStringLiteral("RecentPhotosAlbumId");
const QString kRecentiPhotoCategory = QStringLiteral("RecentiPhotoCategory");
const QString kRecentApertureCategory = QStringLiteral("RecentApertureCategory");
const QString kRecentCustomFolderPath = QStringLiteral("RecentCustomFolderPath");
const QString kRecentCustomFolderCategoty = QStringLiteral("RecentCustomFolderCategoty");
const QString kRecentCustomFolderSubfolderPath = QStringLiteral("RecentCustomFolderSubfolderPath");
const QString kOpenRecursivelyFolders = QStringLiteral("OpenRecursivelyFolders");

// The position in this array is the tab number, so the order has to match the pages added to
// _tabView and the item constants compared with its current index.
const char* const kTabIdentifiers[] = {"iPhoto", "aperture", "custom", "photos"};

// What an item of the menu does when chosen.
enum class EntryKind
{
    Source,
    PhotosEntry,
    iPhotoEntry,
    ApertureEntry,
    CustomFolderEntry,
};

QString cc(const char* key)
{
    // The key is decoded as UTF-8 because some of the texts hold characters outside ASCII, such as
    // the ellipsis of the library button.
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

qint64 storedInteger(const QString& key, qint64 fallback)
{
    const QVariant value = defaults().objectForKey(key);
    // Separates a setting that was never stored, which gives the fallback, from a stored 0.
    return value.isValid() ? platform::UserDefaults::integerValue(value) : fallback;
}

QString bundledImagePath(const QString& name)
{
    const QDir images(applicationImagesPath());
    if (QFileInfo(images.filePath(name)).isFile())
        return images.filePath(name);
    // The extension is added only to a name without one: "album" is also tried as "album.png", but
    // "album.tiff" is never tried as "album.tiff.png".
    if (QFileInfo(name).suffix().isEmpty() &&
        QFileInfo(images.filePath(name + QStringLiteral(".png"))).isFile())
        return images.filePath(name + QStringLiteral(".png"));
    return QString();
}

bool bundledImageExists(const QString& name)
{
    return !bundledImagePath(name).isEmpty();
}

// Bundled images are small and read once per run.
QIcon bundledIcon(const QString& name)
{
    // Keyed by the resolved path, so a name with and without ".png" share one icon. A missing
    // image returns before the cache and is looked for again next time.
    static QHash<QString, QIcon> icons;
    const QString path = bundledImagePath(name);
    if (path.isEmpty())
        return QIcon();
    auto found = icons.find(path);
    if (found == icons.end()) {
        const platform::Image image = platform::Image::fromFile(path);
        // Whatever does not load as a valid bitmap is left to QIcon, which picks its own loader
        // from the path.
        found = icons.insert(path, image.isValid() && image.isBitmap()
                                       ? QIcon(QPixmap::fromImage(image.pixels()))
                                       : QIcon(path));
    }
    return *found;
}

void setKind(QAction* action, EntryKind kind)
{
    action->setProperty("entryKind", int(kind));
}

EntryKind kindOf(const QAction* action)
{
    // An action without the property reads as 0, which is EntryKind::Source.
    return EntryKind(action->property("entryKind").toInt());
}

// The source item that holds the action (itself for a source item).
int sourceTagOf(const QAction* action)
{
    return action->property("sourceTag").toInt();
}

} // namespace

QString CCCatalogPictureView::identifierOfTab(int tab)
{
    // Also covers the index -1 that an empty stack reports: the result is then an empty string.
    return tab >= 0 && tab < int(std::size(kTabIdentifiers))
               ? QString::fromLatin1(kTabIdentifiers[tab])
               : QString();
}

int CCCatalogPictureView::tabOfIdentifier(const QString& identifier)
{
    for (int i = 0; i < int(std::size(kTabIdentifiers)); ++i) {
        // The comparison is exact, letter case included: "iPhoto" gives 0, "iphoto" gives -1.
        if (identifier == QLatin1String(kTabIdentifiers[i]))
            return i;
    }
    return -1;
}

CCCatalogPictureView::CCCatalogPictureView(QWidget* parent) : CCMinSizeView(parent)
{
    setObjectName(QStringLiteral("pictureCatalog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* popups = new QWidget(this);
    auto* row = new QHBoxLayout(popups);
    row->setContentsMargins(0, 0, 0, 0);
    _importSourcePopup = new QToolButton(popups);
    _importSourcePopup->setObjectName(QStringLiteral("importSourcePopup"));
    _importSourcePopup->setPopupMode(QToolButton::InstantPopup);
    _importSourcePopup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _importSourcePopup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _importSourcePopup->setToolTip(cc("Choose the source for images"));
    m_sourceMenu = new QMenu(_importSourcePopup);
    m_sourceMenu->setObjectName(QStringLiteral("sourceMenu"));
    _importSourcePopup->setMenu(m_sourceMenu);
    _updateSourceButton = new QToolButton(popups);
    _updateSourceButton->setObjectName(QStringLiteral("updateSourceButton"));
    _updateSourceButton->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    // A theme without a refresh icon would leave the button blank, so it shows an arrow character
    // instead.
    if (_updateSourceButton->icon().isNull())
        _updateSourceButton->setText(QStringLiteral("\u21BB"));
    _updateSourceButton->setToolTip(cc("Reload images from the selected source"));
    row->addWidget(_importSourcePopup, 1);
    row->addWidget(_updateSourceButton);
    layout->addWidget(popups);
    setPopupsBox(popups);

    m_libraryBar = new QWidget(this);
    m_libraryBar->setObjectName(QStringLiteral("libraryBar"));
    auto* libraryRow = new QVBoxLayout(m_libraryBar);
    libraryRow->setContentsMargins(0, 0, 0, 0);
    m_libraryNotice = new QLabel(m_libraryBar);
    m_libraryNotice->setObjectName(QStringLiteral("libraryNotice"));
    m_libraryNotice->setWordWrap(true);
    m_chooseLibraryButton = new QPushButton(cc("Choose Library Folder…"), m_libraryBar);
    m_chooseLibraryButton->setObjectName(QStringLiteral("chooseLibraryButton"));
    m_chooseLibraryButton->setToolTip(cc("Choose the folder of the photo library"));
    libraryRow->addWidget(m_libraryNotice);
    libraryRow->addWidget(m_chooseLibraryButton, 0, Qt::AlignLeft);
    layout->addWidget(m_libraryBar);
    connect(m_chooseLibraryButton, &QPushButton::clicked, this, [this] { chooseLibraryFolder(); });

    _tabView = new QStackedWidget(this);
    _iPhotoView = new CCiPhotoBrowserView(_tabView);
    _apertureView = new CCApertureBrowserView(_tabView);
    _customFolderView = new CCCustomFolderBrowserView(_tabView);
    _photosView = new CCPhotosBrowserView(_tabView);
    // Pages are added in the order of the tab numbers, because the current index is compared with
    // iPhotoItem, ApertureItem, CustomFolderItem and PhotosItem and looked up in kTabIdentifiers.
    // Swapping two of these lines would show the wrong source.
    _tabView->addWidget(_iPhotoView);
    _tabView->addWidget(_apertureView);
    _tabView->addWidget(_customFolderView);
    _tabView->addWidget(_photosView);
    layout->addWidget(_tabView, 1);

    connect(_updateSourceButton, &QToolButton::clicked, this, [this] { updateSource(); });
    // Check marks are worked out when the menu opens, not when the choice changes, so the handlers
    // need not update them.
    connect(m_sourceMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* entry : m_sourceMenu->actions())
            validateMenuItem(entry);
    });

    // The source menu, in the order the menu shows it.
    m_model.clear();
    // Without this source the model has no item with PhotosTag, which
    // selectPictureViewWithIdentifier tests before it shows the Photos page.
    if (CCPhotos::isAvailable())
        fillPhotosPopup();
    filliPhotoPopup();
    fillAperturePopup();
    const QString folder = defaults().stringForKey(kRecentCustomFolderPath);
    // A remembered folder that is gone is not used.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        _customFolderDirectory = folder;
    fillCutomFolderPopup();

    // The menu has to be complete before this point: the selection looks up its remembered entries
    // in the model and takes the button's title from the actions.
    const QString identifier = CCEnvironment::pictureViewItemId();
    // The usual selection would open the folder chooser when no folder is known. While the pane is
    // being built only the empty page is shown, and the user can ask for the chooser later.
    if (identifier == QLatin1String("custom") && _customFolderDirectory.isEmpty()) {
        selectTab(CustomFolderItem);
        selectItemWithTag(PictureSourceMenuModel::CustomFolderTag);
    } else {
        selectPictureViewWithIdentifier(identifier);
    }
}

CCCatalogPictureView::~CCCatalogPictureView() = default;

// ---- Menu building --------------------------------------------------------------------

QIcon CCCatalogPictureView::sourceIcon(int tag) const
{
    QString theme;
    QString fallback;
    switch (tag) {
    case PictureSourceMenuModel::PhotosTag:
        theme = QStringLiteral("folder-pictures");
        fallback = catalog::sourcemenu::kPhotosImage;
        break;
    case PictureSourceMenuModel::iPhotoTag:
        theme = QStringLiteral("camera-photo");
        fallback = catalog::sourcemenu::kiPhotoImage;
        break;
    case PictureSourceMenuModel::ApertureTag:
        fallback = catalog::sourcemenu::kApertureImage;
        break;
    default:
        theme = QStringLiteral("folder");
        fallback = catalog::sourcemenu::kFolderImage;
        break;
    }
    // The desktop theme's icon is preferred. ApertureTag sets no theme name and therefore goes
    // straight to the bundled image.
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    const QIcon icon = bundledIcon(fallback);
    if (icon.isNull())
        qWarning().noquote() << fallback + QStringLiteral(" not found");
    return icon;
}

void CCCatalogPictureView::rebuildMenu()
{
    m_sourceMenu->clear();
    // Clearing the menu deletes the actions it owns but not the submenus, which are separate
    // children of m_sourceMenu. They are deleted later, from the event loop, so that one still
    // handling an event is not destroyed under it.
    for (QMenu* submenu : std::as_const(m_submenus)) {
        if (submenu)
            submenu->deleteLater();
    }
    m_submenus.clear();
    int sourceTag = 0;
    for (const SourceMenuItem& item : m_model.items()) {
        // The model's list is flat: an indented item belongs to the last item of level 0 before
        // it, so the tag is carried along until the next source.
        if (item.indentationLevel == 0)
            sourceTag = item.tag;
        const QString title =
            item.tag == PictureSourceMenuModel::CustomFolderTag ? cc("Custom Folder") : item.title;
        // Indentation is made with spaces, four for each level, so level 2 starts with eight.
        // selectItemWithTag trims them off again, and the plain title is kept in "entryTitle".
        QAction* action = m_sourceMenu->addAction(QString(item.indentationLevel * 4, u' ') + title);
        action->setData(item.representedObject);
        action->setProperty("sourceTag", sourceTag);
        action->setProperty("entryTitle", item.title);
        action->setIcon(item.indentationLevel == 0 ? sourceIcon(item.tag)
                                                   : bundledIcon(item.imageName));
        EntryKind entryKind = EntryKind::Source;
        // Any indented item that is not below Photos gets the iPhoto kind. validateMenuItem
        // therefore checks the source tag as well before it marks such an entry.
        if (item.indentationLevel != 0)
            entryKind = sourceTag == PictureSourceMenuModel::PhotosTag ? EntryKind::PhotosEntry
                                                                       : EntryKind::iPhotoEntry;
        setKind(action, entryKind);
        if (entryKind != EntryKind::Source)
            action->setCheckable(true);
        if (!item.hasSubmenu) {
            connect(action, &QAction::triggered, this, [this, action] {
                switch (kindOf(action)) {
                case EntryKind::PhotosEntry:
                    photosCategoryPopupAction(action);
                    break;
                case EntryKind::iPhotoEntry:
                    photoCategoryPopupAction(action);
                    break;
                default: {
                    // The window brings the panel to this tab and shows the
                    // source; without a window the pane shows it itself.
                    static const QHash<int, QByteArray> commands{
                        {PictureSourceMenuModel::PhotosTag, "photosCollection:"},
                        {PictureSourceMenuModel::iPhotoTag, "iPhotoCollection:"},
                        {PictureSourceMenuModel::ApertureTag, "apertureCollection:"},
                        {PictureSourceMenuModel::CustomFolderTag, "customFolderCollection:"}};
                    const int tag = sourceTagOf(action);
                    // perform tells whether the command was handled. If not, the tag is translated
                    // to a tab number and from there to the identifier this pane understands.
                    if (!platform::ActionRouter::shared()->perform(commands.value(tag), this))
                        selectPictureViewWithIdentifier(identifierOfTab(
                            tag == PictureSourceMenuModel::PhotosTag     ? PhotosItem
                            : tag == PictureSourceMenuModel::iPhotoTag   ? iPhotoItem
                            : tag == PictureSourceMenuModel::ApertureTag ? ApertureItem
                                                                         : CustomFolderItem));
                    break;
                }
                }
            });
            continue;
        }
        // Items with a submenu are chosen through their entries.
        auto* submenu = new QMenu(title, m_sourceMenu);
        m_submenus.append(submenu);
        const EntryKind subKind =
            sourceTag == PictureSourceMenuModel::PhotosTag     ? EntryKind::PhotosEntry
            : sourceTag == PictureSourceMenuModel::iPhotoTag   ? EntryKind::iPhotoEntry
            : sourceTag == PictureSourceMenuModel::ApertureTag ? EntryKind::ApertureEntry
                                                               : EntryKind::CustomFolderEntry;
        for (size_t i = 0; i < item.submenu.size(); ++i) {
            const SourceMenuItem& sub = item.submenu[i];
            QAction* subAction = submenu->addAction(sub.title);
            subAction->setData(sub.representedObject);
            subAction->setProperty("sourceTag", sourceTag);
            subAction->setProperty("entryTitle", sub.title);
            // The position in the submenu is what the Aperture and custom folder handlers store
            // and look up, so the actions must be created in the model's order.
            subAction->setProperty("entryIndex", int(i));
            subAction->setProperty("parentTag", item.tag);
            if (!sub.imageName.isEmpty())
                subAction->setIcon(bundledIcon(sub.imageName));
            subAction->setCheckable(true);
            setKind(subAction, subKind);
            connect(subAction, &QAction::triggered, this, [this, subAction] {
                switch (kindOf(subAction)) {
                case EntryKind::PhotosEntry:
                    photosCategoryPopupAction(subAction);
                    break;
                case EntryKind::iPhotoEntry:
                    photoCategoryPopupAction(subAction);
                    break;
                case EntryKind::ApertureEntry:
                    apertureCategoryPopupAction(subAction);
                    break;
                default:
                    customFolderPopupAction(subAction->property("entryIndex").toInt());
                    break;
                }
            });
        }
        // The outer menu's signal validates only its own actions, so each submenu needs a
        // connection for its entries.
        connect(submenu, &QMenu::aboutToShow, this, [this, submenu] {
            for (QAction* entry : submenu->actions())
                validateMenuItem(entry);
        });
        action->setMenu(submenu);
    }
    // The old actions are gone, so the button takes its title and icon again from the new action
    // of the selected source.
    selectItemWithTag(m_selectedTag);
}

void CCCatalogPictureView::fillPhotosPopup()
{
    CCPhotos& photos = CCPhotos::sharedInstance();
    // The first load runs the helper program: in the background, and the
    // entries come when it ends.
    if (!photos.isLoaded())
        startPhotosLoad();
    // While the load is still to come this uses whatever tree the reader has at the moment;
    // updateControls fills the entries again afterwards.
    m_model.fillPhotosPopup(photos.albumsTree());
    rebuildMenu();
}

void CCCatalogPictureView::filliPhotoPopup()
{
    // The shared reader is dropped first, so that the names come from a fresh read of the library
    // and not from the earlier one.
    CCiPhoto::deleteSharedInstance();
    m_model.filliPhotoPopup(CCiPhoto::sharedInstance()->albumsTreeNodeNames(), &bundledImageExists);
    rebuildMenu();
}

void CCCatalogPictureView::fillAperturePopup()
{
    // As for iPhoto, dropping the reader makes the next sharedInstance call start afresh. Code
    // that still holds the old shared pointer keeps its own reader.
    CCAperture::deleteSharedInstance();
    m_model.fillAperturePopup(CCAperture::sharedInstance()->albumsTreeNodeNames());
    rebuildMenu();
}

void CCCatalogPictureView::fillApertureSubPopup()
{
    CCAperture::deleteSharedInstance();
    m_model.fillApertureSubPopup(CCAperture::sharedInstance()->albumsTreeNodeNames());
    rebuildMenu();
}

void CCCatalogPictureView::fillCutomFolderPopup()
{
    // An empty directory is passed on too, as happens at construction when no usable folder is
    // remembered.
    m_model.fillCutomFolderPopup(_customFolderDirectory);
    rebuildMenu();
}

void CCCatalogPictureView::fillCutomFolderSubPopup()
{
    m_model.fillCutomFolderSubPopup(_customFolderDirectory);
    rebuildMenu();
}

// ---- The Photos library ---------------------------------------------------------------

void CCCatalogPictureView::startPhotosLoad()
{
    // Set before the early return, so that a request made while the pane is hidden is not lost:
    // showEvent finds the flag and calls this method again.
    m_photosLoadPending = true;
    // The sheet needs the window the pane sits in: the load starts once the
    // pane is shown.
    if (!isVisible() || m_photosLoading)
        return;
    CCLaunchScriptController* runner = CCLaunchScriptController::sharedLaunchScriptController();
    if (runner->isProgressLaunching()) {
        // Another task runs: try again when it ends.
        connect(
            runner, &CCLaunchScriptController::taskFinished, this,
            [this] {
                // Both conditions are tested again, because the library may have been loaded or
                // the request served while the other task ran. The connection fires once; if the
                // runner is busy again, the new call makes another.
                if (m_photosLoadPending && !CCPhotos::sharedInstance().isLoaded())
                    startPhotosLoad();
            },
            Qt::SingleShotConnection);
        return;
    }
    // From here the request counts as running instead of waiting. m_photosLoading blocks a second
    // launch until updateControls clears it.
    m_photosLoadPending = false;
    m_photosLoading = true;
    // The runner is given the name of loadPhotosLibrary, with this pane as the target and its
    // window for the progress sheet.
    runner->launchScriptForSelector("loadPhotosLibrary", this, window(), QVariant(),
                                    cc("Loading the Photos library") + QChar(0x2026));
}

void CCCatalogPictureView::loadPhotosLibrary()
{
    // On the runner's worker: nothing of the pane is touched here.
    CCPhotos::sharedInstance().reloadData();
}

void CCCatalogPictureView::updateControls()
{
    // Cleared first, so that a selection or refill made from here on can start another load if one
    // is needed.
    m_photosLoading = false;
    m_model.fillPhotosPopup(CCPhotos::sharedInstance().albumsTree());
    rebuildMenu();
    // The page was shown with the tree known before the load, so its album is looked up again. If
    // another source is on show, only the menu changes and the user's view stays.
    if (_tabView->currentIndex() == PhotosItem)
        selectPictureViewWithIdentifier(QStringLiteral("photos"));
}

// ---- Showing a source -----------------------------------------------------------------

void CCCatalogPictureView::selectTab(int tab)
{
    // Pages are switched only through this method, which keeps the library bar in step with the
    // page.
    _tabView->setCurrentIndex(tab);
    updateLibraryBar();
}

// ---- Library folders ------------------------------------------------------------------

namespace {

QString librarySettingKey(int tab)
{
    // Every tab but ApertureItem gets the iPhoto key, so callers first make sure that the tab is
    // one of the two libraries.
    return tab == CCCatalogPictureView::ApertureItem ? QStringLiteral("ApertureLibraryPath")
                                                     : QStringLiteral("iPhotoLibraryPath");
}

QString libraryName(int tab)
{
    return tab == CCCatalogPictureView::ApertureItem ? QStringLiteral("Aperture")
                                                     : QStringLiteral("iPhoto");
}

} // namespace

bool CCCatalogPictureView::libraryFound(int tab)
{
    const QString file = tab == ApertureItem ? CCAperture::libraryFilePath() : CCiPhoto::libraryFilePath();
    // A path alone is not enough: a library that was moved or removed still has a path but no
    // file, and counts as not found.
    return !file.isEmpty() && QFileInfo(file).isFile();
}

bool CCCatalogPictureView::useLibraryFolder(int tab, const QString& folder, QString* error)
{
    // Only these two tabs have a library folder. For another tab the result is false and the error
    // text is left untouched.
    if (tab != iPhotoItem && tab != ApertureItem)
        return false;
    // The readers take the folder's album list; a folder without one would
    // leave the pane as empty as before.
    if (folder.isEmpty() || !QFileInfo(AlbumValues::albumFileIn(folder)).isFile()) {
        if (error)
            *error = cc("No %1 library is in \"%2\".").arg(libraryName(tab), folder);
        return false;
    }
    // Stored before the reader is dropped, so that a reader created afterwards meets the new
    // folder. A folder refused above changes neither the setting nor the reader.
    defaults().setObject(folder, librarySettingKey(tab));
    defaults().synchronize();
    // Read again from the new place.
    if (tab == ApertureItem)
        CCAperture::deleteSharedInstance();
    else
        CCiPhoto::deleteSharedInstance();
    return true;
}

void CCCatalogPictureView::updateLibraryBar()
{
    const int tab = _tabView->currentIndex();
    const bool library = tab == iPhotoItem || tab == ApertureItem;
    // The bar stays visible for both libraries even when one is found, so that the user can switch
    // to another folder; only the notice is hidden then.
    m_libraryBar->setVisible(library);
    if (!library)
        return;
    if (libraryFound(tab)) {
        m_libraryNotice->hide();
    } else {
        m_libraryNotice->setText(cc("No %1 library was found. Choose the folder that holds it.")
                                     .arg(libraryName(tab)));
        m_libraryNotice->show();
    }
}

void CCCatalogPictureView::chooseLibraryFolder()
{
    const int tab = _tabView->currentIndex();
    if (tab != iPhotoItem && tab != ApertureItem)
        return;
    // One chooser at a time: a second click brings the open one to the front.
    if (m_libraryChooser) {
        m_libraryChooser->raise();
        return;
    }
    auto* dialog = new QFileDialog(window(), cc("Choose Library Folder"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    const QString current = defaults().stringForKey(librarySettingKey(tab));
    // An empty or vanished setting is no directory, so the dialog then starts in the home folder.
    dialog->setDirectory(QFileInfo(current).isDir() ? current : QDir::homePath());
    m_libraryChooser = dialog;
    // The tab is captured by value, so the folder is stored for the library that was on show when
    // the dialog was opened.
    connect(dialog, &QFileDialog::fileSelected, this, [this, tab](const QString& folder) {
        QString error;
        // A refused folder leaves the current library in place and replaces the notice with the
        // reason.
        if (!useLibraryFolder(tab, folder, &error)) {
            m_libraryNotice->setText(error);
            m_libraryNotice->show();
            return;
        }
        updateSource();
    });
    dialog->open();
}

void CCCatalogPictureView::selectItemWithTag(int tag)
{
    // Kept even if no action has this tag yet. The constructor fills the menu source by source,
    // and each rebuild tries the tag again.
    m_selectedTag = tag;
    for (QAction* action : m_sourceMenu->actions()) {
        // Entries carry the tag of their source as well, so the kind must be tested too, or the
        // button could take an entry's title.
        if (kindOf(action) == EntryKind::Source && sourceTagOf(action) == tag) {
            const QString title = action->text().trimmed();
            _importSourcePopup->setText(title);
            _importSourcePopup->setIcon(action->icon());
            return;
        }
    }
}

QString CCCatalogPictureView::identifierOfSelectedPictureView() const
{
    return identifierOfTab(_tabView->currentIndex());
}

void CCCatalogPictureView::selectPictureViewWithIdentifier(const QString& requested)
{
    QString identifier = requested;
    int tab = tabOfIdentifier(identifier);
    // Without the helper program there is no Photos source to show.
    if (tab < 0 ||
        (tab == PhotosItem && m_model.indexOfItemWithTag(PictureSourceMenuModel::PhotosTag) < 0)) {
        // An unknown identifier and an unavailable Photos source both end at iPhoto. The
        // identifier is changed along with the tab because it is stored at the end.
        tab = iPhotoItem;
        identifier = identifierOfTab(tab);
    }
    switch (tab) {
    case PhotosItem: {
        selectTab(PhotosItem);
        selectItemWithTag(PictureSourceMenuModel::PhotosTag);
        const SourceMenuItem* entry =
            m_model.rememberedPhotosEntry(defaults().objectForKey(kRecentPhotosAlbumId),
                                          defaults().stringForKey(kRecentPhotosCategory));
        // If no entry matches the remembered id and title, the browser gets an empty map instead
        // of an album.
        _photosView->changeAlbum(entry ? entry->representedObject.toMap() : QVariantMap());
        break;
    }
    case iPhotoItem:
    case ApertureItem: {
        selectTab(tab);
        const bool iPhoto = tab == iPhotoItem;
        selectItemWithTag(iPhoto ? PictureSourceMenuModel::iPhotoTag
                                 : PictureSourceMenuModel::ApertureTag);
        const qsizetype count = iPhoto ? CCiPhoto::sharedInstance()->albumsCount()
                                       : CCAperture::sharedInstance()->albumsCount();
        const qint64 stored =
            storedInteger(iPhoto ? kRecentiPhotoCategory : kRecentApertureCategory, 0);
        // The test protects the clamp, whose upper bound would be -1, below its lower bound 0, for
        // an empty library. With five albums a stored 7 becomes 4 and a stored -1 becomes 0.
        if (count >= 1) {
            const qsizetype index = qsizetype(std::clamp<qint64>(stored, 0, count - 1));
            if (iPhoto)
                _iPhotoView->changeAlbum(index);
            else
                _apertureView->changeAlbum(index);
        } else if (iPhoto) {
            // Without albums there is no index to clamp, so -1, which names no album, is passed
            // on.
            _iPhotoView->changeAlbum(-1);
        } else {
            _apertureView->changeAlbum(-1);
        }
        break;
    }
    default:
        // With a known folder the remembered entry is shown at once. Otherwise the chooser is
        // opened without waiting for the answer, and openPanelDidEnd loads the pictures later.
        if (!_customFolderDirectory.isEmpty())
            selectCustomFolderPopup();
        else
            loadCustomDirectory();
        // Needed although customFolderPopupAction also selects the page: that method is not
        // reached when no entry matches or the chooser has only just been opened.
        selectTab(CustomFolderItem);
        selectItemWithTag(PictureSourceMenuModel::CustomFolderTag);
        break;
    }
    if (CCDocView* canvas = inspectingDocView())
        canvas->selectionChanged();
    // Stores the source really shown, not the one asked for: "photos" without a Photos item is
    // remembered as "iPhoto".
    CCEnvironment::setPictureViewItemId(identifier);
}

void CCCatalogPictureView::updateSource()
{
    // Each library case refills the menu first and selects afterwards, because the selection works
    // on the renewed model and reader.
    switch (_tabView->currentIndex()) {
    case iPhotoItem:
        filliPhotoPopup();
        selectPictureViewWithIdentifier(QStringLiteral("iPhoto"));
        break;
    case ApertureItem:
        fillApertureSubPopup();
        selectPictureViewWithIdentifier(QStringLiteral("aperture"));
        break;
    case PhotosItem:
        fillPhotosPopup();
        selectPictureViewWithIdentifier(QStringLiteral("photos"));
        break;
    default:
        // For the custom folder the button asks for a folder again; the pictures change when the
        // chooser is accepted.
        loadCustomDirectory();
        break;
    }
}

// ---- Menu actions ---------------------------------------------------------------------

void CCCatalogPictureView::photosCategoryPopupAction(QAction* entry)
{
    if (!entry)
        return;
    const QVariantMap album = entry->data().toMap();
    defaults().setObject(entry->property("entryTitle").toString(), kRecentPhotosCategory);
    const QVariant id = album.value(AlbumKeys::AlbumId);
    // An entry without an id removes the stored one. Otherwise the id of the album chosen before
    // would stay beside the new title and point to the wrong entry.
    if (id.isValid())
        defaults().setObject(id, kRecentPhotosAlbumId);
    else
        defaults().removeObjectForKey(kRecentPhotosAlbumId);
    defaults().synchronize();
    selectItemWithTag(PictureSourceMenuModel::PhotosTag);
    selectTab(PhotosItem);
    // Shown as chosen, also when the entry carries no id and shares its
    // title with another.
    _photosView->changeAlbum(album);
    // This handler does not go through selectPictureViewWithIdentifier, so it has to notify the
    // canvas and store the source itself.
    if (CCDocView* canvas = inspectingDocView())
        canvas->selectionChanged();
    CCEnvironment::setPictureViewItemId(QStringLiteral("photos"));
}

void CCCatalogPictureView::photoCategoryPopupAction(QAction* entry)
{
    // An entry that carries no index is stored as -1, which the selection below clamps to the
    // first album.
    const qint64 index = entry && entry->data().isValid() ? entry->data().toLongLong() : -1;
    defaults().setInteger(index, kRecentiPhotoCategory);
    defaults().synchronize();
    selectItemWithTag(PictureSourceMenuModel::iPhotoTag);
    // Reads the index stored above to choose the album, so the setting must be written before this
    // call.
    selectPictureViewWithIdentifier(QStringLiteral("iPhoto"));
}

void CCCatalogPictureView::apertureCategoryPopupAction(QAction* entry)
{
    // The pop-up is no pull-down menu: the entry's index is the album's.
    const qint64 index = entry ? entry->property("entryIndex").toLongLong() : -1;
    defaults().setInteger(index, kRecentApertureCategory);
    defaults().synchronize();
    selectItemWithTag(PictureSourceMenuModel::ApertureTag);
    // Like the iPhoto handler, this relies on the index just stored, and on the clamp if the album
    // list has become shorter.
    selectPictureViewWithIdentifier(QStringLiteral("aperture"));
}

void CCCatalogPictureView::customFolderPopupAction(int entryIndex)
{
    const SourceMenuItem* source = m_model.itemWithTag(PictureSourceMenuModel::CustomFolderTag);
    // The index may come from an action or from stored settings, so it is checked against the
    // submenu as the model holds it now.
    if (!source || entryIndex < 0 || entryIndex >= int(source->submenu.size()))
        return;
    const QString folder = source->submenu[size_t(entryIndex)].representedObject.toString();
    if (!folder.isEmpty()) {
        // Read at each choice, so a changed setting takes effect the next time an entry is chosen.
        const bool recursive =
            platform::UserDefaults::boolValue(defaults().objectForKey(kOpenRecursivelyFolders));
        _customFolderView->changeBySearch(
            catalog::folderItemRecords(catalog::picturesInFolder(folder, recursive)), folder);
    }
    // Position and path are both remembered; customFolderEntryIndex is given the two of them to
    // find the entry again.
    defaults().setInteger(entryIndex, kRecentCustomFolderCategoty);
    defaults().setObject(folder, kRecentCustomFolderSubfolderPath);
    defaults().synchronize();
    selectItemWithTag(PictureSourceMenuModel::CustomFolderTag);
    selectTab(CustomFolderItem);
    CCEnvironment::setPictureViewItemId(QStringLiteral("custom"));
}

// ---- Folders ----------------------------------------------------------------------------

void CCCatalogPictureView::loadCustomDirectory()
{
    // The chooser does not block its caller, so a second request can arrive while it is open. That
    // request only brings it forward.
    if (m_folderChooser) {
        m_folderChooser->raise();
        m_folderChooser->activateWindow();
        return;
    }
    if (!_importPicturesAccView)
        _importPicturesAccView = std::make_unique<CCImportPicturesAccViewController>();
    auto* chooser = new QFileDialog(window(), cc("Choose folder"));
    chooser->setObjectName(QStringLiteral("chooseFolderPanel"));
    // Qt's own dialog is required here: a native one offers no layout to which the accessory view
    // could be added.
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setLabelText(QFileDialog::Accept, cc("Choose"));
    chooser->setDirectory(_customFolderDirectory.isEmpty() ? QDir::homePath()
                                                           : _customFolderDirectory);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The chooser's own layout takes the accessory below its controls.
    if (auto* grid = qobject_cast<QGridLayout*>(chooser->layout()))
        grid->addWidget(_importPicturesAccView->openView(), grid->rowCount(), 0, 1,
                        grid->columnCount());
    else
        qWarning().noquote() << QStringLiteral("Failed to load importPicturesAccessoryView.nib");
    // Sent for a cancelled dialog as well, so openPanelDidEnd has to look at the result code
    // before it uses the paths.
    connect(chooser, &QFileDialog::finished, this,
            [this, chooser](int result) { openPanelDidEnd(result, chooser->selectedFiles()); });
    m_folderChooser = chooser;
    chooser->open();
}

void CCCatalogPictureView::openPanelDidEnd(int returnCode, const QStringList& paths)
{
    if (returnCode != QDialog::Accepted || paths.isEmpty())
        return;
    // Cleaning removes a trailing slash and parts such as "..", so "/pics/old/../new/" becomes
    // "/pics/new". The comparison with the current folder below needs this form.
    const QString folder = QDir::cleanPath(paths.first());
    if (!QFileInfo(folder).isDir())
        return;
    const bool newFolder = folder != _customFolderDirectory;
    _customFolderDirectory = folder;
    defaults().setObject(folder, kRecentCustomFolderPath);
    // A new folder shows itself first, not the entry of the old one's tree.
    if (newFolder) {
        // Entry 0 with the folder itself as path replaces the old choice. Picking the same folder
        // again skips this and keeps the remembered subfolder.
        defaults().setInteger(0, kRecentCustomFolderCategoty);
        defaults().setObject(folder, kRecentCustomFolderSubfolderPath);
    }
    defaults().synchronize();
    // The submenu is filled from the new folder first, since selectCustomFolderPopup searches the
    // model for the entry to show.
    fillCutomFolderSubPopup();
    selectCustomFolderPopup();
}

void CCCatalogPictureView::selectCustomFolderPopup()
{
    const int index =
        m_model.customFolderEntryIndex(defaults().stringForKey(kRecentCustomFolderSubfolderPath),
                                       storedInteger(kRecentCustomFolderCategoty, 0));
    // A negative index means that no entry fits; page, pictures and settings then stay as they
    // are.
    if (index < 0)
        return;
    customFolderPopupAction(index);
}

// ---- Check marks ------------------------------------------------------------------------

bool CCCatalogPictureView::validateMenuItem(QAction* item)
{
    // Only entries can be checked; source items pass through unchanged. The result is true on
    // every path, so this method sets marks and disables nothing.
    if (!item || !item->isCheckable())
        return true;
    const int sourceTag = sourceTagOf(item);
    const int shownTab = _tabView->currentIndex();
    bool checked = false;
    switch (kindOf(item)) {
    case EntryKind::CustomFolderEntry:
        // Marks are set only for the source on show, so a remembered choice of a hidden source is
        // not ticked.
        if (shownTab == CustomFolderItem)
            checked = item->property("entryIndex").toInt() ==
                      m_model.customFolderEntryIndex(
                          defaults().stringForKey(kRecentCustomFolderSubfolderPath),
                          storedInteger(kRecentCustomFolderCategoty, 0));
        break;
    case EntryKind::PhotosEntry:
        if (shownTab == PhotosItem) {
            const SourceMenuItem* shown =
                m_model.rememberedPhotosEntry(defaults().objectForKey(kRecentPhotosAlbumId),
                                              defaults().stringForKey(kRecentPhotosCategory));
            // Album data and title must both agree, because entries may share a title or carry no
            // id to tell them apart.
            checked = shown && shown->representedObject.toMap() == item->data().toMap() &&
                      shown->title == item->property("entryTitle").toString();
        }
        break;
    case EntryKind::ApertureEntry: {
        const qsizetype count = CCAperture::sharedInstance()->albumsCount();
        if (shownTab != ApertureItem || count == 0)
            return true;
        const qint64 index = std::min<qint64>(storedInteger(kRecentApertureCategory, 0), count - 1);
        checked = index >= 0 && item->property("entryIndex").toLongLong() == index;
        break;
    }
    case EntryKind::iPhotoEntry: {
        // The source tag is tested because rebuildMenu gives the iPhoto kind to every indented
        // item outside Photos.
        if (shownTab != iPhotoItem || sourceTag != PictureSourceMenuModel::iPhotoTag)
            break;
        // The entries carry their index in the node-name list, which is the
        // album's index.
        const qsizetype count = CCiPhoto::sharedInstance()->albumsCount();
        // Follows the clamp used when the album is shown: with three albums a stored 9 marks entry
        // 2, and -1 marks entry 0. The inner maximum keeps the upper bound at 0 for an empty
        // library.
        const qint64 index = std::clamp<qint64>(storedInteger(kRecentiPhotoCategory, 0), 0,
                                                std::max<qsizetype>(count - 1, 0));
        checked = item->data().isValid() && item->data().toLongLong() == index;
        break;
    }
    default:
        break;
    }
    item->setChecked(checked);
    return true;
}

// ---- Window tracking ----------------------------------------------------------------------

void CCCatalogPictureView::setMainWindow(QWidget* window)
{
    _mainWindow = window;
    // The search goes through all descendants of the window and takes the first canvas; no window
    // means no canvas.
    _inspectingDocView = window ? window->findChild<CCDocView*>() : nullptr;
    _bNeedsUpdate = true;
}

CCDocView* CCCatalogPictureView::inspectingDocView() const
{
    return qobject_cast<CCDocView*>(_inspectingDocView.data());
}

void CCCatalogPictureView::showEvent(QShowEvent* event)
{
    CCMinSizeView::showEvent(event);
    // The window is known for certain only when the pane is shown, and it may differ from the last
    // time, so the canvas is looked up again after a change.
    if (_mainWindow != window())
        setMainWindow(window());
    // The load asked for during construction starts here, since the pane was not visible then and
    // startPhotosLoad only set the flag.
    if (m_photosLoadPending && !CCPhotos::sharedInstance().isLoaded())
        startPhotosLoad();
}
