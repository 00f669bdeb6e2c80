/*
 * Runs a sheet for choosing photos or videos from an iPhoto, Aperture or Photos library, with an
 * album outline on the left that feeds a picture grid on the right. The first opening has
 * loadData() read the library on a worker, which then queues fillAlbumOutlineView() for the main
 * thread; later openings use what was read. Album selections and filter changes reach the grid
 * through updateFilteredAll(), and the result methods read the chosen cells back from it. The
 * video mode picks the stored keys, the first-fill flag and the content, so it has to be set
 * before the sheet opens.
 */
#include "catalogs/ui/CCPhotoImportSheet.h"

#include "catalogs/ui/CCTextImageCell.h"
#include "catalogs/ui/CCiPhotoAlbumOutlineView.h"
#include "catalogs/ui/CCiPhotoCatalogForDialog.h"
#include "catalogs/ui/ImportAlbumOutlineModel.h"
#include "drawing/ApplicationImages.h"
#include "foundation/FoundationEnvironment.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/ui/CCHelpButton.h"
#include "foundation/ui/CCLaunchScriptController.h"
#include "foundation/ui/CCSplitViewWithDivider.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/Sheet.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using platform::UserDefaults;

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key));
}

const QString kSplitLeft = QStringLiteral("split_left_part");
const QString kSplitRight = QStringLiteral("split_right_part");
const QString kWindowWidth = QStringLiteral("width_window");
const QString kWindowHeight = QStringLiteral("height_window");

// A stored geometry number: a finite, positive size no screen exceeds.
bool sizeValue(const QVariant& value, double* out)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return false;
    }
    const double number = value.toDouble();
    // The finite test comes first because NaN compares false with everything and would slip
    // through the two range tests. On failure the output keeps its old value.
    if (!std::isfinite(number) || number <= 0 || number > 100000)
        return false;
    *out = number;
    return true;
}

// One set of flags for the whole process, shared by all sheets. A flag stays true until the
// outline of its library and mode has been filled once; while it is true, albumSelectionChanged()
// stores no album position.
std::array<bool, 5>& firstFillFlags()
{
    // iPhoto media, iPhoto video, Aperture, Photos media, Photos video.
    static std::array<bool, 5> flags{true, true, true, true, true};
    return flags;
}

} // namespace

// What differs from one library to another, so that the methods below need few tests of the kind.
// The instances in policy() are filled by position, so a new or moved member must be matched in
// all three.
struct CCPhotoImportSheet::Policy
{
    QString positionKey;
    // The least width of the outline pane, used both as the widget's minimum and to correct a
    // stored split.
    int leastLeftWidth;
    bool videoOnlySupported;
    // Whether a second opening fills the outline again from the library already read, or leaves it
    // as it stands.
    bool reloadOutlineWhenShown;
    // Index and parent keys of the media and video modes; Aperture keeps one
    // absolute row instead.
    QString mediaIndexKey, videoIndexKey, mediaParentKey, videoParentKey;
    // Empty for the libraries that store an index and a parent; that emptiness is what selects the
    // scheme when a position is saved or restored.
    QString absoluteRowKey;
    int tag;
    QString mediaSourceId, videoSourceId;
};

// The returned reference stays valid for the life of the program, because each policy is a static
// local. The constructor already calls this, so m_library must be set before anything else there.
const CCPhotoImportSheet::Policy& CCPhotoImportSheet::policy() const
{
    static const Policy iPhoto{QStringLiteral("iPhotoImportDialogPosition"),
                               50,
                               true,
                               true,
                               QStringLiteral("ZMCurrentiPhotoMediaAlbumIndex"),
                               QStringLiteral("ZMCurrentiPhotoVideoAlbumIndex"),
                               QStringLiteral("ZMParentForCurrentiPhotoMediaAlbumId"),
                               QStringLiteral("ZMParentForCurrentiPhotoVideoAlbumId"),
                               QString(),
                               5,
                               QStringLiteral("photo iPhoto"),
                               QStringLiteral("video iPhoto")};
    // The four index and parent keys are empty here, and both source ids are the same because this
    // library has no video mode.
    static const Policy aperture{QStringLiteral("ApertureImportDialogPosition"),
                                 100,
                                 false,
                                 false,
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QStringLiteral("CurrentApertureAlbum"),
                                 6,
                                 QStringLiteral("photo aperture"),
                                 QStringLiteral("photo aperture")};
    static const Policy photos{QStringLiteral("PhotosImportDialogPosition"),
                               50,
                               true,
                               true,
                               QStringLiteral("ZMCurrentPhotosMediaAlbumIndex"),
                               QStringLiteral("ZMCurrentPhotosVideoAlbumIndex"),
                               QStringLiteral("ZMParentForCurrentPhotosMediaAlbumId"),
                               QStringLiteral("ZMParentForCurrentPhotosVideoAlbumId"),
                               QString(),
                               5,
                               QStringLiteral("photo photos"),
                               QStringLiteral("video photos")};
    switch (m_library->kind()) {
    case ImportLibrary::Kind::iPhoto:
        return iPhoto;
    case ImportLibrary::Kind::Aperture:
        return aperture;
    case ImportLibrary::Kind::Photos:
        break;
    }
    return photos;
}

