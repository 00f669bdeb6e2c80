/*
 * Stores the pictures of a document in an archive and brings them back. Writing chooses one of
 * three forms: the bare name of one of the application's own pictures when a template is saved, a
 * file of the package, or an archived image under the key. A picture stored as a package file
 * leaves nothing under its key; only its data reference, changed during the write, then names the
 * file. Reading tells a name from an archived image by the type of the stored value. Live-link
 * data travels beside the picture under a key of its own. install() hooks all this in once per
 * process.
 */
#include "drawing/CDDPictureArchiveCoder.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDImageRenderer.h"
#include "drawing/CDDPicture.h"
#include "foundation/PictureHelpers.h"
#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/ImageCoders.h"
#include "platform/image/ImageRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>

using platform::Image;
using platform::ImageRegistry;

namespace {

// Only a picture stored by name under exactly this key goes through convertMaskImage() when it is
// read.
const char* const kMaskKey = "Picture Mask";

// An empty folder or name gives an empty path, never "/name" or the bare folder. The readers below
// answer an empty path with an empty result, so lookups can be chained without checks.
QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

// The name with its last extension replaced.
QString withExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = name.lastIndexOf(u'/');
    // A dot counts only after the first character of the last path part: "art/rose.eps" becomes
    // "art/rose.pdf", while "v1.2/rose" and ".rose" keep their whole name and get ".pdf" added.
    const QString base = dot > slash + 1 ? name.left(dot) : name;
    return base + u'.' + extension;
}

QByteArray readFile(const QString& path)
{
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    // The size is checked before anything is read, so an oversized file never reaches memory.
    // Callers get the same empty array for a missing, oversized or empty file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > Image::kMaxFileBytes)
        return QByteArray();
    return file.readAll();
}

// A new file name of the temporary picture folder with the extension.
QString freshTempName(const QString& extension)
{
    const QString unique = CCEnvironment::nextTempFileGUID(
        CCEnvironment::tempFileGUID() + u'.' + extension, CCEnvironment::tempPath());
    // Only the file name is kept, because package entries and data references are written without
    // the folder. An empty result makes write() fall back to an archived image.
    return QFileInfo(unique).fileName();
}

Image readPictureFile(const QString& path)
{
    if (path.isEmpty())
        return Image();
    // The comparison is case-sensitive, so a file ending in ".HPI" goes to the general reader.
    return QFileInfo(path).suffix() == QLatin1String("hpi") ? loadHemeraImage(path)
                                                            : Image::fromFile(path);
}

// The picture a stored name stands for: a registered image, else the first
// of the application's folders that holds it (post art, masks, clip art).
Image imageByName(const QString& name)
{
    if (!CCEnvironment::isPlainFileName(name)) {
        qWarning().noquote() << QStringLiteral("The picture name '%1' of the document is not a "
                                               "plain file name; ignored.")
                                    .arg(name);
        return Image();
    }
    const QString pdfName = withExtension(name, QStringLiteral("pdf"));
    // The registry is asked first, so a picture already loaded is shared rather than read again.
    // For "rose.eps" it is asked for "FULLSIZE_rose.eps", then for "rose.pdf" without the prefix.
    Image image = ImageRegistry::imageNamed(kPictureFullSizePrefix + name);
    if (!image.isValid())
        image = ImageRegistry::imageNamed(pdfName);
    if (image.isValid())
        return image;

    image = readPictureFile(join(CCEnvironment::postArtPath(), name));
    if (!image.isValid())
        image = readPictureFile(join(CCEnvironment::maskPath(), name));
    if (!image.isValid()) {
        image = CDDPicture::loadFullSizedImage(name);
        if (image.isValid())
            return image; // registered under its full-size name already
    }
    if (image.isValid()) {
        // The prefix matches what write() strips off, so saving as a template again stores the
        // same plain name.
        image.setName(kPictureFullSizePrefix + name);
        return image;
    }
    // The clip-art folder wins when it holds the file; otherwise the application's own clip art is
    // used. The PDF attempt below looks only beside the path chosen here.
    QString clipArt = join(CCEnvironment::clipArtPath(), name);
    if (clipArt.isEmpty() || !QFileInfo::exists(clipArt))
        clipArt = join(CCEnvironment::bundleClipArtPath(), name);
    image = readPictureFile(clipArt);
    bool asPdf = false;
    if (!image.isValid() && !clipArt.isEmpty()) {
        image = readPictureFile(withExtension(clipArt, QStringLiteral("pdf")));
        asPdf = image.isValid();
    }
    if (!image.isValid())
        return Image();
    // The name follows the file really read: if "rose.eps" was found only as "rose.pdf", the image
    // becomes "FULLSIZE_rose.pdf" and a later template save stores "rose.pdf".
    image.setName(kPictureFullSizePrefix + (asPdf ? pdfName : name));
    return image;
}

