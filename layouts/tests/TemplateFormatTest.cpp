/*
 * Checks how a layout is compared, copied, stored as a dictionary, taken from a document and
 * turned into an outline. The tests start from card(), a dictionary or a document and read the
 * result back through the getters. Lengths inside a layout are points, 72 to the inch, while
 * dictionaries hold millimetres or inches. Some conversion factors have single precision only, so
 * several checks allow a small tolerance. Fold lines are tested as plain lists passed to free
 * functions and as part of a layout, whose document type decides how they turn.
 */
#include "layouts/CTemplateFormat.h"

#include "model/CQVCoreDoc.h"
#include "platform/plist/PropertyList.h"

#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// Gives two layouts that differ just in what the caller passes, so a test can change one field and
// see whether it matters. Margins and gaps are not set here.
CTemplateFormat card(const QString& id, double w, double h)
{
    CTemplateFormat l;
    l.addLabel(CLabelFormat());
    l.setID(id);
    l.setManufacturer(QStringLiteral("Maker"));
    l.setCategory(QStringLiteral("Business Cards"));
    l.setPageSize(QStringLiteral("A4"));
    l.setWidth(w);
    l.setHeight(h);
    l.setColumns(2);
    l.setRows(5);
    return l;
}

TEST(TemplateFormatEquality, Rule)
{
    CTemplateFormat a = card(QStringLiteral("Same"), 100, 50);
    CTemplateFormat b = card(QStringLiteral("Same"), 300, 10);
    b.setManufacturer(QStringLiteral("Other maker"));
    b.setColumns(9);
    // Width, height, maker and columns all differ here, yet the shared ID settles the comparison
    // before any of them counts.
    EXPECT_TRUE(a.isEqual(b)) << "equal IDs decide alone";

    struct Case
    {
        double first;
        double second;
        bool equal;
    };
    // Lengths are compared by their whole part, not by a tolerance: 1.999 and 1.991 are 0.008
    // apart and equal, while 2.0 and 1.999 are 0.001 apart and differ.
    for (const Case& c : {Case{1.999, 1.991, true}, Case{2.0, 1.999, false}}) {
        // The IDs must differ, or they would decide the result and the lengths would never be
        // looked at.
        CTemplateFormat x = card(QStringLiteral("X"), c.first, 50);
        CTemplateFormat y = card(QStringLiteral("Y"), c.second, 50);
        EXPECT_EQ(x.isEqual(y), c.equal) << c.first << " vs " << c.second;
        x.setTopMargin(c.first);
        y.setTopMargin(c.second);
        EXPECT_EQ(x.isEqual(y), c.equal) << "margins " << c.first << " vs " << c.second;
    }

    CTemplateFormat x = card(QStringLiteral("X"), 100, 50);
    CTemplateFormat y = card(QStringLiteral("Y"), 100, 50);
    // Description, fold lines, page width and units take no part in the comparison. The name of
    // the page size does, as the change to Letter shows.
    y.setDescription(QStringLiteral("another text"));
    y.setFoldLines({{50, 0, 50, 50}});
    y.setPageWidth(999);
    y.setUnits(1);
    EXPECT_TRUE(x.isEqual(y));
    y.setPageSize(QStringLiteral("Letter"));
    EXPECT_FALSE(x.isEqual(y));

    // Lengths beyond the 32-bit range compare without overflowing.
    CTemplateFormat huge = card(QStringLiteral("H"), 1e300, 50);
    // Converting a double of 1e300 to a 32-bit integer is undefined in C++, so the comparison has
    // to cope with such values before it takes the whole part.
    EXPECT_FALSE(huge.isEqual(x));
}