// Returns a reference so that fillAlbumOutlineView() can clear the flag in place. The slot depends
// on library and mode: Photos uses 3 for media and 4 for videos, Aperture has only slot 2.
bool& CCPhotoImportSheet::firstFillFlag() const
{
    auto& flags = firstFillFlags();
    switch (m_library->kind()) {
    case ImportLibrary::Kind::iPhoto:
        return flags[_isShowVideoOnly ? 1 : 0];
    case ImportLibrary::Kind::Aperture:
        return flags[2];
    case ImportLibrary::Kind::Photos:
        break;
    }
    return flags[_isShowVideoOnly ? 4 : 3];
}

// Arms the flags again, so selection changes are not stored until the next fill of each outline.
void CCPhotoImportSheet::resetFirstFillFlags()
{
    firstFillFlags().fill(true);
}

// Empty for Aperture, so callers test absoluteRowKey before they use this key or parentKey().
QString CCPhotoImportSheet::currentIndexKey() const
{
    return _isShowVideoOnly ? policy().videoIndexKey : policy().mediaIndexKey;
}

QString CCPhotoImportSheet::parentKey() const
{
    return _isShowVideoOnly ? policy().videoParentKey : policy().mediaParentKey;
}

QString CCPhotoImportSheet::labelSelectTextValue()
{
    return cc("Select Albums or Photos to merge.");
}

QString CCPhotoImportSheet::busyRunnerMessage()
{
    return cc("Another import is running; press Update when it has finished");
}

