// The top level of "doc.thread": what a document writes, how files of every
// age read, and the copies of sides made through the archive.

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "foundation/MeasurementUnits.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVDocument.h"
#include "model/CQVGroup.h"
#include "model/CQVLayoutGuideline.h"
#include "model/CQVReadReport.h"
#include "model/tests/CQVCoreDocTestKinds.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <cstdlib>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <plist/plist.h>

using namespace doctest;

namespace {

QVariantMap mapAt(const QVariantMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key)).toMap();
}

QVariantList listAt(const QVariantMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key)).toList();
}

// libplist's reading of the XML we write: the string under a path of keys.
std::string libplistString(plist_t root, std::initializer_list<const char*> path)
{
    plist_t node = root;
    for (const char* key : path) {
        node = node && plist_get_node_type(node) == PLIST_DICT ? plist_dict_get_item(node, key)
                                                               : nullptr;
    }
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return "<missing>";
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string result(value);
    free(value);
    return result;
}

// A document with something of everything the top level stores.
void populate(CQVCoreDoc& doc)
{
    doc.setDocumentType(docTypeBusinessCard);
    doc.SetLabelSizeX(240.0);
    doc.SetLabelSizeY(150.5);
    doc.setColor(CDDColor(1.f, 0.9f, 0.8f, 1.f));
    doc.setUnits(3);
    doc.setManufacturer(CDDString(QStringLiteral("Stock Maker")));
    doc.SetID(CDDString(QStringLiteral("SM-8")));
    doc.setDescription(CDDString(QStringLiteral("Eight a sheet")));
    doc.setPageSize(CDDString(QStringLiteral("A4")));
    doc.setPageWidth(595.0);
    doc.setPageHeight(842.0);
    doc.setColumns(2);
    doc.setRows(5);
    doc.setCornerRadius(6.0);
    doc.setTopMargin(30.0);
    doc.setHSpace(12.0);
    doc.setAutoLayout(true);
    doc.setFoldLines({{120.0, 0.0, 120.0, 150.5}});
    doc.getDefBox().SetLineWidth(2.5);

    doc.addMasterPageAt(-1);
    CQVCoreDoc::qvSide* master = doc.getPage(0, true);
    master->mdMarginTop = 11.0;
    master->setComment(CDDString(QStringLiteral("master comment")));
    place(doc, QStringLiteral("logo"), 0, true, true);
    doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineHorizontal, 40.0), 0, true, 0);

    doc.addPage(2, 0, 0);
    doc.SetDocumentRotateOn90RelativeLabel(false, 1, false);
    doc.getPage(1, false)->setNote(CDDString(QStringLiteral("inside")));
    place(doc, QStringLiteral("name"), 0, false);
    place(doc, QStringLiteral("photo"), 0, true, false, 6);
    auto* group = new CQVGroup(
        {new DocKind(1, QStringLiteral("left")), new DocKind(13, QStringLiteral("counter"))});
    doc.AddObject(group, 1, false, false, 0, nullptr);
    doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineVertical, 20.0), 1, false, 0);
}

} // namespace

class CQVCoreDocSerializeTest : public DocumentTest
{
};

