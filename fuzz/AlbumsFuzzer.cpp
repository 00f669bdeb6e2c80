// Album files of photo libraries, read by both library readers and listed
// in the picture panel's source menu.

#include "catalogs/CCAperture.h"
#include "catalogs/CCiPhoto.h"
#include "catalogs/PictureSourceMenuModel.h"
#include "fuzz/FuzzHarness.h"

namespace {

int fuzzAlbums(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::scratchFile(QStringLiteral("AlbumData.xml"), data, size);
    catalog::PictureSourceMenuModel menu;

    CCiPhoto iphoto;
    iphoto.reloadDataFromFile(path);
    menu.filliPhotoPopup(iphoto.albumsTreeNodeNames(), [](const QString&) { return true; });
    for (qsizetype i = 0; i < iphoto.albumsCount(); ++i)
        iphoto.imageKeys(i);

    QVariantMap aperture = CCAperture::apertureAlbum(path);
    CCAperture::apertureAlbumsTree(aperture);
    return 0;
}

} // namespace

PLENWICK_FUZZER(albums, fuzzAlbums)