TEST(TemplateFormat, CopyAndForwarding)
{
    CTemplateFormat empty;
    // A layout without any label reads as zero, null or empty, so callers may query it before a
    // label is added.
    EXPECT_EQ(empty.getWidth(), 0.0);
    EXPECT_EQ(empty.labelAtIndex(0), nullptr);
    EXPECT_TRUE(empty.getFoldLines().empty());
    empty.setWidth(12); // adds the missing geometry instead of failing
    EXPECT_EQ(empty.labelCount(), 1);
    EXPECT_EQ(empty.getWidth(), 12.0);

    CTemplateFormat a = card(QStringLiteral("A"), 10, 20);
    a.setTemplate(7);
    a.addModel(QStringLiteral("stock"));
    CTemplateFormat b(a);
    // The template number 7 is not carried over by the copy, which starts again at 0. The list of
    // models is carried over.
    EXPECT_EQ(b.Template(), 0);
    b.setWidth(99);
    EXPECT_EQ(a.getWidth(), 10.0) << "copies are deep";
    ASSERT_TRUE(b.modelsArray());
    EXPECT_EQ(*b.modelsArray(), QStringList{QStringLiteral("stock")});
    EXPECT_TRUE(a.hasCalHorizontal());
    EXPECT_TRUE(a.hasCalScale());
}

TEST(TemplateFormatDictionary, MillimetreRoundTrip)
{
    // Points per millimetre in double precision, about 2.8346. A card 85 mm wide is therefore
    // about 240.94 points.
    const double mm = 72.0 / 25.4;
    CTemplateFormat l = card(QStringLiteral("Card"), 85 * mm, 54 * mm);
    l.addModel(QStringLiteral("A/B"));
    l.setFoldLines({{42.5 * mm, 0, 42.5 * mm, 54 * mm}});
    const QVariantMap d = CTemplateFormat::layoutFormatDataRepresentation(l);
    EXPECT_EQ(d.value("Units").toString(), QStringLiteral("Millimeters"));
    EXPECT_NEAR(d.value("Width").toDouble(), 85.0, 1e-9);
    // Lengths of zero are left out of the dictionary. The reader takes a missing key as 0, which
    // the top margin confirms further down.
    for (const char* key : {"TopMargin", "LeftMargin", "HSpace", "VSpace", "CornerRadius",
                            "InnerDiameter", "OuterDiameter", "PageWidth", "PageHeight"})
        EXPECT_FALSE(d.contains(QLatin1String(key))) << key;
    EXPECT_EQ(d.value("Columns").typeId(), QMetaType::LongLong);

    // Through a real property list, as the stores keep it.
    const QByteArray xml = platform::plist::write(d, platform::plist::Format::Xml);
    // The number types must survive the XML: counts come back as 64-bit integers and lengths as
    // doubles.
    const QVariantMap back = platform::plist::read(xml).value.toMap();
    EXPECT_EQ(back.value("Rows").typeId(), QMetaType::LongLong);
    EXPECT_EQ(back.value("Width").typeId(), QMetaType::Double);
    const CTemplateFormat r = CTemplateFormat::layoutFormatFromDataRepresentation(back);
    EXPECT_EQ(r.Units(), 0);
    // The reader's factor is off by about 4e-8 per millimetre, which makes some 4e-6 points for 85
    // mm, well within the tolerance.
    EXPECT_NEAR(r.getWidth(), 85 * mm, 1e-4);
    EXPECT_NEAR(r.getHeight(), 54 * mm, 1e-4);
    EXPECT_EQ(r.getTopMargin(), 0.0);
    EXPECT_EQ(r.getColumns(), 2);
    EXPECT_EQ(r.getRows(), 5);
    ASSERT_EQ(r.getFoldLines().size(), 1u);
    EXPECT_NEAR(r.getFoldLines()[0].x1, 42.5 * mm, 1e-3);
    EXPECT_TRUE(r.isEqual(l));
    // The reader's millimetre factor is 72 over 25.4 in single precision.
    QVariantMap one{{"Units", "Millimeters"}, {"Width", 1.0}};
    EXPECT_DOUBLE_EQ(CTemplateFormat::layoutFormatFromDataRepresentation(one).getWidth(),
                     2.834645711863446);
}

