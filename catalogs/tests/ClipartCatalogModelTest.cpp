/*
 * Checks the catalog's logic without any widget: turning records into cells, fitting columns,
 * listing and caching categories, restoring the popup row and building drag payloads. Tests that
 * need files get them from the fixture's temporary library, while the column, popup and drag tests
 * work on plain values or pictures made in memory. The last test reads the generated resources
 * instead, and ties each index record to its picture and its thumbnail.
 */
#include "ClipartCatalogFixture.h"

#include "catalogs/CatalogDragData.h"
#include "catalogs/CatalogFilling.h"
#include "catalogs/CatalogReferences.h"
#include "catalogs/ClipartCategories.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "foundation/PictureHelpers.h"
#include "foundation/ShapeKinds.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPainter>
#include <plist/plist.h>
#include <poppler-qt6.h>

namespace {

using namespace clipart_test;
using catalog::kPrefixFile;

class ClipartModel : public ClipartLibraryFixture
{
};

TEST_F(ClipartModel, FillingSkipsMissingFilesWithoutGapsAndKeepsTheReferenceForms)
{
    QVariantList records;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        if (i % 3 != 1) // 1, 4 and 7 are missing
            writePicture(QDir(images()).filePath(name), Qt::blue);
        records.append(record(name, i == 0 ? QString() : QStringLiteral("hint %1").arg(i)));
    }
    // The folder of the records and the clip-art folder are passed separately. Here they are the
    // same, which is what gives plain names as references; further down they differ. The last
    // argument is the generation, which comes back in each cell.
    const catalog::FillResult filled =
        catalog::cellsForRecords(records, images(), images(), 5);
    // Ten records less the three missing files leave seven cells. Had gaps been kept, the size
    // would be 10 and every index after 0 would be shifted against the expected names.
    ASSERT_EQ(filled.cells.size(), 7u);
    const QStringList expected = {QStringLiteral("p0.png"), QStringLiteral("p2.png"), QStringLiteral("p3.png"),
                                  QStringLiteral("p5.png"), QStringLiteral("p6.png"), QStringLiteral("p8.png"),
                                  QStringLiteral("p9.png")};
    for (size_t i = 0; i < filled.cells.size(); ++i) {
        EXPECT_EQ(filled.cells[i]._imageRef, expected[qsizetype(i)]); // plain clip-art names
        EXPECT_EQ(filled.cells[i].generation, 5u);
        // Filling only looks for the files; a cell found this way still has its picture to load.
        EXPECT_FALSE(filled.cells[i]._isImageLoaded);
    }
    EXPECT_EQ(filled.cells[0]._imageHint, QStringLiteral("p0")); // empty hint: the name's base
    EXPECT_EQ(filled.toolTipFormat, 0);

    // Any other folder gives file references; a smart-shapes folder file-name tooltips.
    const QString shapes = resources + QStringLiteral("/BasicShapes");
    writePicture(shapes + QStringLiteral("/Circle.png"), Qt::green);
    const catalog::FillResult other =
        catalog::cellsForRecords({record(QStringLiteral("Circle.png"))}, shapes, images(), 1);
    ASSERT_EQ(other.cells.size(), 1u);
    EXPECT_EQ(other.cells[0]._imageRef, kPrefixFile + shapes + QStringLiteral("/Circle.png"));
    // Taking the reference apart must give back the path it was built from, prefix removed.
    EXPECT_EQ(catalog::pathOfFileReference(other.cells[0]._imageRef), shapes + QStringLiteral("/Circle.png"));
    EXPECT_EQ(other.toolTipFormat, 1);

    // A record that brings its image is loaded at once, named by its record,
    // the next free name when that is taken.
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    QVariantMap given = record(QStringLiteral("given"));
    given.insert(QStringLiteral("image"), pixels);
    // The same record is filled twice while the first result is still held, so the second image
    // meets a name in use. No folder is needed, as the pixels come with the record.
    const catalog::FillResult first = catalog::cellsForRecords({given}, QString(), images(), 1);
    const catalog::FillResult second = catalog::cellsForRecords({given}, QString(), images(), 1);
    ASSERT_EQ(first.cells.size(), 1u);
    ASSERT_EQ(second.cells.size(), 1u);
    EXPECT_TRUE(first.cells[0]._isImageLoaded);
    EXPECT_EQ(first.cells[0].image.name(), QStringLiteral("FULLSIZE_given"));
    EXPECT_EQ(second.cells[0].image.name(), QStringLiteral("FULLSIZE_given1"));
}

