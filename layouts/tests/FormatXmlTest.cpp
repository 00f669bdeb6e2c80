/*
 * Reads layout and page size XML, first from small files written by the tests and then from the
 * shipped resources. The written files pin down how lengths, repeated elements, missing values and
 * faults are handled, and the shipped ones are checked for stock that does not fit its sheet.
 * Parsed layouts and page sizes are cached process-wide, so tests that use the shipped resources
 * set the resources path and reset the caches before reading, then undo both at the end.
 */
#include "layouts/CPageSizeFormats.h"
#include "layouts/CTemplateFormat.h"

#include "environment/ApplicationBundle.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The QFile closes
// on return, so the text is on disk before a caller reads the path.
QString writeFile(const QString& name, const QByteArray& text)
{
    const QString path = plenwick::test::tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// Wraps the given entries in the XML declaration and a root element, so the tests write just the
// entries.
LayoutList readFormats(const QByteArray& body)
{
    LayoutList out;
    EXPECT_TRUE(CTemplateFormat::readFormatFile(
        writeFile(QStringLiteral("formats.xml"),
                  "<?xml version=\"1.0\"?>\n<Formats>" + body + "</Formats>"),
        out));
    return out;
}

// One document holds the reader's special cases: an entry with repeated, odd and partial elements,
// an empty entry, and an entry with few values.
TEST(FormatXml, ElementRules)
{
    const LayoutList list = readFormats(R"(
  <Format>
    <ID>First</ID><ID>Second</ID>
    <PageWidth>100mm</PageWidth>
    <PageHeight>150mm</PageHeight>
    <Color>255, 128 ,0</Color>
    <Labels>
      <Label>
        <LabelType>5</LabelType>
        <width>3.5in</width>
        <Height>2in</Height>
        <LeftMargin>10mm</LeftMargin>
        <Columns>2x</Columns>
        <Rows>abc</Rows>
        <FoldLines>
          <FoldLine><X1>10mm</X1><Y1>5mm</Y1><X2>10mm</X2><Y2>50mm</Y2><Comment>c</Comment></FoldLine>
          <FoldLine><X1>20mm</X1><X2>20mm</X2></FoldLine>
        </FoldLines>
      </Label>
      <Empty/>
    </Labels>
    <Models><Model><Description>One</Description><Description>Two</Description></Model></Models>
  </Format>
  <Skipped/>
  <Format>
    <PageSize>A4</PageSize>
    <PageWidth>1in</PageWidth>
    <Labels><Label><Width>85</Width><FoldLines/></Label></Labels>
  </Format>)");
    // The self-closed <Skipped/> makes no layout, just as <Empty/> among the labels makes no
    // label.
    ASSERT_EQ(list.size(), 2u);
    const CTemplateFormat& a = *list[0];
    // When an element is repeated the last one wins. Without a PageSize element the page is
    // "Other", with the width and height given.
    EXPECT_EQ(a.ID(), QStringLiteral("Second"));
    EXPECT_EQ(a.PageSize(), QStringLiteral("Other"));
    EXPECT_NEAR(a.PageWidth(), 100 * 2.8346457481384277, 1e-3);
    ASSERT_EQ(a.labelCount(), 1);
    EXPECT_EQ(a.getDocumentType(), docTypeLabel);
    // The element is written <width> in lower case and still read; 3.5 in times 72 is 252 points.
    EXPECT_DOUBLE_EQ(a.getWidth(), 252);
    EXPECT_DOUBLE_EQ(a.getHeight(), 144);
    EXPECT_EQ(a.Units(), 1) << "a later margin in mm keeps the inch units";
    // Leading digits are used, so "2x" is 2, and text without any, such as "abc", is 0.
    EXPECT_EQ(a.getColumns(), 2);
    EXPECT_EQ(a.getRows(), 0);
    ASSERT_EQ(a.getFoldLines().size(), 2u);
    // The second fold line gives just X1 and X2, so its Y values are those of the line before it,
    // 5 mm and 50 mm.
    EXPECT_EQ(a.getFoldLines()[1].y1, a.getFoldLines()[0].y1) << "coordinates carry over";
    EXPECT_EQ(a.getFoldLines()[1].y2, a.getFoldLines()[0].y2);
    EXPECT_NEAR(a.getFoldLines()[1].x1, 20 * 2.8346457481384277, 1e-3);
    ASSERT_TRUE(a.Color());
    // The spaces around the commas in "255, 128 ,0" are ignored.
    EXPECT_EQ(a.Color()->getData(), QColor(255, 128, 0));
    ASSERT_TRUE(a.modelsArray());
    // The two descriptions stand in a single Model element, and each becomes an entry of its own.
    EXPECT_EQ(a.modelsArray()->size(), 2);

    const CTemplateFormat& b = *list[1];
    EXPECT_EQ(b.PageSize(), QStringLiteral("A4"));
    EXPECT_DOUBLE_EQ(b.PageWidth(), 72);
    // The page width in inches came first, then the card width of 85 without a unit, which is
    // taken as millimeters.
    EXPECT_EQ(b.Units(), 0) << "the card width in mm was read last";
    // The length rule of the built helper: 85 mm in single precision.
    EXPECT_DOUBLE_EQ(b.getWidth(), static_cast<double>(85 * 2.8346457481384277f));
    EXPECT_TRUE(b.getFoldLines().empty());
}

TEST(FormatXml, BadFiles)
{
    // A fault keeps the entries before it.
    LayoutList out;
    // The second entry closes the wrong element. The call still succeeds and keeps the complete
    // entry before the fault, not the partial one.
    ASSERT_TRUE(CTemplateFormat::readFormatFile(
        writeFile(QStringLiteral("broken.xml"),
                  "<?xml version=\"1.0\"?><Formats><F><ID>Good</ID></F><F><ID>Bad</F></Formats>"),
        out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->ID(), QStringLiteral("Good"));

    EXPECT_FALSE(CTemplateFormat::readFormatFile(plenwick::test::tempPath("missing.xml"), out));

    // A document type declaration is refused, so no entity is expanded.
    EXPECT_FALSE(CTemplateFormat::readFormatFile(
        writeFile(QStringLiteral("dtd.xml"),
                  "<?xml version=\"1.0\"?><!DOCTYPE F [<!ENTITY e \"x\">]><Formats><F><ID>&e;</ID></F></Formats>"),
        out));
    // The list still held "Good" from the first read, so a failed read must empty it and not leave
    // old entries behind.
    EXPECT_TRUE(out.empty());

    QByteArray huge = "<?xml version=\"1.0\"?><Formats>";
    // The file is well-formed and holds nothing but 9 MiB of spaces, so its size is the reason it
    // is refused.
    huge.append(QByteArray(9 * 1024 * 1024, ' '));
    huge.append("</Formats>");
    EXPECT_FALSE(CTemplateFormat::readFormatFile(writeFile(QStringLiteral("huge.xml"), huge), out));
}

// An entry whose grid no sheet holds is skipped; the others are read.
TEST(FormatXml, GridsNoSheetHoldsAreSkipped)
{
    // Builds one A4 entry, so that the cases differ only in their ID and card grid.
    const auto entry = [](const char* id, const char* card) -> QByteArray {
        return QByteArray("<Format><ID>") + id + "</ID><PageSize>A4</PageSize><Labels><Label>" + card +
               "</Label></Labels></Format>";
    };
    // "Huge" has cards of no size, so its extent is 0 and its counts have to be limited by
    // themselves. "Far" has a negative gap that would put the right edge far left of the sheet,
    // where a test against the sheet's width alone would pass. "Wide" needs 3 x 85 = 255 mm of
    // A4's 210. "Fine" needs 170 x 270 mm of 210 x 297.
    const LayoutList list = readFormats(
        entry("Huge", "<Width>0mm</Width><Height>0mm</Height><Columns>99999999</Columns>"
                      "<Rows>99999999</Rows>") +
        entry("Far", "<Width>85mm</Width><Height>54mm</Height><Columns>2</Columns><Rows>2</Rows>"
                     "<HSpace>-99999999999mm</HSpace>") +
        entry("Wide", "<Width>85mm</Width><Height>54mm</Height><Columns>3</Columns><Rows>2</Rows>") +
        entry("Fine", "<Width>85mm</Width><Height>54mm</Height><Columns>2</Columns><Rows>5</Rows>"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->ID(), QStringLiteral("Fine"));
}

// The reader skips entries that do not fit, so a stock with a wrong measure would vanish without
// an error. Comparing the entries read with the "<Format>" tags in the raw text reveals it.
TEST(FormatXml, EveryBuiltInStockFitsItsSheet)
{
    ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_SOURCE_DIR "/resources"));
    // Page sizes cached from other resources would give the sheets the wrong size, so they are
    // dropped once the path is set.
    CPageSizeFormats::reset();
    const QString path = QStringLiteral(PLENWICK_SOURCE_DIR "/resources/layouts/PWK_Formats.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qsizetype entries = file.readAll().count("<Format>");
    LayoutList out;
    ASSERT_TRUE(CTemplateFormat::readFormatFile(path, out));
    EXPECT_EQ(qsizetype(out.size()), entries);
    ApplicationBundle::setResourcesPath(QString());
    CPageSizeFormats::reset();
}

// Covers reading a size file and the fallbacks for unknown names: a lookup always returns a usable
// paper, Letter for an unknown ID and A4 for an index out of range.
TEST(PageSizes, Answers)
{
    std::vector<CPageSizeFormat> sizes;
    ASSERT_TRUE(CPageSizeFormats::readPageSizeFile(
        writeFile(QStringLiteral("sizes.xml"),
                  "<?xml version=\"1.0\"?><S><P><ID>Card</ID><WIDTH>2in</WIDTH></P><E/></S>"),
        sizes));
    ASSERT_EQ(sizes.size(), 1u);
    // 2 in is 144 points, read from an upper-case element; the empty <E/> adds no size.
    EXPECT_EQ(sizes[0].getWidth(), 144.0f);
    EXPECT_EQ(sizes[0].getHeight(), 792.0f) << "a size keeps the Letter default";

    ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_SOURCE_DIR "/resources"));
    CPageSizeFormats::reset();
    EXPECT_EQ(CPageSizeFormats::getSizeById(QStringLiteral("No such paper")), QSizeF(612, 792));
    EXPECT_EQ(CPageSizeFormats::getSizeById(QString()), QSizeF(612, 792));
    EXPECT_EQ(CPageSizeFormats::getIdByIndex(-1), QStringLiteral("A4"));
    EXPECT_EQ(CPageSizeFormats::getIdByIndex(1000), QStringLiteral("A4"));
    // B5 comes back as its own ID, whereas for A4 the test asks just for some text.
    EXPECT_EQ(CPageSizeFormats::getLocalizedIdFromString(QStringLiteral("B5")),
              QStringLiteral("B5"));
    EXPECT_TRUE(CPageSizeFormats::getLocalizedIdFromString(QString()).isNull());
    EXPECT_FALSE(CPageSizeFormats::getLocalizedIdFromString(QStringLiteral("A4")).isEmpty());

    const QSizeF a4 = CPageSizeFormats::getSizeById(QStringLiteral("A4"));
    EXPECT_NEAR(a4.width(), 595.28, 0.01);
    EXPECT_NEAR(a4.height(), 841.89, 0.01);
    EXPECT_EQ(CPageSizeFormats::getSizeById(QStringLiteral("Letter")), QSizeF(612, 792));
    for (const char* id : {"A4", "Letter", "Legal", "A5", "A6", "B5", "Executive", "Tabloid"})
        EXPECT_NE(CPageSizeFormats::getSizeById(QLatin1String(id)).height(), 0) << id;
    ApplicationBundle::setResourcesPath(QString());
    CPageSizeFormats::reset();
}