TEST_F(CQVCoreDocSerializeTest, NewDocumentWritesOnlyWhatItHasAndReadsBackEqual)
{
    CQVCoreDoc doc;
    const QVariantMap root = writtenRoot(doc);

    EXPECT_EQ(root.value(QStringLiteral("Card Width")), QVariant(QStringLiteral("252.000")));
    EXPECT_EQ(root.value(QStringLiteral("Card Height")), QVariant(QStringLiteral("144.000")));
    EXPECT_EQ(root.value(QStringLiteral("Units")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(mapAt(root, "key_FoldLinesArray"), QVariantMap());
    const QVariantMap layout = mapAt(root, "Predefined Layout");
    EXPECT_EQ(
        QStringList(layout.keys()),
        QStringList({QStringLiteral("Background File"), QStringLiteral("Category"),
                     QStringLiteral("Columns"), QStringLiteral("Description"), QStringLiteral("ID"),
                     QStringLiteral("Is Ellipse"), QStringLiteral("Manufacturer"),
                     QStringLiteral("PageSize"), QStringLiteral("Rows")}));
    EXPECT_EQ(layout.value(QStringLiteral("Is Ellipse")), QVariant(QStringLiteral("NO")));
    EXPECT_EQ(layout.value(QStringLiteral("Columns")), QVariant(QStringLiteral("2")));
    EXPECT_EQ(layout.value(QStringLiteral("ID")), QVariant(QStringLiteral("")));
    EXPECT_FALSE(root.contains(QStringLiteral("Custom Layout")));
    EXPECT_FALSE(root.contains(QStringLiteral("Horizontal")));
    EXPECT_TRUE(root.contains(QStringLiteral("Default Settings")));
    EXPECT_TRUE(root.contains(QStringLiteral("Default Settings Text")));
    EXPECT_EQ(root.value(QStringLiteral("Document Master Pages")), QVariant(QVariantList()));

    const QVariantList pages = listAt(root, "Document Contents");
    ASSERT_EQ(pages.size(), 1);
    const QVariantMap page = pages.front().toMap();
    EXPECT_EQ(page.value(QStringLiteral("Index Master Page")), QVariant(QStringLiteral("-1")));
    EXPECT_EQ(page.value(QStringLiteral("Ignore Master Page")), QVariant(QStringLiteral("NO")));
    EXPECT_EQ(page.value(QStringLiteral("Page Orientation")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(page.value(QStringLiteral("Horizontal")), QVariant(QStringLiteral("YES")));
    EXPECT_EQ(page.value(QStringLiteral("Components")), QVariant(QVariantList()));
    EXPECT_EQ(page.value(QStringLiteral("Back Components")), QVariant(QVariantList()));
    EXPECT_FALSE(page.contains(QStringLiteral("Layout Guidelines")));
    EXPECT_FALSE(page.contains(QStringLiteral("Top Page Margin")));

    CQVCoreDoc back;
    back.SetLabelSizeX(10.0);
    back.setColumns(9);
    EXPECT_TRUE(readRoot(back, root));
    EXPECT_TRUE(back.isPredefinedLayout());
    EXPECT_FALSE(back.isCustomLayout());
    EXPECT_FALSE(back.isAutoLayout());
    EXPECT_DOUBLE_EQ(back.GetLabelSizeX(), 252.0);
    EXPECT_EQ(back.getColumns(), 2);
    EXPECT_EQ(back.getSidesCount(false), 1);
    EXPECT_EQ(back.getPage(0, false)->getPageOrientation(), 0);
    EXPECT_EQ(writtenRoot(back), root);
}

TEST_F(CQVCoreDocSerializeTest, APopulatedDocumentSurvivesTheXmlFileAsLibplistReadsIt)
{
    CQVCoreDoc doc;
    populate(doc);
    const QVariantMap root = writtenRoot(doc);
    const QByteArray xml = platform::plist::write(root, platform::plist::Format::Xml);

    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(libplistString(parsed, {"Card Height"}), "150.500");
    EXPECT_EQ(libplistString(parsed, {"Predefined Layout", "AutoLayout"}), "YES");
    EXPECT_EQ(libplistString(parsed, {"Predefined Layout", "HSpace"}), "12.000");
    EXPECT_EQ(libplistString(parsed, {"Predefined Layout", "LeftMargin"}), "<missing>");
    EXPECT_EQ(libplistString(parsed, {"Default Settings", "Pen Width"}), "2.50,0");
    plist_t pages = plist_dict_get_item(parsed, "Document Contents");
    ASSERT_EQ(plist_array_get_size(pages), 2u);
    plist_t second = plist_array_get_item(pages, 1);
    EXPECT_EQ(libplistString(second, {"Index Master Page"}), "0");
    EXPECT_EQ(libplistString(second, {"Page Orientation"}), "1");
    EXPECT_EQ(libplistString(second, {"Horizontal"}), "NO");
    plist_t folds =
        plist_dict_get_item(plist_dict_get_item(parsed, "key_FoldLinesArray"), "FoldLineLeft");
    ASSERT_EQ(plist_array_get_size(folds), 1u);
    EXPECT_EQ(libplistString(plist_array_get_item(folds, 0), {"PredefFoldY2"}), "150.500");
    plist_free(parsed);

    const platform::plist::ReadResult reread = platform::plist::read(xml);
    ASSERT_TRUE(reread.ok()) << reread.error.toStdString();
    CQVCoreDoc back;
    ASSERT_TRUE(readRoot(back, reread.value.toMap()));
    EXPECT_EQ(writtenRoot(back), root);
    EXPECT_EQ(back.getMasterPageIndexForPage(0), -1);
    EXPECT_EQ(back.getMasterPageIndexForPage(1), 0);
    EXPECT_DOUBLE_EQ(back.getPage(0, true)->mdMarginTop, 11.0);
    EXPECT_EQ(namesOf(back.GetComponents(0, true, true, 0)), QStringList{QStringLiteral("logo")});
    ASSERT_EQ(back.GetComponents(1, false, false, 0).size(), 1u);
    EXPECT_EQ(back.GetComponents(1, false, false, 0).front()->getClassID(), 25);
    EXPECT_EQ(back.GetLayoutGuidelines(1, false).size(), 1u);
    EXPECT_DOUBLE_EQ(back.getDefBox().GetStrokeWidth(), 2.5);
}

TEST_F(CQVCoreDocSerializeTest, AFileWithoutLayoutIsAnAutomaticLayoutWithoutName)
{
    CQVCoreDoc doc;
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("no-layout.plist"))));
    EXPECT_EQ(doc.GetID().getData(), QStringLiteral("No Name"));
    EXPECT_EQ(doc.getDescription().getData(), QStringLiteral("Created by older version"));
    EXPECT_EQ(doc.getManufacturer().getData(), QStringLiteral("Custom Layout"));
    EXPECT_TRUE(doc.isAutoLayout());
    EXPECT_FALSE(doc.isPredefinedLayout());
    EXPECT_EQ(doc.getColumns(), 2);
    EXPECT_EQ(doc.getRows(), 4);
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeX(), 200.0);
    EXPECT_EQ(doc.getUnits(), 2);
    EXPECT_EQ(doc.getPage(0, false)->getPageOrientation(), 1);
    EXPECT_EQ(doc.getPage(0, false)->getNote().getData(), QStringLiteral("front note"));
    ASSERT_EQ(doc.GetComponents(0, false, false, 0).size(), 1u);
    EXPECT_DOUBLE_EQ(doc.GetComponents(0, false, false, 0).front()->GetSizeY(), 40.0);
}

