/*
 * Finds the file a picture's name points to and copies it into the temporary folder, handing back
 * the data reference to store. An import goes from the name to a list of candidate paths, then
 * checks whether a candidate already is the temporary copy, and last copies, stopping at the first
 * candidate that succeeds. Two function-local statics hold state shared by all calls: the folder
 * override and the list of marked images. An image whose name is a file path must be marked before
 * it is imported.
 */
#include "inspector/PictureFileImport.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDPicture.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <deque>

namespace {

std::optional<PictureFileImport::Folders>& overrideFolders()
{
    static std::optional<PictureFileImport::Folders> folders;
    return folders;
}

// Keeping the handles keeps their identities from being reused while marked.
constexpr std::size_t kMostTrusted = 64;
std::deque<platform::Image>& trustedImages()
{
    static std::deque<platform::Image> images;
    return images;
}

QString joined(const QString& folder, const QString& name)
{
    // An empty folder must not reach QDir, which takes an empty path as the current directory.
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name);
}

bool isSameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so two missing files do not
    // count as the same one.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

PictureFileImport::Folders PictureFileImport::folders()
{
    if (overrideFolders())
        return *overrideFolders();
    return Folders{CCEnvironment::clipArtPath(), CCEnvironment::maskPath()};
}

void PictureFileImport::setFolders(std::optional<Folders> folders)
{
    overrideFolders() = std::move(folders);
}

void PictureFileImport::trustImage(const platform::Image& image)
{
    if (image.isNull() || isTrusted(image))
        return;
    auto& images = trustedImages();
    images.push_back(image);
    // The oldest marks go first: the 65th image pushes out the first, whose path is then no longer
    // followed.
    while (images.size() > kMostTrusted)
        images.pop_front();
}

bool PictureFileImport::isTrusted(const platform::Image& image)
{
    if (image.isNull())
        return false;
    for (const platform::Image& trusted : trustedImages()) {
        if (trusted.isSameImage(image))
            return true;
    }
    return false;
}

void PictureFileImport::forgetTrustedImages()
{
    trustedImages().clear();
}

QStringList PictureFileImport::sourcePaths(const platform::Image& image, Use use,
                                           const Folders& folders)
{
    const QString name = image.name();
    if (name.isEmpty())
        return {};
    if (name.startsWith(kPictureFullSizePrefix)) {
        const QString rest = name.mid(kPictureFullSizePrefix.size());
        if (!CCEnvironment::isPlainFileName(rest)) {
            qWarning().noquote() << "Picture import: refused clip-art name" << rest;
            return {};
        }
        // With both folders set, a fill named FULLSIZE_rose.png gives the mask folder's rose.png
        // and then the clip-art folder's; a picture object gives the second alone. With neither
        // folder set the list stays empty.
        QStringList paths;
        if (use == Use::FillOrMask && !folders.maskPath.isEmpty())
            paths.append(joined(folders.maskPath, rest));
        if (!folders.clipArtPath.isEmpty())
            paths.append(joined(folders.clipArtPath, rest));
        return paths;
    }
    if (name.startsWith(kPicturePrefixMask)) {
        const QString rest = name.mid(kPicturePrefixMask.size());
        if (!CCEnvironment::isPlainFileName(rest) || folders.maskPath.isEmpty()) {
            qWarning().noquote() << "Picture import: refused mask name" << rest;
            return {};
        }
        return {joined(folders.maskPath, rest)};
    }
    QString path = name;
    if (name.startsWith(kPicturePrefixFile))
        path = name.mid(kPicturePrefixFile.size());
    else if (name.startsWith(kPicturePrefixURL))
        path = name.mid(kPicturePrefixURL.size());
    // Checked before the path itself, so an unmarked image is dropped without a log line, while a
    // marked one with a relative path is logged.
    if (!isTrusted(image)) {
        // A path taken from the clipboard, a drop or a document is not
        // followed: the picture keeps its encoded data instead.
        return {};
    }
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        qWarning().noquote() << "Picture import: refused path" << path;
        return {};
    }
    return {QDir::cleanPath(path)};
}

PictureFileImport::Result PictureFileImport::import(const platform::Image& image, Use use)
{
    return import(image, use, folders());
}

PictureFileImport::Result PictureFileImport::import(const platform::Image& image, Use use,
                                                    const Folders& folders)
{
    Result result;
    const QStringList sources = sourcePaths(image, use, folders);
    if (sources.isEmpty())
        return result;
    // Set before the steps that can fail, so true with an empty dataRef means a source was named
    // but not copied.
    result.hasSource = true;

    const QString tempFolder = CCEnvironment::tempPath();
    if (tempFolder.isEmpty()) {
        qWarning().noquote() << "Picture import: no temporary folder for" << sources.first();
        return result;
    }
    // Clip-art candidates differ only in their folder, so the first one's name fits whichever gets
    // copied.
    const QString fileName = QFileInfo(sources.first()).fileName();
    const QString inTemp = QDir(tempFolder).filePath(fileName);

    // The source may be the copy in the temporary folder itself: it is the
    // only copy of the picture and stays as it is.
    for (const QString& source : sources) {
        if (isSameFile(source, inTemp)) {
            result.dataRef = fileName;
            result.copiedFrom = source;
            return result;
        }
    }

    QString tempName;
    // The same-file check above has to come first: the removal below takes the name of the
    // temporary copy, which could be the source itself.
    if (CCEnvironment::isValidateTempFileGUID(sources.first())) {
        CCEnvironment::removeFilePathFromTempPath(fileName);
        tempName = fileName;
    } else {
        tempName = CCEnvironment::nextTempFileGUID(fileName, tempFolder);
    }
    if (tempName.isEmpty()) {
        qWarning().noquote() << "Picture import: refused file name" << fileName;
        return result;
    }
    // The copy needs a bare name, but dataRef keeps tempName as it was given.
    const QString copyName = QFileInfo(tempName).fileName();
    for (const QString& source : sources) {
        if (CCEnvironment::copyFilePathToTempFilePath(source, copyName)) {
            result.dataRef = tempName;
            result.copiedFrom = source;
            return result;
        }
    }
    qWarning().noquote() << "Picture import: could not copy" << sources.join(QStringLiteral(", "))
                         << "into the temporary folder; the picture keeps its own data";
    return result;
}
