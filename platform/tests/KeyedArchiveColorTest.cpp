// Colours in keyed archives: the forms the platform writes, built by hand,
// and what we write for them.

#include "platform/archiver/Color.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/plist/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::archiver;

namespace {

const QVariantMap kColorClass{
    {QStringLiteral("$classname"), QStringLiteral("NSColor")},
    {QStringLiteral("$classes"),
     QVariantList{QStringLiteral("NSColor"), QStringLiteral("NSObject")}}};
const QVariantMap kColorSpaceClass{
    {QStringLiteral("$classname"), QStringLiteral("NSColorSpace")},
    {QStringLiteral("$classes"),
     QVariantList{QStringLiteral("NSColorSpace"), QStringLiteral("NSObject")}}};

// An archive whose root (object 1) is an NSColor with `fields`; its class
// entry is object 2, further objects follow from 3 on.
QByteArray colorArchive(QVariantMap fields, const QVariantList& more = {})
{
    fields.insert(QStringLiteral("$class"), uid(2));
    QVariantList objects{QStringLiteral("$null"), fields, kColorClass};
    objects.append(more);
    const QVariantMap tree{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                           {QStringLiteral("$version"), qint64(100000)},
                           {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
                           {QStringLiteral("$objects"), objects}};
    return plist::write(tree, plist::Format::Binary);
}

Color readColor(const QByteArray& archive)
{
    const UnarchiveResult result = KeyedUnarchiver::unarchive(archive);
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.metaType(), QMetaType::fromType<Color>());
    return result.value.value<Color>();
}

QString colorError(const QByteArray& archive)
{
    const UnarchiveResult result = KeyedUnarchiver::unarchive(archive);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.value.isValid());
    return result.error;
}

// The fields of the root object of what we write for `color`, with the
// objects they refer to.
QVariantMap writtenFields(const Color& color, QVariantList* objects = nullptr)
{
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(QVariant::fromValue(color), &error);
    EXPECT_FALSE(data.isEmpty()) << error.toStdString();
    const QVariantMap tree = plist::read(data).value.toMap();
    const QVariantList all = tree.value(QStringLiteral("$objects")).toList();
    if (objects)
        *objects = all;
    const quint64 root =
        tree.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")).value<Uid>().value;
    return all.value(qsizetype(root)).toMap();
}

} // namespace

TEST(KeyedArchiveColorTest, ReadsCalibratedRgb)
{
    const Color color =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(1)},
                                {QStringLiteral("NSRGB"), QByteArray("1 0.5 0\0", 8)}}));
    EXPECT_EQ(color.space, Color::kCalibratedRGB);
    EXPECT_EQ(color.components, (QList<double>{1.0, 0.5, 0.0}));
    EXPECT_EQ(color.alpha, 1.0);
    EXPECT_EQ(color.toQColor(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(color, Color::calibratedRgb(1, 0.5, 0));
}

TEST(KeyedArchiveColorTest, ReadsDeviceRgbWithAlpha)
{
    const Color color =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(2)},
                                {QStringLiteral("NSRGB"), QByteArray("0.2 0.4 0.6 0.25\0", 17)}}));
    EXPECT_EQ(color, Color::deviceRgb(0.2, 0.4, 0.6, 0.25));
    EXPECT_NEAR(color.toQColor().alphaF(), 0.25, 1e-4); // QColor keeps 16 bits
    // Calibrated and device colours with the same numbers differ.
    EXPECT_FALSE(color == Color::calibratedRgb(0.2, 0.4, 0.6, 0.25));
}

TEST(KeyedArchiveColorTest, ReadsWhites)
{
    const Color calibrated =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(3)},
                                {QStringLiteral("NSWhite"), QByteArray("0.5\0", 4)}}));
    EXPECT_EQ(calibrated, Color::calibratedWhite(0.5));
    EXPECT_EQ(calibrated.toQColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    const Color device =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(4)},
                                {QStringLiteral("NSWhite"), QByteArray("0 0.3\0", 6)}}));
    EXPECT_EQ(device, Color::deviceWhite(0, 0.3));
}

