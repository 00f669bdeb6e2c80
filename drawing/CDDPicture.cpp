#include "drawing/CDDPicture.h"

#include "environment/CCEnvironment.h"
#include "drawing/CImageURL.h"
#include "foundation/PictureHelpers.h"
#include "platform/image/ImageRegistry.h"
#include "platform/notifications/NotificationCenter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

using platform::Image;
using platform::ImageRegistry;

namespace {

QStringList nameWords(const QString& name)
{
    // Names are split at single blanks.
    return name.split(u' ');
}

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return QString();
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

// Copies a file into the temporary picture folder under its own name, keeping
// its modification time; the folder remembers which file the copy was made
// from, so that a copy is later taken only for that very file. Nothing is
// copied when a file of that name is already there (another document's
// picture of the same name, say).
bool copyToTempKeepingDate(const QString& source)
{
    const QString name = QFileInfo(source).fileName();
    const QString folder = CCEnvironment::tempPath();
    if (!CCEnvironment::isPlainFileName(name) || folder.isEmpty() || !QFileInfo(source).isFile() ||
        QFileInfo::exists(QDir(folder).filePath(name)))
        return false;
    return CCEnvironment::copyFilePathToTempFilePath(source, name);
}

} // namespace

// ---- Construction ----------------------------------------------------------------

CDDPicture::CDDPicture() = default;

CDDPicture::CDDPicture(const Image& image) : mImage(image) {}

CDDPicture::CDDPicture(const CDDPicture& other) : CDDPicture()
{
    *this = other;
}

CDDPicture& CDDPicture::operator=(const CDDPicture& other)
{
    if (this == &other)
        return *this;
    setData(other.mImage);
    mDataRef = other.mDataRef;
    mTethraData = other.mTethraData;
    return *this;
}

CDDPicture::~CDDPicture()
{
    releaseLoader(true);
}

void CDDPicture::releaseLoader(bool quietly)
{
    CImageURL* loader = mLoader;
    if (!loader)
        return;
    if (quietly) {
        // Forgotten first, so that the cancellation tells nobody.
        mLoader = nullptr;
        loader->pictureReleased();
        loader->cancelLoading();
        loader->deleteLater();
        mLoading = false;
    } else {
        // Ends as a failed download: the picture stops loading and says so.
        loader->cancelLoading();
    }
}

void CDDPicture::loaderFinished(CImageURL* loader)
{
    if (mLoader == loader)
        mLoader = nullptr;
    if (loader)
        loader->deleteLater();
}

// ---- Image -----------------------------------------------------------------------------

QString CDDPicture::loadedNameFor(const QString& needLoadName)
{
    const QStringList words = nameWords(needLoadName);
    const QString address = words.value(1);
    if (words.size() > 2)
        return QStringLiteral("%1 %2 %3").arg(kPicturePrefixURLLoaded, address, words.at(2));
    return QStringLiteral("%1 %2").arg(kPicturePrefixURLLoaded, address);
}

void CDDPicture::setData(const Image& image)
{
    releaseLoader(false);
    mURL.clear();
    mSiteURL.clear();
    if (!image.isSameImage(mImage))
        mImage = image;

    const QString name = mImage.name();
    if (name.startsWith(kPicturePrefixURL))
        UpdateNameCash();
    if (name.startsWith(kPicturePrefixURLNeedLoad)) {
        // Downloaded earlier in this run: no second download.
        const Image loaded = ImageRegistry::imageNamed(loadedNameFor(name));
        if (loaded.isValid()) {
            mImage = loaded;
            UpdateNameCash();
        } else if (CImageURL* loader = CImageURL::initWithDDPicture(this, name)) {
            mLoader = loader;
            mLoading = true;
            loader->startLoading();
        }
    }
    mCacheStale = true;
}

void CDDPicture::setLoadedImage(const Image& image)
{
    const QSizeF before = mImage.size();
    const QSizeF after = image.size();
    if (mHasSrcRect && before.width() > 0 && before.height() > 0) {
        const double kx = after.width() / before.width();
        const double ky = after.height() / before.height();
        mSrcRect = QRectF(mSrcRect.x() * kx, mSrcRect.y() * ky, mSrcRect.width() * kx,
                          mSrcRect.height() * ky);
    }
    mImage = image;
    UpdateNameCash();
    mCacheStale = true;
}

