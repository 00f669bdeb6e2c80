#include "drawing/CDDArchive.h"
#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "platform/archiver/Color.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <plist/plist.h>

namespace {

QVariant stored(const CDDArchive& archive, const char* key)
{
    return archive.dictionary().value(QString::fromUtf8(key));
}

// A reading archive over the given values.
CDDArchive readerOf(const QVariantMap& values)
{
    CDDArchive archive(false, packageTypeFlat, CDDString());
    archive.Attach(values);
    return archive;
}

QVariantMap one(const char* key, const QVariant& value)
{
    return {{QString::fromUtf8(key), value}};
}

bool logged(const drawingtest::MessageCapture& capture, const QString& part)
{
    for (const QString& line : capture.messages())
        if (line.contains(part))
            return true;
    return false;
}

} // namespace

TEST(CDDArchiveValuesTest, ScalarsStoreTheirTextFormsAndReadBack)
{
    struct Case
    {
        const char* name;
        std::function<void(const CDDArchive&)> write;
        QString text;
        std::function<bool(const CDDArchive&)> readsBack;
    };
    const auto read = [](auto expected) {
        return [expected](const CDDArchive& a) {
            decltype(expected) value{};
            return a.GetData("v", &value) && value == expected;
        };
    };
    const Case cases[] = {
        {"int", [](auto& a) { a.SetData("v", 42); }, "42", read(42)},
        {"negative int", [](auto& a) { a.SetData("v", -7); }, "-7", read(-7)},
        // The signed form, as files have it; read back as the same unsigned value.
        {"unsigned int", [](auto& a) { a.SetData("v", 4294967295u); }, "-1", read(4294967295u)},
        // 64-bit longs are written whole.
        {"long", [](auto& a) { a.SetData("v", 1099511627776L); }, "1099511627776",
         read(1099511627776L)},
        {"unsigned long", [](auto& a) { a.SetData("v", 18446744073709551615UL); },
         "18446744073709551615", read(18446744073709551615UL)},
        {"long long", [](auto& a) { a.SetData("v", std::numeric_limits<long long>::min()); },
         "-9223372036854775808", read(std::numeric_limits<long long>::min())},
        {"double", [](auto& a) { a.SetData("v", 1.23456); }, "1.235", read(1.235)},
        {"whole double", [](auto& a) { a.SetData("v", 2.0); }, "2.000", read(2.0)},
        {"float", [](auto& a) { a.SetData("v", 0.1f); }, "0.100", read(0.1f)},
        {"true", [](auto& a) { a.SetData("v", true); }, "YES", read(true)},
        {"false", [](auto& a) { a.SetData("v", false); }, "NO", read(false)},
        {"pen",
         [](auto& a) {
             a.SetData("v", CDDPen{2.0, 5});
         },
         "2.00,5",
         [](const CDDArchive& a) {
             CDDPen pen;
             return a.GetData("v", pen) && pen.mWidth == 2.0 && pen.mStyle == 5;
         }},
        {"pen rounded",
         [](auto& a) {
             a.SetData("v", CDDPen{1.236, 0});
         },
         "1.24,0",
         [](const CDDArchive& a) {
             CDDPen pen;
             return a.GetData("v", pen) && pen.mWidth == double(1.24f) && pen.mStyle == 0;
         }},
        {"rect", [](auto& a) { a.SetRectData("v", 1.5, 2, 100.25, 0.1); },
         "{{1.5, 2}, {100.25, 0.1}}",
         [](const CDDArchive& a) {
             double x = 0, y = 0, w = 0, h = 0;
             // Single precision: 0.1 comes back as the float nearest to it.
             return a.GetRectData("v", &x, &y, &w, &h) && x == 1.5 && y == 2 && w == 100.25 &&
                    h == double(0.1f);
         }},
        {"point", [](auto& a) { a.SetPointData("v", QPointF(3, -4.5)); }, "{3, -4.5}",
         [](const CDDArchive& a) {
             QPointF p;
             return a.GetPointData("v", &p) && p == QPointF(3, -4.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDDArchive writer(true, packageTypeFlat, CDDString());
        c.write(writer);
        EXPECT_EQ(stored(writer, "v"), QVariant(c.text));
        EXPECT_TRUE(c.readsBack(readerOf(writer.dictionary())));
    }
}

TEST(CDDArchiveValuesTest, NumbersIgnoreTheUsersLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when installed: a decimal comma
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    CDDArchive writer(true, packageTypeFlat, CDDString());
    writer.SetData("d", 1234.5);
    writer.SetData("p", CDDPen{0.5, 1});
    writer.SetRectData("r", 0.5, 1.25, 2, 3);
    const CDDArchive reader = readerOf(one("n", QStringLiteral("2.5")));
    double n = 0;

    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_EQ(stored(writer, "d"), QVariant(QStringLiteral("1234.500")));
    EXPECT_EQ(stored(writer, "p"), QVariant(QStringLiteral("0.50,1")));
    EXPECT_EQ(stored(writer, "r"), QVariant(QStringLiteral("{{0.5, 1.25}, {2, 3}}")));
    EXPECT_TRUE(reader.GetData("n", &n));
    EXPECT_EQ(n, 2.5);
}

TEST(CDDArchiveValuesTest, NumbersAreReadFromStringsAndNumbersAlike)
{
    const CDDArchive a = readerOf({
        {QStringLiteral("lead"), QStringLiteral("  12abc")},
        {QStringLiteral("word"), QStringLiteral("abc")},
        {QStringLiteral("real"), QStringLiteral("1.9")},
        {QStringLiteral("exp"), QStringLiteral("1e3")},
        {QStringLiteral("huge"), QStringLiteral("99999999999")},
        {QStringLiteral("minus"), QStringLiteral("-1")},
        {QStringLiteral("integer"), qint64(7)},
        {QStringLiteral("double"), 2.75},
        {QStringLiteral("list"), QVariantList{1}},
    });
    int i = -100;
    EXPECT_TRUE(a.GetData("lead", &i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(a.GetData("word", &i)); // not a number: 0
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(a.GetData("real", &i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(a.GetData("exp", &i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(a.GetData("huge", &i));
    EXPECT_EQ(i, std::numeric_limits<int>::max());
    EXPECT_TRUE(a.GetData("double", &i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(a.GetData("integer", &i));
    EXPECT_EQ(i, 7);

    long l = 0;
    EXPECT_TRUE(a.GetData("huge", &l));
    EXPECT_EQ(l, 99999999999L);
    double d = 0;
    EXPECT_TRUE(a.GetData("exp", &d));
    EXPECT_EQ(d, 1000.0);
    EXPECT_TRUE(a.GetData("integer", &d));
    EXPECT_EQ(d, 7.0);
    EXPECT_TRUE(a.GetData("lead", &d));
    EXPECT_EQ(d, 12.0);
    float f = 0;
    EXPECT_TRUE(a.GetData("double", &f));
    EXPECT_EQ(f, 2.75f);
    unsigned long ul = 0;
    EXPECT_TRUE(a.GetData("minus", &ul));
    EXPECT_EQ(ul, std::numeric_limits<unsigned long>::max());

    // A value that is no number is not read at all.
    i = -100;
    EXPECT_FALSE(a.GetData("list", &i));
    EXPECT_EQ(i, -100);
}

TEST(CDDArchiveValuesTest, OnlyYesAndNoAreBooleans)
{
    struct Case
    {
        QVariant value;
        bool ok;
        bool result;
    };
    const Case cases[] = {
        {QStringLiteral("YES"), true, true},   {QStringLiteral("NO"), true, false},
        {QStringLiteral("yes"), false, false}, {QStringLiteral("Yes"), false, false},
        {QStringLiteral("no"), false, false},  {QStringLiteral("1"), false, false},
        {QStringLiteral(""), false, false},    {QVariant(true), false, false},
        {QVariant(qint64(1)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        for (const bool preset : {true, false}) {
            bool value = preset;
            EXPECT_EQ(readerOf(one("b", c.value)).GetData("b", &value), c.ok);
            EXPECT_EQ(value, c.ok ? c.result : preset); // untouched when refused
        }
    }
}

TEST(CDDArchiveValuesTest, MissingKeysLeaveTheCallersDefaults)
{
    const CDDArchive a = readerOf({});
    int i = 5;
    unsigned int u = 6;
    long l = 7;
    unsigned long ul = 8;
    long long ll = 9;
    double d = 1.5;
    float f = 2.5f;
    bool b = true;
    double x = 1, y = 2, w = 3, h = 4;
    QPointF p(1, 2);
    QString s = QStringLiteral("keep");
    CDDString cs(QStringLiteral("keep"));
    QVariantList list{1};
    platform::archiver::Font font{QStringLiteral("Keep"), 9, 16};
    CDDColor color(0.1f, 0.2f, 0.3f, 0.4f);
    CDDPen pen{4, 3};
    int id = 3;
    documentType type = docTypePostcard;

    EXPECT_FALSE(a.GetData("k", &i));
    EXPECT_FALSE(a.GetData("k", &u));
    EXPECT_FALSE(a.GetData("k", &l));
    EXPECT_FALSE(a.GetData("k", &ul));
    EXPECT_FALSE(a.GetData("k", &ll));
    EXPECT_FALSE(a.GetData("k", &d));
    EXPECT_FALSE(a.GetData("k", &f));
    EXPECT_FALSE(a.GetData("k", &b));
    EXPECT_FALSE(a.GetRectData("k", &x, &y, &w, &h));
    EXPECT_FALSE(a.GetPointData("k", &p));
    EXPECT_FALSE(a.GetData("k", &s));
    EXPECT_FALSE(a.GetData("k", cs));
    EXPECT_FALSE(a.GetData("k", &list));
    EXPECT_FALSE(a.GetData("k", &font)); // a missing font is no font read
    EXPECT_FALSE(a.GetData("k", color));
    EXPECT_FALSE(a.GetData("k", pen));
    EXPECT_FALSE(a.GetClassID(&id));
    EXPECT_FALSE(a.GetDocumentType(&type));

    EXPECT_EQ(i, 5);
    EXPECT_EQ(u, 6u);
    EXPECT_EQ(l, 7);
    EXPECT_EQ(ul, 8u);
    EXPECT_EQ(ll, 9);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(1, 2, 3, 4));
    EXPECT_EQ(p, QPointF(1, 2));
    EXPECT_EQ(s, QStringLiteral("keep"));
    EXPECT_EQ(cs, CDDString(QStringLiteral("keep")));
    EXPECT_EQ(list, QVariantList{1});
    EXPECT_EQ(font.name, QStringLiteral("Keep"));
    EXPECT_EQ(color, CDDColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(pen.mWidth, 4);
    EXPECT_EQ(pen.mStyle, 3);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(type, docTypePostcard);
}

TEST(CDDArchiveValuesTest, StringsAndArrays)
{
    CDDArchive a(true, packageTypeFlat, CDDString());
    CDDString none;
    none.setData(QString());
    EXPECT_TRUE(a.SetData("empty", CDDString()));
    EXPECT_TRUE(a.SetData("absent", QString()));
    EXPECT_TRUE(a.SetData("string-less", none));
    EXPECT_TRUE(a.SetData("text", QStringLiteral("Ä b")));
    EXPECT_TRUE(a.SetData("list", QVariantList{QStringLiteral("x"), QByteArray("y")}));
    const QVariantList noList;
    EXPECT_TRUE(a.SetData("no list", static_cast<const QVariantList*>(nullptr)));
    EXPECT_TRUE(a.SetData("empty list", &noList));
    EXPECT_FALSE(a.dictionary().contains(QStringLiteral("no list")));
    EXPECT_EQ(stored(a, "empty list"), QVariant(QVariantList()));
    EXPECT_EQ(stored(a, "empty"), QVariant(QString()));
    EXPECT_EQ(stored(a, "empty").typeId(), QMetaType::QString);
    EXPECT_FALSE(a.dictionary().contains(QStringLiteral("absent")));
    EXPECT_FALSE(a.dictionary().contains(QStringLiteral("string-less")));

    QVariantMap values = a.dictionary();
    values.insert(QStringLiteral("number"), qint64(3));
    const CDDArchive r = readerOf(values);
    CDDString text;
    EXPECT_TRUE(r.GetData("text", text));
    EXPECT_EQ(text.getData(), QStringLiteral("Ä b"));
    EXPECT_TRUE(r.GetData("empty", text));
    EXPECT_TRUE(text.isEmpty());
    QVariantList list;
    EXPECT_TRUE(r.GetData("list", &list));
    EXPECT_EQ(list, (QVariantList{QStringLiteral("x"), QByteArray("y")}));
    EXPECT_FALSE(r.GetData("list", static_cast<QVariantList*>(nullptr)));
    // A number is not a string, nor a string a list.
    QString plain = QStringLiteral("keep");
    EXPECT_FALSE(r.GetData("number", &plain));
    EXPECT_EQ(plain, QStringLiteral("keep"));
    EXPECT_FALSE(r.GetData("text", &list));
}

TEST(CDDArchiveValuesTest, RectAndPointStrings)
{
    struct Case
    {
        QVariant value;
        bool ok;
        QRectF rect;
    };
    const Case rects[] = {
        {QStringLiteral("{{1, 2}, {3, 4}}"), true, QRectF(1, 2, 3, 4)},
        {QStringLiteral("{{ -1.5 ,2e1},{3,4}}"), true, QRectF(-1.5, 20, 3, 4)},
        {QStringLiteral("{{0, 0}, {612.345, 792}}"), true, QRectF(0, 0, double(612.345f), 792)},
        {QStringLiteral("{1, 2}"), false, {}},
        {QStringLiteral("garbage"), false, {}},
        {QVariant(qint64(1)), false, {}},
    };
    for (const Case& c : rects) {
        SCOPED_TRACE(c.value.toString().toStdString());
        double x = 9, y = 9, w = 9, h = 9;
        EXPECT_EQ(readerOf(one("r", c.value)).GetRectData("r", &x, &y, &w, &h), c.ok);
        EXPECT_EQ(QRectF(x, y, w, h), c.ok ? c.rect : QRectF(9, 9, 9, 9));
    }
    QPointF p(9, 9);
    EXPECT_TRUE(readerOf(one("p", QStringLiteral("{3, -4.5}"))).GetPointData("p", &p));
    EXPECT_EQ(p, QPointF(3, -4.5));
    EXPECT_FALSE(readerOf(one("p", QStringLiteral("{3}"))).GetPointData("p", &p));
    EXPECT_EQ(p, QPointF(3, -4.5));
    EXPECT_FALSE(readerOf(one("p", QStringLiteral("{3, 4}"))).GetPointData("p", nullptr));
}

TEST(CDDArchiveValuesTest, ColourStrings)
{
    struct Case
    {
        const char* text;
        bool ok;
        CDDColor color;
    };
    const CDDColor preset(0.1f, 0.2f, 0.3f, 0.4f);
    const Case cases[] = {
        {"1, 0.5, 0, 1", true, CDDColor(1, 0.5f, 0, 1)},
        {"0.2,0.4,0.6,0.8", true, CDDColor(0.2f, 0.4f, 0.6f, 0.8f)},
        {" 1 ,  0 , 0 , 0.5 ", true, CDDColor(1, 0, 0, 0.5f)},
        {"1, 0.5, 0", false, preset},
        {"", false, preset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        drawingtest::MessageCapture capture;
        CDDColor color = preset;
        EXPECT_EQ(readerOf(one("Color", QString::fromUtf8(c.text))).GetData("Color", color), c.ok);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(logged(capture, QStringLiteral("\"Color\"")), !c.ok);
    }
}

TEST(CDDArchiveValuesTest, ColoursAndFontsAreKeyedArchivesOfThePlatform)
{
    CDDArchive a(true, packageTypeFlat, CDDString());
    const platform::archiver::Font font{QStringLiteral("Helvetica-Bold"), 14.5,
                                        platform::archiver::Font::kPlainFlags};
    CDDColor colourLess;
    colourLess.setData(QColor());
    ASSERT_TRUE(a.SetData("Color", CDDColor(0.25f, 0.5f, 0.75f, 1)));
    ASSERT_TRUE(a.SetData("None", colourLess));
    ASSERT_TRUE(a.SetData("Font", font));

    // libplist reads the colour data as the platform's keyed archive of an NSColor.
    const QByteArray data = stored(a, "Color").toByteArray();
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    ASSERT_NE(root, nullptr);
    char* archiver = nullptr;
    plist_get_string_val(plist_dict_get_item(root, "$archiver"), &archiver);
    ASSERT_NE(archiver, nullptr);
    EXPECT_STREQ(archiver, "NSKeyedArchiver");
    std::free(archiver);
    bool hasColorClass = false;
    const plist_t objects = plist_dict_get_item(root, "$objects");
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        char* name = nullptr;
        plist_get_string_val(plist_dict_get_item(plist_array_get_item(objects, i), "$classname"),
                             &name);
        hasColorClass = hasColorClass || (name && std::string(name) == "NSColor");
        std::free(name);
    }
    plist_free(root);
    EXPECT_TRUE(hasColorClass);

    const platform::archiver::UnarchiveResult direct =
        platform::archiver::KeyedUnarchiver::unarchive(data);
    ASSERT_TRUE(direct.ok()) << direct.error.toStdString();
    const auto archived = direct.value.value<platform::archiver::Color>();
    EXPECT_EQ(archived.space, platform::archiver::Color::kCalibratedRGB);
    ASSERT_EQ(archived.components.size(), 3);
    // QColor keeps 16 bits a channel.
    EXPECT_NEAR(archived.components[0], 0.25, 1e-4);
    EXPECT_NEAR(archived.components[1], 0.5, 1e-4);
    EXPECT_NEAR(archived.components[2], 0.75, 1e-4);
    EXPECT_EQ(archived.alpha, 1.0);

    const CDDArchive r = readerOf(a.dictionary());
    CDDColor color;
    EXPECT_TRUE(r.GetData("Color", color));
    EXPECT_EQ(color, CDDColor(0.25f, 0.5f, 0.75f, 1));
    CDDColor none;
    EXPECT_TRUE(r.GetData("None", none)); // an empty root: colour-less
    EXPECT_FALSE(none.getData().isValid());
    platform::archiver::Font readFont;
    EXPECT_TRUE(r.GetData("Font", &readFont));
    EXPECT_EQ(readFont, font);
}

TEST(CDDArchiveValuesTest, RepeatedColoursKeepTheirValuesThroughTheCaches)
{
    // More distinct colours than the caches hold, each written and read
    // twice, interleaved with colour-less values: every one must come back as
    // itself, whether its bytes were encoded afresh or remembered.
    CDDArchive a(true, packageTypeFlat, CDDString());
    CDDColor colourLess;
    colourLess.setData(QColor());
    auto colourOf = [](int i) {
        return CDDColor(float(i % 17) / 16.0f, float(i % 5) / 4.0f, float(i % 300) / 299.0f,
                        i % 2 ? 1.0f : 0.5f);
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            const QByteArray key = QByteArray("C") + QByteArray::number(round * 1000 + i);
            ASSERT_TRUE(a.SetData(key.constData(), i % 50 == 0 ? colourLess : colourOf(i)));
        }
    }
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(stored(a, ("C" + std::to_string(i)).c_str()),
                  stored(a, ("C" + std::to_string(1000 + i)).c_str()))
            << "the same colour is stored as the same bytes";
    }
    const CDDArchive r = readerOf(a.dictionary());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            const QByteArray key = QByteArray("C") + QByteArray::number(round * 1000 + i);
            CDDColor color(1, 1, 1, 1);
            ASSERT_TRUE(r.GetData(key.constData(), color)) << key.constData();
            if (i % 50 == 0)
                EXPECT_FALSE(color.getData().isValid()) << key.constData();
            else
                EXPECT_EQ(color, colourOf(i)) << key.constData();
        }
    }
}

TEST(CDDArchiveValuesTest, DamagedOrForeignArchivesLeaveTheOutputAndAreLogged)
{
    const QByteArray colourData = platform::archiver::KeyedArchiver::archivedData(
        QVariant::fromValue(platform::archiver::Color::calibratedRgb(1, 0, 0)));
    const QByteArray fontData = platform::archiver::KeyedArchiver::archivedData(
        QVariant::fromValue(platform::archiver::Font{QStringLiteral("Courier"), 10, 16}));
    const QByteArray stringData =
        platform::archiver::KeyedArchiver::archivedData(QStringLiteral("text"));
    ASSERT_FALSE(colourData.isEmpty());
    ASSERT_FALSE(fontData.isEmpty());

    const CDDArchive r = readerOf({
        {QStringLiteral("garbage"), QByteArray("not an archive at all")},
        {QStringLiteral("cut"), colourData.left(colourData.size() / 2)},
        {QStringLiteral("font"), fontData},
        {QStringLiteral("colour"), colourData},
        {QStringLiteral("string"), stringData},
        {QStringLiteral("number"), qint64(5)},
    });
    const char* colourKeys[] = {"garbage", "cut", "font", "string", "number"};
    for (const char* key : colourKeys) {
        SCOPED_TRACE(key);
        drawingtest::MessageCapture capture;
        CDDColor color(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_FALSE(r.GetData(key, color));
        EXPECT_EQ(color, CDDColor(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_TRUE(logged(capture, u'"' + QString::fromUtf8(key) + u'"'));
    }
    const char* fontKeys[] = {"garbage", "cut", "colour", "string", "number"};
    for (const char* key : fontKeys) {
        SCOPED_TRACE(key);
        drawingtest::MessageCapture capture;
        platform::archiver::Font font{QStringLiteral("Keep"), 9, 16};
        EXPECT_FALSE(r.GetData(key, &font));
        EXPECT_EQ(font.name, QStringLiteral("Keep"));
        EXPECT_TRUE(logged(capture, u'"' + QString::fromUtf8(key) + u'"'));
    }
}

TEST(CDDArchiveValuesTest, PensReadWidthAndStyle)
{
    struct Case
    {
        QVariant value;
        bool ok;
        double width;
        int style;
    };
    const Case cases[] = {
        {QStringLiteral("2.00,5"), true, 2, 5},   {QStringLiteral("3"), true, 3, 0},
        {QStringLiteral("1.5, 7"), true, 1.5, 7}, {QStringLiteral("0.25,3,9"), true, 0.25, 3},
        {QVariant(qint64(2)), false, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        CDDPen pen{9, 9};
        EXPECT_EQ(readerOf(one("Pen", c.value)).GetData("Pen", pen), c.ok);
        EXPECT_EQ(pen.mWidth, c.width);
        EXPECT_EQ(pen.mStyle, c.style);
    }
}

TEST(CDDArchiveValuesTest, ClassNamesAreComparedExactly)
{
    for (int id = 0; id < 30; ++id) {
        CDDArchive a(true, packageTypeFlat, CDDString());
        ASSERT_TRUE(a.SetClassID(id));
        int read = -1;
        EXPECT_TRUE(readerOf(a.dictionary()).GetClassID(&read));
        EXPECT_EQ(read, id);
    }
    struct Case
    {
        const char* name;
        int id; // -1: not found
    };
    const Case cases[] = {{"BarCode", 26}, {"Barcode", 8},       {"barcode", -1}, {"BARCODE", -1},
                          {"Group", 25},   {"Photos Title", 29}, {"Group ", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = 99;
        EXPECT_EQ(readerOf(one("Class ID", QString::fromUtf8(c.name))).GetClassID(&id), c.id >= 0);
        EXPECT_EQ(id, c.id >= 0 ? c.id : 99);
    }

    for (const int id : {30, -1}) {
        drawingtest::MessageCapture capture;
        CDDArchive a(true, packageTypeFlat, CDDString());
        EXPECT_FALSE(a.SetClassID(id));
        EXPECT_TRUE(a.dictionary().isEmpty());
        EXPECT_TRUE(
            logged(capture, QStringLiteral("Archived key value for ClassID not specified")));
    }
}

TEST(CDDArchiveValuesTest, DocumentTypesAreStoredByKey)
{
    CDDArchive a(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(a.SetDocumentType(docTypePostcard));
    EXPECT_EQ(stored(a, "Document Type"), QVariant(QStringLiteral("Postcard")));
    documentType type = docTypeLabel;
    EXPECT_TRUE(readerOf(a.dictionary()).GetDocumentType(&type));
    EXPECT_EQ(type, docTypePostcard);

    type = docTypeLabel;
    EXPECT_FALSE(readerOf(one("Document Type", QStringLiteral("postcard"))).GetDocumentType(&type));
    EXPECT_EQ(type, docTypeLabel);

    CDDArchive b(true, packageTypeFlat, CDDString());
    EXPECT_FALSE(b.SetDocumentType(docTypeUnused29));
    EXPECT_TRUE(b.dictionary().isEmpty());
}

namespace {

QStringList* gProblems = nullptr;

void keepProblem(const QString& problem)
{
    if (gProblems)
        gProblems->append(problem);
}

} // namespace

// Numbers that are no finite number are neither written nor taken: the
// reader keeps its default and the handler hears which key it was.
TEST(CDDArchiveValuesTest, NonFiniteNumbersAreNotWrittenAndNotTaken)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CDDArchive a(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(a.SetData("nan", nan));
    EXPECT_TRUE(a.SetData("inf", float(-inf)));
    EXPECT_TRUE(a.SetRectData("rect", 0, 0, 1e39, 1)); // no float
    EXPECT_TRUE(a.SetPointData("point", QPointF(nan, 0)));
    EXPECT_TRUE(a.SetData("pen", CDDPen{inf, 1}));
    EXPECT_TRUE(a.SetData("fine", 1e300));
    EXPECT_EQ(a.dictionary().keys(), QStringList{QStringLiteral("fine")});

    QStringList problems;
    gProblems = &problems;
    CDDArchive::SetReadProblemHandler(keepProblem);
    struct Case
    {
        const char* key;
        QVariant value;
    };
    const Case doubles[] = {
        {"spelt nan", QStringLiteral("nan")},     {"spelt inf", QStringLiteral(" -inf")},
        {"too large", QStringLiteral("1e309")},   {"real nan", QVariant(nan)},
        {"real inf", QVariant(inf)},              {"spelt infinity", QStringLiteral("Infinity")},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.key);
        problems.clear();
        double d = 7;
        float f = 7;
        const CDDArchive r = readerOf(one(c.key, c.value));
        EXPECT_FALSE(r.GetData(c.key, &d));
        EXPECT_FALSE(r.GetData(c.key, &f));
        EXPECT_EQ(d, 7);
        EXPECT_EQ(f, 7);
        ASSERT_EQ(problems.size(), 2);
        EXPECT_TRUE(problems[0].contains(QString::fromLatin1(c.key)));
    }
    // Finite for a double, too large for a float.
    double d = 7;
    float f = 7;
    const CDDArchive large = readerOf(one("large", QStringLiteral("1e308")));
    EXPECT_TRUE(large.GetData("large", &d));
    EXPECT_EQ(d, 1e308);
    EXPECT_FALSE(large.GetData("large", &f));
    EXPECT_EQ(f, 7);

    problems.clear();
    QVariantMap record{{QStringLiteral("Class ID"), QStringLiteral("Picture")},
                       {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {1e39, 5}}")},
                       {QStringLiteral("Place"), QStringLiteral("{1e40, 0}")},
                       {QStringLiteral("Pen Width"), QStringLiteral("nan,2")},
                       {QStringLiteral("Color"), QStringLiteral("1,0,1e39,1")}};
    const CDDArchive r = readerOf(record);
    double x = 1, y = 2, w = 3, h = 4;
    EXPECT_FALSE(r.GetRectData("Bounds", &x, &y, &w, &h));
    EXPECT_EQ(w, 3);
    QPointF point(5, 5);
    EXPECT_FALSE(r.GetPointData("Place", &point));
    EXPECT_EQ(point, QPointF(5, 5));
    CDDPen pen{9, 9};
    EXPECT_FALSE(r.GetData("Pen Width", pen));
    EXPECT_EQ(pen.mWidth, 9);
    CDDColor color(0.f, 1.f, 0.f, 1.f);
    EXPECT_FALSE(r.GetData("Color", color));
    EXPECT_EQ(color.getData().redF(), 0.0);
    EXPECT_EQ(color.getData().greenF(), 1.0);
    ASSERT_EQ(problems.size(), 4);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("\"Bounds\" of a \"Picture\" record")));
    CDDArchive::SetReadProblemHandler(nullptr);
    gProblems = nullptr;
}