TEST(KeyedArchiveColorTest, ReadsDeviceCmyk)
{
    const Color color =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(5)},
                                {QStringLiteral("NSCMYK"), QByteArray("1 0 0.5 0.1\0", 12)}}));
    EXPECT_EQ(color, Color::deviceCmyk(1, 0, 0.5, 0.1));
    const QColor painted = color.toQColor();
    EXPECT_EQ(painted.spec(), QColor::Cmyk);
    EXPECT_NEAR(painted.cyanF(), 1.0, 1e-4);
    EXPECT_NEAR(painted.yellowF(), 0.5, 1e-4);
}

TEST(KeyedArchiveColorTest, ReadsCatalogColoursWithTheirFallback)
{
    // A system colour as nibs hold it: catalog and name, and the colour it
    // stood for in the newer form with components and a grey colour space.
    const QVariantMap fallback{{QStringLiteral("$class"), uid(2)},
                               {QStringLiteral("NSColorSpace"), qint64(3)},
                               {QStringLiteral("NSWhite"), QByteArray("0.602715373\0", 12)},
                               {QStringLiteral("NSComponents"), QByteArray("0.6666666667 1")},
                               {QStringLiteral("NSCustomColorSpace"), uid(6)}};
    const QVariantMap space{{QStringLiteral("$class"), uid(7)},
                            {QStringLiteral("NSID"), qint64(9)},
                            {QStringLiteral("NSModel"), qint64(0)},
                            {QStringLiteral("NSICC"), QByteArray("profile")}};
    const Color color =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(6)},
                                {QStringLiteral("NSCatalogName"), uid(3)},
                                {QStringLiteral("NSColorName"), uid(4)},
                                {QStringLiteral("NSColor"), uid(5)}},
                               {QStringLiteral("System"), QStringLiteral("controlColor"), fallback,
                                space, kColorSpaceClass}));
    EXPECT_EQ(color.space, Color::kCatalog);
    EXPECT_EQ(color.catalogName, QStringLiteral("System"));
    EXPECT_EQ(color.colorName, QStringLiteral("controlColor"));
    ASSERT_TRUE(color.fallback);
    EXPECT_EQ(color.fallback->space, Color::kCalibratedWhite);
    EXPECT_EQ(color.fallback->components, QList<double>{0.602715373});
    EXPECT_EQ(color.fallback->spaceComponents, (QList<double>{0.6666666667, 1.0}));
    ASSERT_TRUE(color.fallback->customSpace);
    EXPECT_EQ(color.fallback->customSpace->id, 9);
    EXPECT_EQ(color.fallback->customSpace->model, 0);
    EXPECT_EQ(color.fallback->customSpace->iccProfile, QByteArray("profile"));
    EXPECT_EQ(color.toQColor(), color.fallback->toQColor());
}

TEST(KeyedArchiveColorTest, ReadsTheNewerFormWithoutTheOldKeys)
{
    const QVariantMap space{{QStringLiteral("$class"), uid(4)},
                            {QStringLiteral("NSID"), qint64(7)}};
    const Color color =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(2)},
                                {QStringLiteral("NSComponents"), QByteArray("0.1 0.2 0.3 0.4")},
                                {QStringLiteral("NSCustomColorSpace"), uid(3)}},
                               {space, kColorSpaceClass}));
    EXPECT_EQ(color.space, Color::kDeviceRGB);
    EXPECT_EQ(color.components, (QList<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(color.alpha, 0.4);
}

TEST(KeyedArchiveColorTest, ReadsColoursOfOtherSpacesWhenTheyDescribeThemselves)
{
    const QVariantMap space{{QStringLiteral("$class"), uid(4)},
                            {QStringLiteral("NSModel"), qint64(1)},
                            {QStringLiteral("NSICC"), QByteArray("p3 profile")}};
    const Color color =
        readColor(colorArchive({{QStringLiteral("NSColorSpace"), qint64(7)},
                                {QStringLiteral("NSComponents"), QByteArray("1 0 0 1")},
                                {QStringLiteral("NSCustomColorSpace"), uid(3)}},
                               {space, kColorSpaceClass}));
    EXPECT_EQ(color.space, 7);
    EXPECT_EQ(color.toQColor(), QColor::fromRgbF(1, 0, 0));

    // Round trip keeps the colour space object.
    const UnarchiveResult back =
        KeyedUnarchiver::unarchive(KeyedArchiver::archivedData(QVariant::fromValue(color)));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.value.value<Color>(), color);
}

