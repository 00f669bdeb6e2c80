#pragma once

// The "picture" tab of the side panel: a source menu (Photos, iPhoto,
// Aperture, a folder of the user's, each with its albums or sub-folders)
// above the thumbnail browser of the chosen source. The pane remembers the
// source (the environment's picture view item) and the last album of each
// source in the settings:
// - "RecentPhotosCategory" (title) and "RecentPhotosAlbumId" (the group's
//   "AlbumId", preferred: two groups may share a title);
// - "RecentiPhotoCategory", "RecentApertureCategory" (indexes);
// - "RecentCustomFolderPath" (the folder), "RecentCustomFolderCategoty"
//   (the entry's index) and "RecentCustomFolderSubfolderPath" (the entry's
//   folder, preferred while it is still there);
// - "OpenRecursivelyFolders": a folder entry lists its sub-folders' pictures
//   too.
//
// Under the source menu, while iPhoto or Aperture is shown, the pane offers
// to choose the library folder (stored as "iPhotoLibraryPath" or
// "ApertureLibraryPath") and says when no library is found.
//
// The Photos library is read by the helper program. Its first load runs on
// the background-task runner under a progress sheet on the window, which
// the user may cancel; the Photos entries appear when it ends.

#include "catalogs/PictureSourceMenuModel.h"
#include "mainwindow/ui/CCMinSizeView.h"

#include <QPointer>
#include <memory>

class CCApertureBrowserView;
class CCCustomFolderBrowserView;
class CCDocView;
class CCImportPicturesAccViewController;
class CCPhotosBrowserView;
class CCiPhotoBrowserView;
class QAction;
#include <QFileDialog>
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

class CCCatalogPictureView : public CCMinSizeView
{
    Q_OBJECT

public:
    // The browsers in the order of the tab items, with their identifiers.
    enum TabItem
    {
        iPhotoItem = 0,
        ApertureItem = 1,
        CustomFolderItem = 2,
        PhotosItem = 3,
    };
    static QString identifierOfTab(int tab);
    static int tabOfIdentifier(const QString& identifier);

    explicit CCCatalogPictureView(QWidget* parent = nullptr);
    ~CCCatalogPictureView() override;

    // Shows the source ("photos", "iPhoto", "aperture" or "custom") with its
    // remembered album; an unknown or unavailable source shows iPhoto.
    void selectPictureViewWithIdentifier(const QString& identifier);
    QString identifierOfSelectedPictureView() const;

    // The reload button: reads the shown source again (a folder: the
    // chooser opens).
    void updateSource();

    // Menu actions, with the chosen entry.
    void photosCategoryPopupAction(QAction* entry);
    void photoCategoryPopupAction(QAction* entry);
    void apertureCategoryPopupAction(QAction* entry);
    void customFolderPopupAction(int entryIndex);

    // Menu building.
    void fillPhotosPopup();
    void filliPhotoPopup();
    void fillAperturePopup();
    void fillApertureSubPopup();
    void fillCutomFolderPopup();
    void fillCutomFolderSubPopup();

    // The iPhoto or Aperture library (tab iPhotoItem or ApertureItem): whether
    // its album file is found, and using a folder the user chose (false, with
    // the reason, when the folder holds no library; nothing is stored then).
    static bool libraryFound(int tab);
    static bool useLibraryFolder(int tab, const QString& folder, QString* error);
    // Opens the folder chooser for the shown library; the choice is used and
    // the source read again.
    void chooseLibraryFolder();
    QWidget* libraryBar() const { return m_libraryBar; }
    QLabel* libraryNotice() const { return m_libraryNotice; }
    QPushButton* chooseLibraryButton() const { return m_chooseLibraryButton; }
    QFileDialog* libraryChooser() const { return m_libraryChooser; }

    // Folder choice.
    void loadCustomDirectory();
    void openPanelDidEnd(int returnCode, const QStringList& paths);
    void selectCustomFolderPopup();

    // Sets the item's check mark by the shown source; always true.
    bool validateMenuItem(QAction* item);

    // Window tracking: the canvas of the window the pane sits in.
    void setMainWindow(QWidget* window);
    CCDocView* inspectingDocView() const;

    // The background load of the Photos library (on the runner's worker)
    // and its end step (on the main thread).
    Q_INVOKABLE void loadPhotosLibrary();
    Q_INVOKABLE void updateControls();

    const catalog::PictureSourceMenuModel& menuModel() const { return m_model; }
    QMenu* sourceMenu() const { return m_sourceMenu; }
    QToolButton* importSourcePopup() const { return _importSourcePopup; }
    QToolButton* updateSourceButton() const { return _updateSourceButton; }
    QString customFolderDirectory() const { return _customFolderDirectory; }
    CCPhotosBrowserView* photosView() const { return _photosView; }
    CCiPhotoBrowserView* iPhotoView() const { return _iPhotoView; }
    CCApertureBrowserView* apertureView() const { return _apertureView; }
    CCCustomFolderBrowserView* customFolderView() const { return _customFolderView; }
    QFileDialog* folderChooser() const { return m_folderChooser; }
    // The source item of the menu shown as chosen (its tag).
    int selectedSourceTag() const { return m_selectedTag; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectTab(int tab);
    void updateLibraryBar();
    void selectItemWithTag(int tag);
    void rebuildMenu();
    void startPhotosLoad();
    QIcon sourceIcon(int tag) const;

    QPointer<QWidget> _mainWindow;
    QPointer<QWidget> _inspectingDocView;
    bool _bNeedsUpdate = false;
    QStackedWidget* _tabView = nullptr;
    CCPhotosBrowserView* _photosView = nullptr;
    CCiPhotoBrowserView* _iPhotoView = nullptr;
    CCApertureBrowserView* _apertureView = nullptr;
    CCCustomFolderBrowserView* _customFolderView = nullptr;
    QToolButton* _importSourcePopup = nullptr;
    QToolButton* _updateSourceButton = nullptr;
    QMenu* m_sourceMenu = nullptr;
    QList<QPointer<QMenu>> m_submenus;
    QString _customFolderDirectory;
    std::unique_ptr<CCImportPicturesAccViewController> _importPicturesAccView;
    int _currentSelectedFolder = 0;
    bool _bLoaded = false;

    catalog::PictureSourceMenuModel m_model;
    QPointer<QFileDialog> m_folderChooser;
    QPointer<QFileDialog> m_libraryChooser;
    QWidget* m_libraryBar = nullptr;
    QLabel* m_libraryNotice = nullptr;
    QPushButton* m_chooseLibraryButton = nullptr;
    int m_selectedTag = 0;
    // A Photos load waits for the runner or runs on it.
    bool m_photosLoadPending = false;
    bool m_photosLoading = false;
};