TEST_F(CQVCoreDocSerializeTest, FilesBeforeVersion439TurnEveryPageByTheRootHorizontal)
{
    CQVCoreDoc doc;
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("legacy-horizontal.plist"))));
    ASSERT_EQ(doc.getSidesCount(false), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(doc.getDocumentSizeX(i, false), 252.0) << i;
        EXPECT_DOUBLE_EQ(doc.getDocumentSizeY(i, false), 144.0) << i;
    }
    EXPECT_EQ(doc.getColumns(), 3);
    EXPECT_EQ(doc.getManufacturer().getData(), QStringLiteral("Stock Maker"));
    EXPECT_TRUE(doc.getDescription().isEmpty());

    // The same file from version 439 on takes each page's own turn.
    QVariantMap current = fixture(QStringLiteral("legacy-horizontal.plist"));
    current.insert(QStringLiteral("Bundle Version"), QStringLiteral("439"));
    CQVCoreDoc newer;
    ASSERT_TRUE(readRoot(newer, current));
    EXPECT_DOUBLE_EQ(newer.getDocumentSizeX(0, false), 252.0);
    EXPECT_DOUBLE_EQ(newer.getDocumentSizeX(1, false), 144.0);
    EXPECT_EQ(newer.getPage(0, false)->getPageOrientation(), 1);
}

TEST_F(CQVCoreDocSerializeTest, OldFrontAndBackSidesBecomeThePages)
{
    CQVCoreDoc doc;
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("front-back.plist"))));
    ASSERT_EQ(doc.getSidesCount(false), 2);
    EXPECT_EQ(namesOf(doc.GetComponents(0, false, false, 0)), QStringList{QStringLiteral("front")});
    EXPECT_EQ(namesOf(doc.GetComponents(1, true, false, 0)), QStringList{QStringLiteral("back")});
    EXPECT_EQ(doc.getPage(1, false)->getComment().getData(), QStringLiteral("the back"));
    EXPECT_FALSE(doc.isPredefinedLayout());

    // A back side alone is still read, behind an empty front.
    CQVCoreDoc backOnly;
    ASSERT_TRUE(readRoot(backOnly, fixture(QStringLiteral("back-only.plist"))));
    ASSERT_EQ(backOnly.getSidesCount(false), 2);
    EXPECT_TRUE(backOnly.isEmpty(0));
    EXPECT_EQ(namesOf(backOnly.GetComponents(1, false, false, 0)),
              QStringList{QStringLiteral("back")});
}