double CDDPicture::getImageSizeX() const
{
    return mImage.isNull() ? 0.0 : mImage.size().width();
}

double CDDPicture::getImageSizeY() const
{
    return mImage.isNull() ? 0.0 : mImage.size().height();
}

double CDDPicture::rescaleFactor() const
{
    const double width = mImage.size().width();
    if (!(width > 0))
        return 1.0;
    return mImage.pixelSize().width() / width;
}

// ---- Data reference --------------------------------------------------------------------

CDDString CDDPicture::getDataRef() const
{
    return mDataRef.getData().isNull() ? CDDString() : mDataRef;
}

void CDDPicture::setDataRef(const CDDString& dataRef)
{
    mDataRef = dataRef;
}

CDDString CDDPicture::dataRefInPackage(const CDDString& packagePath, const QString& storedName)
{
    if (storedName.isEmpty())
        return CDDString();
    if (!CCEnvironment::isPlainFileName(storedName)) {
        qWarning().noquote() << QStringLiteral("The picture file name '%1' of the document is "
                                               "not a file of its package; ignored.")
                                    .arg(storedName);
        return CDDString();
    }
    return CDDString(join(packagePath.getData(), storedName));
}

// ---- Names and downloads ----------------------------------------------------------------

void CDDPicture::UpdateNameCash()
{
    const QStringList words = nameWords(mImage.name());
    mURL = words.value(1);
    mSiteURL = words.size() > 2 ? words.at(2) : QString();
}

QByteArray CDDPicture::getURL() const
{
    return mURL.isNull() ? QByteArray() : mURL.toUtf8();
}

QByteArray CDDPicture::getWebSiteURL() const
{
    return mSiteURL.isNull() ? QByteArray() : mSiteURL.toUtf8();
}

QByteArray CDDPicture::getPrefix() const
{
    const QString name = mImage.name();
    if (name.isNull())
        return QByteArray();
    return nameWords(name).first().toUtf8();
}

void CDDPicture::onDelete()
{
    releaseLoader(false);
}

void CDDPicture::updateImage()
{
    mCacheStale = true;
    platform::NotificationCenter::defaultCenter().post(ImageHasLoadedFromInternet, QVariant(mURL));
}

void CDDPicture::setSrcRect(double x, double y, double width, double height)
{
    mSrcRect = QRectF(x, y, width, height);
    mHasSrcRect = true;
    mCacheStale = true;
}

// ---- Data files -------------------------------------------------------------------------

Image CDDPicture::loadFullSizedImage(const QString& name)
{
    if (name.isEmpty())
        return Image();
    const QString prefixed =
        name.startsWith(kPictureFullSizePrefix) ? name : kPictureFullSizePrefix + name;
    const QString plain = prefixed.mid(kPictureFullSizePrefix.size());
    const Image registered = ImageRegistry::imageNamed(prefixed);
    if (registered.isValid()) {
        ImageRegistry::retain(registered);
        return registered;
    }
    if (!CCEnvironment::isPlainFileName(plain)) {
        // Quoted by the log, so that a name from outside cannot forge lines.
        qWarning().nospace() << "loadFullSizedImage: " << name
                             << " is no plain clip-art name; refused.";
        return Image();
    }

    QString file = join(CCEnvironment::clipArtPath(), plain);
    if (file.isEmpty() || !QFileInfo::exists(file))
        file = join(CCEnvironment::bundleClipArtPath(), plain);
    if (file.isEmpty())
        return Image();
    const bool hpi =
        QFileInfo(plain).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0;
    const Image image = hpi ? loadHemeraImage(file) : Image::fromFile(file);
    if (!image.isValid())
        return Image();
    image.setName(prefixed);
    // Clip art is read once for the run, within the registry's budget.
    ImageRegistry::retain(image);
    return image;
}