CCPhotoImportSheet::CCPhotoImportSheet(std::shared_ptr<ImportLibrary> library, QWidget* parent)
    : QDialog(parent), m_library(std::move(library))
{
    setWindowTitle(cc("Albums"));
    loadIcons();

    _splitView = new CCSplitViewWithDivider(Qt::Horizontal, this);
    _splitView->setDividerWidth(1.0f);
    _splitView->setChildrenCollapsible(false);

    m_model = new ImportAlbumOutlineModel(this);
    m_model->setHeaderTitle(cc("Albums"));
    _albumOutlineView = new CCiPhotoAlbumOutlineView(_splitView);
    _albumOutlineView->setModel(m_model);
    _albumOutlineView->setItemDelegate(new CCTextImageCell(_albumOutlineView));
    _albumOutlineView->setMinimumWidth(policy().leastLeftWidth);
    QPalette outlinePalette = _albumOutlineView->palette();
    outlinePalette.setColor(QPalette::Base, QColor(209, 215, 226));
    _albumOutlineView->setPalette(outlinePalette);
    _albumOutlineView->setSelectAllHandler([this] { selectAllPhotos(); });
    // Setting a model gives the view a new selection model, so this connection has to follow
    // setModel() and would be lost if another model were set later.
    connect(_albumOutlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { albumSelectionChanged(); });
    connect(_albumOutlineView, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { albumCollapsed(index); });
    // A click in the outline starts a new choice of photos.
    connect(_albumOutlineView, &QAbstractItemView::pressed, this, [this] {
        // The grid is created further down; the handler runs only on a press, when it exists.
        if (_pictCatalog->numberOfImages() > 0)
            _pictCatalog->deselectAll();
    });

    auto* right = new QWidget(_splitView);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 0);
    _labelSelect = new QLabel(labelSelectTextValue(), right);
    _searchTextField = new QLineEdit(right);
    _searchTextField->setPlaceholderText(cc("Search"));
    _searchTextField->setClearButtonEnabled(true);
    _searchTextField->setMaximumWidth(220);
    top->addWidget(_labelSelect, 1);
    top->addWidget(_searchTextField);
    rightLayout->addLayout(top);
    // updateFilteredAll() casts the grid to CCPhotosCatalogForDialog on the strength of this
    // choice, so the two tests of the kind must agree.
    if (m_library->kind() == ImportLibrary::Kind::Photos)
        _pictCatalog = new CCPhotosCatalogForDialog(m_library, right);
    else if (m_library->kind() == ImportLibrary::Kind::Aperture)
        _pictCatalog = new CCApertureCatalogForDialog(m_library, right);
    else
        _pictCatalog = new CCiPhotoCatalogForDialog(m_library, right);
    rightLayout->addWidget(_pictCatalog, 1);
    connect(_searchTextField, &QLineEdit::textChanged, this,
            [this](const QString& text) { setFilter(text); });

    _splitView->addWidget(_albumOutlineView);
    _splitView->addWidget(right);
    // Extra width goes to the picture grid, while the outline keeps its own.
    _splitView->setStretchFactor(1, 1);

    _helpButton = new CCHelpButton(QStringLiteral("dynamic_image.html"), this);
    _btnUpdate = new QPushButton(cc("Update"), this);
    _btnCancel = new QPushButton(cc("Cancel"), this);
    _btnImport = new QPushButton(cc("Choose"), this);
    _btnImport->setDefault(true);
    _btnImport->setEnabled(false);
    // In a dialog an auto-default button becomes the default while it has the focus; switching
    // that off keeps Return on Choose.
    _btnUpdate->setAutoDefault(false);
    _btnCancel->setAutoDefault(false);
    connect(_btnImport, &QPushButton::clicked, this, [this] { btnImport(); });
    // Cancel is wired to btnOK(), which saves the geometry and ends the sheet with 0.
    connect(_btnCancel, &QPushButton::clicked, this, [this] { btnOK(); });
    connect(_btnUpdate, &QPushButton::clicked, this, [this] { updateSource(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_helpButton);
    buttons->addStretch(1);
    buttons->addWidget(_btnUpdate);
    buttons->addSpacing(12);
    buttons->addWidget(_btnCancel);
    buttons->addWidget(_btnImport);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(_splitView, 1);
    layout->addLayout(buttons);

    // The sizes for a first use. restoreDialogPosition() replaces them only when a complete stored
    // geometry is found, so it has to come after them.
    resize(860, 560);
    _splitView->setSizes({210, 650});
    restoreDialogPosition();
}

CCPhotoImportSheet::~CCPhotoImportSheet()
{
    // loadData() works on members of this object from the worker, so they must not go away before
    // it has finished. It lowers the flag as its last act, which ends the wait below.
    if (m_workerRunning) {
        // The Photos read stops early; the others run to their end.
        FoundationEnvironment::shared().setTerminateScriptExecutionFlag(true);
        while (m_workerRunning)
            QThread::msleep(2);
    }
}

// --- Icons and names -----------------------------------------------------------

void CCPhotoImportSheet::loadIcons()
{
    QStringList names;
    switch (m_library->kind()) {
    case ImportLibrary::Kind::iPhoto:
        names = {QStringLiteral("library"), QStringLiteral("events"), QStringLiteral("albums"),
                 QStringLiteral("roll"),    QStringLiteral("album"),  QStringLiteral("folder")};
        break;
    case ImportLibrary::Kind::Aperture:
        names = {QStringLiteral("aperture_library"),
                 QStringLiteral("aperture_album"),
                 QStringLiteral("roll"),
                 QStringLiteral("aperture_folder"),
                 QStringLiteral("aperture_albums"),
                 QStringLiteral("aperture_webgallery"),
                 QStringLiteral("aperture_project"),
                 QStringLiteral("aperture_project_folder"),
                 QStringLiteral("aperture_light_table"),
                 QStringLiteral("aperture_book"),
                 QStringLiteral("aperture_library_album")};
        break;
    case ImportLibrary::Kind::Photos:
        return; // Photos items name their own icons.
    }
    // A missing image is logged and left out of the table; iconFor() then yields an empty icon for
    // it and the outline still works.
    for (const QString& name : names) {
        const QImage pixels = applicationImageNamed(name).pixels();
        if (pixels.isNull()) {
            // Named as the library's own icon files are.
            const bool tiff = name.startsWith(u"aperture_");
            qWarning().noquote() << QStringLiteral("%1.%2 not found")
                                        .arg(name,
                                             tiff ? QStringLiteral("tiff") : QStringLiteral("tif"));
            continue;
        }
        m_icons.insert(name, QIcon(QPixmap::fromImage(pixels)));
    }
}

QIcon CCPhotoImportSheet::iconFor(const QVariantMap& item) const
{
    // Taken as text, so a type stored as the number 98 and one stored as "98" match the same
    // entry.
    const QString type = item.value(AlbumKeys::AlbumType).toString();
    QString name;
    switch (m_library->kind()) {
    // An item without a type is the library itself here, and an unknown type is shown as a plain
    // album.
    case ImportLibrary::Kind::iPhoto:
        if (!item.contains(AlbumKeys::AlbumType))
            name = QStringLiteral("library");
        else if (type == u"Events")
            name = QStringLiteral("events");
        else if (type == u"Albums")
            name = QStringLiteral("albums");
        else if (type == u"Event")
            name = QStringLiteral("roll");
        else if (type == u"Folder")
            name = QStringLiteral("folder");
        else
            name = QStringLiteral("album");
        return m_icons.value(name);
    case ImportLibrary::Kind::Aperture: {
        static const QHash<QString, QString> byType{
            {QStringLiteral("5"), QStringLiteral("aperture_library")},
            {QStringLiteral("98"), QStringLiteral("aperture_library")},
            {QStringLiteral("99"), QStringLiteral("aperture_library")},
            {QStringLiteral("1"), QStringLiteral("aperture_album")},
            {QStringLiteral("2"), QStringLiteral("aperture_albums")},
            {QStringLiteral("3"), QStringLiteral("aperture_library_album")},
            {QStringLiteral("4"), QStringLiteral("aperture_project")},
            {QStringLiteral("6"), QStringLiteral("aperture_folder")},
            {QStringLiteral("7"), QStringLiteral("aperture_project_folder")},
            {QStringLiteral("8"), QStringLiteral("aperture_book")},
            {QStringLiteral("9"), QStringLiteral("aperture_webgallery")},
            {QStringLiteral("11"), QStringLiteral("aperture_light_table")},
        };
        // Unlike in iPhoto, an item without a type is a project. A type not in the table, such as
        // "10", gets the album icon.
        name = !item.contains(AlbumKeys::AlbumType)
                   ? QStringLiteral("aperture_project")
                   : byType.value(type, QStringLiteral("aperture_album"));
        return m_icons.value(name);
    }
    case ImportLibrary::Kind::Photos:
        break;
    }
    // Only an empty name falls back to the album icon. A name for which no image is found gives an
    // empty icon.
    const QString iconName = item.value(QStringLiteral("iconName")).toString();
    const QImage pixels =
        applicationImageNamed(iconName.isEmpty() ? QStringLiteral("media_photos_album") : iconName)
            .pixels();
    return pixels.isNull() ? QIcon() : QIcon(QPixmap::fromImage(pixels));
}

QString CCPhotoImportSheet::nameFor(const QVariantMap& item) const
{
    // In iPhoto and Aperture an item that the albums array does not hold gets an empty name.
    // Photos items are named without that lookup.
    if (m_library->kind() != ImportLibrary::Kind::Photos &&
        m_library->indexOfObjectInAlbumsArray(item) == NSNotFound)
        return QString();
    return item.value(AlbumKeys::AlbumName).toString();
}

// --- Showing and loading -------------------------------------------------------

void CCPhotoImportSheet::beginSheetModalForWindow(QWidget* window, std::function<void(int)> didEnd)
{
    // Lets the same sheet be opened again after it has ended; with the flag still up, every button
    // would be ignored.
    m_ending = false;
    platform::Sheet::open(window, this, std::move(didEnd));
    // The library has been read before, so it is not read again. Only the mode is passed on, since
    // it may have changed between two openings.
    if (_bLaunched) {
        m_library->setShowVideoOnly(_isShowVideoOnly);
        if (policy().reloadOutlineWhenShown)
            fillAlbumOutlineView();
        return;
    }
    loadLibrary();
}

void CCPhotoImportSheet::loadLibrary()
{
    // Raised before the outline is cleared, so that albumSelectionChanged() ignores any selection
    // change this causes and updateChooseButton() disables Choose.
    _isUpdating = true;
    // The outline shows no albums while the library is read.
    m_model->clear();
    updateChooseButton();
    CCLaunchScriptController* runner = CCLaunchScriptController::sharedLaunchScriptController();
    // The shared runner is busy with another run, so nothing is launched. The grid shows why, and
    // Update stays enabled for another try.
    if (runner->isProgressLaunching()) {
        _pictCatalog->clearMatrix();
        _pictCatalog->setMessage(busyRunnerMessage());
        _btnUpdate->setEnabled(true);
        return;
    }
    _pictCatalog->setMessage(QString());
    // Raised before the launch: if it were raised afterwards, a quick loadData() could have
    // lowered it already, and the destructor would then wait for ever.
    m_workerRunning = true;
    runner->launchScriptForSelector("loadData", this, this, QVariant());
    // When nothing is running after the call, no loadData() is left to lower the flag, so it is
    // lowered here.
    if (!runner->isProgressLaunching())
        m_workerRunning = false;
}

void CCPhotoImportSheet::loadData()
{
    // Lowers the running flag however the method is left. It is declared first and therefore
    // destroyed last, after the fill has been queued, so the destructor of the sheet cannot go on
    // while this method still uses members.
    struct Done
    {
        std::atomic<bool>& flag;
        ~Done() { flag = false; }
    } done{m_workerRunning};
    // Set whatever reloadData() answers, so later openings go straight to the outline.
    _bLaunched = true;
    m_library->setShowVideoOnly(_isShowVideoOnly);
    _bImported = m_library->reloadData();
    // Must be false before the fill is queued, because fillAlbumOutlineView() shows an empty
    // outline while it is true.
    _isUpdating = false;
    // Filled on the main thread; the worker goes on to end the run.
    QMetaObject::invokeMethod(this, "fillAlbumOutlineView", Qt::QueuedConnection);
}

void CCPhotoImportSheet::updateControls()
{
    updateFilteredAll();
}

// Rebuilds the outline and selects the album stored for this library and mode. loadData() calls it
// by its name as a string, so a new name must be changed there too, and it has to stay invokable
// through Qt's meta-object system.
void CCPhotoImportSheet::fillAlbumOutlineView()
{
    // While this is set updateFilteredAll() returns at once, so the selection changes made below
    // do not reload the grid.
    _isUpdatingTreeView = true;
    m_library->setShowVideoOnly(_isShowVideoOnly);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const Policy& p = policy();

    m_model->setRoots(
        _isUpdating ? QVariantList() : m_library->outlineRoots(),
        [this](const QVariantMap& item) { return nameFor(item); },
        [this](const QVariantMap& item) { return iconFor(item); });
    // Lowered after the roots are set and before a row is selected. During a first setRoots() no
    // selection change can overwrite the stored album, while the selection made below is stored
    // again.
    firstFillFlag() = false;
    updateChooseButton();

    QItemSelectionModel* selection = _albumOutlineView->selectionModel();
    if (!_isUpdating && m_library->albumsCount() > 0 && m_model->rowCount() > 0) {
        int row = 0;
        if (!p.absoluteRowKey.isEmpty()) {
            // A missing, negative or vanished row falls back to the first.
            const QVariant saved = defaults.objectForKey(p.absoluteRowKey);
            row = saved.isValid() ? int(defaults.integerForKey(p.absoluteRowKey)) : 0;
            // A library with fewer rows than last time makes the stored row invalid: a stored 12
            // in an outline of 10 rows selects row 0.
            if (row < 0 || row >= _albumOutlineView->numberOfRows())
                row = 0;
        } else {
            // Nothing saved reads as index 0 below the album numbered 0.
            qint64 index = 0;
            QVariant parentId = qint64(0);
            if (defaults.objectForKey(currentIndexKey()).isValid()) {
                index = defaults.integerForKey(currentIndexKey());
                parentId = defaults.objectForKey(parentKey());
            }
            // rememberAlbumPosition() writes -1 as the parent of a top-level album. Comparing as
            // text works whatever number type the defaults hand back.
            const bool root = parentId.toString() == u"-1";
            const QModelIndex parent = root ? QModelIndex() : m_model->indexOfAlbumId(parentId);
            if (parent.isValid()) {
                // Opens the parent and all its ancestors first, because the rows counted next are
                // those of the outline as it is then shown.
                for (QModelIndex p = parent; p.isValid(); p = p.parent())
                    _albumOutlineView->expand(p);
                // The stored index is a distance in rows from the parent: 3 below a parent now at
                // row 5 gives row 8. Without a parent in the outline, the index is used as the row
                // itself.
                index += _albumOutlineView->rowOfIndex(parent);
            }
            // Brings a stored 64-bit number into the range of int before the cast. The value -1 is
            // kept, as it stands for no album, and the validity test below decides whether
            // anything is selected.
            row = int(std::clamp<qint64>(index, -1, std::numeric_limits<int>::max()));
        }
        const QModelIndex target = _albumOutlineView->indexOfRow(row);
        if (target.isValid()) {
            // This already reaches rememberAlbumPosition(), before the current index has moved;
            // that method then takes the first selected row, which is this one.
            selection->select(target,
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Moves the current index without touching the selection just made.
            selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            _albumOutlineView->scrollTo(target);
            _pictCatalog->deselectAll();
            _albumOutlineView->setFocus();
        }
    } else {
        // No albums to show, so neither pane keeps a selection.
        selection->clearSelection();
        _pictCatalog->deselectAll();
    }
    _isUpdatingTreeView = false;
}

void CCPhotoImportSheet::updateChooseButton()
{
    // Choose needs a finished read, at least one album in the library and at least one row in the
    // outline. It does not depend on whether photos are selected.
    _btnImport->setEnabled(!_isUpdating && m_library->albumsCount() > 0 && m_model->rowCount() > 0);
}

void CCPhotoImportSheet::updateFilteredAll()
{
    if (_isUpdatingTreeView)
        return;
    QModelIndexList rows = _albumOutlineView->selectionModel()->selectedRows();
    // The selection model promises no outline order, so the rows are sorted from top to bottom and
    // the grid does not depend on the order of the clicks.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return _albumOutlineView->rowOfIndex(a) < _albumOutlineView->rowOfIndex(b);
    });
    if (m_library->kind() == ImportLibrary::Kind::Photos) {
        QVariantList albums;
        for (const QModelIndex& row : rows)
            albums.append(m_model->albumAt(row));
        // Photos takes the album dictionaries themselves, along with the mode; the other libraries
        // take positions in their albums array.
        static_cast<CCPhotosCatalogForDialog*>(_pictCatalog)
            ->changeAlbums(albums, _filterString, _isShowVideoOnly);
        return;
    }
    QList<qsizetype> indexes;
    for (const QModelIndex& row : rows) {
        const qsizetype index = m_library->indexOfObjectInAlbumsArray(m_model->albumAt(row));
        // An item that is not in the albums array has no position to pass on and is skipped.
        if (index != NSNotFound)
            indexes.append(index);
    }
    // With no usable album the list is empty and is still passed, so the grid hears of that too.
    _pictCatalog->changeAlbum(indexes, _filterString);
}

