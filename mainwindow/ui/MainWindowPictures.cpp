// Pictures on the card: insertion from the open panel, files, addresses, the
// clipboard, drops and the catalogs; replacement of the selection's pictures
// and picture fills; the shapes of the shape catalog; the source rectangle
// with undo and the crop mode; the image editor; the image generator, the
// collage window and the smart-field editor (hooks of other libraries); and
// text turned into a picture.
//
// Every picture carries a name saying where it came from, and the name
// decides which file is copied into the temporary folder for it. Names that
// name a file ("PREFIX_FILE" + path, a plain path) are only taken from the
// open panel and our own catalogs: a pasteboard or drop from elsewhere may
// not make us read a file it names.

#include "document/CCDocument.h"
#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/CDDImageRenderer.h"
#include "drawing/CDDPDFData.h"
#include "drawing/CDDPicture.h"
#include "drawing/ModelNotifications.h"
#include "foundation/IPictureWrapper.h"
#include "foundation/ISubcomponentsEditing.h"
#include "foundation/PictureHelpers.h"
#include "foundation/ui/CCImageEditorController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVPicture.h"
#include "objects/CQVSmartField.h"
#include "objects/CQVTextExt.h"
#include "platform/image/Image.h"
#include "platform/image/ImageRegistry.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyHost.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/link/LinkService.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"
#include "platform/undo/UndoManager.h"

#include <QAction>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <cmath>

using platform::Image;
using platform::ImageRegistry;
using platform::kvc::BindingMarker;
using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

// Looks the key up in the "cc" string table. The panel title and the undo action names in this
// file go through it, while the problem reports use tr().
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// An empty function means that the feature is not there: the matching getter then answers "not
// applicable" and the setter returns without doing anything.
struct PictureHooks
{
    CCMainWindowController::ImageGenerator imageGenerator;
    CCMainWindowController::CollageGenerator collageGenerator;
};

// Being a local static, the object is built on first use, so a hook can be registered during
// start-up without depending on the order in which globals are built.
PictureHooks& pictureHooks()
{
    static PictureHooks hooks;
    return hooks;
}

// The shared plug-in editor behind the window's image-editor interface.
class PlugInImageEditor : public CCMainWindowController::IImageEditor
{
public:
    // The adapter holds no state of its own. The three queries below read the shared editor's
    // result, so they are meaningful after a startEditor() that returned true.
    bool startEditor(const QImage& image, bool useSelection, const QRectF& rect,
                     const QSizeF& sourceSize) override
    {
        return CCImageEditorController::sharedImageEditor()->startEditor(image, useSelection, rect,
                                                                         sourceSize);
    }
    bool isSelected() const override
    {
        return CCImageEditorController::sharedImageEditor()->isSelected();
    }
    QRectF getSelectedRect() const override
    {
        return CCImageEditorController::sharedImageEditor()->getSelectedRect();
    }
    QImage outputImage() const override
    {
        return CCImageEditorController::sharedImageEditor()->outputImage();
    }
};

// Returns a reference to the pointer, so that setImageEditor() can assign through it. Nothing here
// deletes the editor: it stays the installer's property and has to live as long as it is
// installed.
CCMainWindowController::IImageEditor*& installedImageEditor()
{
    static CCMainWindowController::IImageEditor* editor = nullptr;
    return editor;
}

// Chosen anew on each call, so an editor installed later takes effect at once, and installing null
// brings the plug-in editor back.
CCMainWindowController::IImageEditor& imageEditor()
{
    static PlugInImageEditor plugIn;
    return installedImageEditor() ? *installedImageEditor() : plugIn;
}

void logRefusedName(const QString& where, const QString& name)
{
    // The name is quoted by the log, so that it cannot forge log lines.
    qWarning().nospace() << qUtf8Printable(where) << ": the picture name " << name
                         << " names a file that only the open panel or our catalogs may name; "
                            "refused.";
}

// The file whose bytes a picture of that name keeps (see the header's
// table); empty when there is none.
QString filePathForPictureName(const QString& name)
{
    // The rest of the name is returned untested: prefix plus "/a/b.png" gives "/a/b.png".
    // insertImage() checks that it is an existing file before it copies anything.
    if (name.startsWith(kPicturePrefixFile))
        return name.mid(kPicturePrefixFile.size());
    // A file named with its modification date: "path\t#modDate:date".
    if (const qsizetype tab = name.indexOf(QLatin1String("\t#modDate:")); tab > 0)
        return QDir::isAbsolutePath(name.left(tab)) ? name.left(tab) : QString();
    // Downloaded pictures keep the bytes of their download; masks and clip
    // art are found again by their names.
    if (name.startsWith(kPicturePrefixURL))
        return QString();
    if (name.startsWith(kPictureFullSizePrefix)) {
        const QString plain = name.mid(kPictureFullSizePrefix.size());
        // A name with directories in it could lead out of the clip-art folders, so it gets no
        // path.
        if (!CCEnvironment::isPlainFileName(plain))
            return QString();
        // The clip-art folder goes before the one in the bundle. The bundle's path is returned
        // without a look at the disk, so the result may name a file that is not there.
        QString path = QDir(CCEnvironment::clipArtPath()).filePath(plain);
        if (!QFileInfo::exists(path))
            path = QDir(CCEnvironment::bundleClipArtPath()).filePath(plain);
        return path;
    }
    if (name.startsWith(kPicturePrefixMask))
        return QString();
    // A bare or relative name gives an empty path; otherwise it would be looked up in whatever
    // directory happens to be current.
    return QDir::isAbsolutePath(name) ? name : QString();
}

// The wrapper is asked for its picture interface with a dynamic_cast, so the result is null for an
// object whose wrapper does not offer it. Callers test for that and choose another way or leave
// the object alone.
IPictureWrapper* pictureWrapperOf(CQVComponent* object)
{
    const QVariantList wrappers = CCMainWindowController::wrappersOfObjects({object});
    return dynamic_cast<IPictureWrapper*>(
        platform::kvc::KeyValueCoding::objectOf(wrappers.value(0)));
}

