/*
 * Reads an Aperture album file into a filtered album list, builds the tree from it, and answers
 * which images an album holds and where their files lie. load() runs these steps in order and
 * publishes the result as one snapshot, which the queries then read. One shared reader is created
 * on demand behind a mutex. A process-wide flag for old libraries steers both the renaming of
 * albums and the search for an original, so a load can change the answers of later path queries.
 */
#include "catalogs/CCAperture.h"

#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

using namespace AlbumKeys;

namespace {

struct SharedReader
{
    std::mutex mutex;
    std::shared_ptr<CCAperture> reader;
};

SharedReader& shared()
{
    static SharedReader s;
    return s;
}

std::atomic<bool> g_version2{false};

const QString kApplicationVersion = QStringLiteral("Application Version");

} // namespace

CCAperture::CCAperture()
{
    reloadData();
}

std::shared_ptr<CCAperture> CCAperture::sharedInstance()
{
    SharedReader& s = shared();
    // Held through the construction, which loads the library, so simultaneous first callers wait
    // and get the same reader.
    std::lock_guard lock(s.mutex);
    if (!s.reader)
        s.reader = std::make_shared<CCAperture>();
    return s.reader;
}

void CCAperture::deleteSharedInstance()
{
    SharedReader& s = shared();
    // Declared before the lock and so destroyed after it: a reader that has no other owner is torn
    // down with the mutex already released.
    std::shared_ptr<CCAperture> released;
    std::lock_guard lock(s.mutex);
    released = std::move(s.reader);
}

bool CCAperture::isVersion2Library()
{
    return g_version2.load();
}

QString CCAperture::libraryFilePath()
{
    return AlbumValues::albumFileIn(
        AlbumValues::libraryFolder(QStringLiteral("ApertureLibraryPath"),
                                   QStringLiteral("com.apple.Aperture.plist"),
                                   {QStringLiteral("LibraryPath")}));
}

bool CCAperture::reloadData()
{
    load(libraryFilePath());
    return true;
}

// A failed read still replaces the snapshot, so the previous library is gone when this answers NO.
bool CCAperture::reloadDataFromFile(const QString& path)
{
    load(path);
    return !xmlDictionary().isEmpty();
}

void CCAperture::load(const QString& path)
{
    QVariantMap data = apertureAlbum(path);
    // Must precede the swap, because building the tree also writes the "Folders" back into data.
    QVariantList tree = apertureAlbumsTree(data);
    replaceSnapshot(std::move(data), std::move(tree));
}

QVariantMap CCAperture::apertureAlbum(const QString& path)
{
    if (path.isEmpty())
        return {};
    const platform::plist::ReadResult read =
        platform::plist::readFile(path, platform::plist::Root::Dictionary);
    if (!read.ok())
        return {};
    QVariantMap data = read.value.toMap();
    // A library without a version is taken for a current one.
    if (data.contains(kApplicationVersion)) {
        // "2.1" reads 2 and sets the flag, "3.4" reads 3 and does not; a version that spells no
        // number counts as 0, hence as old.
        const auto version = AlbumValues::integerOf(data.value(kApplicationVersion));
        if (version.value_or(0) <= 2)
            g_version2.store(true);
    }
    const bool version2 = g_version2.load();
    if (data.contains(ListOfAlbums)) {
        QVariantList kept;
        for (const QVariant& entry : data.value(ListOfAlbums).toList()) {
            QVariantMap a = entry.toMap();
            const QString type = a.value(AlbumType).toString();
            // Dropped before the tree is built, so these kinds cannot become parents in it, and
            // the indexes that imageKeys() takes count only the kept entries.
            if (type == u"98" || type == u"97" || type == u"94" || type == u"95")
                continue;
            if (!version2 && type == u"99")
                a.insert(AlbumName, QStringLiteral("Photos"));
            else if (!version2 && type == u"5")
                a.insert(AlbumName, QStringLiteral("Projects & Albums"));
            kept.append(a);
        }
        data.insert(ListOfAlbums, kept);
    }
    return data;
}

QVariantList CCAperture::apertureAlbumsTree(QVariantMap& data)
{
    return buildTree(data, [](const QVariantMap& album) {
        return AlbumValues::integerOf(album.value(Parent)) == 1;
    });
}

QVariantList CCAperture::imageKeys(qsizetype index) const
{
    // The album and the image list come from the same snapshot, so a reload in between cannot mix
    // two libraries.
    const std::shared_ptr<const Snapshot> s = snapshot();
    const QVariantList list = s->data.value(ListOfAlbums).toList();
    if (index < 0 || index >= list.size())
        return {};
    const QVariantMap master = s->data.value(MasterImageList).toMap();
    QVariantList keys;
    for (const QVariant& key : list.at(index).toMap().value(KeyList).toList()) {
        if (master.contains(key.toString()))
            keys.append(key);
    }
    return keys;
}

QString CCAperture::imagePathForKey(const QString& key) const
{
    const QString stored = imageRecord(*snapshot(), key).value(ImagePath).toString();
    const QString fileName = QFileInfo(stored).fileName();
    if (fileName.isEmpty())
        return stored;
    // The original lies one folder above the stored preview.
    const QString folder = QFileInfo(QFileInfo(stored).path()).path();
    // For "/L/Previews/a/b.jpg" this gives "/L/Previews/b.jpg", which the newer layout below turns
    // into "/L/Masters/b.jpg".
    QString candidate = QDir(folder).filePath(fileName);
    if (isVersion2Library()) {
        const QString description = candidate + QStringLiteral(".apfile");
        if (!QFileInfo(description).isFile())
            return stored;
        const platform::plist::ReadResult read =
            platform::plist::readFile(description, platform::plist::Root::Dictionary);
        if (!read.ok())
            return stored;
        const QVariant imagePath = read.value.toMap().value(QStringLiteral("imagePath"));
        // The path is taken as absolute: "Pictures/b.jpg" becomes "/Pictures/b.jpg". Without a
        // usable string the candidate stays the description's name less ".apfile".
        if (imagePath.metaType().id() == QMetaType::QString && !imagePath.toString().isEmpty())
            candidate = QDir::cleanPath(QStringLiteral("/") + imagePath.toString());
    } else {
        candidate.replace(QStringLiteral("Previews/"), QStringLiteral("Masters/"));
    }
    return QFileInfo::exists(candidate) ? candidate : stored;
}