void CCPhotoImportSheet::albumSelectionChanged()
{
    // Changes caused by clearing or reading the library are not choices of the user and must not
    // replace the stored album.
    if (_isUpdating)
        return;
    updateFilteredAll();
    if (!firstFillFlag())
        rememberAlbumPosition();
}

// Stores the selected album in the form that fillAlbumOutlineView() reads back; the two must be
// changed together.
void CCPhotoImportSheet::rememberAlbumPosition()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    QItemSelectionModel* selection = _albumOutlineView->selectionModel();
    // The row the user selected last, else the first selected one.
    QModelIndex album = selection->currentIndex();
    // The current index can lie outside the selection, for instance after a row was deselected, so
    // it counts only while it is selected.
    if (!album.isValid() || !selection->isSelected(album)) {
        const QModelIndexList rows = selection->selectedRows();
        album = rows.isEmpty() ? QModelIndex() : rows.first();
    }
    const int row = _albumOutlineView->rowOfIndex(album);
    if (!policy().absoluteRowKey.isEmpty()) {
        defaults.setInteger(row, policy().absoluteRowKey);
    } else {
        // With nothing selected both numbers stay -1. A top-level album stores its own row with
        // parent -1, so row 4 is kept as 4 and -1.
        qint64 index = -1;
        QVariant parentId = qint64(-1);
        if (row >= 0) {
            const QModelIndex parent = album.parent();
            // A child is stored by its distance from the parent: row 8 below a parent at row 5
            // gives 3. Albums that come or go above the parent then do not shift the stored place.
            index = parent.isValid() ? row - _albumOutlineView->rowOfIndex(parent) : row;
            const QVariant id = m_model->albumAt(parent).value(AlbumKeys::AlbumId);
            if (parent.isValid() && id.isValid())
                parentId = id;
        }
        defaults.setInteger(index, currentIndexKey());
        defaults.setObject(parentId, parentKey());
    }
    defaults.synchronize();
}

