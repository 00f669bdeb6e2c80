// Linked objects: pictures whose content the editing program of the settings
// owns. The window opens a link for each selected linked picture through the
// link service, the document keeps the open links, and each edit the program
// saves replaces the picture's image as one undo step.
//
// The link data that documents carry ("bundleId", "serverAppName",
// "ApplicationURL") never decides which program runs: only the program the
// user chose is started, with the file as its one argument. A web address in
// the link data is offered to the user, and opened only when it is https.

#include "document/CCDocument.h"
#include "document/ILiveLink.h"
#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "drawing/CDDImageRenderer.h"
#include "drawing/CDDPicture.h"
#include "foundation/IPictureWrapper.h"
#include "foundation/PictureHelpers.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "objects/CQVPicture.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/ImageRegistry.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/link/LinkService.h"
#include "platform/plist/PropertyList.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"
#include "platform/undo/UndoManager.h"

#include <QBuffer>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <memory>

using platform::Image;

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// One open editing link as the document keeps it: the link service's link,
// with the window as the receiver of its edits. The window may close before
// the link does; edits that arrive then are dropped.
class WindowLiveLink : public ILiveLink,
                       public platform::ILiveLinkDelegate,
                       public std::enable_shared_from_this<WindowLiveLink>
{
public:
    WindowLiveLink(CCMainWindowController* window, CCDocument* document)
        : m_window(window), m_document(document)
    {}

    void setLink(std::shared_ptr<platform::LiveLink> link) { m_link = std::move(link); }
    platform::LiveLink* link() const { return m_link.get(); }

    void closeLink() override
    {
        if (m_link)
            m_link->close();
    }

    void linkDidReceiveEdit(platform::LiveLink& link) override
    {
        if (m_window)
            m_window->linkDidReceiveEdit(link);
    }

    void linkDidClose(platform::LiveLink&) override
    {
        // Taken out of the document's list once the link's own call is over.
        QPointer<CCDocument> document = m_document;
        std::weak_ptr<WindowLiveLink> weak = weak_from_this();
        if (!document)
            return;
        QTimer::singleShot(0, document, [document, weak] {
            if (auto self = weak.lock(); self && document)
                document->removeActiveLink(self.get());
        });
    }

private:
    QPointer<CCMainWindowController> m_window;
    QPointer<CCDocument> m_document;
    std::shared_ptr<platform::LiveLink> m_link;
};

QVariant objectValue(CQVComponent* object)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(object));
}

CQVComponent* objectOf(const QVariant& value)
{
    return reinterpret_cast<CQVComponent*>(value.value<quintptr>());
}

