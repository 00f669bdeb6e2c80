#pragma once

// The photo import sheet: the albums of a photo library on the left, the
// photos of the selected albums on the right (CCiPhotoCatalogForDialog), a
// search field that narrows them to the captions holding its text, and
// "Choose", "Cancel", "Update" and a help button. One class for the three
// libraries; CCiPhotoImportDialog, CCApertureImportDialog and
// CCPhotosImportDialog give it their policy (reader, outline, icons, saved
// keys, videos-only support).
//
// Use: the main window makes one sheet per library and keeps it (the loaded
// albums, the filter and the grid survive between showings), opens it with
// beginSheetModalForWindow(), and on the end code 1 ("Choose") reads
// getImagesDictionary() (records "Image Path", "Title"); 0 changes nothing.
//
// The first showing reads the library on the background-task runner behind
// its progress sheet (Cancel stops a Photos read and keeps the albums read
// before); later showings reuse what was read, "Update" reads again. The
// window's size and split are restored when the sheet is made and saved at
// "Choose" and "Cancel" (not when the window is closed otherwise); the
// selected album is saved at each selection and selected again when the
// outline is filled.

#include "catalogs/ImportLibrary.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

class CCHelpButton;
class CCiPhotoAlbumOutlineView;
class CCiPhotoCatalogForDialog;
class CCSplitViewWithDivider;
class ImportAlbumOutlineModel;
class QLabel;
class QLineEdit;
class QPushButton;

class CCPhotoImportSheet : public QDialog
{
    Q_OBJECT

public:
    ~CCPhotoImportSheet() override;

    // Opens the sheet window-modal on the window; `didEnd` gets 1 for
    // "Choose" and 0 otherwise, after the sheet has closed.
    void beginSheetModalForWindow(QWidget* window, std::function<void(int returnCode)> didEnd);

    // The records of the chosen photos: the selected ones, or every photo of
    // the grid when none is selected; at most 10000.
    QVariantList getImagesDictionary();
    // The same choice as the grid's getImages, getImageNames and keys.
    QVariantList getArtWorks();
    QVariantList getData();
    QVariantList selectedImageKeys();

    bool isShowVideoOnly() const { return _isShowVideoOnly; }
    // Videos-only mode (iPhoto and Photos); also picks the help page.
    void setShowVideoOnly(bool videoOnly);
    void setFilter(const QString& filter);
    QString getFilterString() const { return _filterString; }

    int tag() const;
    QString importSourceID() const;
    bool isImported() const { return _bImported; }
    bool isLaunched() const { return _wasLaunchedForMedia; }
    bool isLaunchedForVideo() const { return _wasLaunchedForVideo; }
    static QString labelSelectTextValue();

    // Reads the library on the runner's worker (the sheet's load operation).
    void loadLibrary();
    // Worker side of a load; then the outline is filled on the main thread.
    Q_INVOKABLE void loadData();
    // Sent by the runner on the main thread when the load has ended.
    Q_INVOKABLE void updateControls();
    Q_INVOKABLE void fillAlbumOutlineView();
    void updateFilteredAll();
    void saveDialogPosition();
    void selectAllPhotos();

    // The actions of the buttons.
    void btnImport();
    void btnOK();
    void updateSource() { loadLibrary(); }

    CCiPhotoCatalogForDialog* grid() const { return _pictCatalog; }
    CCiPhotoAlbumOutlineView* albumOutlineView() const { return _albumOutlineView; }
    ImportAlbumOutlineModel* albumModel() const { return m_model; }
    ImportLibrary* library() const { return m_library.get(); }
    QPushButton* chooseButton() const { return _btnImport; }
    QPushButton* cancelButton() const { return _btnCancel; }
    QPushButton* updateButton() const { return _btnUpdate; }
    QLineEdit* searchField() const { return _searchTextField; }
    CCHelpButton* helpButton() const { return _helpButton; }
    CCSplitViewWithDivider* splitView() const { return _splitView; }
    bool isUpdating() const { return _isUpdating; }

    // The text the grid shows while another import keeps the runner busy.
    static QString busyRunnerMessage();
    // Makes every kind of sheet count as never filled in this process again
    // (tests).
    static void resetFirstFillFlags();

protected:
    explicit CCPhotoImportSheet(std::shared_ptr<ImportLibrary> library, QWidget* parent);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Policy;
    const Policy& policy() const;
    bool& firstFillFlag() const;
    QString currentIndexKey() const;
    QString parentKey() const;
    QIcon iconFor(const QVariantMap& item) const;
    QString nameFor(const QVariantMap& item) const;
    void loadIcons();
    void restoreDialogPosition();
    void albumSelectionChanged();
    void albumCollapsed(const QModelIndex& index);
    void rememberAlbumPosition();
    void updateChooseButton();
    void endSheet(int returnCode);

    std::shared_ptr<ImportLibrary> m_library;
    ImportAlbumOutlineModel* m_model = nullptr;
    CCiPhotoCatalogForDialog* _pictCatalog = nullptr;
    CCiPhotoAlbumOutlineView* _albumOutlineView = nullptr;
    QLineEdit* _searchTextField = nullptr;
    QString _filterString;
    QPushButton* _btnImport = nullptr;
    QPushButton* _btnCancel = nullptr;
    QPushButton* _btnUpdate = nullptr;
    CCHelpButton* _helpButton = nullptr;
    QLabel* _labelSelect = nullptr;
    CCSplitViewWithDivider* _splitView = nullptr;

    std::atomic<bool> _bImported{false};
    std::atomic<bool> _bLaunched{false};
    bool _wasLaunchedForVideo = false;
    bool _wasLaunchedForMedia = false;
    std::atomic<bool> _isUpdating{false};
    bool _isUpdatingTreeView = false;
    std::atomic<bool> _isShowVideoOnly{false};
    bool m_ending = false;
    // From the start of a load until its worker part has returned: the sheet
    // does not go away under the worker.
    std::atomic<bool> m_workerRunning{false};

    // Icons by the names of the application's images.
    QHash<QString, QIcon> m_icons;
};

class CCiPhotoImportDialog : public CCPhotoImportSheet
{
    Q_OBJECT

public:
    explicit CCiPhotoImportDialog(QWidget* parent = nullptr,
                                  std::shared_ptr<ImportLibrary> library = ImportLibrary::iPhoto())
        : CCPhotoImportSheet(std::move(library), parent)
    {}
    void loadDataFromiPhoto() { loadLibrary(); }
};

class CCApertureImportDialog : public CCPhotoImportSheet
{
    Q_OBJECT

public:
    explicit CCApertureImportDialog(
        QWidget* parent = nullptr,
        std::shared_ptr<ImportLibrary> library = ImportLibrary::aperture())
        : CCPhotoImportSheet(std::move(library), parent)
    {}
    void loadDataFromAperture() { loadLibrary(); }
};

class CCPhotosImportDialog : public CCPhotoImportSheet
{
    Q_OBJECT

public:
    explicit CCPhotosImportDialog(QWidget* parent = nullptr,
                                  std::shared_ptr<ImportLibrary> library = ImportLibrary::photos())
        : CCPhotoImportSheet(std::move(library), parent)
    {}
    void loadDataFromPhotos() { loadLibrary(); }
};