TEST_F(CQVCoreDocSerializeTest, AFileWithoutPagesOpensWithThePagesOfItsKind)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    DocKind* old = place(doc, QStringLiteral("old"), 1, false);
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("no-pages.plist"))));
    EXPECT_EQ(doc.getSidesCount(false), 1);
    EXPECT_TRUE(doc.isEmpty(0));
    // The replaced page's object is parked, not lost or destroyed.
    ASSERT_EQ(doc.getKeptComponents().size(), 1u);
    EXPECT_EQ(doc.getKeptComponents().front(), old);

    CQVDocument product;
    ASSERT_TRUE(readRoot(product, fixture(QStringLiteral("no-pages.plist"))));
    EXPECT_EQ(product.getSidesCount(false), 2);
}

TEST_F(CQVCoreDocSerializeTest, PagesFindTheirMasterPageByIndexAndMastersKeepTheirOwnMargins)
{
    CQVCoreDoc doc;
    doc.addMasterPageAt(-1);
    doc.addMasterPageAt(-1);
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("masters.plist"))));
    ASSERT_EQ(doc.getSidesCount(true), 1);
    ASSERT_EQ(doc.getSidesCount(false), 3);
    EXPECT_FALSE(doc.doesPageHasMasterPage(0));
    EXPECT_EQ(doc.getMasterPageIndexForPage(1), 0);
    EXPECT_FALSE(doc.doesPageHasMasterPage(2));

    const CQVCoreDoc::qvSide* master = doc.getPage(0, true);
    EXPECT_EQ(master->getNote().getData(), QStringLiteral("Master A"));
    EXPECT_EQ(master->getPageOrientation(), 1);
    EXPECT_DOUBLE_EQ(master->mdMarginTop, 0.0);
    EXPECT_DOUBLE_EQ(master->mdMarginLeft, 0.0);
    EXPECT_EQ(namesOf(doc.GetMasterPageComponentsForPage(1, true)),
              QStringList{QStringLiteral("logo")});
    ASSERT_EQ(doc.GetMasterLayoutGuidelinesByPage(1).size(), 1u);
    EXPECT_TRUE(doc.GetMasterLayoutGuidelinesByPage(1).front()->isLocked());
    EXPECT_DOUBLE_EQ(doc.GetMasterLayoutGuidelinesByPage(1).front()->getPosition(), 12.0);
    // Pages carry no margins: a page read back has the side defaults.
    EXPECT_DOUBLE_EQ(doc.getPage(0, false)->mdMarginTop, MARGIN_TOP);
}

TEST_F(CQVCoreDocSerializeTest, FoldLinesComeFromTheFileOrAcrossTheMiddleAndAreNotDoubledByRevert)
{
    CQVCoreDoc doc;
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("fold-line.plist"))));
    ASSERT_EQ(doc.getFoldLines().size(), 1u);
    EXPECT_EQ(doc.getFoldLines().front(), (CQVCoreDoc::_foldLine{0.0, 150.0, 200.0, 150.0}));

    const QVariantMap lines = fixture(QStringLiteral("fold-lines.plist"));
    CQVCoreDoc listed;
    ASSERT_TRUE(readRoot(listed, lines));
    ASSERT_TRUE(readRoot(listed, lines)); // a revert
    // The line of zeros is dropped; the file's line keeps the middle line out.
    ASSERT_EQ(listed.getFoldLines().size(), 1u);
    EXPECT_EQ(listed.getFoldLines().front(), (CQVCoreDoc::_foldLine{126.0, 0.0, 126.0, 144.0}));
}

