/*
 * Lists the pictures of two folders in one catalog and reloads them on notifications.
 * loadPictures() merges both folders and remembers how many entries they hold; the validate
 * notification counts again and reloads when the total differs, while the reload notification does
 * so without checking. Adding a picture is left to whoever handles the routed command, and
 * updateWithCoreView() decides when the add button can be pressed.
 */
#include "catalogs/ui/CCGeneratorsBrowserView.h"

#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "catalogs/ClipartCategories.h"
#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCScrollViewWithText.h"
#include "model/CQVComponent.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kPictureClassID = 6;

} // namespace

CCGeneratorsBrowserView::CCGeneratorsBrowserView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_scrollView = new CCScrollViewWithText(this);
    _pictCatalog = new CCPictCatalog;
    _pictCatalog->setLoadByReference(false);
    m_scrollView->setWidget(_pictCatalog);
    m_scrollView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The empty text stays off here, even when a load finds no pictures.
    m_scrollView->setDrawEmptyString(false);
    _pictCatalog->setScrollView(m_scrollView);
    layout->addWidget(m_scrollView, 1);
    connect(m_scrollView, &CCScrollViewWithText::viewportResized, this,
            [this](const QSize& oldSize, const QSize& newSize) {
                _pictCatalog->fitMatrixWithSize(newSize, oldSize, true);
            });

    auto* buttons = new QHBoxLayout;
    _addButton = new QPushButton(QStringLiteral("+"), this);
    _addButton->setToolTip(platform::localized(QStringLiteral("cc"), QStringLiteral("Add selected object(s) to collection.")));
    // Stays off until updateWithCoreView() finds a picture at the front of the selection.
    _addButton->setEnabled(false);
    _rearrangeButton = new QPushButton(QStringLiteral("\u2026"), this);
    _rearrangeButton->setToolTip(platform::localized(QStringLiteral("cc"), QStringLiteral("Show files in the Finder.")));
    buttons->addWidget(_addButton);
    buttons->addWidget(_rearrangeButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(_addButton, &QPushButton::clicked, this, &CCGeneratorsBrowserView::addButtonClicked);
    connect(_rearrangeButton, &QPushButton::clicked, this, &CCGeneratorsBrowserView::rearrangeButton);

    auto& center = platform::NotificationCenter::defaultCenter();
    // Both handlers capture this view, so the registrations must not outlive it; their tokens are
    // kept as members.
    m_reload = center.addObserver(kReloadNotification, QVariant(),
                                  [this](const platform::Notification&) { generatorsNeedsReloadData(); });
    m_validate = center.addObserver(kValidateNotification, QVariant(),
                                    [this](const platform::Notification&) { generatorsNeedsValidateData(); });
}

CCGeneratorsBrowserView::~CCGeneratorsBrowserView() = default;

int CCGeneratorsBrowserView::directEntries(const QString& folder)
{
    // Counts files, subfolders and hidden entries of the folder itself, without looking inside
    // subfolders. Three pictures, one hidden file and one subfolder give 5, so this is not the
    // number of pictures. A missing folder gives 0.
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
}

bool CCGeneratorsBrowserView::loadPictures(bool load, bool scrollToRecent)
{
    // With load false, the catalog is emptied and the count goes to 0, but _isLoaded keeps its
    // value, so the result can still be true from an earlier read.
    _nItems = 0;
    QVariantList records;
    if (load) {
        for (const QString& folder : {CCEnvironment::generatorsPath(), CCEnvironment::predefinedGeneratorsPath()}) {
            for (const QVariant& entry : catalog::pictureRecordsInFolder(folder)) {
                QVariantMap record = entry.toMap();
                record.insert(QStringLiteral("root"), folder);
                // Both folders share one catalog and may hold files of the same name, so each name
                // is joined to its folder: a.png in /pics becomes /pics/a.png.
                record.insert(QStringLiteral("name"),
                              QDir(folder).filePath(record.value(QStringLiteral("name")).toString()));
                records.append(record);
            }
            // Uses the same counting as generatorsNeedsValidateData(), which compares its fresh
            // total with this one; counting the records instead would make the two differ whenever
            // a folder holds something other than pictures.
            _nItems += directEntries(folder);
        }
        _isLoaded = true;
    }
    _pictCatalog->changeBySearch(records, QString());
    // The maximum is read after the catalog has been refilled, since it depends on the height of
    // the contents.
    if (scrollToRecent)
        m_scrollView->verticalScrollBar()->setValue(m_scrollView->verticalScrollBar()->maximum());
    return _isLoaded;
}

void CCGeneratorsBrowserView::generatorsNeedsReloadData()
{
    loadPictures(true, true);
}

void CCGeneratorsBrowserView::generatorsNeedsValidateData()
{
    const int count = directEntries(CCEnvironment::generatorsPath()) +
                      directEntries(CCEnvironment::predefinedGeneratorsPath());
    // Just the total is compared: 12 entries at the last load and 13 now cause a reload, while one
    // file swapped for another does not. A view that has never loaded reads the folders in any
    // case.
    if (!_isLoaded || count != _nItems)
        loadPictures(true, true);
}

void CCGeneratorsBrowserView::generateButton()
{
    platform::ActionRouter::shared()->perform(QByteArrayLiteral("generatorsBrowserViewGenerateButton:"), this);
}

void CCGeneratorsBrowserView::addButtonClicked()
{
    platform::ActionRouter::shared()->perform(QByteArrayLiteral("generatorsBrowserViewGenerateAddButton:"), this);
}

void CCGeneratorsBrowserView::rearrangeButton()
{
    const QString folder = CCEnvironment::generatorsPath();
    // The folder may not exist yet, and the file manager needs one to show; mkpath() also creates
    // missing parents and accepts a folder that is already there.
    QDir().mkpath(folder);
    const QString uri = QUrl::fromLocalFile(folder).toString();
    // The desktop's file manager shows the folder; without one on the
    // session bus the folder is opened as a plain location.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    // ShowFolders takes a list of URIs, not plain paths, followed by a startup id.
    call << QStringList{uri} << QString();
    // The call blocks the interface for at most 3000 ms. A timeout also comes back as an error
    // message, so a file manager that is slow to answer leads to the fallback as well.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CCGeneratorsBrowserView::updateWithCoreView(const CQVCoreView* view)
{
    bool picture = false;
    // Only the front object is looked at, so a picture further back in a mixed selection does not
    // count. No view, an empty selection or a null front object turns the button off.
    if (view && !view->selection().empty() && view->selection().front())
        picture = view->selection().front()->getClassID() == kPictureClassID;
    _addButton->setEnabled(picture);
}