// The bytes a picture is embedded with: PDF data for vector pictures (EPS
// turned into PDF), TIFF for bitmaps, plain or LZW-compressed as the user
// chose. Empty when none can be made.
QByteArray embeddedBytes(const Image& image, QString* extension)
{
    // The extension stays empty unless bytes were made, so the two results always agree.
    extension->clear();
    QByteArray bytes;
    switch (image.representation()) {
    case Image::Representation::Pdf:
    case Image::Representation::Eps:
        bytes = CDDImageRenderer::pdfDataOf(image);
        if (!bytes.isEmpty())
            *extension = QStringLiteral("pdf");
        break;
    case Image::Representation::Bitmap: {
        const bool plain = platform::UserDefaults::standardUserDefaults().boolForKey(
            QStringLiteral("QVSavePlainTIFF"));
        // The argument asks for compression, hence the negated setting: LZW is used unless plain
        // TIFF was chosen.
        bytes = image.tiffRepresentation(!plain);
        if (!bytes.isEmpty())
            *extension = QStringLiteral("tif");
        break;
    }
    case Image::Representation::None:
        break;
    }
    return bytes;
}

// Stores the live-link data: in a package as a separate file whose name goes under the link key,
// in other archives as an archived object under that key. A picture without such data counts as
// success.
bool writeLiveLink(const CDDArchive& archive, const char* key, CDDPicture& picture)
{
    const QVariantMap& data = picture.tethraData();
    if (data.isEmpty())
        return true;
    const QByteArray linkKey = CDDPictureArchiveCoder::tethraKey(key).toUtf8();
    if (archive.GetPackageType() != packageTypePackage)
        return archive.SetArchivedObject(linkKey.constData(), data);

    QString error;
    const QByteArray bytes = platform::archiver::KeyedArchiver::archivedData(data, &error);
    if (bytes.isEmpty()) {
        qWarning().noquote() << QStringLiteral("The live-link data of a picture cannot be "
                                               "stored: %1")
                                    .arg(error);
        return false;
    }
    // The link file is named after the picture's file, so "photo.tif" leads to a name based on
    // "photo.xml". This uses the data reference as write() has just left it; without one, a
    // generated name serves.
    QString base = QFileInfo(picture.getDataRef().getData()).fileName();
    if (base.isEmpty())
        base = CCEnvironment::tempFileGUID();
    const QString name =
        QFileInfo(CCEnvironment::nextTempFileGUID(withExtension(base, QStringLiteral("xml")),
                                                  CCEnvironment::tempPath()))
            .fileName();
    if (name.isEmpty())
        return false;
    archive.AppendPackageContent(bytes, name);
    return archive.SetData(linkKey.constData(), name);
}

// Accepts both forms writeLiveLink() produces: a string is the name of a package file, a byte
// array is the archived data itself. A missing, refused or unreadable value leaves the picture's
// present link data as it was.
void readLiveLink(const CDDArchive& archive, const char* key, CDDPicture& picture)
{
    const QByteArray linkKey = CDDPictureArchiveCoder::tethraKey(key).toUtf8();
    const QVariant stored = archive.GetValue(linkKey.constData());
    if (!stored.isValid())
        return;
    QByteArray bytes;
    if (stored.typeId() == QMetaType::QString) {
        const QString name = stored.toString();
        if (!CCEnvironment::isPlainFileName(name)) {
            qWarning().noquote() << QStringLiteral("The live-link file name '%1' of the document "
                                                   "is not a file of its package; ignored.")
                                        .arg(name);
            return;
        }
        bytes = readFile(join(archive.GetArchivePath().getData(), name));
    } else if (stored.typeId() == QMetaType::QByteArray) {
        bytes = stored.toByteArray();
    }
    if (bytes.isEmpty())
        return;
    const auto result = platform::archiver::KeyedUnarchiver::unarchive(bytes);
    // Only a map is taken, since that is the type writeLiveLink() archives.
    if (result.ok() && result.value.typeId() == QMetaType::QVariantMap)
        picture.setTethraData(result.value.toMap());
    else
        qWarning().noquote()
            << QStringLiteral("The live-link data of a picture is damaged: %1").arg(result.error);
}

} // namespace

// Writing and reading both build the link key here, so they cannot drift apart: "Picture Mask"
// gives "Picture Mask-Tethra". A null key counts as empty.
QString CDDPictureArchiveCoder::tethraKey(const char* key)
{
    return QString::fromUtf8(key ? key : "") + QStringLiteral("-Tethra");
}