// Gives access to an object's properties by key, for changes made under names such as
// "fillImageImage" or "smartShapeType". Null when the wrapper is no PropertyHost.
PropertyHost* hostOf(CQVComponent* object)
{
    const QVariantList wrappers = CCMainWindowController::wrappersOfObjects({object});
    return qobject_cast<PropertyHost*>(platform::kvc::KeyValueCoding::objectOf(wrappers.value(0)));
}

// Such pictures are left out of the counts in isCropMode() and openImageEditorDialog(), so
// selecting one alone leaves both commands not applicable. For an object that is no CQVPicture the
// answer is false.
bool isMergedPicture(const CQVComponent* object)
{
    const auto* picture = dynamic_cast<const CQVPicture*>(object);
    return picture && picture->getPictureSourceState();
}

// The image of a picture file, or why there is none. The size is checked
// before any pixel is decoded.
Image readPictureFile(const QString& path, QString* reason)
{
    // The tests run from cheap to costly: kind of file, bytes, pixels, then decoding. reason is
    // written on failure only, so callers read it after getting an invalid image. A directory
    // fails the first test too.
    const QFileInfo info(path);
    if (!info.isFile()) {
        *reason = QObject::tr("The file does not exist.");
        return Image();
    }
    if (info.size() > Image::kMaxFileBytes) {
        *reason = QObject::tr("The file is too large.");
        return Image();
    }
    QImageReader reader(path);
    // A file that Qt's reader does not recognise skips the pixel limit here and goes straight to
    // the loaders below, which decide whether they can read it.
    if (reader.canRead()) {
        const QSize size = reader.size();
        // The product is formed in 64 bits: 70000 × 70000 is 4,900,000,000, which does not fit in
        // a 32-bit int. The size is invalid when the format does not tell it in advance, and then
        // there is nothing to compare.
        if (size.isValid() && qint64(size.width()) * size.height() > Image::kMaxPixels) {
            *reason = QObject::tr("The picture has too many pixels (%1 × %2).")
                          .arg(size.width())
                          .arg(size.height());
            return Image();
        }
    }
    // Hemera pictures are told by their suffix alone, in upper or lower case, and have a loader of
    // their own; other files go through Image::fromFile().
    const Image image = info.suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0
                            ? loadHemeraImage(path)
                            : Image::fromFile(path);
    if (!image.isValid()) {
        *reason = reader.canRead() && !reader.errorString().isEmpty()
                      ? reader.errorString()
                      : QObject::tr("It is no picture or it is damaged.");
        return Image();
    }
    return image;
}

// The image of a file under its registry name: "PREFIX_FILE" + path for the
// open panel, the path, tab, "#modDate:" and the modification date for files
// dropped or pasted, so that a changed file is read again.
Image namedPictureFile(const QString& path, const QString& name, QString* reason)
{
    // A registered image is returned without touching the disk, so it is found even if the file
    // has gone since, and reason stays as it was. It is retained on this path as well as after a
    // fresh read.
    const Image registered = ImageRegistry::imageNamed(name);
    if (registered.isValid()) {
        ImageRegistry::retain(registered);
        return registered;
    }
    const Image image = readPictureFile(path, reason);
    if (!image.isValid())
        return image;
    // The name is what imageNamed() is asked for on the next call, so it is set before the image
    // is retained. A failed read returned earlier and registers nothing.
    image.setName(name);
    ImageRegistry::retain(image);
    return image;
}

// Empty for a file that does not exist. Callers then use readPictureFile() without a name, which
// fails with the reason to report.
QString modDateName(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    // The time is written in UTC and to the millisecond, so the name does not shift with the time
    // zone, and two saves within the same second still give different names.
    return QStringLiteral("%1\t#modDate:%2")
        .arg(path, info.lastModified().toUTC().toString(Qt::ISODateWithMs));
}

} // namespace

// ---- Hooks ---------------------------------------------------------------------------------

void CCMainWindowController::setImageGenerator(ImageGenerator generator)
{
    // Passing an empty function takes the generator away again; openImageGenerator() then reports
    // the command as not applicable.
    pictureHooks().imageGenerator = std::move(generator);
}

void CCMainWindowController::setCollageGenerator(CollageGenerator generator)
{
    pictureHooks().collageGenerator = std::move(generator);
}

void CCMainWindowController::setImageEditor(IImageEditor* editor)
{
    // Null is allowed and makes imageEditor() fall back to the plug-in editor.
    installedImageEditor() = editor;
}

// ---- Commands and keys -------------------------------------------------------------------

void CCMainWindowController::registerPictureCommands()
{
    // Shared by the commands that need a card but no selection. With nothing selected, the
    // replacing commands still have work to do: they insert a new object in the middle of the
    // page.
    const auto hasView = [this](QAction*) { return m_qvView != nullptr; };
    m_commands.add("insertImage:", [this](QObject*) { insertImage(); }, hasView);
    // Needs a selection, unlike most of its neighbours, because convertTextToImage() has no
    // fallback that inserts something.
    m_commands.add(
        "convertTextToImage:", [this](QObject*) { convertTextToImage(); },
        [this](QAction*) { return m_qvView && !m_qvView->selection().empty(); });
    m_commands.add(
        "replaceBasicShapeWithMenu:",
        [this](QObject* sender) {
            auto* item = qobject_cast<QAction*>(sender);
            if (!item)
                return;
            // The name in the action's data goes before its visible text, so a menu item can show
            // one text and stand for another shape. Items without such data are taken by their
            // text.
            QString name = item->data().toMap().value(QStringLiteral("shapeName")).toString();
            if (name.isEmpty())
                name = item->text();
            replaceBasicShapeWithName(name);
        },
        hasView);
    // A click in a picture catalog: the catalog hands over the chosen cell's
    // picture, name and reference as properties of itself.
    m_commands.add(
        "replaceImage:",
        [this](QObject* sender) {
            // A catalog that lacks one of these properties yields a null image or an empty string.
            // With all three missing, replaceImage() ends up with an invalid image and changes
            // nothing.
            if (!sender)
                return;
            replaceImage(sender->property("catalogImage").value<Image>(),
                         sender->property("catalogImageName").toString(),
                         sender->property("catalogImageRef").toString());
        },
        hasView);
    // A click in a photo-library catalog: the catalog hands over the
    // picture file and its thumbnail, for Photos also the media record.
    for (const char* command : {"replaceImageiPhoto:", "replaceImageAperture:"}) {
        // Both commands run the same code, since these two catalogs hand over the same two paths.
        // Photos hands over a map instead and is registered separately below.
        m_commands.add(
            command,
            [this](QObject* sender) {
                if (sender)
                    replaceImageFromLibrary(sender->property("catalogImagePath").toString(),
                                            sender->property("catalogThumbPath").toString());
            },
            hasView);
    }
    m_commands.add(
        "replaceImagePhotos:",
        [this](QObject* sender) {
            // The map is read in replaceImagePhotos(), which looks for the keys ImagePath,
            // ThumbPath and MediaType.
            if (sender)
                replaceImagePhotos(sender->property("catalogItem").toMap());
        },
        hasView);
    m_commands.add(
        "replaceBasicShape:",
        [this](QObject* sender) {
            // An empty name, as from a catalog without that property, is ignored by
            // replaceBasicShapeWithName().
            if (sender)
                replaceBasicShapeWithName(sender->property("catalogImageName").toString());
        },
        hasView);
    // Without this setting the two commands are not registered at all, rather than registered and
    // disabled.
    if (CCEnvironment::showScriptaneInterfaceElements()) {
        m_commands.add("scriptane:", [this](QObject*) { scriptane(); }, hasView);
        m_commands.add(
            "editTethraItems:", [this](QObject*) { editTethraItems(); }, [this](QAction*) {
                if (!m_qvView)
                    return false;
                // One picture with such data is enough, whatever else is selected. The data can
                // come from a paste or drop: makeNewImageFromPasteboard() stores the pasteboard's
                // link data there.
                for (CQVComponent* object : m_qvView->selection()) {
                    auto* picture = dynamic_cast<CQVPicture*>(object);
                    if (picture && !picture->getData()->tethraData().isEmpty())
                        return true;
                }
                return false;
            });
    }
}