TEST(TemplateFormatDictionary, InchesAndLegacyKeys)
{
    CTemplateFormat l = card(QStringLiteral("Inch"), 72, 144);
    l.setUnits(1);
    const QVariantMap d = CTemplateFormat::layoutFormatDataRepresentation(l);
    EXPECT_EQ(d.value("Units").toString(), QStringLiteral("Inches"));
    // The writer's inch factor is 1/72 taken in single precision.
    EXPECT_DOUBLE_EQ(d.value("Width").toDouble(), 72 * 0.013888888992369175);
    // The writer's rounding leaves 144 points as slightly more than 2 inches, so the height comes
    // back as about 144.000001.
    const CTemplateFormat r = CTemplateFormat::layoutFormatFromDataRepresentation(d);
    EXPECT_EQ(r.Units(), 1);
    EXPECT_NEAR(r.getHeight(), 144, 1e-5);

    // Without a Units entry the lengths are read as inches: 3.5 × 72 = 252. Units() still gives 0,
    // the same value as for millimetres, so it does not tell how the numbers were stored. A whole
    // number such as 2 is accepted as a length.
    const CTemplateFormat noUnits = CTemplateFormat::layoutFormatFromDataRepresentation(
        {{"Width", 3.5}, {"Height", 2}});
    EXPECT_DOUBLE_EQ(noUnits.getWidth(), 252);
    EXPECT_DOUBLE_EQ(noUnits.getHeight(), 144);
    EXPECT_EQ(noUnits.Units(), 0);

    // The old keys win where both are present: Name over ID, and LabelWidth over Width, which
    // would have given 72. A card of 200 × 100 is wider than tall, so its single fold is upright
    // at x = 100.
    const CTemplateFormat legacy = CTemplateFormat::layoutFormatFromDataRepresentation(
        {{"Name", "Old"}, {"ID", "ignored"}, {"LabelWidth", 200.0 / 72}, {"Width", 1},
         {"LabelHeight", 100.0 / 72}, {"FoldLine", "YES"}, {"Color", "255,0"}});
    EXPECT_EQ(legacy.ID(), QStringLiteral("Old"));
    EXPECT_NEAR(legacy.getWidth(), 200, 1e-9);
    ASSERT_EQ(legacy.getFoldLines().size(), 1u);
    EXPECT_EQ(legacy.getFoldLines()[0], (_foldLine{100, 0, 100, 100}));
    EXPECT_FALSE(legacy.Color()) << "a colour of two parts is ignored";

    // A square card is not wider than tall, so its fold lies flat at y = 36. Blanks between the
    // parts of a colour are accepted.
    const CTemplateFormat square = CTemplateFormat::layoutFormatFromDataRepresentation(
        {{"Width", 1}, {"Height", 1}, {"FoldLine", "YES"}, {"Color", "255, 0,51"}});
    ASSERT_EQ(square.getFoldLines().size(), 1u);
    EXPECT_EQ(square.getFoldLines()[0], (_foldLine{0, 36, 72, 36}));
    ASSERT_TRUE(square.Color());
    EXPECT_EQ(square.Color()->getData(), QColor(255, 0, 51));

    // Values of the wrong kind read as 0, never fail.
    const CTemplateFormat junk = CTemplateFormat::layoutFormatFromDataRepresentation(
        {{"Width", QVariantList{1}}, {"Columns", "x"}, {"FoldLines", 3}});
    EXPECT_EQ(junk.getWidth(), 0.0);
    EXPECT_EQ(junk.getColumns(), 0);
}