Image CDDPicture::getDataFromRef(const CDDString& reference)
{
    const QString path = reference.getData();
    if (path.isEmpty())
        return Image();
    auto read = [](const QString& file) {
        // Exactly "hpi": other spellings are read as ordinary picture files.
        return QFileInfo(file).suffix() == QLatin1String("hpi") ? loadHemeraImage(file)
                                                                : Image::fromFile(file);
    };
    Image image = read(path);
    if (image.isValid())
        return image;

    image = loadFullSizedImage(QFileInfo(path).fileName());
    if (image.isValid())
        return image;

    // The backup of the package, P/D~.ext/F for P/D.ext/F, keeps the files
    // of the last saved version while a save is under way.
    const qsizetype fileSlash = path.lastIndexOf(u'/');
    if (fileSlash > 0) {
        const QString package = path.left(fileSlash);
        const qsizetype packageSlash = package.lastIndexOf(u'/');
        const QString parent = packageSlash >= 0 ? package.left(packageSlash) : QString();
        const QFileInfo packageInfo(package.mid(packageSlash + 1));
        const QString base = packageInfo.completeBaseName();
        if (!parent.isEmpty() && !base.isEmpty()) {
            const QString suffix = packageInfo.suffix();
            const QString backup =
                base + u'~' + (suffix.isEmpty() ? QString() : QString(u'.' + suffix));
            image = read(parent + u'/' + backup + path.mid(fileSlash));
            if (image.isValid())
                return image;
        }
    }
    return Image();
}

QString CDDPicture::ownTempCopyPath() const
{
    const QString reference = mDataRef.getData();
    const QString name = QFileInfo(reference).fileName();
    const QString folder = CCEnvironment::tempPath();
    if (reference.isEmpty() || !CCEnvironment::isPlainFileName(name) || folder.isEmpty())
        return QString();
    const QString copy = folder + u'/' + name;
    const QFileInfo info(copy);
    if (!info.isFile() || info.size() > Image::kMaxFileBytes ||
        !CCEnvironment::isTempFileCopiedFrom(name, reference))
        return QString();
    return copy;
}

bool CDDPicture::prefetchData(const CDDString* extraName)
{
    const QString reference = mDataRef.getData();
    if (!reference.isEmpty()) {
        if (copyToTempKeepingDate(reference))
            return true;
        if (CCEnvironment::isValidateTempFileGUID(reference))
            return true;
    }
    const QString name = QFileInfo(reference).fileName();
    QStringList candidates;
    if (!name.isEmpty()) {
        QString clipArt = join(CCEnvironment::clipArtPath(), name);
        if (clipArt.isEmpty() || !QFileInfo::exists(clipArt))
            clipArt = join(CCEnvironment::bundleClipArtPath(), name);
        candidates << clipArt << join(CCEnvironment::maskPath(), name);
    }
    if (!reference.isEmpty())
        candidates << join(CCEnvironment::maskPath(), reference);
    if (extraName && !extraName->isEmpty())
        candidates << join(CCEnvironment::maskPath(), extraName->getData());

    for (const QString& source : candidates) {
        if (source.isEmpty())
            continue;
        copyToTempKeepingDate(source);
        if (CCEnvironment::isValidateTempFileGUID(source)) {
            // Saving finds the picture's data in that copy.
            CCEnvironment::noteTempFileStandsFor(QFileInfo(source).fileName(), reference);
            return true;
        }
    }
    return false;
}

// Gives the picture of a document package its own copy in the temporary
// picture folder, which the next save reads it from: the package itself is
// replaced by that save. When the usual copy fails (another document's file
// of the same name is there already, say) the file goes to a new name of the
// folder and the picture refers to that. When no copy can be made at all the
// picture holds on to its image, so that the next save still has it.
void CDDPicture::fetchIntoTemp(const CDDString* extraName)
{
    if (prefetchData(extraName))
        return;
    const QString source = getDataRef().getData();
    const QFileInfo info(source);
    // Only a file of the package: a bare name (clip art known by its name)
    // is no file of this document.
    if (info.isAbsolute() && info.isFile()) {
        const QString copy =
            CCEnvironment::nextTempFileGUID(info.fileName(), CCEnvironment::tempPath());
        if (!copy.isEmpty() &&
            CCEnvironment::copyFilePathToTempFilePath(source, QFileInfo(copy).fileName())) {
            setDataRef(CDDString(copy));
            return;
        }
    }
    if (getData().isNull())
        setData(getDataFromRef(getDataRef()));
    qWarning().noquote() << (info.isFile() ? QStringLiteral("The picture file '%1' could not be "
                                                            "copied to the temporary folder; the "
                                                            "picture keeps the data it was read "
                                                            "with.")
                                           : QStringLiteral("The picture file '%1' is not in the "
                                                            "document; the picture keeps the data "
                                                            "it was read with."))
                                .arg(source);
}