// When an album closes over the whole selection, the selection moves to the album itself, so no
// hidden row decides what the grid shows.
void CCPhotoImportSheet::albumCollapsed(const QModelIndex& album)
{
    QItemSelectionModel* selection = _albumOutlineView->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return;
    for (const QModelIndex& row : rows) {
        bool inside = false;
        // The walk starts at the row's parent, so the closed album itself does not count as
        // inside. If it is selected already, the selection stays as it is.
        for (QModelIndex p = row.parent(); p.isValid(); p = p.parent())
            inside = inside || p == album;
        // One selected row outside the album is enough to keep the whole selection.
        if (!inside)
            return;
    }
    // Selecting the album runs albumSelectionChanged(), so the grid and the stored position
    // follow.
    selection->select(album, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(album, QItemSelectionModel::NoUpdate);
}

void CCPhotoImportSheet::setFilter(const QString& filter)
{
    _filterString = filter;
    // Serves both typing and calls from code. Setting the text emits textChanged and enters this
    // method again, where the texts are equal and the chain stops.
    if (_searchTextField->text() != filter)
        _searchTextField->setText(filter);
    updateFilteredAll();
}

void CCPhotoImportSheet::setShowVideoOnly(bool videoOnly)
{
    // Aperture has no video mode, so a request for it becomes the media mode.
    if (!policy().videoOnlySupported)
        videoOnly = false;
    _isShowVideoOnly = videoOnly;
    // Only the mode changes here; the outline keeps its albums until the next fill.
    m_library->setShowVideoOnly(videoOnly);
    _helpButton->setPageName(videoOnly ? QStringLiteral("import_video.html")
                                       : QStringLiteral("import_photo.html"));
}

int CCPhotoImportSheet::tag() const
{
    return policy().tag;
}

QString CCPhotoImportSheet::importSourceID() const
{
    return _isShowVideoOnly ? policy().videoSourceId : policy().mediaSourceId;
}

// The outline's select-all handler leads here, so Select All there picks the photos in the grid
// and not the albums. The grid then returns to its start.
void CCPhotoImportSheet::selectAllPhotos()
{
    _pictCatalog->selectAll();
    _pictCatalog->scrollToIndex(0);
}

// --- Results -------------------------------------------------------------------

QVariantList CCPhotoImportSheet::getImagesDictionary()
{
    // The library object is shared, and another holder may have set its mode, so this sheet's own
    // mode is set again before the content is read. getArtWorks() and getData() do the same.
    m_library->setShowVideoOnly(_isShowVideoOnly);
    const ImportCatalogContent& content = _pictCatalog->content();
    return content.getImagesDictionary(content.chosenCells(_pictCatalog->selectedIndexes()));
}

QVariantList CCPhotoImportSheet::getArtWorks()
{
    m_library->setShowVideoOnly(_isShowVideoOnly);
    const ImportCatalogContent& content = _pictCatalog->content();
    return content.getImages(content.chosenCells(_pictCatalog->selectedIndexes()));
}

QVariantList CCPhotoImportSheet::getData()
{
    m_library->setShowVideoOnly(_isShowVideoOnly);
    const ImportCatalogContent& content = _pictCatalog->content();
    return content.getImageNames(content.chosenCells(_pictCatalog->selectedIndexes()));
}

QVariantList CCPhotoImportSheet::selectedImageKeys()
{
    // Translates the grid's selection into content cells with chosenCells(), as the other result
    // methods do, but leaves the library's mode alone.
    const ImportCatalogContent& content = _pictCatalog->content();
    return content.selectedImageKeys(content.chosenCells(_pictCatalog->selectedIndexes()));
}

// --- Closing -------------------------------------------------------------------

void CCPhotoImportSheet::saveDialogPosition()
{
    const QList<int> sizes = _splitView->sizes();
    // The sizes are stored as doubles, one of the types sizeValue() accepts. A missing pane gives
    // 0, which is refused on reading.
    const QVariantMap position{
        {kSplitLeft, double(sizes.value(0))},
        {kSplitRight, double(sizes.value(1))},
        {kWindowWidth, double(width())},
        {kWindowHeight, double(height())},
    };
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(position, policy().positionKey);
    defaults.synchronize();
}

void CCPhotoImportSheet::restoreDialogPosition()
{
    const QVariantMap position =
        UserDefaults::standardUserDefaults().dictionaryForKey(policy().positionKey);
    double left = 0, right = 0, width = 0, height = 0;
    // All four numbers must be usable or none is applied. A single missing or zero entry leaves
    // the sizes the constructor has set.
    if (!sizeValue(position.value(kSplitLeft), &left) ||
        !sizeValue(position.value(kSplitRight), &right) ||
        !sizeValue(position.value(kWindowWidth), &width) ||
        !sizeValue(position.value(kWindowHeight), &height))
        return;
    // A pane narrower than its least width is widened, the other narrowed
    // by as much, so that the two still fill the window.
    const double least = policy().leastLeftWidth;
    // With a least width of 100, a stored 60 and 700 become 100 and 660, still 760 together. The
    // right pane is worked out first because it needs the old left width, and it never drops below
    // 1.
    if (left < least) {
        right = std::max(1.0, right - (least - left));
        left = least;
    }
    resize(int(std::lround(width)), int(std::lround(height)));
    _splitView->setSizes({int(std::lround(left)), int(std::lround(right))});
}

void CCPhotoImportSheet::endSheet(int returnCode)
{
    // Several paths can end the sheet, such as a button, the alert or the window's close, and only
    // the first counts. The flag goes up before done(), so a call made from within it is ignored
    // as well.
    if (m_ending)
        return;
    m_ending = true;
    done(returnCode);
}

void CCPhotoImportSheet::btnImport()
{
    // Tested here as well as in endSheet(), so that a late click neither stores the geometry nor
    // marks the mode again.
    if (m_ending)
        return;
    saveDialogPosition();
    if (_isShowVideoOnly)
        _wasLaunchedForVideo = true;
    else
        _wasLaunchedForMedia = true;
    const ImportCatalogContent& content = _pictCatalog->content();
    const QList<int> cells = content.chosenCells(_pictCatalog->selectedIndexes());
    // Counts only chosen cells that have a photo. The index is tested against the cell count
    // first, since it is used to reach into the cells.
    const auto chosen = std::count_if(cells.begin(), cells.end(), [&](int index) {
        return index < content.cellCount() && content.cells()[size_t(index)].hasPhoto();
    });
    // Exactly kMaxRecords photos still end the sheet at once; one more brings up the notice first.
    if (chosen <= ImportCatalogContent::kMaxRecords) {
        endSheet(1);
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Information, windowTitle(),
                        cc("Only the first 10000 photos are taken."), QMessageBox::Ok, this);
    box->setInformativeText(cc("More photos than that were chosen; the rest are left out."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("tooManyPhotosAlert"));
    // However the notice is closed, the choice goes through with code 1. It informs and offers no
    // way back.
    connect(box, &QMessageBox::finished, this, [this] { endSheet(1); });
    // open() returns at once, so the sheet is still up and m_ending still false until the notice
    // is finished.
    box->open();
}

void CCPhotoImportSheet::btnOK()
{
    // Keeps a second Cancel or Escape from storing the geometry once the sheet is ending.
    if (m_ending)
        return;
    saveDialogPosition();
    endSheet(0);
}

void CCPhotoImportSheet::reject()
{
    // Escape is the Cancel button.
    btnOK();
}

void CCPhotoImportSheet::closeEvent(QCloseEvent* event)
{
    // Closed through the window: no geometry is saved.
    event->accept();
    // The base class handler is not called, because QDialog's would go through reject() and so
    // store the geometry. A sheet that is already hidden has nothing left to end.
    if (isVisible())
        endSheet(0);
}