void CCMainWindowController::addPictureKeys(PropertyTable& table)
{
    // The cast is unchecked, so this table may only be used with MainWindowKeys hosts whose window
    // is still there.
    const auto windowOf = [](const PropertyHost& host) -> CCMainWindowController& {
        return *static_cast<const MainWindowKeys&>(host).window();
    };
    const auto mutableWindowOf = [](PropertyHost& host) -> CCMainWindowController& {
        return *static_cast<MainWindowKeys&>(host).window();
    };
    // The four keys here work as buttons: the getter tells whether the command applies, and
    // writing runs it. The value written is ignored, so writing false to cropMode toggles the mode
    // just as true does.
    table.add(
        QStringLiteral("cropMode"), [windowOf](const PropertyHost& h) { return windowOf(h).isCropMode(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) { mutableWindowOf(h).setCropMode(); });
    table.add(
        QStringLiteral("openImageEditorDialog"),
        [windowOf](const PropertyHost& h) { return windowOf(h).openImageEditorDialog(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) {
            mutableWindowOf(h).setOpenImageEditorDialog();
        });
    table.add(
        QStringLiteral("openImageGenerator"),
        [windowOf](const PropertyHost& h) { return windowOf(h).openImageGenerator(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) {
            mutableWindowOf(h).setOpenImageGenerator();
        });
    table.add(
        QStringLiteral("openCollageGenerator"),
        [windowOf](const PropertyHost& h) { return windowOf(h).openCollageGenerator(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) {
            mutableWindowOf(h).setOpenCollageGenerator();
        });
    // Whether cropping applies follows from the selection, so a change of
    // selectedComponentsController has to make the bound controls ask again; otherwise they would
    // keep showing the state of the previous selection.
    table.dependsOn(QStringLiteral("cropMode"), {QStringLiteral("selectedComponentsController")});
}

QVariant CCMainWindowController::isCropMode() const
{
    // Cropping applies when exactly one unmerged picture is selected; other kinds of objects do
    // not count. A picture and a text give 1 and an empty value, two pictures give 2 and the "not
    // applicable" marker.
    int pictures = 0;
    for (CQVComponent* object : selectedComponents()) {
        if (dynamic_cast<CQVPicture*>(object) && !isMergedPicture(object))
            ++pictures;
    }
    return pictures == 1 ? QVariant() : BindingMarker::notApplicable();
}

void CCMainWindowController::setCropMode()
{
    if (!m_qvView)
        return;
    // A toggle, with no look at the selection; isCropMode() is what keeps the control from being
    // offered for an unsuitable one.
    m_qvView->setCropMode(!m_qvView->getCropMode());
    canvasNeedsDisplay();
}

QVariant CCMainWindowController::openImageEditorDialog() const
{
    // Counts any selected object that has an image, not just CQVPicture as isCropMode() does,
    // because the editor works on an object's filling picture.
    int images = 0;
    for (CQVComponent* object : selectedComponents()) {
        if (object && object->hasImage() && !isMergedPicture(object))
            ++images;
    }
    return images == 1 ? QVariant() : BindingMarker::notApplicable();
}

QVariant CCMainWindowController::openImageGenerator() const
{
    return pictureHooks().imageGenerator ? QVariant() : BindingMarker::notApplicable();
}

QVariant CCMainWindowController::openCollageGenerator() const
{
    return pictureHooks().collageGenerator ? QVariant() : BindingMarker::notApplicable();
}

// ---- Inserting -----------------------------------------------------------------------------

CQVComponent* CCMainWindowController::insertImage(const Image& image, const QPointF& at)
{
    // The web panel is shown or hidden before the image is tested, so this happens even if nothing
    // gets inserted. A download name shows it when it splits at spaces into three or more parts; a
    // name with just the prefix and an address hides it.
    const QString name = image.name();
    if (name.startsWith(kPicturePrefixURL) && name.split(u' ').size() > 2)
        showInternet();
    else
        hideInternet();
    // From here on a picture is created and inserted in any case, so this is the one path that
    // returns null.
    if (image.isNull() || !m_qvView)
        return nullptr;

    auto* picture = new CQVPicture();
    // A name that asks for a download starts it here.
    picture->SetObjectData(QVariant::fromValue(image));

    // The picture's file goes into the temporary folder, so that saving
    // stores it as it is. Should the copy fail, the picture still holds the
    // image, and saving stores it encoded.
    const QString path = filePathForPictureName(name);
    // The path comes out of a name and may be out of date, so it is checked again. Without a file
    // the picture simply keeps its image and gets no reference.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QString file = QFileInfo(path).fileName();
        QString reference;
        // A file that already bears a name of the temporary folder's kind keeps it as its
        // reference; the old entry under that name is removed before the copy is made.
        if (CCEnvironment::isValidateTempFileGUID(path)) {
            CCEnvironment::removeFilePathFromTempPath(file);
            reference = file;
        } else {
            // Other files get a fresh name, so that two files both called "photo.jpg" do not
            // collide. file is then taken from the reference, so that the copy is stored under the
            // name the picture will refer to.
            reference = CCEnvironment::nextTempFileGUID(file, CCEnvironment::tempPath());
            file = QFileInfo(reference).fileName();
        }
        // The reference is set after the copy has succeeded, so a picture never points to a file
        // that was not written.
        if (!reference.isEmpty() && CCEnvironment::copyFilePathToTempFilePath(path, file))
            picture->setDataRef(CDDString(reference));
        else
            qWarning().noquote()
                << QStringLiteral("The picture file %1 could not be copied into the temporary "
                                  "folder; the picture keeps its image and is saved from it.")
                       .arg(QDir::toNativeSeparators(path));
    }

    // A picture larger than the page shrinks to half the page's area, keeping
    // its proportions.
    QSizeF size = image.size();
    const double pageWidth = m_qvView->getDocumentSizeX();
    const double pageHeight = m_qvView->getDocumentSizeY();
    // Areas are compared, not sides. On a page of 400 × 200 (80000), a picture of 1000 × 50
    // (50000) keeps its size although it is wider than the page. The first two tests keep a zero
    // height out of the division below.
    if (size.width() > 0 && size.height() > 0 &&
        size.width() * size.height() > pageWidth * pageHeight) {
        const double ratio = size.width() / size.height();
        // With the page at 400 × 200 and a picture of 800 × 200, the ratio is 4, the height
        // √(80000 · 0.5 / 4) = 100 and the width 400: an area of 40000, half the page's.
        const double height = std::sqrt(pageWidth * pageHeight * 0.5 / ratio);
        size = QSizeF(ratio * height, height);
    }
    // The given point is the picture's centre, while the origin is a corner. A picture of 400 ×
    // 100 placed at (200, 100) gets the origin (0, 50).
    picture->SetOrigin(at.x() - size.width() / 2.0, at.y() - size.height() / 2.0);
    picture->SetSize(size.width(), size.height());

    m_qvView->setCropMode(false);
    insertObject(picture, true, nullptr);
    return picture;
}

void CCMainWindowController::insertImage(const Image& image, const QPointF& at,
                                         bool replaceIfPosible)
{
    // An invalid image must not reach the replacing code, which does not test it. When replacing,
    // the point is not used: if nothing selected can take the image, it goes to the middle of the
    // page.
    if (!replaceIfPosible || !image.isValid()) {
        insertImage(image, at);
        return;
    }
    replaceSelectionWithImage(image, false);
}

void CCMainWindowController::insertImage()
{
    if (!m_qvView)
        return;
    // PDF, EPS and Hemera files are added because they can be read without Qt's reader. Where a Qt
    // plug-in lists one of them as well, removeDuplicates() drops the second pattern.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    patterns << QStringLiteral("*.pdf") << QStringLiteral("*.eps") << QStringLiteral("*.hpi");
    patterns.removeDuplicates();

    auto* panel = new QFileDialog(this, cc("Insert Image"));
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters({tr("Pictures (%1)").arg(patterns.join(u' ')), tr("All Files (*)")});
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The panel deletes itself on closing and the callback runs later, so it holds a guarded
    // pointer and tests it before asking for the selected files.
    QPointer<QFileDialog> guard(panel);
    platform::Sheet::open(this, panel, [this, guard](int result) {
        if (result != QDialog::Accepted || !guard || guard->selectedFiles().isEmpty())
            return;
        insertImageFromChosenFile(guard->selectedFiles().constFirst());
    });
}

// The file's name is built with the file prefix, which lets insertImage() find the path again and
// copy the file into the temporary folder. An image without such a name would be stored from its
// pixels instead.
bool CCMainWindowController::insertImageFromChosenFile(const QString& path)
{
    if (!m_qvView)
        return false;
    const QPointF centre(m_qvView->getDocumentSizeX() / 2.0, m_qvView->getDocumentSizeY() / 2.0);
    QString reason;
    const Image image = namedPictureFile(path, kPicturePrefixFile + path, &reason);
    if (!image.isValid()) {
        // Reported, and no undo step is left behind for it.
        reportEditingProblem(tr("The picture file \"%1\" could not be read: %2")
                                 .arg(QFileInfo(path).fileName(), reason));
        return false;
    }
    insertImage(image, centre);
    // The action is named after the insertion, so that the name belongs to the step just made.
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Insert"));
    return true;
}

bool CCMainWindowController::makeNewImageFromURL(const QUrl& url, const QPointF& at)
{
    // Local files are dealt with first, since the test of the scheme below would refuse them.
    if (url.isLocalFile())
        return makeNewImageFromContentsOfFile(url.toLocalFile(), at);
    // An address on the web becomes a picture that downloads itself; until
    // it has, it shows a placeholder (and then any error of its download).
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so "HTTPS" passes too. Others, such as "ftp" or
    // "data", return false and leave the card as it is.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    QImage placeholder(64, 64, QImage::Format_ARGB32_Premultiplied);
    placeholder.fill(QColor(0xd8, 0xd8, 0xd8));
    const Image image = Image::fromBitmap(placeholder, QSizeF(64, 64));
    // The encoded address contains no spaces, because they become "%20". The one space put in here
    // therefore separates the prefix from the whole address.
    image.setName(QStringLiteral("%1 %2").arg(kPicturePrefixURLNeedLoad,
                                              QString::fromUtf8(url.toEncoded())));
    return insertImage(image, at) != nullptr;
}

// Works like insertImageFromChosenFile() but at a point the caller chooses, and sets no undo
// action name; that is left to the caller.
bool CCMainWindowController::makeNewImageFromContentsOfFile(const QString& path, const QPointF& at)
{
    if (path.isEmpty() || !m_qvView)
        return false;
    QString reason;
    const Image image = namedPictureFile(path, kPicturePrefixFile + path, &reason);
    if (!image.isValid()) {
        reportEditingProblem(tr("The picture file \"%1\" could not be read: %2")
                                 .arg(QFileInfo(path).fileName(), reason));
        return false;
    }
    return insertImage(image, at) != nullptr;
}

// ---- From a pasteboard -------------------------------------------------------------------

bool CCMainWindowController::makeNewImageFromPasteboard(const QMimeData* data, const QPointF& at,
                                                        CQVComponent* forObject,
                                                        CQVComponent* basicShape,
                                                        bool isBasicShape)
{
    if (!data || !m_qvView)
        return false;
    // Tells whether the data was put there by this program. Further down it decides whether a name
    // with a path in it is followed or refused.
    const bool own = isOwnPasteboardData(data);
    // Called on each way out below this point, whether or not something was inserted.
    const auto boundsMayChange = [this] { queueBoundsMayBeChanged(); };
    const QVariantMap linkData = platform::linkDataFromMimeData(data);
    const auto attachLink = [&](CQVComponent* inserted) {
        if (auto* picture = dynamic_cast<CQVPicture*>(inserted); picture && !linkData.isEmpty())
            picture->getData()->setTethraData(linkData);
    };
    // Rule T: a new picture, a filled shape's fill, or the object's image.
    const auto apply = [&](const Image& image, bool viaReplace) {
        // A new picture is made when there is no target object and no shape is asked for.
        // Otherwise a given shape goes before forObject. The link data goes to new pictures alone;
        // fills and replaced images do not receive it.
        if (!forObject && !isBasicShape) {
            attachLink(insertImage(image, at));
        } else if (basicShape) {
            fillShapeWithImage(basicShape, image);
        } else if (IPictureWrapper* wrapper = pictureWrapperOf(forObject)) {
            if (viaReplace)
                wrapper->replaceImage(image, false);
            else
                wrapper->setForCQVPictureImage(image, false);
            invalidateObject(forObject);
        }
    };

    // 1. A catalog picture by name.
    if (data->hasFormat(NamedImagePasteBoardType)) {
        const QString name = QString::fromUtf8(data->data(NamedImagePasteBoardType)).trimmed();
        Image image;
        // Names without a slash, or with the full-size prefix, are looked up in the clip art
        // whatever their source. Any other name contains a slash and may be a path, so it is
        // followed for our own data and refused otherwise.
        if (name.startsWith(kPictureFullSizePrefix) || !name.contains(u'/')) {
            // A clip-art name: plain names only, confined to the clip art.
            image = CDDPicture::loadFullSizedImage(name);
            if (!image.isValid() && CCEnvironment::isPlainFileName(name))
                image = ImageRegistry::imageNamed(name);
        } else if (own) {
            image = ImageRegistry::imageNamed(name);
        } else {
            logRefusedName(QStringLiteral("A dropped catalog picture"), name);
        }
        // A name that leads to no image is not the end: the other formats on the pasteboard are
        // tried next.
        if (image.isValid()) {
            apply(image, true);
            boundsMayChange();
            return true;
        }
    }

    // 2. A photo's file path from the photo catalogs.
    QString registeredName;
    // Both variables are shared by the steps that follow. registeredName stays set when the photo
    // cannot be read, and step 5 then gives it to an image found by a later step.
    Image image;
    if (data->hasFormat(DataRefPasteBoardType)) {
        const QString path = QString::fromUtf8(data->data(DataRefPasteBoardType)).trimmed();
        if (!path.isEmpty() && !own) {
            logRefusedName(QStringLiteral("A dropped photo"), path);
        } else if (!path.isEmpty()) {
            registeredName = kPicturePrefixFile + path;
            // A photo used before is taken from the registry, which saves reading and decoding it
            // again.
            image = ImageRegistry::imageNamed(registeredName);
            if (!image.isValid()) {
                QString reason;
                image = readPictureFile(path, &reason);
                if (!image.isValid())
                    qWarning().noquote() << QStringLiteral("The photo %1 could not be read: %2")
                                                .arg(QDir::toNativeSeparators(path), reason);
            }
        }
    }

    if (!image.isValid()) {
        // 3. Files the user dropped or copied.
        QStringList files;
        for (const QUrl& url : data->urls()) {
            // Web addresses are passed over here. If no local file is left, step 4 looks at the
            // pasteboard's other contents.
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
        // Several files become new pictures each, even if a target object or shape was given,
        // since one target cannot hold them all.
        if (files.size() > 1) {
            QPointF point = at;
            QStringList unreadable;
            for (const QString& path : files) {
                QString reason;
                const QString name = modDateName(path);
                const Image file = name.isEmpty() ? readPictureFile(path, &reason)
                                                  : namedPictureFile(path, name, &reason);
                if (!file.isValid()) {
                    // Failures are gathered and reported in one message after the loop, so one bad
                    // file neither stops the others nor brings up a message of its own.
                    unreadable << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason);
                    continue;
                }
                attachLink(insertImage(file, point));
                // The point moves on only after a success, so the pictures form an even staircase.
                // Starting at (100, 100) with the second of three files unreadable, the first
                // lands at (100, 100) and the third at (110, 110).
                point += QPointF(10, 10);
            }
            if (!unreadable.isEmpty())
                reportEditingProblem(tr("Some picture files could not be read:\n%1")
                                         .arg(unreadable.join(u'\n')));
            boundsMayChange();
            return true;
        }
        // A single file is not inserted here but passed on to step 6, so it can also fill a shape
        // or replace an object's image.
        if (files.size() == 1) {
            QString reason;
            const QString name = modDateName(files.front());
            image = name.isEmpty() ? readPictureFile(files.front(), &reason)
                                   : namedPictureFile(files.front(), name, &reason);
            if (!image.isValid())
                reportEditingProblem(tr("The picture file \"%1\" could not be read: %2")
                                         .arg(QFileInfo(files.front()).fileName(), reason));
        } else {
            // 4. Whatever picture data the pasteboard holds.
            image = createImageWithPasteboard(data);
        }
        // 5.
        if (image.isValid() && !registeredName.isEmpty())
            image.setName(registeredName);
    }
    // Reached without an image when none of the sources had a readable one; false tells the caller
    // that nothing changed.
    if (!image.isValid()) {
        boundsMayChange();
        return false;
    }
    // 6.
    apply(image, false);
    boundsMayChange();
    return true;
}

// The changes go through the shape's property keys rather than the shape itself. The fill is
// switched on and its type set before the image is handed over. A shape without a property host is
// left as it is.
void CCMainWindowController::fillShapeWithImage(CQVComponent* shape, const Image& image)
{
    PropertyHost* host = hostOf(shape);
    if (!host)
        return;
    host->setValueForKey(QVariant(true), QStringLiteral("hasFill"));
    host->setValueForKey(QVariant(qint64(1)), QStringLiteral("fillingType"));
    host->setValueForKey(QVariant::fromValue(image), QStringLiteral("fillImageImage"));
    invalidateObject(shape);
}

// ---- Replacing -------------------------------------------------------------------------------

void CCMainWindowController::replaceSelectionWithImage(const Image& image, bool keepIdentity)
{
    if (!m_qvView)
        return;
    // A copy of the selection, because the loop deletes and inserts objects and so may change the
    // selection it came from.
    const ComponentList selected = selectedComponents();
    bool taken = false;
    for (CQVComponent* object : selected) {
        if (!object || !object->canSetImage())
            continue;
        // Tested before the cast to CQVPicture: a filled shape keeps its form and place and takes
        // the image as its fill.
        if (object->getClassID() == CQVFilledBasicShape::kClassID) {
            fillShapeWithImage(object, image);
            taken = true;
            continue;
        }
        // An object that takes images but is neither of the two kinds is passed over and does not
        // count as taken, so the image may still be inserted as a new picture.
        auto* old = dynamic_cast<CQVPicture*>(object);
        if (!old)
            continue;
        // A picture inside a group cannot change places with a new one; it
        // takes the image itself.
        if (keepIdentity || !componentLaysOnSide(old, nullptr, nullptr, nullptr)) {
            if (IPictureWrapper* wrapper = pictureWrapperOf(old)) {
                wrapper->replaceImage(image, false);
                invalidateObject(old);
                taken = true;
            }
            continue;
        }
        // A new picture with the old one's attributes, on top of the layer.
        auto* replacement = new CQVPicture();
        // The attributes are copied while the old picture is still there, hence before
        // deleteObject(). The source rectangle is cleared because it counts in the old image and
        // would cut a wrong part out of the new one.
        replacement->Copy(old);
        replacement->clearSrcRect();
        deleteObject(old);
        insertObject(replacement, true, nullptr);
        // The image is set once the replacement is on the card. Without a picture wrapper it is
        // put into the object directly, so the copy does not go on showing the old image.
        if (IPictureWrapper* wrapper = pictureWrapperOf(replacement))
            wrapper->replaceImage(image, true);
        else
            replacement->SetObjectData(QVariant::fromValue(image));
        taken = true;
    }
    platform::UndoManager* undo = undoManager();
    if (!selected.empty() && undo)
        undo->setActionName(cc("Replace"));
    // With only texts selected, for example, nothing takes the image. It is then inserted in the
    // middle of the page, and the action named "Replace" just above is renamed to "Insert".
    if (!taken) {
        insertImage(image, QPointF(m_qvView->getDocumentSizeX() / 2.0,
                                   m_qvView->getDocumentSizeY() / 2.0));
        if (undo)
            undo->setActionName(cc("Insert"));
    }
    canvasNeedsDisplay();
}

// The selected pictures stay the same objects and keep their places in the layer.
// setOpenImageGenerator() relies on this, as it holds pointers across the change.
void CCMainWindowController::replaceImageInPlace(const Image& image)
{
    replaceSelectionWithImage(image, true);
}

void CCMainWindowController::replaceImage(const Image& thumbnail, const QString& thumbnailName,
                                          const QString& imageRef)
{
    QString name = thumbnailName;
    Image image;
    // From here on name is the reference instead of the thumbnail's name, and the tests further
    // down judge that one.
    if (name.endsWith(QLatin1String("CustomThumnail"))) {
        // A picture of a custom folder: the reference names its file.
        name = imageRef;
        image = ImageRegistry::imageNamed(name);
        if (!image.isValid() && name.startsWith(kPicturePrefixFile)) {
            QString reason;
            const QString path = name.mid(kPicturePrefixFile.size());
            image = readPictureFile(path, &reason);
            // An image without extent is not registered, so it cannot be found under this name
            // later.
            if (image.isValid() && image.size().width() > 0 && image.size().height() > 0) {
                image.setName(name);
                ImageRegistry::retain(image);
            }
        }
        // If the file cannot be read, the thumbnail stands in for it. Under a name with the file
        // prefix it survives the tests below; under others the image is chosen anew.
        if (!image.isValid())
            image = thumbnail;
    }
    if (name.startsWith(kPicturePrefixURL))
        showInternet();
    else
        hideInternet();
    // Three cases: for an empty, full-size or download name the catalog's picture is itself the
    // image; a name with the file prefix keeps what was found above; any other name is loaded as
    // clip art in full size.
    if (name.isEmpty() || name.startsWith(kPictureFullSizePrefix) ||
        name.startsWith(kPicturePrefixURL)) {
        image = thumbnail;
    } else if (!name.startsWith(kPicturePrefixFile)) {
        image = CDDPicture::loadFullSizedImage(name);
    }
    // The last resort for a named picture. If the registry does not know it either, the selection
    // is left alone.
    if (!name.isEmpty() && !image.isValid())
        image = ImageRegistry::imageNamed(name);
    if (!image.isValid())
        return;
    replaceSelectionWithImage(image, false);
}

void CCMainWindowController::replaceImagePhotos(const QVariantMap& item)
{
    const QString imagePath =
        CCEnvironment::resolvedPathForAlias(item.value(QStringLiteral("ImagePath")).toString());
    const QString thumbPath = item.value(QStringLiteral("ThumbPath")).toString();
    // A movie has no picture to read, so its thumbnail is used straight away. For other media the
    // thumbnail is the fallback when the photo is missing or unreadable.
    const bool movie = item.value(QStringLiteral("MediaType")).toString() == QLatin1String("Movie");
    QString reason;
    Image image;
    if (!movie && !imagePath.isEmpty())
        image = readPictureFile(imagePath, &reason);
    if (!image.isValid() && !thumbPath.isEmpty())
        image = readPictureFile(CCEnvironment::resolvedPathForAlias(thumbPath), &reason);
    hideInternet();
    // With both files unreadable, reason holds the thumbnail's failure, which was the last one
    // tried.
    if (!image.isValid()) {
        reportEditingProblem(tr("The photo could not be read: %1").arg(reason));
        return;
    }
    // Replaced in place, as for the other photo libraries, so the selected pictures keep their
    // position among the objects. Catalog pictures in replaceImage() go the other way and may
    // exchange the object.
    replaceImageInPlace(image);
}

void CCMainWindowController::replaceImageFromLibrary(const QString& imagePath,
                                                     const QString& thumbPath)
{
    if (imagePath.isEmpty())
        return;
    const QString name = kPicturePrefixFile + imagePath;
    // The registry is asked first, so choosing the same photo again does not read its file again.
    Image image = ImageRegistry::imageNamed(name);
    QString reason;
    if (!image.isValid()) {
        image = readPictureFile(imagePath, &reason);
        if (!image.isValid() && !thumbPath.isEmpty())
            image = readPictureFile(thumbPath, &reason);
        if (image.isValid()) {
            image.setName(name);
            ImageRegistry::retain(image);
        }
    }
    hideInternet();
    if (!image.isValid()) {
        reportEditingProblem(tr("The photo could not be read: %1").arg(reason));
        return;
    }
    replaceImageInPlace(image);
}

void CCMainWindowController::replaceBasicShapeWithName(const QString& name)
{
    // The document is needed for the default box of a new shape, so this is checked before
    // anything is changed.
    if (name.isEmpty() || !m_qvView || !qvDocument())
        return;
    const int kind = componentTypeByFileName(name);
    const ComponentList selected = selectedComponents();
    bool changed = false;
    for (CQVComponent* object : selected) {
        if (!object || !object->canSetShape())
            continue;
        // Set by key, so each object changes its form and stays where it is. Objects that cannot
        // take a shape are skipped.
        if (PropertyHost* host = hostOf(object)) {
            host->setValueForKey(QVariant(qint64(kind)), QStringLiteral("smartShapeType"));
            changed = true;
        }
    }
    platform::UndoManager* undo = undoManager();
    if (!selected.empty() && undo)
        undo->setActionName(cc("Replace"));
    // A new shape is made only if no selected object changed. With just pictures selected that
    // refuse a shape, the action is first named "Replace" and then, after the insertion, "Insert".
    if (changed)
        return;
    auto* shape = new CQVFilledBasicShape(&qvDocument()->getDefBox());
    shape->setType(compType(kind));
    const QSizeF size = prepareShapeSize(kind);
    shape->SetSize(size.width(), size.height());
    // The size has to be set first, because the centring reads it back from the shape. On a page
    // 400 wide, a shape 100 wide gets the x origin 150.
    shape->SetOrigin(m_qvView->getDocumentSizeX() / 2.0 - shape->GetSizeX() / 2.0,
                     m_qvView->getDocumentSizeY() / 2.0 - shape->GetSizeY() / 2.0);
    insertObject(shape, true, nullptr);
    if (undo)
        undo->setActionName(cc("Insert"));
}

// ---- Source rectangle and crop ------------------------------------------------------------

void CCMainWindowController::setSourceRect(const QRectF& rect, bool isClear, CQVComponent* object)
{
    // For null or an object that is no picture nothing happens, and no undo step is left behind.
    auto* picture = dynamic_cast<CQVPicture*>(object);
    if (!picture)
        return;
    // The steps are registered back to front, since the last one registered runs first. The window
    // is held by a guarded pointer, the picture by a plain one, so the picture has to live as long
    // as these steps.
    if (platform::UndoManager* undo = undoManager()) {
        // Undo restores the rectangle, then the frame (which the rectangle
        // rescales), then redraws.
        QPointer<CCMainWindowController> self(this);
        undo->registerUndo([self, picture] {
            if (self)
                self->invalidateObject(picture);
        });
        // The frame and the rectangle are read before the change below; afterwards the values to
        // go back to would be lost.
        const QRectF frame(picture->GetOriginX(), picture->GetOriginY(), picture->GetSizeX(),
                           picture->GetSizeY());
        undo->registerUndo([self, picture, frame] {
            if (self)
                self->setGeometry(frame.x(), frame.y(), frame.width(), frame.height(), false,
                                  {picture}, true);
        });
        const QRectF present(picture->getSrcRectX(), picture->getSrcRectY(),
                             picture->getSrcRectWidth(), picture->getSrcRectHeight());
        const bool wasClear = !picture->hasSrcRect();
        // Undo runs through this same method, which registers the opposite steps in turn. wasClear
        // is kept apart because "no rectangle" is a state of its own that four numbers cannot
        // express.
        undo->registerUndo([self, picture, present, wasClear] {
            if (self)
                self->setSourceRect(present, wasClear, picture);
        });
    }
    // When clearing, rect is ignored; callers pass an empty one.
    if (isClear)
        picture->clearSrcRect();
    else
        picture->setSrcRect(rect.x(), rect.y(), rect.width(), rect.height());
    invalidateObject(picture);
}

// ---- Editors ---------------------------------------------------------------------------------

void CCMainWindowController::setOpenImageEditorDialog()
{
    // The first selected object with an image is edited. The owner is remembered next to its
    // filling picture because it is the owner that has to be redrawn at the end.
    CQVComponent* owner = nullptr;
    for (CQVComponent* object : selectedComponents()) {
        if (object && object->hasImage()) {
            owner = object;
            break;
        }
    }
    if (!owner)
        return;
    auto* picture = dynamic_cast<CQVPicture*>(owner->GetQVFillingPicture());
    if (!picture)
        return;
    const Image image = qvariant_cast<Image>(picture->GetObjectData());
    if (!image.isValid())
        return;
    // Vector pictures go to the editor as a bitmap of their size in points.
    QImage pixels = image.pixels();
    if (pixels.isNull()) {
        pixels = QImage(image.pixelSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before drawing; the parts the
        // vector picture leaves free then stay transparent.
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        CDDImageRenderer::draw(painter, image, QRectF(QPointF(), QSizeF(image.pixelSize())));
    }
    const QRectF sourceRect(picture->getSrcRectX(), picture->getSrcRectY(),
                            picture->getSrcRectWidth(), picture->getSrcRectHeight());
    IImageEditor& editor = imageEditor();
    // False means that there is no result to take over: neither the picture nor the name of the
    // undo action changes.
    if (!editor.startEditor(pixels, picture->hasSrcRect(), sourceRect,
                            QSizeF(picture->GetSizeX(), picture->GetSizeY())))
        return;

    const QImage output = editor.outputImage();
    // Remains the old image if the editor returns no pixels, so that a selected rectangle is
    // scaled to the image the picture really holds.
    Image newImage = image;
    if (!output.isNull()) {
        // With new pixels and no selection the old rectangle no longer fits, so it is cleared. If
        // there is a selection, the rectangle is set further down instead.
        if (!editor.isSelected())
            setSourceRect(QRectF(), true, picture);
        newImage = Image::fromBitmap(output, output.size());
        if (IPictureWrapper* wrapper = pictureWrapperOf(picture))
            wrapper->replaceImage(newImage, false);
    }
    if (editor.isSelected()) {
        // The editor's rectangle is in the pixels it was given; the picture
        // counts in its present image's points.
        const QRectF selectedRect = editor.getSelectedRect();
        const QSizeF given(pixels.size());
        const QSizeF present = newImage.size();
        // For an image of 300 × 200 points given as 600 × 400 pixels, both factors are 0.5, and a
        // selection of (100, 50, 200, 100) becomes (50, 25, 100, 50). After an edit of unchanged
        // size they are 1. The tests avoid dividing by zero.
        const double kx = given.width() > 0 ? present.width() / given.width() : 1.0;
        const double ky = given.height() > 0 ? present.height() / given.height() : 1.0;
        setSourceRect(QRectF(selectedRect.x() * kx, selectedRect.y() * ky,
                             selectedRect.width() * kx, selectedRect.height() * ky),
                      false, picture);
    }
    // Without returned pixels at most the rectangle has changed, hence the name for cropping.
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(output.isNull() ? cc("Crop Image") : cc("Edit Image"));
    invalidateObject(owner);
}

void CCMainWindowController::setOpenImageGenerator()
{
    if (!pictureHooks().imageGenerator)
        return;
    // The generator gets the window and returns its picture. An invalid image ends the command
    // before any object is told of a change.
    const Image image = pictureHooks().imageGenerator(*this);
    if (!image.isValid())
        return;
    // The whole change is one step, groups included.
    const QVariantList wrappers = wrappersOfObjects(selectedComponents2());
    // Gathered once before the change, so that the same objects receive both the "will" and the
    // "did" call. Wrappers without this interface are left out.
    std::vector<ISubcomponentsEditing*> editing;
    for (const QVariant& wrapper : wrappers) {
        if (auto* e = dynamic_cast<ISubcomponentsEditing*>(
                platform::kvc::KeyValueCoding::objectOf(wrapper)))
            editing.push_back(e);
    }
    for (ISubcomponentsEditing* e : editing)
        e->willSetForSubcomponents();
    // This must keep the selected objects, because the pointers in editing are used again right
    // after it. Exchanging the pictures for new ones could leave them dangling.
    replaceImageInPlace(image);
    for (ISubcomponentsEditing* e : editing)
        e->didSetForSubcomponents();
}

void CCMainWindowController::setOpenCollageGenerator()
{
    // Nothing is returned here: whatever the collage does to the card, it does through the window
    // it is given.
    if (pictureHooks().collageGenerator)
        pictureHooks().collageGenerator(*this);
}

// ---- Text to picture ----------------------------------------------------------------------------

void CCMainWindowController::convertTextToImage()
{
    if (!m_qvView || !m_document)
        return;
    // A copy, because each round inserts a picture and deletes an object of the selection.
    const ComponentList objects = m_qvView->selection();
    // There is no test for text: every selected object is converted, whatever its kind.
    for (CQVComponent* object : objects) {
        // Drawn upright; the picture takes the angle back.
        const double angle = object->GetAngle();
        object->SetAngle(0);
        const std::vector<CQVComponent*> alone{object};
        // The object is drawn alone, so neighbours that overlap it do not get into the picture,
        // and as PDF, so it can still be scaled without loss.
        const QByteArray pdf = CDDPDFData::PDFDataForComponents(&alone);
        // Put back before the result is tested, so an object that could not be drawn keeps its
        // angle as well.
        object->SetAngle(angle);
        const Image image = Image::fromData(pdf);
        if (!image.isValid()) {
            qWarning().noquote() << QStringLiteral("An object could not be drawn into a picture.");
            continue;
        }
        auto* picture = new CQVPicture();
        picture->SetObjectData(QVariant::fromValue(image));
        // The base class's Copy() is called on purpose: it takes the attributes that components
        // have in common, the angle among them, without treating the source as a picture.
        picture->CQVComponent::Copy(object);
        // Comes after Copy() so that the drawing's own size wins over the size of the object;
        // otherwise the drawing could be stretched.
        picture->SetSize(image.size().width(), image.size().height());

        int side = 0;
        bool isBack = false;
        bool isMaster = false;
        // Finds the side and layer the object lies on, so that the picture goes to the same place.
        // If the document does not know the object, the picture has no owner yet and is deleted
        // here.
        if (!m_document->component(object, &side, &isBack, &isMaster)) {
            delete picture;
            continue;
        }
        // Asked before the exchange, since the object cannot be looked up in the selection once it
        // is deleted.
        const bool selected = m_qvView->isSelected(object);
        // The object is passed along to the insertion, so it must still exist then; that is why it
        // is deleted afterwards.
        insertObject(picture, side, isBack, isMaster, selected, object);
        deleteObject(object, side, isBack, isMaster);
    }
    // Named once after the loop, so that converting several objects appears under one name.
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Convert Text to Image"));
    canvasNeedsDisplay();
}
