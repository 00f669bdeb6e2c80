// Keyed-archive coders of the text classes: round trips, the archive's own
// structure, and refusal of malformed data.

#include "platform/plist/PropertyList.h"
#include "platform/text/CCTextList.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/TextArchiveCoders.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

namespace attr = platform::text::attr;
using platform::text::ParagraphStyle;
using platform::text::TextArchiveCoders;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;
using platform::text::TextTab;

namespace {

TextStorage archivable()
{
    TextAttributes base;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(11);
    base.setFont(f);
    TextStorage s(QStringLiteral("Dear John Doe,\n\tfirst item\nsecond\u00e9 \U0001F600"), base);
    QFont bold = f;
    bold.setWeight(QFont::Bold);
    bold.setPointSizeF(13.25);
    s.addAttribute(attr::Font, QVariant::fromValue(bold), TextRange(5, 4));
    s.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(3)), TextRange(5, 4));
    s.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(4)), TextRange(10, 3));
    s.addAttribute(attr::ForegroundColor, QColor(10, 20, 30), TextRange(0, 4));
    s.addAttribute(attr::BackgroundColor, QColor(250, 250, 200), TextRange(10, 3));
    s.addAttribute(attr::Kern, 0.75, TextRange(0, 14));
    s.addAttribute(attr::BaselineOffset, 1.5, TextRange(16, 5));
    s.addAttribute(attr::Underline, 1, TextRange(22, 4));
    s.addAttribute(attr::StrokeWidth, -3.0, TextRange(27, 6));
    s.addAttribute(attr::StrokeColor, QColor(Qt::blue), TextRange(27, 6));
    s.addAttribute(attr::AnchorText, true, TextRange(30, 2));
    s.addAttribute(attr::Ligature, 0, TextRange(0, 4));
    s.addAttribute(attr::Ligature, 2, TextRange(5, 4));
    platform::text::TextShadow shadow;
    shadow.offset = QSizeF(1, 2);
    shadow.blurRadius = 2;
    shadow.color = QColor(Qt::black);
    s.addAttribute(attr::Shadow, QVariant::fromValue(shadow), TextRange(0, 3));
    ParagraphStyle list;
    list.alignment = ParagraphStyle::Alignment::Justified;
    list.headIndent = 35;
    list.lineSpacing = 1.5;
    list.paragraphSpacingBefore = 2;
    list.paragraphSpacing = 3;
    list.tabStops = {TextTab(TextTab::Type::Left, 10), TextTab(TextTab::Type::Left, 35),
                     TextTab(TextTab::Type::Right, 73)};
    list.tabStops[0].setListTab(true);
    list.tabStops[1].setListTab(true);
    s.addAttribute(attr::ParagraphStyle, QVariant::fromValue(list), TextRange(15, 1));
    s.addAttribute(attr::TextList, QVariant::fromValue(CCTextList(1)), TextRange(15, 12));
    return s;
}

TextStorage withoutLists(const TextStorage& s, std::vector<int>* listTypes)
{
    TextStorage out = s;
    for (const auto& r : s.runs()) {
        const QVariant l = r.attributes.value(attr::TextList);
        if (l.isValid())
            listTypes->push_back(l.value<CCTextList>().listType());
    }
    out.removeAttribute(attr::TextList, TextRange(0, out.length()));
    return out;
}

} // namespace

