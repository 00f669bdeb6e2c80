/*
 * Adapts the shared iPhoto, Aperture and Photos readers to the ImportLibrary interface. The
 * album-file libraries go through a template that forwards each question to whatever reader()
 * returns at that moment, while the Photos class asks its reader directly. No adapter holds album
 * data, only the video flag inherited from the base, so adapters of one kind answer from the same
 * shared readers.
 */
#include "catalogs/ImportLibrary.h"

#include "catalogs/CCAperture.h"
#include "catalogs/CCPhotos.h"
#include "catalogs/CCiPhoto.h"

namespace {

// The two album-file libraries answer through their shared reader alike.
template <class Reader>
class AlbumFileLibrary : public ImportLibrary
{
public:
    bool reloadData() override { return reader()->reloadData(); }
    QVariantList outlineRoots() const override { return reader()->albumsTree(); }
    qsizetype albumsCount() const override { return reader()->albumsCount(); }
    qsizetype indexOfObjectInAlbumsArray(const QVariantMap& album) const override
    {
        return reader()->indexOfObjectInAlbumsArray(album);
    }
    QVariantList albums() const override { return reader()->albums(); }
    QVariantList imageKeys(qsizetype index) const override { return reader()->imageKeys(index); }
    QString albumName(qsizetype index) const override { return reader()->albumName(index); }
    QString captionForKey(const QString& key) const override
    {
        return reader()->captionForKey(key);
    }
    QString thumbPathForKey(const QString& key) const override
    {
        return reader()->thumbPathForKey(key);
    }
    QString imagePathForKey(const QString& key) const override
    {
        return reader()->imagePathForKey(key);
    }

protected:
    // Asked again for every call, so a subclass can switch readers between calls. The returned
    // pointer keeps the reader alive until the forwarded call has ended.
    virtual std::shared_ptr<Reader> reader() const = 0;
};

// iPhoto keeps one shared reader per mode; the mode is set before each use so
// that the reader asked is always the one of this library's mode.
class IPhotoLibrary final : public AlbumFileLibrary<CCiPhoto>
{
public:
    Kind kind() const override { return Kind::iPhoto; }
    void setShowVideoOnly(bool videoOnly) override
    {
        // The base flag is this library's own record of its mode; reader() compares the global
        // iPhoto mode with it.
        ImportLibrary::setShowVideoOnly(videoOnly);
        CCiPhoto::setShowVideoOnly(videoOnly);
    }

private:
    std::shared_ptr<CCiPhoto> reader() const override
    {
        // The mode of CCiPhoto is global, so another iPhoto library may have changed it since the
        // last call.
        if (CCiPhoto::isShowVideoOnly() != isShowVideoOnly())
            CCiPhoto::setShowVideoOnly(isShowVideoOnly());
        return CCiPhoto::sharedInstance();
    }
};

class ApertureLibrary final : public AlbumFileLibrary<CCAperture>
{
public:
    Kind kind() const override { return Kind::Aperture; }

private:
    std::shared_ptr<CCAperture> reader() const override { return CCAperture::sharedInstance(); }
};

// The index lookup and the key-based getters keep the base answers: NSNotFound, empty lists and
// null strings.
class PhotosLibrary final : public ImportLibrary
{
public:
    Kind kind() const override { return Kind::Photos; }
    bool reloadData() override { return CCPhotos::sharedInstance().reloadData(); }
    QVariantList outlineRoots() const override { return CCPhotos::sharedInstance().rootAlbums(); }
    qsizetype albumsCount() const override { return CCPhotos::sharedInstance().rootAlbumsCount(); }
};

} // namespace

std::shared_ptr<ImportLibrary> ImportLibrary::iPhoto()
{
    // Each call makes a new adapter whose video flag starts as false.
    return std::make_shared<IPhotoLibrary>();
}

std::shared_ptr<ImportLibrary> ImportLibrary::aperture()
{
    return std::make_shared<ApertureLibrary>();
}

std::shared_ptr<ImportLibrary> ImportLibrary::photos()
{
    return std::make_shared<PhotosLibrary>();
}