// A column takes 77. Whole columns are counted first, and the rest earns one more column only
// above a threshold: half a pitch (38.5) normally, 0.4 of it when narrowing. For 200 that is 2
// columns with 46 left over, hence 3. During a live resize the result may only move in the
// direction of the drag.
TEST(ClipartColumns, FitColumnsByPitchAndLiveResizeDirection)
{
    struct Case
    {
        double newWidth, oldWidth;
        int current;
        bool live;
        int expected;
    };
    // An old width of 0 counts as widening, so the 38.5 threshold applies to the first rows.
    const Case cases[] = {
        {190, 0, 2, false, 2},   // rest 36 is not above 38.5
        {200, 0, 2, false, 3},   // rest 46 is
        {40, 0, 3, false, 1},    // below one column: one
        {100, 120, 1, false, 1}, // narrowing: threshold 0.4 of 77 = 30.8, rest 23
        {240, 250, 2, true, 2},  // narrowing live never adds a column (fit says 3)
        {210, 200, 4, true, 4},  // widening live never removes one (fit says 3)
        {210, 200, 4, false, 3}, // not live: the fit holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog::fitColumns(c.newWidth, c.oldWidth, c.current, c.live), c.expected)
            << c.newWidth << " from " << c.oldWidth;
}

TEST_F(ClipartModel, CategoryListSkipsDotFilesAndSortsByTitleWithUntitledLast)
{
    addCategory(QStringLiteral("Nature"), 1);
    addCategory(QStringLiteral("Animals"), 1);
    addCategory(QStringLiteral("Zebra Things"), 1); // no title in the table: its own name
    // Both stray files hold readable archives, so it is their names that keep them out of the
    // list: one starts with a dot, the other lacks the .idx suffix.
    writeIndex(QDir(indexes()).filePath(QStringLiteral(".hidden.idx")), QVariantMap());
    writeIndex(QDir(indexes()).filePath(QStringLiteral("notes.txt")), QVariantMap());
    const QVariantList list = catalog::clipArtCategoriesList(indexes());
    QStringList names;
    for (const QVariant& entry : list)
        names << entry.toMap().value(QStringLiteral("catName")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Animals"), QStringLiteral("Nature"),
                                  QStringLiteral("Zebra Things")}));
    EXPECT_EQ(localizedClipartCategory(QStringLiteral("Zebra Things")), QStringLiteral("Zebra Things"));

    // The comparison uses the title alone. An entry without one goes after any that has one, even
    // though "a" would come before "b" by name, and two without titles are equal.
    const QVariantMap titled{{QStringLiteral("catTitle"), QStringLiteral("b")}};
    const QVariantMap untitled{{QStringLiteral("catName"), QStringLiteral("a")}};
    EXPECT_EQ(sortByCategoryName(titled, untitled), -1);
    EXPECT_EQ(sortByCategoryName(untitled, titled), 1);
    EXPECT_EQ(sortByCategoryName(untitled, untitled), 0);
    // Titles differing only in case compare as equal.
    EXPECT_EQ(sortByCategoryName(titled, QVariantMap{{QStringLiteral("catTitle"), QStringLiteral("B")}}), 0);
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(catalog::clipArtCategoriesList(resources + QStringLiteral("/none")).isEmpty());
}

