/*
 * Builds a small photo library on disk before each test and points the shared settings at it.
 * SetUp first redirects the settings to a file of their own, then writes the media files, then the
 * album list that refers to them, and last stores the library paths and deletes the shared
 * readers. Tests create their catalogs after that, so these work from the new paths. TearDown
 * empties the settings and deletes the readers again, because both are shared by the whole process
 * and would carry over into the next test.
 */
#pragma once

// Photo libraries of the test's own: an iPhoto album file whose thumbnails
// and pictures are real files (a picture, a movie, a PDF and an image whose
// thumbnail is gone), a Photos cache, with settings kept in a file of the
// test.

#include "catalogs/CCAperture.h"
#include "catalogs/CCiPhoto.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace photolibrary_test {

inline platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Fills the image with one colour so that a test can tell from any pixel which file it came from.
// The return type must stay void, as ASSERT_TRUE needs it.
inline void writeImage(const QString& path, const QColor& colour, QSize size = QSize(60, 40))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Does not create the folder, so a writeImage call into the same folder has to come first. The
// painter is declared after the writer and is therefore destroyed before it, which completes the
// file on return.
inline void writePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 200, 100), Qt::darkGreen);
}

// An empty thumb leaves the ThumbPath key out, which is a different case from a ThumbPath whose
// file does not exist. Tests use both.
inline QVariantMap media(const QString& caption, const QString& image, const QString& thumb,
                         const QString& type = QStringLiteral("Image"))
{
    QVariantMap m{{"Caption", caption}, {"MediaType", type}, {"ImagePath", image}};
    if (!thumb.isEmpty())
        m.insert("ThumbPath", thumb);
    return m;
}

class PhotoLibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any setObject, so that the values set below go to the test's file.
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("library-defaults.plist")));
        library = plenwick::test::tempPath(QStringLiteral("iPhoto Library"));
        // Clears what an earlier run may have left, so that files meant to be missing really are.
        QDir(library).removeRecursively();
        picture = library + "/Originals/beach.png";
        movie = library + "/Originals/waves.mov";
        pdf = library + "/Originals/plan.pdf";
        // Picture and thumbnail differ in both colour and size, 300 by 200 against 60 by 40, so
        // either shows which one was used.
        writeImage(picture, Qt::blue, QSize(300, 200));
        writeImage(thumbOf("beach"), Qt::red);
        writeImage(thumbOf("waves"), Qt::yellow);
        writeImage(thumbOf("plan"), Qt::green);
        writePdf(pdf);
        QFile movieFile(movie);
        ASSERT_TRUE(movieFile.open(QIODevice::WriteOnly));
        movieFile.write("not a picture");
        movieFile.close();

        const QVariantMap images{
            {"1", media("Beach", picture, thumbOf("beach"))},
            {"2", media("Waves", movie, thumbOf("waves"), "Movie")},
            {"3", media("Gone", library + "/Originals/gone.png", thumbOf("gone"))},
            {"4", media("Plan", pdf, thumbOf("plan"))},
        };
        // The keys are copied one by one into a QVariantList to form the array stored under
        // KeyList.
        const auto album = [](qint64 id, const QString& name, const QStringList& keys) {
            QVariantList list;
            for (const QString& k : keys)
                list << k;
            return QVariantMap{
                {"AlbumId", id}, {"AlbumName", name}, {"Album Type", "Regular"}, {"KeyList", list}};
        };
        QVariantMap master = album(1, "Library", {"1", "2", "3", "4"});
        master.insert("Master", true);
        master.remove("Album Type");
        const QVariantMap root{
            {"Master Image List", images},
            {"List of Albums",
             QVariantList{master, album(2, "Empty", {}), album(3, "Broken first", {"3", "1"})}}};
        QString error;
        ASSERT_TRUE(platform::plist::writeFile(library + "/AlbumData.xml", root,
                                               platform::plist::Format::Xml, &error))
            << error.toStdString();
        defaults().setObject(library, QStringLiteral("iPhotoLibraryPath"));
        defaults().setObject(plenwick::test::tempPath(QStringLiteral("no Aperture")),
                             QStringLiteral("ApertureLibraryPath"));
        CCiPhoto::deleteSharedInstance();
        CCAperture::deleteSharedInstance();
    }
    void TearDown() override
    {
        // keys() returns a list of its own, so entries can be removed during the loop. The file
        // path is reset only afterwards, so the removals apply to the test's settings.
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        defaults().setFilePath(QString());
        CCiPhoto::deleteSharedInstance();
        CCAperture::deleteSharedInstance();
    }

    // Only composes the path and creates nothing; thumbOf("gone") relies on that to name a missing
    // file.
    QString thumbOf(const QString& name) const { return library + "/Data/" + name + ".png"; }

    // The reader's albums: 0 "Photos" (1, 2, 3, 4), 1 "Albums", 2 "Empty",
    // 3 "Broken first" (3, 1).
    static constexpr qsizetype kAllPhotos = 0;
    // These are positions in the reader's list, not AlbumId values. The two agree for these
    // albums, but the master album has id 1 and position 0.
    static constexpr qsizetype kEmptyAlbum = 2;
    static constexpr qsizetype kBrokenFirstAlbum = 3;

    QString library;
    QString picture;
    QString movie;
    QString pdf;
};

} // namespace photolibrary_test