TEST_F(CQVCoreDocSerializeTest, ACustomLayoutIsReadInPlaceOfThePredefinedOne)
{
    CQVCoreDoc doc;
    ASSERT_TRUE(readRoot(doc, fixture(QStringLiteral("custom-layout.plist"))));
    EXPECT_TRUE(doc.isPredefinedLayout());
    EXPECT_TRUE(doc.isCustomLayout());
    EXPECT_EQ(doc.GetID().getData(), QStringLiteral("custom"));
    EXPECT_EQ(doc.getManufacturer().getData(), QStringLiteral("Own"));
    EXPECT_EQ(doc.getColumns(), 2);
    EXPECT_DOUBLE_EQ(doc.getPageWidth(), 612.0);
    EXPECT_DOUBLE_EQ(doc.getPrintableSizeX(), 240.5);
    EXPECT_DOUBLE_EQ(doc.getHSpace(), 9.0);
    EXPECT_TRUE(doc.isEllipse());
    EXPECT_TRUE(doc.isAutoLayout());
    // Written back as the predefined layout.
    const QVariantMap root = writtenRoot(doc);
    EXPECT_FALSE(root.contains(QStringLiteral("Custom Layout")));
    EXPECT_EQ(mapAt(root, "Predefined Layout").value(QStringLiteral("ID")),
              QVariant(QStringLiteral("custom")));
}

// A layout whose grid no sheet holds is not used, and said so: the card is
// placed automatically, as in a file without a layout.
TEST_F(CQVCoreDocSerializeTest, ALayoutNoSheetHoldsIsRefusedWithANote)
{
    const QVariantMap base = fixture(QStringLiteral("custom-layout.plist"));
    const struct
    {
        const char* name;
        QVariantMap layout;
    } cases[] = {
        {"huge grid of empty cards",
         {{"ID", "huge"}, {"Columns", "99999999"}, {"Rows", "99999999"}}},
        {"spacing out of range", {{"ID", "far"}, {"Columns", "3"}, {"Rows", "2"}, {"HSpace", "-1e300"}}},
        {"cards beyond the paper",
         {{"ID", "small paper"}, {"PageSize", "Other"}, {"Page Width", "100"},
          {"Page Height", "100"}, {"Columns", "2"}, {"Rows", "1"}}},
    };
    for (const auto& c : cases) {
        QVariantMap root = base;
        root.insert(QStringLiteral("Card Width"), QStringLiteral("252"));
        root.insert(QStringLiteral("Card Height"), QStringLiteral("144"));
        root.insert(QStringLiteral("Custom Layout"), c.layout);
        CQVCoreDoc doc;
        CQVReadReport callers;
        EXPECT_FALSE(readRoot(doc, root)) << c.name;
        EXPECT_FALSE(doc.isCustomLayout()) << c.name;
        EXPECT_FALSE(doc.isPredefinedLayout()) << c.name;
        EXPECT_TRUE(doc.isAutoLayout()) << c.name;
        EXPECT_EQ(doc.getColumns(), 2) << c.name;
        EXPECT_EQ(doc.getRows(), 4) << c.name;
        EXPECT_DOUBLE_EQ(doc.getHSpace(), 0.0) << c.name;
        EXPECT_DOUBLE_EQ(doc.getPageWidth(), 0.0) << c.name;
        ASSERT_EQ(callers.problems().size(), 1) << c.name;
        EXPECT_TRUE(callers.problems().front().contains(QLatin1String("is not used"))) << c.name;
    }
}

TEST_F(CQVCoreDocSerializeTest, RecordsThatCannotBeReadAreReportedAndTheRestIsRead)
{
    CQVCoreDoc doc;
    CQVReadReport callers;
    EXPECT_FALSE(readRoot(doc, fixture(QStringLiteral("unreadable-objects.plist"))));
    EXPECT_TRUE(doc.isReadPartial());
    // The unknown kind, the record its kind cannot read and the member a
    // group lost; the retired smart text of old files is dropped on purpose
    // and not reported.
    ASSERT_EQ(doc.getReadFailures().size(), 3);
    EXPECT_TRUE(doc.getReadFailures().at(0).startsWith(
        QLatin1String("page 1, foreground layer, object 2 (\"Table\")")));
    EXPECT_TRUE(doc.getReadFailures().at(1).startsWith(
        QLatin1String("page 1, foreground layer, object 4 (\"Square Field\")")));
    EXPECT_TRUE(doc.getReadFailures().at(2).startsWith(
        QLatin1String("page 1, foreground layer, object 6 (\"Group\")")));
    EXPECT_EQ(callers.problems(), doc.getReadFailures());
    EXPECT_EQ(namesOf(doc.GetComponents(0, false, false, 0)),
              QStringList({QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("?")}));

    EXPECT_TRUE(readRoot(doc, fixture(QStringLiteral("no-layout.plist"))));
    EXPECT_FALSE(doc.isReadPartial());
}