TEST_F(ClipartModel, CategoryIndexIsReadOnceAndDamagedIndexesGiveEmptyCategories)
{
    addCategory(QStringLiteral("Food"), 3);
    // The cache is keyed by category name, and reads() counts the index files read, so a second
    // request that leaves it at 1 was answered from memory.
    catalog::ClipartCategoryCache cache;
    EXPECT_EQ(cache.values(indexes(), QStringLiteral("Food")).size(), 3);
    EXPECT_EQ(cache.values(indexes(), QStringLiteral("Food")).size(), 3);
    EXPECT_EQ(cache.reads(), 1);

    // Not a keyed archive, a keyed archive whose values are no records, and
    // one whose root is no dictionary.
    QFile garbage(QDir(indexes()).filePath(QStringLiteral("Garbage.idx")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The text begins with the signature of a binary property list, so it is the parsing of the
    // rest that has to fail.
    garbage.write("bplist00 this is not an archive");
    // Closing flushes the bytes, so the cache reads the damaged content and not an empty file.
    garbage.close();
    writeIndex(QDir(indexes()).filePath(QStringLiteral("Strings.idx")),
               QVariantMap{{QStringLiteral("values"), QVariantList{QStringLiteral("a"), 3}}});
    writeIndex(QDir(indexes()).filePath(QStringLiteral("Array.idx")), QVariantList{1, 2});
    for (const char* name : {"Garbage", "Strings", "Array", "Missing"}) {
        EXPECT_TRUE(cache.values(indexes(), QString::fromLatin1(name)).isEmpty()) << name;
        // A failed read leaves no entry behind: an empty answer here is not the same as a cached
        // empty category. "Missing" has no file at all and ends the same way.
        EXPECT_FALSE(cache.contains(QString::fromLatin1(name))) << name;
    }
}

// The stored number counts categories from 0, while the popup has two rows ahead of them, so 2
// becomes row 4 and 29 becomes row 31. Numbers past the end are held to the last category. With
// nothing stored the fifth category, row 6, is chosen, or the first, row 2, when there are only
// three.
TEST(ClipartRestore, RestoredPopupIndex)
{
    EXPECT_EQ(catalog::restoredCategoryPopupIndex(2, 35, 30), 4);
    EXPECT_EQ(catalog::restoredCategoryPopupIndex(29, 35, 30), 31);  // the last category
    EXPECT_EQ(catalog::restoredCategoryPopupIndex(500, 35, 30), 31); // beyond: the last
    EXPECT_EQ(catalog::restoredCategoryPopupIndex(std::nullopt, 35, 30), 6);
    EXPECT_EQ(catalog::restoredCategoryPopupIndex(std::nullopt, 7, 3), 2);
}

// ---- Drag payloads ----------------------------------------------------------------------

QByteArray smallPdf()
{
    // Makes a one-page PDF in memory. At 72 dots per inch one painter unit is one point, and
    // without margins the origin is the page's corner, so the 50 by 40 rectangle covers the page
    // exactly.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(50, 40), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 50, 40), Qt::red);
    // Ending the painter writes the closing part of the PDF; the bytes would be incomplete if they
    // were returned before it.
    painter.end();
    return bytes;
}

TEST(ClipartDrag, PicturesTravelInTheirBestFormWithTheirName)
{
    QImage pixels(10, 10, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    struct Case
    {
        platform::Image image;
        QString type;
    };
    // The EPS is only a header with a bounding box, enough for a payload that passes the data on.
    // The bitmap has to stay third, because the unnamed case below picks it by index.
    const Case cases[] = {
        {platform::Image::fromPdf(smallPdf(), QSizeF(50, 40)), catalog::kPdfType},
        {platform::Image::fromEps(QByteArrayLiteral("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"),
                                  QSizeF(10, 10)),
         catalog::kEpsType},
        {platform::Image::fromBitmap(pixels), catalog::kTiffType},
    };
    const QStringList kinds = {catalog::kPdfType, catalog::kEpsType, catalog::kTiffType};
    for (const Case& c : cases) {
        const auto mime = catalog::pictureMimeData(c.image, QStringLiteral("fish.pdf"), true);
        ASSERT_TRUE(mime);
        // Each picture must offer its own type and neither of the other two, so a PDF does not
        // also travel as a bitmap.
        for (const QString& kind : kinds)
            EXPECT_EQ(mime->hasFormat(kind), kind == c.type) << kind.toStdString();
        EXPECT_EQ(QString::fromUtf8(mime->data(NamedImagePasteBoardType)), QStringLiteral("fish.pdf"));
        EXPECT_FALSE(mime->data(c.type).isEmpty());
    }
    // The last argument decides whether the name goes along. A null image gives no payload at all,
    // so callers have to check the pointer.
    const auto unnamed = catalog::pictureMimeData(cases[2].image, QStringLiteral("x"), false);
    EXPECT_FALSE(unnamed->hasFormat(NamedImagePasteBoardType));
    EXPECT_EQ(catalog::pictureMimeData(platform::Image(), QStringLiteral("x"), true), nullptr);
}

TEST(ClipartDrag, SmartShapeIsAFilledShapeRecordAndAPdf)
{
    CDDPictureArchiveCoder::install();
    // No file exists at this path. The shape is known by the base name "Hexagon", and the size and
    // the scale are given by the caller.
    catalog::SmartShapeDrag drag =
        catalog::smartShapeDrag(QStringLiteral("/x/BasicShapes/Hexagon.pdf"), nullptr, QSizeF(60, 40), 1.0);
    ASSERT_TRUE(drag.mime);
    const QByteArray xml = drag.mime->data(catalog::kProductDocumentType);
    ASSERT_FALSE(xml.isEmpty());
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    ASSERT_NE(root, nullptr);
    // Items taken from a dictionary or an array still belong to the root, so freeing the root once
    // releases them all. The texts must be read before that.
    plist_t components = plist_dict_get_item(root, "Components");
    ASSERT_NE(components, nullptr);
    ASSERT_EQ(plist_array_get_size(components), 1u);
    plist_t shape = plist_array_get_item(components, 0);
    // libplist hands out a copy of the string that the caller has to free. A key that is absent or
    // holds no string leaves the pointer null and reads as empty text.
    auto text = [shape](const char* key) {
        char* value = nullptr;
        plist_get_string_val(plist_dict_get_item(shape, key), &value);
        const QString result = value ? QString::fromUtf8(value) : QString();
        free(value);
        return result;
    };
    EXPECT_EQ(text("Class ID"), QStringLiteral("Filled Square Field"));
    // The shape's number is stored as text, so the expected one is converted before comparing.
    EXPECT_EQ(text("Component Type"), QString::number(shapeKindNamed(QStringLiteral("Hexagon"))->type));
    EXPECT_EQ(text("Bounds"), QStringLiteral("{{0, 0}, {60, 40}}"));
    plist_free(root);

    const std::unique_ptr<Poppler::Document> pdf(
        Poppler::Document::loadFromData(drag.mime->data(catalog::kPdfType)));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), 1);
    // The drag image: the shape plus a point of margin on each side.
    EXPECT_EQ(drag.dragImage.size(), QSize(62, 42));
}

// ---- The shipped library -----------------------------------------------------------

TEST(ShippedClipart, EveryIndexPictureThumbnailAndShapeIsThere)
{
    const QString root = QStringLiteral(PLENWICK_GENERATED_RESOURCES);
    const QString indexFolder = root + QStringLiteral("/ClipArt/English.lproj/CategoriesIndex");
    const QVariantList categories = catalog::clipArtCategoriesList(indexFolder);
    // The counts in this test are lower bounds, so pictures, categories and shapes can be added
    // without touching it.
    EXPECT_GE(categories.size(), 8);
    int pictures = 0;
    catalog::ClipartCategoryCache cache;
    for (const QVariant& entry : categories) {
        const QString name = entry.toMap().value(QStringLiteral("catName")).toString();
        // A category on disk must also be among the names known in code.
        EXPECT_TRUE(catalog::clipartCategoryNames().contains(name)) << name.toStdString();
        const QVariantList values = cache.values(indexFolder, name);
        EXPECT_FALSE(values.isEmpty()) << name.toStdString();
        for (const QVariant& value : values) {
            const QString file = value.toMap().value(QStringLiteral("name")).toString();
            EXPECT_FALSE(value.toMap().value(QStringLiteral("hint")).toString().isEmpty());
            // A picture may be in a format the general loader does not read, so the second loader
            // is tried before it counts as unreadable.
            EXPECT_TRUE(platform::Image::fromFile(root + QStringLiteral("/ClipArt/Images/") + file).isValid() ||
                        loadHemeraImage(root + QStringLiteral("/ClipArt/Images/") + file).isValid())
                << file.toStdString();
            // A thumbnail shares its picture's base name, with everything before the last dot
            // kept: "a.b.png" goes with "a.b.jpg".
            EXPECT_FALSE(QImage(root + QStringLiteral("/ClipArt/Thumbnails/") +
                                QFileInfo(file).completeBaseName() + QStringLiteral(".jpg"))
                             .isNull())
                << file.toStdString();
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 150);
    const QVariantList shapes = catalog::pictureRecordsInFolder(root + QStringLiteral("/BasicShapes"));
    EXPECT_GE(shapes.size(), 9);
    for (const QVariant& shape : shapes) {
        const QString name = shape.toMap().value(QStringLiteral("name")).toString();
        // The base name of a shape's file is the key to its kind, so a file renamed without a
        // matching kind fails here.
        EXPECT_NE(shapeKindNamed(QFileInfo(name).completeBaseName()), nullptr) << name.toStdString();
    }
    for (const char* image : {"clipart_plashka", "image_file_not_exist", "border_dash"})
        EXPECT_FALSE(QImage(root + QStringLiteral("/CatalogImages/") + QLatin1String(image) +
                            QStringLiteral(".png"))
                         .isNull())
            << image;
}

} // namespace