TEST(FoldLines, OldDescriptions)
{
    const QRectF rect(0, 0, 200, 100);
    // Wraps one old description in a list and converts it for a card of 200 × 100, with the six
    // numbers between the rectangle and the type left at 0.
    auto convert = [&](const QVariantMap& d) {
        return CalculateFoldLinesCoordinatesFromOldFoldLines(rect, 0, 0, 0, 0, 0, 0, docTypeLabel,
                                                             {d});
    };
    // Type 1 gives upright folds and position -1 puts them around the centre. A size of 10 is read
    // as millimetres, 28.35 points, so each line lies half of that, 14.17, from x = 100.
    FoldLineList pair = convert({{"Type", 1}, {"Size Type", 0}, {"Position", -1}, {"Size", 10}});
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NEAR(pair[0].x1, 100 - 14.17, 0.005);
    EXPECT_NEAR(pair[1].x1, 100 + 14.17, 0.005);
    EXPECT_EQ(pair[0].y1, 0);
    EXPECT_EQ(pair[0].y2, 100);

    // Type 0 gives a flat fold, and with size type 1 the size is a share of the card: 0.5 × 100 =
    // 50.
    FoldLineList half = convert({{"Type", 0}, {"Size Type", 1}, {"Size", 0.5}});
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0], (_foldLine{0, 50, 200, 50}));

    EXPECT_TRUE(convert({{"Type", 1}, {"Position", 0}, {"Size Type", 0}}).empty());

    // Through the dictionary reader: the old form is converted for the card.
    const CTemplateFormat l = CTemplateFormat::layoutFormatFromDataRepresentation(
        {{"Width", 200.0 / 72},
         {"Height", 100.0 / 72},
         {"FoldLines", QVariantList{QVariantMap{{"Type", 0}, {"Size Type", 1}, {"Size", 0.5}}}}});
    ASSERT_EQ(l.getFoldLines().size(), 1u);
    EXPECT_NEAR(l.getFoldLines()[0].y1, 50, 1e-9);
}

TEST(FoldLines, TurningAndResizing)
{
    const FoldLineList lines{{100, 0, 100, 50}, {0, 25, 200, 25}};
    // Turning an envelope drops its folds, while for a label turning twice must restore the list
    // exactly.
    EXPECT_TRUE(rotateFoldLines(docTypeCDDVDEnvelope, lines).empty());
    EXPECT_EQ(rotateFoldLines(docTypeLabel, rotateFoldLines(docTypeLabel, lines)), lines);

    // On a card of 200 × 50 one fold is upright and one flat, each in the middle. Growth keeps
    // them there and keeps them running from edge to edge: 20 more in width moves the upright one
    // to 110 and stretches the flat one to 220.
    const FoldLineList wider = calculateNewFoldLinesWidth(docTypeLabel, lines, 20);
    EXPECT_EQ(wider[0], (_foldLine{110, 0, 110, 50}));
    EXPECT_EQ(wider[1], (_foldLine{0, 25, 220, 25}));
    const FoldLineList taller = calculateNewFoldLinesHeigth(docTypeLabel, lines, 10);
    EXPECT_EQ(taller[0], (_foldLine{100, 0, 100, 60}));
    EXPECT_EQ(taller[1], (_foldLine{0, 30, 200, 30}));

    // A tray insert is treated differently: the left fold stays at 10 and the right one moves by
    // the full 20, from 30 to 50. The strips outside the folds thus keep their width.
    const FoldLineList tray{{10, 0, 10, 50}, {30, 0, 30, 50}};
    const FoldLineList trayWider = calculateNewFoldLinesWidth(docTypeTrayInsert, tray, 20);
    EXPECT_EQ(trayWider[0], tray[0]);
    EXPECT_EQ(trayWider[1], (_foldLine{50, 0, 50, 50}));

    CTemplateFormat l = card(QStringLiteral("T"), 200, 50);
    l.setFoldLines(lines);
    // The member function takes the type from the layout, so the type must be set before turning.
    l.setDocumentType(docTypeCDDVDEnvelope);
    l.rotateFoldLines();
    EXPECT_TRUE(l.getFoldLines().empty());
}