TEST(TextArchive, AttributedStringRoundTrip)
{
    const TextStorage original = archivable();
    QString error;
    const QByteArray data = TextArchiveCoders::archivedAttributedString(original, &error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();

    // The platform's format: a keyed archive whose root is an attributed
    // string with its run table.
    const auto tree = platform::plist::read(data);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(tree.format, platform::plist::Format::Binary);
    const QVariantMap top = tree.value.toMap();
    EXPECT_EQ(top.value(QStringLiteral("$archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
    QStringList classNames;
    for (const QVariant& o : top.value(QStringLiteral("$objects")).toList())
        classNames += o.toMap().value(QStringLiteral("$classname")).toString();
    for (const char* name : {"NSAttributedString", "NSFont", "NSColor", "NSMutableParagraphStyle",
                             "NSTextTab", "NSShadow", "CCTextTagAttribute", "CCTextList"})
        EXPECT_TRUE(classNames.contains(QString::fromLatin1(name))) << name;

    const auto back = TextArchiveCoders::unarchiveAttributedString(data, &error);
    ASSERT_TRUE(back) << error.toStdString();
    std::vector<int> typesBefore;
    std::vector<int> typesAfter;
    EXPECT_TRUE(withoutLists(*back, &typesAfter) == withoutLists(original, &typesBefore));
    EXPECT_EQ(typesAfter, typesBefore);
    EXPECT_EQ(back->attributesAt(6).value(attr::TextTag).value<CCTextTagAttribute>(),
              CCTextTagAttribute(3));
}

TEST(TextArchive, OnlyKnownLigatureValuesAreRead)
{
    for (const auto& [stored, read] : std::vector<std::pair<QVariant, int>>{
             {qint64(0), 0}, {qint64(2), 2}, {qint64(3), 1}, {qint64(-1), 1}, {QString("x"), 1}}) {
        const TextAttributes a =
            TextArchiveCoders::attributesFromArchive({{QString(attr::Ligature), stored}});
        EXPECT_EQ(a.ligature(), read) << stored.toString().toStdString();
    }
}

TEST(TextArchive, OneRunAndEmptyText)
{
    TextAttributes a;
    a.insert(attr::Kern, 2.0);
    for (const TextStorage& s : {TextStorage(QStringLiteral("one run"), a), TextStorage()}) {
        const auto back = TextArchiveCoders::unarchiveAttributedString(
            TextArchiveCoders::archivedAttributedString(s));
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == s);
    }
}

TEST(TextArchive, RefusesMalformedData)
{
    QString error;
    EXPECT_FALSE(TextArchiveCoders::unarchiveAttributedString(QByteArray("nonsense"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A run table that claims more characters than the string has.
    const QByteArray good = TextArchiveCoders::archivedAttributedString(archivable(), &error);
    auto tree = platform::plist::read(good).value.toMap();
    QVariantList objects = tree.value(QStringLiteral("$objects")).toList();
    bool patched = false;
    for (QVariant& o : objects) {
        QVariantMap m = o.toMap();
        if (m.contains(QStringLiteral("NSAttributeInfo"))) {
            m.insert(QStringLiteral("NSAttributeInfo"), QByteArray("\x7f\x00\x7f\x00", 4));
            o = m;
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    tree.insert(QStringLiteral("$objects"), objects);
    const QByteArray bad = platform::plist::write(tree, platform::plist::Format::Binary);
    EXPECT_FALSE(TextArchiveCoders::unarchiveAttributedString(bad, &error));
}

// The platform's own form: the text is an NSMutableString object and the run
// table a reference to an NSMutableData object; the colour in the first run
// carries its profile as a data object too.
TEST(TextArchive, ReadsThePlatformsAttributedStrings)
{
    using platform::uid;
    const auto classEntry = [](std::initializer_list<const char*> names) {
        QVariantList chain;
        for (const char* n : names)
            chain.append(QString::fromLatin1(n));
        chain.append(QStringLiteral("NSObject"));
        return QVariantMap{{QStringLiteral("$classname"), chain.first()},
                           {QStringLiteral("$classes"), chain}};
    };
    const QVariantList objects{
        QStringLiteral("$null"),
        QVariantMap{{QStringLiteral("$class"), uid(12)},
                    {QStringLiteral("NSString"), uid(2)},
                    {QStringLiteral("NSAttributes"), uid(4)},
                    {QStringLiteral("NSAttributeInfo"), uid(10)}},
        QVariantMap{{QStringLiteral("$class"), uid(3)},
                    {QStringLiteral("NS.string"), QStringLiteral("Hi there")}},
        classEntry({"NSMutableString", "NSString"}),
        QVariantMap{{QStringLiteral("$class"), uid(11)},
                    {QStringLiteral("NS.objects"), QVariantList{uid(5), uid(13)}}},
        QVariantMap{{QStringLiteral("$class"), uid(9)},
                    {QStringLiteral("NS.keys"), QVariantList{uid(6)}},
                    {QStringLiteral("NS.objects"), QVariantList{uid(7)}}},
        QStringLiteral("NSColor"),
        QVariantMap{{QStringLiteral("$class"), uid(8)},
                    {QStringLiteral("NSColorSpace"), qint64(7)},
                    {QStringLiteral("NSComponents"), QByteArray("1 0 0 1")},
                    {QStringLiteral("NSCustomColorSpace"), uid(14)}},
        classEntry({"NSColor"}),
        classEntry({"NSDictionary"}),
        QVariantMap{{QStringLiteral("$class"), uid(15)},
                    {QStringLiteral("NS.data"), QByteArray("\x02\x00\x06\x01", 4)}},
        classEntry({"NSArray"}),
        classEntry({"NSMutableAttributedString", "NSAttributedString"}),
        QVariantMap{{QStringLiteral("$class"), uid(9)},
                    {QStringLiteral("NS.keys"), QVariantList()},
                    {QStringLiteral("NS.objects"), QVariantList()}},
        QVariantMap{{QStringLiteral("$class"), uid(17)},
                    {QStringLiteral("NSModel"), qint64(1)},
                    {QStringLiteral("NSICC"), uid(16)}},
        classEntry({"NSMutableData", "NSData"}),
        QVariantMap{{QStringLiteral("$class"), uid(18)},
                    {QStringLiteral("NS.data"), QByteArray("profile")}},
        classEntry({"NSColorSpace"}),
        classEntry({"NSData"})};
    const QVariantMap tree{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
        {QStringLiteral("$objects"), objects}};
    QString error;
    const auto text = TextArchiveCoders::unarchiveAttributedString(
        platform::plist::write(tree, platform::plist::Format::Binary), &error);
    ASSERT_TRUE(text) << error.toStdString();
    EXPECT_EQ(text->string(), QStringLiteral("Hi there"));
    EXPECT_EQ(text->attributesAt(0).value(attr::ForegroundColor).value<QColor>(),
              QColor::fromRgbF(1, 0, 0));
    EXPECT_FALSE(text->attributesAt(3).value(attr::ForegroundColor).isValid());
}