// The platform stores the profile as a reference to a data object, our
// earlier versions inline; both read.
TEST(KeyedArchiveColorTest, ReadsTheProfileInlineOrAsADataObject)
{
    const QVariantMap dataClass{
        {QStringLiteral("$classname"), QStringLiteral("NSMutableData")},
        {QStringLiteral("$classes"), QVariantList{QStringLiteral("NSMutableData"),
                                                  QStringLiteral("NSData"),
                                                  QStringLiteral("NSObject")}}};
    const QVariantMap color{{QStringLiteral("NSColorSpace"), qint64(7)},
                            {QStringLiteral("NSComponents"), QByteArray("0 0 1 1")},
                            {QStringLiteral("NSCustomColorSpace"), uid(3)}};
    const QVariantMap inlineSpace{{QStringLiteral("$class"), uid(4)},
                                  {QStringLiteral("NSModel"), qint64(1)},
                                  {QStringLiteral("NSICC"), QByteArray("icc profile")}};
    const QVariantMap referringSpace{{QStringLiteral("$class"), uid(4)},
                                     {QStringLiteral("NSModel"), qint64(1)},
                                     {QStringLiteral("NSICC"), uid(5)}};
    const QVariantMap profile{{QStringLiteral("$class"), uid(6)},
                              {QStringLiteral("NS.data"), QByteArray("icc profile")}};
    for (const QByteArray& archive :
         {colorArchive(color, {inlineSpace, kColorSpaceClass}),
          colorArchive(color, {referringSpace, kColorSpaceClass, profile, dataClass})}) {
        const Color read = readColor(archive);
        ASSERT_TRUE(read.customSpace);
        EXPECT_EQ(read.customSpace->iccProfile, QByteArray("icc profile"));
        EXPECT_EQ(read.toQColor(), QColor::fromRgbF(0, 0, 1));
    }
    // A reference to something that is no data is malformed.
    const QVariantMap wrong{{QStringLiteral("$class"), uid(4)}, {QStringLiteral("NSICC"), uid(2)}};
    EXPECT_FALSE(colorError(colorArchive(color, {wrong, kColorSpaceClass})).isEmpty());
}

TEST(KeyedArchiveColorTest, WritesTheFormThePlatformWrites)
{
    const QVariantMap opaque = writtenFields(Color::calibratedRgb(1, 0.5, 0));
    EXPECT_EQ(opaque.value(QStringLiteral("NSColorSpace")), QVariant(qint64(1)));
    EXPECT_EQ(opaque.value(QStringLiteral("NSRGB")), QVariant(QByteArray("1 0.5 0\0", 8)));
    EXPECT_FALSE(opaque.contains(QStringLiteral("NSComponents")));

    const QVariantMap translucent = writtenFields(Color::deviceRgb(0, 0, 0, 0.5));
    EXPECT_EQ(translucent.value(QStringLiteral("NSColorSpace")), QVariant(qint64(2)));
    EXPECT_EQ(translucent.value(QStringLiteral("NSRGB")), QVariant(QByteArray("0 0 0 0.5\0", 10)));

    EXPECT_EQ(writtenFields(Color::calibratedWhite(0.25)).value(QStringLiteral("NSWhite")),
              QVariant(QByteArray("0.25\0", 5)));
    EXPECT_EQ(writtenFields(Color::deviceCmyk(0, 1, 0, 0.5)).value(QStringLiteral("NSCMYK")),
              QVariant(QByteArray("0 1 0 0.5\0", 10)));

    QVariantList objects;
    const QVariantMap catalog =
        writtenFields(Color::catalog(QStringLiteral("System"), QStringLiteral("textColor"),
                                     Color::calibratedWhite(0)),
                      &objects);
    EXPECT_EQ(catalog.value(QStringLiteral("NSColorSpace")), QVariant(qint64(6)));
    EXPECT_EQ(
        objects.value(qsizetype(catalog.value(QStringLiteral("NSCatalogName")).value<Uid>().value)),
        QVariant(QStringLiteral("System")));
    EXPECT_EQ(
        objects.value(qsizetype(catalog.value(QStringLiteral("NSColorName")).value<Uid>().value)),
        QVariant(QStringLiteral("textColor")));
    const QVariantMap fallback =
        objects.value(qsizetype(catalog.value(QStringLiteral("NSColor")).value<Uid>().value))
            .toMap();
    EXPECT_EQ(fallback.value(QStringLiteral("NSWhite")), QVariant(QByteArray("0\0", 2)));
}