TEST_F(CQVCoreDocSerializeTest, FlatObjectListsWriteNothingWhenEmptyAndReportFailedElements)
{
    CQVCoreDoc::ComponentList none;
    CDDArchive empty(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(CQVCoreDoc::SerializeComponents(empty, &none));
    EXPECT_TRUE(empty.dictionary().isEmpty());
    empty.SetStoring(false);
    EXPECT_TRUE(CQVCoreDoc::SerializeComponents(empty, &none));
    EXPECT_TRUE(none.empty());

    DocKind a(1, QStringLiteral("a"));
    DocKind broken(1, QStringLiteral("unreadable"));
    DocKind c(6, QStringLiteral("c"));
    CQVCoreDoc::ComponentList objects{&a, &broken, &c};
    CDDArchive archive(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(CQVCoreDoc::SerializeComponents(archive, &objects));
    EXPECT_EQ(listAt(archive.dictionary(), "Components").size(), 3);
    archive.SetStoring(false);
    CQVCoreDoc::ComponentList read;
    EXPECT_FALSE(CQVCoreDoc::SerializeComponents(archive, &read));
    EXPECT_EQ(namesOf(read), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(read.back()->getClassID(), 6);
    for (CQVComponent* object : read)
        delete object;
}

TEST_F(CQVCoreDocSerializeTest, PageCopiesCarryThePersistentStateOnly)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addPage(2, 0, -1);
    doc.addMasterPageForPage(0);
    CQVCoreDoc::qvSide* source = doc.getPage(0, false);
    source->setPageOrientation(3);
    source->setNote(CDDString(QStringLiteral("note")));
    source->setComment(CDDString(QStringLiteral("comment")));
    source->mdMarginTop = 2.0;
    DocKind* name = place(doc, QStringLiteral("name"), 0, false);
    place(doc, QStringLiteral("back"), 0, true);
    doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineVertical, 7.0), 0, false, 0);

    EXPECT_EQ(doc.duplicatePage(3), -1);
    EXPECT_EQ(doc.duplicatePage(0), 3);
    const CQVCoreDoc::qvSide* copy = doc.getPage(3, false);
    EXPECT_EQ(namesOf(copy->mForeComponents), QStringList{QStringLiteral("name")});
    EXPECT_EQ(namesOf(copy->mBackComponents), QStringList{QStringLiteral("back")});
    EXPECT_NE(copy->mForeComponents.front(), name);
    ASSERT_EQ(copy->mGuidelines.size(), 1u);
    EXPECT_DOUBLE_EQ(copy->mGuidelines.front()->getPosition(), 7.0);
    EXPECT_EQ(copy->getPageOrientation(), 3);
    EXPECT_EQ(copy->getNote().getData(), QStringLiteral("note"));
    EXPECT_EQ(copy->getComment().getData(), QStringLiteral("comment"));
    EXPECT_EQ(copy->mMasterPage, doc.getPage(0, true));
    EXPECT_DOUBLE_EQ(copy->mdMarginTop, MARGIN_TOP);

    EXPECT_EQ(doc.insertPageAtIndex(source, 5, false), -1);
    EXPECT_EQ(doc.insertPageAtIndex(nullptr, 0, false), -1);
    EXPECT_EQ(doc.insertPageAtIndex(source, 4, true), 4);
    EXPECT_FALSE(doc.doesPageHasMasterPage(4));
    EXPECT_EQ(doc.insertPageAtIndex(source, 0, false), 0);
    EXPECT_EQ(doc.getMasterPageIndexForPage(0), 0);

    // A page of another document never brings that document's master page.
    CQVCoreDoc other;
    EXPECT_EQ(other.insertPageAtIndex(source, 1, false), 1);
    EXPECT_FALSE(other.doesPageHasMasterPage(1));
    EXPECT_EQ(namesOf(other.GetComponents(1, false, false, 0)),
              QStringList{QStringLiteral("name")});

    std::unique_ptr<CQVCoreDoc::qvSide> loose(doc.getCopyPage(1));
    ASSERT_TRUE(loose);
    EXPECT_EQ(namesOf(loose->mForeComponents), QStringList{QStringLiteral("name")});
    loose->clean(&doc); // hands its objects to the document
    EXPECT_EQ(doc.getCopyPage(99), nullptr);
}