// Besides filling the archive this changes the picture's data reference, which afterwards holds
// the bare name of the stored file or application picture. An image archived under the key leaves
// the reference alone. False means that the picture or its live link could not be stored.
bool CDDPictureArchiveCoder::write(const CDDArchive& archive, const char* key,
                                   CDDPicture& picture) const
{
    bool ok = true;
    const Image image = picture.getData();
    const bool package = archive.GetPackageType() == packageTypePackage;

    if (!image.isNull()) {
        QString name = image.name();
        if (name.startsWith(kPictureFullSizePrefix))
            name = name.mid(kPictureFullSizePrefix.size());
        // Pictures from files and downloads cannot be found again by an application name, so their
        // data is stored even in a template. The same goes for an image without a name.
        const bool embed =
            name.startsWith(kPicturePrefixFile) || name.startsWith(kPicturePrefixURL);
        if (!embed && !name.isEmpty() && CCEnvironment::saveAsTemplate()) {
            // The application's own pictures are found again by name.
            picture.setDataRef(CDDString(name));
            ok = archive.SetData(key, name);
        } else {
            bool stored = false;
            if (package) {
                // The picture's own file in the temporary folder is stored
                // as it is, neither decoded nor encoded again.
                const QString copy = picture.ownTempCopyPath();
                const QString fileName = QFileInfo(copy).fileName();
                if (!copy.isEmpty()) {
                    picture.setDataRef(CDDString(fileName));
                    archive.AppendPackageFile(copy, fileName);
                    stored = true;
                }
            }
            QString extension;
            QByteArray bytes;
            if (!stored)
                bytes = embeddedBytes(image, &extension);
            // Without a usable copy, the image is encoded and added to the package under a fresh
            // name.
            if (!stored && package && !bytes.isEmpty()) {
                const QString fileName = freshTempName(extension);
                if (!fileName.isEmpty()) {
                    picture.setDataRef(CDDString(fileName));
                    archive.AppendPackageContent(bytes, fileName);
                    stored = true;
                }
            }
            if (!stored) {
                // Reached for archives that are not packages, and for packages when no bytes or no
                // file name could be made. The archived image is rebuilt from the embedded bytes,
                // so it holds the PDF or TIFF form; if that fails, the loaded image itself is
                // stored.
                Image inlineImage = bytes.isEmpty() ? image : Image::fromData(bytes);
                if (!inlineImage.isValid())
                    inlineImage = image;
                ok = archive.SetArchivedObject(key, QVariant::fromValue(inlineImage));
            }
        }
    } else {
        // Never loaded since the document was read: its file is copied over
        // as it is.
        const QString reference = picture.getDataRef().getData();
        // A picture with neither image nor reference stores nothing and still succeeds.
        if (!reference.isEmpty()) {
            const QString name = QFileInfo(reference).fileName();
            // The temporary copy comes first; only without one is the file at the reference read.
            // Either way the reference shrinks to the file name, for example from
            // "/docs/a/photo.tif" to "photo.tif".
            const QString copy = picture.ownTempCopyPath();
            if (package && !copy.isEmpty()) {
                archive.AppendPackageFile(copy, name);
                picture.setDataRef(CDDString(name));
            } else if (const QByteArray bytes = readFile(reference);
                       !bytes.isEmpty() && CCEnvironment::isPlainFileName(name)) {
                archive.AppendPackageContent(bytes, name);
                picture.setDataRef(CDDString(name));
            } else {
                qWarning().noquote()
                    << QStringLiteral("error saving image data '%1' from prefetch data")
                           .arg(reference);
                ok = false;
            }
        }
    }

    // Runs last because the link file takes its name from the reference set above. It is attempted
    // even when storing the picture failed, and its own failure makes the whole result false.
    if (!writeLiveLink(archive, key, picture))
        ok = false;
    return ok;
}

// The result tells whether the key held a value, not whether an image came out of it: damaged
// archived data is logged, leaves the picture's image unchanged and still gives true. A name that
// leads to no picture gives false and skips the live link.
bool CDDPictureArchiveCoder::read(const CDDArchive& archive, const char* key,
                                  CDDPicture& picture) const
{
    const QVariant stored = archive.GetValue(key);
    bool present = false;
    if (stored.isValid()) {
        if (stored.typeId() == QMetaType::QString) {
            const QString name = stored.toString();
            Image image = imageByName(name);
            if (!image.isValid()) {
                qWarning().noquote() << QStringLiteral("Picture %1 not found").arg(name);
                return false;
            }
            // The conversion changes the local image, so it must come before setData() hands that
            // image to the picture.
            if (key && qstrcmp(key, kMaskKey) == 0)
                convertMaskImage(image);
            picture.setData(image);
        } else if (stored.typeId() == QMetaType::QByteArray) {
            const auto result =
                platform::archiver::KeyedUnarchiver::unarchive(stored.toByteArray());
            if (result.ok() && result.value.canConvert<Image>()) {
                const Image image = result.value.value<Image>();
                if (image.isValid())
                    picture.setData(image);
            } else if (!result.ok()) {
                qWarning().noquote() << QStringLiteral("The picture under \"%1\" is damaged: %2")
                                            .arg(QString::fromUtf8(key), result.error);
            }
        }
        present = true;
    }
    // Read even when nothing lies under the picture's own key, as is the case for a picture stored
    // as a package file.
    readLiveLink(archive, key, picture);
    return present;
}

void CDDPictureArchiveCoder::install()
{
    static std::once_flag once;
    // Later calls do nothing, and a thread calling during the first waits until it has finished.
    // The image coders are registered before the picture coder, which relies on them to archive
    // images.
    std::call_once(once, [] {
        platform::addImageCoders(platform::archiver::CoderRegistry::shared());
        CDDImageRenderer::installPdfPageSizeReader();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
    });
}