// Goes through the shipped stock as a whole: names other code looks up must exist, names must be
// unique, and the measures must agree with the sheet and with the name.
TEST(ShippedLayouts, ParseAndFit)
{
    ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_SOURCE_DIR "/resources"));
    CTemplateFormat::resetSharedLayouts();
    CPageSizeFormats::reset();
    const LayoutList* list = CTemplateFormat::parseFormatXML();
    ASSERT_NE(list, nullptr);
    // Compares addresses, so a second parse into a new list would fail even with equal content.
    EXPECT_EQ(CTemplateFormat::parseFormatXML(), list) << "parsed once";
    EXPECT_GE(list->size(), 37u);

    // The IDs are matched as text, so the two spaces in "5  Folded" belong to the name.
    const std::pair<const char*, const char*> named[] = {
        {"Your Own", "Your Own - 10 Cards (85*54 mm)"},
        {"Avery", "Avery 10 Clean Edge Business Cards (3-1/2*2 in)"},
        {"Your Own", "Your Own - 6 Folded Cards (3-1/2*4 in)"},
        {"Your Own", "Your Own - 5  Folded Cards (180*50.8 mm)"},
        {"Your Own", "Your Own - 5 Folded Cards (7*2 in)"},
        {"Herma", "Herma 8626 CD-R Business Cards 10-Up (78*54.5 mm)"},
        {"Fellowes/NEATO", "NEATO Business Cards HandiCD 6-Up Letter (79.5*62.5 mm)"},
    };
    for (const auto& [maker, id] : named)
        EXPECT_TRUE(CTemplateFormat::layoutFormatByManufacturer(QLatin1String(maker),
                                                                QLatin1String(id)))
            << id;
    // Without a manufacturer nothing is found.
    EXPECT_FALSE(CTemplateFormat::layoutFormatByManufacturer(QString(), QStringLiteral("x")));
    // Documents that name the stock by its former name still find it.
    const LayoutPtr tags = CTemplateFormat::layoutFormatByManufacturer(
        QStringLiteral("Your Own"), QStringLiteral("Your Own - 12 Name Tags (70*50 mm)"));
    // The former name says 12 tags and the current one 10, so the old name leads to a layout with
    // a different ID.
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->ID(), QStringLiteral("Your Own - 10 Name Tags (70*50 mm)"));

    // A stock that names its count ("- 10 Cards", "10-Up") holds that many.
    const QRegularExpression countInName(QStringLiteral("(?:- (\\d+) +[A-Za-z]|\\b(\\d+)-Up\\b)"));
    QSet<QString> seen;
    for (const LayoutPtr& l : *list) {
        const QRegularExpressionMatch count = countInName.match(l->ID());
        if (count.hasMatch()) {
            const QString n = count.captured(1).isEmpty() ? count.captured(2) : count.captured(1);
            EXPECT_EQ(n.toInt(), l->getColumns() * l->getRows()) << qPrintable(l->ID());
        }
        // The newline between maker and ID keeps two different pairs from joining into the same
        // key.
        const QString key = l->Manufacturer() + QLatin1Char('\n') + l->ID();
        EXPECT_FALSE(seen.contains(key)) << qPrintable(l->ID());
        seen.insert(key);
        ASSERT_EQ(l->labelCount(), 1) << qPrintable(l->ID());
        const QSizeF sheet = l->sheetSize();
        // The far edge is the margin, n cards and n - 1 gaps. Two 252 point cards without a gap
        // take 504, which leaves 108 of Letter's 612 for the left margin and the space on the
        // right.
        const double right = l->getLeftMargin() + l->getColumns() * l->getWidth()
            + (l->getColumns() - 1) * l->getHSpace();
        const double bottom = l->getTopMargin() + l->getRows() * l->getHeight()
            + (l->getRows() - 1) * l->getVSpace();
        EXPECT_GT(l->getColumns(), 0);
        EXPECT_GT(l->getRows(), 0);
        // A hundredth of a point allows for rounding when millimeters are converted.
        EXPECT_LE(right, sheet.width() + 0.01) << qPrintable(l->ID());
        EXPECT_LE(bottom, sheet.height() + 0.01) << qPrintable(l->ID());
        EXPECT_GE(l->getLeftMargin(), 0);
        EXPECT_GE(l->getTopMargin(), 0);
        for (const _foldLine& f : l->getFoldLines()) {
            // Fold lines are measured from the card's own corner, so they are held against the
            // card and not the sheet.
            EXPECT_LE(std::max(f.x1, f.x2), l->getWidth() + 0.01) << qPrintable(l->ID());
            EXPECT_LE(std::max(f.y1, f.y2), l->getHeight() + 0.01) << qPrintable(l->ID());
        }
    }
    const LayoutPtr herma = CTemplateFormat::layoutFormatByManufacturer(
        QStringLiteral("Herma"), QStringLiteral("Herma 8626 CD-R Business Cards 10-Up (78*54.5 mm)"));
    ASSERT_TRUE(herma);
    EXPECT_GT(herma->getInnerDiameter(), 0);
    // The lookup is given a copy and must return the shared layout itself, so it matches by
    // content and not by address.
    EXPECT_EQ(CTemplateFormat::findPredefinedLayoutByFormat(CTemplateFormat(*herma)), herma);

    ApplicationBundle::setResourcesPath(QString());
    CTemplateFormat::resetSharedLayouts();
    CPageSizeFormats::reset();
}

} // namespace