// The bytes a linked picture is handed to its program in.
QByteArray contentOf(const Image& image, QString* mimeType)
{
    if (image.isVector()) {
        *mimeType = QStringLiteral("application/pdf");
        return CDDImageRenderer::pdfDataOf(image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.pixels().save(&buffer, "PNG");
    *mimeType = QStringLiteral("image/png");
    return bytes;
}

// Link data from a file: a property list holding one dictionary.
QVariantMap readLinkDataFile(const QString& path)
{
    const platform::plist::ReadResult result =
        platform::plist::readFile(path, platform::plist::Root::Dictionary);
    if (!result.ok()) {
        qWarning().noquote() << QStringLiteral("The link data %1 could not be read: %2")
                                    .arg(QDir::toNativeSeparators(path), result.error);
        return QVariantMap();
    }
    return result.value.toMap();
}

QString sampleImagePath()
{
    return QDir(ApplicationBundle::resourcesPath())
        .filePath(QStringLiteral("linked/ScriptaneImage.pdf"));
}

QString sampleDataPath()
{
    return QDir(ApplicationBundle::resourcesPath())
        .filePath(QStringLiteral("linked/ScriptaneData.xml"));
}

// Link data and item key as one undo step, registered on both sides of the
// new image: giving the picture an image drops its link data, and whichever
// way the step runs, the last closure to run puts the right data back.
void registerLinkData(platform::UndoManager* undo, CQVPicture* picture, const QVariantMap& data,
                      const QVariant& key, const QVariantMap& otherData, const QVariant& otherKey)
{
    if (!undo)
        return;
    undo->registerUndo([undo, picture, data, key, otherData, otherKey] {
        picture->getData()->setTethraData(data);
        picture->getData()->setTethraItemKey(key);
        registerLinkData(undo, picture, otherData, otherKey, data, key);
    });
}

} // namespace

QString CCMainWindowController::linkedObjectEditorPath()
{
    const QVariant value = platform::UserDefaults::standardUserDefaults().objectForKey(
        QStringLiteral("QVLinkedObjectEditorPath"));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void CCMainWindowController::setLinkedObjectEditorPath(const QString& path)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (path.isEmpty())
        defaults.removeObjectForKey(QStringLiteral("QVLinkedObjectEditorPath"));
    else
        defaults.setObject(QVariant(path), QStringLiteral("QVLinkedObjectEditorPath"));
}

void CCMainWindowController::scriptane()
{
    if (!m_qvView)
        return;
    const QPointF centre(m_qvView->getDocumentSizeX() / 2.0, m_qvView->getDocumentSizeY() / 2.0);
    if (!makeNewImageFromURL(QUrl::fromLocalFile(sampleImagePath()),
                             QUrl::fromLocalFile(sampleDataPath()), centre)) {
        reportEditingProblem(tr("The sample text-art object is missing from the application."));
        return;
    }
    editTethraItems();
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Insert"));
}

bool CCMainWindowController::makeNewImageFromURL(const QUrl& imageURL, const QUrl& dataURL,
                                                 const QPointF& at)
{
    if (!imageURL.isLocalFile() || !m_qvView)
        return false;
    const QString path = imageURL.toLocalFile();
    const QString name = kPicturePrefixFile + path;
    Image image = platform::ImageRegistry::imageNamed(name);
    if (!image.isValid()) {
        image = Image::fromFile(path);
        if (!image.isValid())
            return false;
        image.setName(name);
        platform::ImageRegistry::retain(image);
    }
    CQVComponent* inserted = insertImage(image, at);
    QVariantMap data = dataURL.isLocalFile() ? readLinkDataFile(dataURL.toLocalFile()) : QVariantMap();
    const QString linkURL = CCEnvironment::objectForInfoPlistKey(QStringLiteral("QVScriptaneLinkURL"))
                                .toString();
    if (!data.isEmpty() && !linkURL.isEmpty())
        data.insert(QStringLiteral("ApplicationURL"), linkURL);
    if (auto* picture = dynamic_cast<CQVPicture*>(inserted); picture && !data.isEmpty())
        picture->getData()->setTethraData(data);
    return true;
}

void CCMainWindowController::editTethraItems()
{
    if (!CCEnvironment::showScriptaneInterfaceElements() || !m_qvView)
        return;
    const ComponentList selection = m_qvView->selection();
    for (CQVComponent* object : selection)
        editTethraForObject(object);
}

bool CCMainWindowController::editTethraForObject(CQVComponent* object)
{
    auto* picture = dynamic_cast<CQVPicture*>(object);
    if (!picture || picture->getClassID() != CQVPicture::kClassID || !m_document)
        return true;
    CDDPicture* data = picture->getData();
    const QVariantMap linkData = data->tethraData();
    if (linkData.isEmpty())
        return true;

    const QString program = linkedObjectEditorPath();
    if (!platform::LinkService::isUsableProgram(program)) {
        chooseLinkedObjectEditor(linkData, picture);
        return true;
    }

    QUuid key = data->tethraItemKey().value<QUuid>();
    if (key.isNull()) {
        key = platform::LinkService::newItemKey();
        data->setTethraItemKey(QVariant::fromValue(key));
    }
    // A link still open for the picture is replaced by the new one.
    for (const std::shared_ptr<ILiveLink>& held : std::vector(m_document->activeLinks())) {
        auto* open = dynamic_cast<WindowLiveLink*>(held.get());
        if (open && open->link() && open->link()->itemKey() == key)
            open->closeLink();
    }

    QString mimeType;
    const QByteArray content =
        contentOf(qvariant_cast<Image>(picture->GetObjectData()), &mimeType);
    auto holder = std::make_shared<WindowLiveLink>(this, m_document);
    QString error;
    std::shared_ptr<platform::LiveLink> link = platform::LinkService::shared().openLink(
        program, linkData, content, mimeType, windowTitle(), holder.get(), key, &error);
    if (!link)
        return true;
    link->setRepresentedObject(objectValue(picture));
    holder->setLink(std::move(link));
    m_document->addActiveLink(holder);
    return true;
}

void CCMainWindowController::linkDidReceiveEdit(platform::LiveLink& link)
{
    auto* picture = dynamic_cast<CQVPicture*>(objectOf(link.representedObject()));
    if (!picture || picture->getClassID() != CQVPicture::kClassID)
        return;
    // A picture deleted meanwhile waits for undo; the edit does not reach it.
    if (!componentLaysOnSide(picture, nullptr, nullptr, nullptr)) {
        qWarning().noquote() << QStringLiteral("An edit arrived for a linked object that is no "
                                               "longer on the card; ignored.");
        return;
    }
    const Image image = createImageWithPasteboard(link.pasteboard());
    if (!image.isValid()) {
        qWarning().noquote() << QStringLiteral("The edit of a linked object holds no picture; "
                                               "the picture stays as it was.");
        return;
    }
    const QVariantMap oldData = picture->getData()->tethraData();
    const QVariantMap newData = platform::linkDataFromMimeData(link.pasteboard());
    const QVariantList wrappers = wrappersOfObjects({picture});
    auto* wrapper =
        dynamic_cast<IPictureWrapper*>(platform::kvc::KeyValueCoding::objectOf(wrappers.value(0)));
    if (!wrapper)
        return;
    platform::UndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // An edit without link data keeps the link data the picture had.
    const QVariantMap data = newData.isEmpty() ? oldData : newData;
    const QVariant oldKey = picture->getData()->tethraItemKey();
    const QVariant key = QVariant::fromValue(link.itemKey());
    registerLinkData(undo, picture, oldData, oldKey, data, key);
    wrapper->replaceImage(image, false);
    picture->getData()->setTethraData(data);
    picture->getData()->setTethraItemKey(key);
    registerLinkData(undo, picture, oldData, oldKey, data, key);
    if (undo) {
        undo->setActionName(cc("Edit Image"));
        undo->endUndoGrouping();
    }
    link.setRepresentedObject(objectValue(picture));
    invalidateObject(picture);
}

void CCMainWindowController::chooseLinkedObjectEditor(const QVariantMap& linkData,
                                                      CQVComponent* object)
{
    // No editing program yet: the user may choose one, or (for an https
    // address only) go and get the program the object was made with.
    const QUrl where(linkData.value(QStringLiteral("ApplicationURL")).toString());
    const bool offerDownload = where.isValid() && where.scheme() == QLatin1String("https");
    const QString server = linkData.value(QStringLiteral("serverAppName")).toString();

    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                tr("No program is set to edit linked objects."),
                                QMessageBox::Cancel, this);
    box->setInformativeText(
        server.isEmpty()
            ? tr("Choose the program that edits this object.")
            : tr("This object was made with \"%1\". Choose the program that edits it.").arg(server));
    QPushButton* choose = box->addButton(tr("Choose Program…"), QMessageBox::AcceptRole);
    QPushButton* get = offerDownload
                           ? box->addButton(tr("Get the Program"), QMessageBox::ActionRole)
                           : nullptr;
    if (offerDownload)
        box->setDetailedText(where.toString());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMessageBox> guard(box);
    QPointer<CCMainWindowController> self(this);
    platform::Sheet::open(this, box, [self, guard, choose, get, where, object](int) {
        if (!self || !guard)
            return;
        QAbstractButton* clicked = guard->clickedButton();
        if (get && clicked == get) {
            QDesktopServices::openUrl(where);
            return;
        }
        if (clicked != choose)
            return;
        auto* panel = new QFileDialog(self, tr("Program for Linked Objects"));
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setFilter(QDir::Files | QDir::Executable | QDir::AllDirs | QDir::NoDotAndDotDot);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QFileDialog> panelGuard(panel);
        platform::Sheet::open(self, panel, [self, panelGuard, object](int result) {
            if (!self || !panelGuard || result != QDialog::Accepted ||
                panelGuard->selectedFiles().isEmpty())
                return;
            const QString program = panelGuard->selectedFiles().constFirst();
            QString reason;
            if (!platform::LinkService::isUsableProgram(program, &reason)) {
                self->reportEditingProblem(reason);
                return;
            }
            setLinkedObjectEditorPath(program);
            if (self->m_qvView && self->qvDocument() &&
                self->componentLaysOnSide(object, nullptr, nullptr, nullptr))
                self->editTethraForObject(object);
        });
    });
}