TEST(KeyedArchiveColorTest, EveryFormRoundTrips)
{
    Color modern = Color::calibratedRgb(0.1, 1.0 / 3.0, 0.7, 0.9);
    modern.spaceComponents = {0.1, 1.0 / 3.0, 0.7, 0.9};
    modern.customSpace = CustomColorSpace{7, 1, QByteArray()};
    const QList<Color> colors{
        Color::calibratedRgb(0.1, 0.2, 0.3),
        Color::deviceRgb(1.0 / 3.0, 2.0 / 3.0, 1, 0.125),
        Color::calibratedWhite(0.75, 0.5),
        Color::deviceWhite(1),
        Color::deviceCmyk(0.1, 0.2, 0.3, 0.4, 0.5),
        Color::catalog(QStringLiteral("System"), QStringLiteral("controlColor")),
        Color::catalog(QStringLiteral("Crayons"), QStringLiteral("Maraschino"),
                       Color::deviceRgb(1, 0, 0)),
        modern};
    for (const Color& color : colors) {
        const UnarchiveResult result =
            KeyedUnarchiver::unarchive(KeyedArchiver::archivedData(QVariant::fromValue(color)));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.value.value<Color>(), color) << color.space;
    }
}

TEST(KeyedArchiveColorTest, QColorsConvertBothWays)
{
    EXPECT_EQ(Color::fromQColor(QColor(255, 0, 0)), Color::calibratedRgb(1, 0, 0));
    const Color cmyk = Color::fromQColor(QColor::fromCmykF(0, 1, 1, 0));
    EXPECT_EQ(cmyk.space, Color::kDeviceCMYK);
    EXPECT_EQ(Color::fromQColor(QColor()).alpha, 0.0);
    EXPECT_FALSE(
        Color::catalog(QStringLiteral("System"), QStringLiteral("x")).toQColor().isValid());
}

TEST(KeyedArchiveColorTest, MalformedColoursAreErrors)
{
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSRGB"), QByteArray("1 0 0\0", 6)}}))
                  .indexOf(QStringLiteral("NSColorSpace")),
              -1);
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), QStringLiteral("one")}}))
                  .indexOf(QStringLiteral("number")),
              -1);
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), qint64(1)},
                                       {QStringLiteral("NSRGB"), QByteArray("1 0\0", 4)}}))
                  .indexOf(QStringLiteral("components")),
              -1);
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), qint64(1)},
                                       {QStringLiteral("NSRGB"), QByteArray("1 zero 0\0", 9)}}))
                  .indexOf(QStringLiteral("numbers")),
              -1);
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), qint64(1)},
                                       {QStringLiteral("NSRGB"), QStringLiteral("1 0 0")}}))
                  .indexOf(QStringLiteral("not data")),
              -1);
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), qint64(10)},
                                       {QStringLiteral("NSImage"), uid(0)}}))
                  .indexOf(QStringLiteral("10")),
              -1);
    EXPECT_NE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), qint64(6)},
                                       {QStringLiteral("NSCatalogName"), uid(3)}},
                                      {QStringLiteral("System")}))
                  .indexOf(QStringLiteral("NSColorName")),
              -1);
    EXPECT_FALSE(colorError(colorArchive({{QStringLiteral("NSColorSpace"), qint64(2)},
                                          {QStringLiteral("NSComponents"), QByteArray("1 1 1 1")},
                                          {QStringLiteral("NSCustomColorSpace"), uid(3)}},
                                         {QStringLiteral("not a space")}))
                     .isEmpty());
}

TEST(KeyedArchiveColorTest, ColoursThatCannotBeWrittenAreRefused)
{
    Color broken = Color::calibratedRgb(1, 0, 0);
    broken.components.removeLast();
    QString error;
    EXPECT_TRUE(KeyedArchiver::archivedData(QVariant::fromValue(broken), &error).isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("components")), -1) << error.toStdString();
    Color unknown;
    unknown.space = 9;
    EXPECT_TRUE(KeyedArchiver::archivedData(QVariant::fromValue(unknown), &error).isEmpty());
}
