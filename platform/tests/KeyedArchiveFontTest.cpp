// Fonts in keyed archives: name, size and flags, as the platform writes them.

#include "platform/archiver/Font.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/plist/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::archiver;

namespace {

QByteArray fontArchive(const QVariantMap& fields, const QVariantList& more)
{
    QVariantMap root = fields;
    root.insert(QStringLiteral("$class"), uid(2));
    QVariantList objects{
        QStringLiteral("$null"), root,
        QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSFont")},
                    {QStringLiteral("$classes"),
                     QVariantList{QStringLiteral("NSFont"), QStringLiteral("NSObject")}}}};
    objects.append(more);
    return plist::write(
        QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                    {QStringLiteral("$version"), qint64(100000)},
                    {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
                    {QStringLiteral("$objects"), objects}},
        plist::Format::Binary);
}

} // namespace

TEST(KeyedArchiveFontTest, ReadsANamedFont)
{
    const UnarchiveResult result =
        KeyedUnarchiver::unarchive(fontArchive({{QStringLiteral("NSName"), uid(3)},
                                                {QStringLiteral("NSSize"), 12.5},
                                                {QStringLiteral("NSfFlags"), qint64(16)}},
                                               {QStringLiteral("Helvetica-Bold")}));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(result.value.metaType(), QMetaType::fromType<Font>());
    const Font font = result.value.value<Font>();
    EXPECT_EQ(font.name, QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(font.size, 12.5);
    EXPECT_EQ(font.flags, 16);
}

TEST(KeyedArchiveFontTest, KeepsTheFlagsOfSystemFonts)
{
    const UnarchiveResult result =
        KeyedUnarchiver::unarchive(fontArchive({{QStringLiteral("NSName"), uid(3)},
                                                {QStringLiteral("NSSize"), qint64(13)},
                                                {QStringLiteral("NSfFlags"), qint64(1044)}},
                                               {QStringLiteral(".AppleSystemUIFont")}));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const Font font = result.value.value<Font>();
    EXPECT_EQ(font.size, 13.0);
    EXPECT_EQ(font.flags, 1044);
    const UnarchiveResult back =
        KeyedUnarchiver::unarchive(KeyedArchiver::archivedData(result.value));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.value.value<Font>(), font);
}

TEST(KeyedArchiveFontTest, WritesNameSizeAndFlags)
{
    const Font font{QStringLiteral("Times-Roman"), 9.0, Font::kPlainFlags};
    const QVariantMap tree =
        plist::read(KeyedArchiver::archivedData(QVariant::fromValue(font))).value.toMap();
    const QVariantList objects = tree.value(QStringLiteral("$objects")).toList();
    const QVariantMap fields = objects.value(1).toMap();
    EXPECT_EQ(objects.value(qsizetype(fields.value(QStringLiteral("NSName")).value<Uid>().value)),
              QVariant(QStringLiteral("Times-Roman")));
    EXPECT_EQ(fields.value(QStringLiteral("NSSize")), QVariant(9.0));
    EXPECT_EQ(fields.value(QStringLiteral("NSfFlags")), QVariant(qint64(16)));
    const QVariantMap entry =
        objects.value(qsizetype(fields.value(QStringLiteral("$class")).value<Uid>().value)).toMap();
    EXPECT_EQ(entry.value(QStringLiteral("$classname")), QVariant(QStringLiteral("NSFont")));
}

TEST(KeyedArchiveFontTest, MalformedFontsAreErrors)
{
    EXPECT_FALSE(
        KeyedUnarchiver::unarchive(fontArchive({{QStringLiteral("NSSize"), 12.0}}, {})).ok());
    EXPECT_FALSE(KeyedUnarchiver::unarchive(
                     fontArchive({{QStringLiteral("NSName"), QStringLiteral("inline")}}, {}))
                     .ok());
    EXPECT_FALSE(
        KeyedUnarchiver::unarchive(fontArchive({{QStringLiteral("NSName"), uid(3)},
                                                {QStringLiteral("NSSize"), QStringLiteral("big")}},
                                               {QStringLiteral("Helvetica")}))
            .ok());
    EXPECT_FALSE(KeyedUnarchiver::unarchive(fontArchive({{QStringLiteral("NSName"), uid(3)},
                                                         {QStringLiteral("NSSize"), -4.0}},
                                                        {QStringLiteral("Helvetica")}))
                     .ok());
    QString error;
    EXPECT_TRUE(KeyedArchiver::archivedData(QVariant::fromValue(Font{}), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