TEST_F(CQVCoreDocSerializeTest, MasterCopiesKeepTheSourcesNameAndMargins)
{
    CQVCoreDoc doc;
    doc.addMasterPageAt(-1);
    CQVCoreDoc::qvSide* source = doc.getPage(0, true);
    source->mdMarginTop = 1.0;
    source->mdMarginBottom = 2.0;
    source->mdMarginLeft = 3.0;
    source->mdMarginRight = 4.0;
    EXPECT_EQ(doc.duplicateMasterPage(1), -1);
    EXPECT_EQ(doc.duplicateMasterPage(0), 1);
    const CQVCoreDoc::qvSide* copy = doc.getPage(1, true);
    EXPECT_EQ(copy->getNote(), source->getNote());
    EXPECT_DOUBLE_EQ(copy->mdMarginTop, 1.0);
    EXPECT_DOUBLE_EQ(copy->mdMarginBottom, 2.0);
    EXPECT_DOUBLE_EQ(copy->mdMarginLeft, 3.0);
    EXPECT_DOUBLE_EQ(copy->mdMarginRight, 4.0);
}

// Reals that are no finite number keep the value the reader starts with and
// are reported with their record; a card no output could hold is brought
// into range; nothing that is no finite number is written back.
TEST_F(CQVCoreDocSerializeTest, NonFiniteRealsKeepTheirDefaultsAndAreReported)
{
    CQVCoreDoc doc;
    CQVReadReport callers;
    EXPECT_FALSE(readRoot(doc, fixture(QStringLiteral("non-finite.plist"))));
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeX(), 252.0); // "nan": the default
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeY(), 14400.0); // 1e308: clamped
    EXPECT_EQ(doc.getUnits(), int(cardUnitsInches)); // 9 names no unit

    ASSERT_EQ(doc.GetComponents(0, false, false, 0).size(), 1u);
    const CQVComponent* box = doc.GetComponents(0, false, false, 0).front();
    // The rectangle's 1e39 is no float: the record reads as one without bounds.
    EXPECT_DOUBLE_EQ(box->GetSizeX(), 0.0);
    EXPECT_DOUBLE_EQ(box->GetSizeY(), 0.0);
    EXPECT_DOUBLE_EQ(box->GetAngle(), 0.0);
    EXPECT_DOUBLE_EQ(box->GetInset(), 0.0);
    EXPECT_FLOAT_EQ(box->GetStrokeWidth(), 1.0f);

    const QStringList failures = doc.getReadFailures();
    EXPECT_EQ(callers.problems(), failures);
    const auto reported = [&](const QString& start, const char* key) {
        for (const QString& line : failures)
            if (line.startsWith(start) && line.contains(QLatin1String(key)))
                return true;
        return false;
    };
    EXPECT_TRUE(reported(QStringLiteral("document: "), "\"Card Width\""));
    EXPECT_TRUE(reported(QStringLiteral("document: "), "\"Card Height\""));
    const QString object = QStringLiteral("page 1, foreground layer, object 1 (\"Square Field\")");
    for (const char* key : {"\"Bounds\"", "\"Angle\"", "\"Text Wrapping Inset\"", "\"Pen Width\""})
        EXPECT_TRUE(reported(object, key)) << key;

    // Written back, every number is a finite one.
    box = nullptr;
    CQVComponent* live = doc.GetComponents(0, false, false, 0).front();
    live->SetAngle(std::numeric_limits<double>::quiet_NaN());
    doc.SetLabelSizeX(std::numeric_limits<double>::infinity());
    const QVariantMap written = writtenRoot(doc);
    QStringList nonFinite;
    const std::function<void(const QVariant&)> collect = [&](const QVariant& value) {
        if (value.typeId() == QMetaType::QVariantMap) {
            for (const QVariant& v : value.toMap())
                collect(v);
        } else if (value.typeId() == QMetaType::QVariantList) {
            for (const QVariant& v : value.toList())
                collect(v);
        } else if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().toLower();
            if (text.contains(QLatin1String("nan")) || text.contains(QLatin1String("inf")))
                nonFinite << value.toString();
        }
    };
    collect(written);
    EXPECT_TRUE(nonFinite.isEmpty()) << nonFinite.join(u' ').toStdString();
    const QByteArray xml = platform::plist::write(written, platform::plist::Format::Xml);
    CQVCoreDoc back;
    const platform::plist::ReadResult reread = platform::plist::read(xml);
    ASSERT_TRUE(reread.ok());
    EXPECT_TRUE(readRoot(back, reread.value.toMap()));
    EXPECT_DOUBLE_EQ(back.GetLabelSizeX(), 252.0);
    EXPECT_DOUBLE_EQ(back.GetLabelSizeY(), 14400.0);
}