TEST(TemplateFormat, FromDocumentAndSizeText)
{
    CQVCoreDoc doc;
    doc.SetID(CDDString(QStringLiteral("Doc layout")));
    doc.setManufacturer(CDDString(QStringLiteral("Maker")));
    doc.setPageSize(CDDString(QStringLiteral("A4")));
    // The document holds its card size in points, so millimetres are converted here. 85 mm becomes
    // about 240.94.
    doc.SetLabelSizeX(85 * 72 / 25.4);
    doc.SetLabelSizeY(54 * 72 / 25.4);
    doc.setColumns(2);
    doc.setRows(5);
    doc.setTopMargin(10);
    doc.setFoldLines({{1, 2, 3, 4}});
    doc.setUnits(0);
    const CTemplateFormat l = CTemplateFormat::initFromDocument(doc);
    EXPECT_EQ(l.ID(), QStringLiteral("Doc layout"));
    EXPECT_EQ(l.Manufacturer(), QStringLiteral("Maker"));
    EXPECT_EQ(l.labelCount(), 1);
    EXPECT_DOUBLE_EQ(l.getWidth(), 85 * 72 / 25.4);
    EXPECT_EQ(l.getRows(), 5);
    EXPECT_EQ(l.getTopMargin(), 10);
    EXPECT_EQ(l.getFoldLines(), (FoldLineList{{1, 2, 3, 4}}));
    // The text follows the layout's units and shows one decimal. With units 1 the 252 × 144 points
    // below become 3.5 and 2.0 inches.
    EXPECT_EQ(l.sizeString(), QStringLiteral("85.0x54.0 mm"));
    CTemplateFormat inches = card(QStringLiteral("I"), 252, 144);
    inches.setUnits(1);
    EXPECT_EQ(inches.sizeString(), QStringLiteral("3.5x2.0 in"));
}

TEST(TemplateFormatOutline, Shapes)
{
    // The rectangle's centre is (60, 50), and the points tested below are measured from there. Its
    // origin is not zero, so an outline that ignored the offset would fail.
    const QRectF rect(10, 20, 100, 60);
    const QPainterPath rounded =
        CTemplateFormat::documentSurfacePathForRect(rect, 10, 0, 0, true);
    EXPECT_EQ(rounded.fillRule(), Qt::OddEvenFill);
    EXPECT_TRUE(rounded.contains(QPointF(60, 50)));
    EXPECT_TRUE(rounded.contains(QPointF(15, 50)));
    // The corner arc has its centre at (20, 30) and a radius of 10, while (11, 21) is about 12.7
    // away.
    EXPECT_FALSE(rounded.contains(QPointF(11, 21))) << "the corner is cut";
    // The path starts on the left edge, one radius below the top: y = 20 + 10.
    EXPECT_NEAR(rounded.elementAt(0).x, 10, 1e-4);
    EXPECT_NEAR(rounded.elementAt(0).y, 30, 1e-4);

    // A disc of 80 cut flat by a card 100 x 60: inside the caps, outside the
    // cut corners.
    const QPainterPath disc = CTemplateFormat::documentSurfacePathForRect(rect, 0, 80, 0, true);
    // The disc has a radius of 40 but the card reaches only 30 above and below the centre. The
    // point at (98, 50) is 38 away and inside, while (12, 22) is about 56 away and outside.
    EXPECT_TRUE(disc.contains(QPointF(60, 22)));     // near the flat top edge
    EXPECT_TRUE(disc.contains(QPointF(60 + 38, 50))); // the right cap
    EXPECT_FALSE(disc.contains(QPointF(12, 22)));    // a cut corner
    EXPECT_FALSE(disc.contains(QPointF(108, 78)));

    // The hole has a radius of 10. The centre falls into it, while (60, 65) is 15 away and lies on
    // the ring.
    const QPainterPath cd = CTemplateFormat::documentSurfacePathForRect(rect, 0, 80, 20, true);
    EXPECT_FALSE(cd.contains(QPointF(60, 50))) << "the hole";
    EXPECT_TRUE(cd.contains(QPointF(60, 65)));

    const QPainterPath plain = CTemplateFormat::documentSurfacePathForRect(rect, 0, 0, 0, false);
    EXPECT_EQ(plain.boundingRect(), rect);
}

} // namespace