TEST_F(CQVCoreDocSerializeTest, CardSizesOutsideWhatOutputHoldsAreClampedAndReported)
{
    const struct
    {
        const char* stored;
        double expected;
        bool reported;
    } cases[] = {
        {"0", 1.0, true},          {"-20", 1.0, true},   {"14400", 14400.0, false},
        {"14400.5", 14400.0, true}, {"0.5", 0.5, false}, {"1e308", 14400.0, true},
    };
    for (const auto& c : cases) {
        QVariantMap root = fixture(QStringLiteral("no-layout.plist"));
        root.insert(QStringLiteral("Card Width"), QString::fromLatin1(c.stored));
        CQVCoreDoc doc;
        EXPECT_EQ(readRoot(doc, root), !c.reported) << c.stored;
        EXPECT_DOUBLE_EQ(doc.GetLabelSizeX(), c.expected) << c.stored;
        EXPECT_EQ(doc.isReadPartial(), c.reported) << c.stored;
    }
}

// Without a readable information file the document still carries this
// program's version, so it reopens through today's reading path.
TEST_F(CQVCoreDocSerializeTest, SavedWithoutInformationFileReopensWithItsPageTurns)
{
    const QString folder = plenwick::test::tempPath(QStringLiteral("no-info"));
    QDir().mkpath(folder);
    ApplicationBundle::setResourcesPath(folder);
    ASSERT_TRUE(CCEnvironment::bundleVersion().isNull());

    CQVCoreDoc doc;
    ASSERT_EQ(doc.addPage(2, 0, -1), 1);
    doc.SetDocumentRotateOn90RelativeLabel(false, 1, false);
    ASSERT_NE(doc.getDocumentSizeX(0, false), doc.getDocumentSizeX(1, false));
    const QVariantMap root = writtenRoot(doc);
    ApplicationBundle::setResourcesPath(QString());
    EXPECT_EQ(root.value(QStringLiteral("Bundle Version")).toString(),
              QString::number(CCEnvironment::builtInBundleVersion()));
    EXPECT_GE(CCEnvironment::builtInBundleVersion(), 439);

    CQVCoreDoc back;
    ASSERT_TRUE(readRoot(back, root));
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(back.getDocumentSizeX(i, false), doc.getDocumentSizeX(i, false)) << i;
        EXPECT_DOUBLE_EQ(back.getDocumentSizeY(i, false), doc.getDocumentSizeY(i, false)) << i;
    }
}

// A page's turn is applied over its stored orientation: one that agrees with
// the orientation's parity keeps it, one that disagrees ends at 0 or 1.
TEST_F(CQVCoreDocSerializeTest, ThePageTurnIsAppliedOverTheStoredOrientation)
{
    const struct
    {
        int stored;
        bool horizontal;
        int expected;
    } cases[] = {
        {2, true, 2}, {3, false, 3}, {3, true, 0}, {2, false, 1}, {0, false, 1}, {1, true, 0},
    };
    for (const auto& c : cases) {
        QVariantMap root = fixture(QStringLiteral("no-layout.plist"));
        QVariantList pages = root.value(QStringLiteral("Document Contents")).toList();
        QVariantMap page = pages.front().toMap();
        page.insert(QStringLiteral("Page Orientation"), QString::number(c.stored));
        page.insert(QStringLiteral("Horizontal"),
                    c.horizontal ? QStringLiteral("YES") : QStringLiteral("NO"));
        pages[0] = page;
        root.insert(QStringLiteral("Document Contents"), pages);
        CQVCoreDoc doc;
        ASSERT_TRUE(readRoot(doc, root));
        EXPECT_EQ(doc.getPage(0, false)->getPageOrientation(), c.expected)
            << c.stored << " " << c.horizontal;
        EXPECT_EQ(doc.IsDocumnetRotatedOn90RelativeLabel(0, false), c.horizontal);
    }
}
