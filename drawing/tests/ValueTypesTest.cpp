#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "drawing/CDDString.h"
#include "drawing/CDDVariant.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/graphics/BezierPath.h"

#include <QDateTime>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

// ---- CDDString -------------------------------------------------------------

TEST(CDDStringTest, NeverNoneAfterConstructionButNoneAfterSetDataNull)
{
    EXPECT_TRUE(CDDString().isEmpty());
    EXPECT_TRUE(CDDString(QString()).isEmpty());
    EXPECT_FALSE(CDDString().getData().isNull());
    EXPECT_EQ(CDDString(), CDDString(QStringLiteral("")));

    CDDString none(QStringLiteral("x"));
    none.setData(QString());
    EXPECT_TRUE(none.getData().isNull());
    EXPECT_FALSE(none.isEmpty());
    EXPECT_FALSE(none == none);
    EXPECT_NE(none, CDDString());
    EXPECT_FALSE(none.isEqualToData(QString()));
    EXPECT_TRUE(none.UTF8String().isNull());

    CDDString s(QStringLiteral("Ä"));
    EXPECT_TRUE(s.isEqualToData(QStringLiteral("Ä")));
    EXPECT_EQ(s.UTF8String(), QByteArray("\xc3\x84"));
    s.appendString(CDDString(QStringLiteral("b")));
    EXPECT_EQ(s.getData(), QStringLiteral("Äb"));
    s.appendString(none); // nothing to add
    EXPECT_EQ(s.getData(), QStringLiteral("Äb"));
}

TEST(CDDStringTest, AppendingSuffix)
{
    struct Case
    {
        const char* suffix;
        const char* reference;
        const char* base;
        bool check;
        bool require;
        const char* expected;
    };
    const Case cases[] = {
        {".", "", "Inc", true, false, "Inc."},
        {".", "", "Inc.", true, false, "Inc."},          // already ends with it
        {".", "", "Inc.", false, false, "Inc.."},        // no check: always appended
        {".", "Acme Inc", "Inc", true, true, "Inc"},     // the reference lacks it
        {".", "Acme Inc.  ", "Inc", true, true, "Inc."}, // found after trimming
        {"", "", "Inc", true, false, "Inc"},
    };
    for (const Case& c : cases) {
        const auto r = CDDString::createStringByAppendingString(
            QString::fromUtf8(c.suffix), CDDString(QString::fromUtf8(c.reference)),
            CDDString(QString::fromUtf8(c.base)), c.check, c.require);
        EXPECT_EQ(r->getData(), QString::fromUtf8(c.expected)) << c.base << " + " << c.suffix;
    }
}

TEST(CDDStringTest, RemovingSuffixCutsTheTextItself)
{
    struct Case
    {
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"Inc.", "Inc"},
        {"Inc. ", "Inc"},
        // Blanks in front stay; the cut falls at the suffix, not a few
        // characters before it.
        {"  Inc.", "  Inc"},
        {"Inc", "Inc"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto r = CDDString::createStringByRemovingString(
            QStringLiteral("."), CDDString(), CDDString(QString::fromUtf8(c.base)), false, false);
        EXPECT_EQ(r->getData(), QString::fromUtf8(c.expected)) << '"' << c.base << '"';
    }
}

TEST(CDDStringTest, CapitalizeAndUppercase)
{
    auto cap = [](const char* s, bool flag) {
        return CDDString::createStringWithCapitalize(CDDString(QString::fromUtf8(s)), flag)
            ->getData();
    };
    EXPECT_EQ(cap("hELLO", false), QStringLiteral("Hello"));
    EXPECT_EQ(cap("x", false), QStringLiteral("x"));
    EXPECT_EQ(cap("x", true), QStringLiteral("X"));
    EXPECT_EQ(cap("", true), QStringLiteral(""));
    EXPECT_EQ(CDDString::createStringWithUppercase(CDDString(QStringLiteral("Ärger")))->getData(),
              QStringLiteral("ÄRGER"));
}

TEST(CDDStringTest, AlphasFromInt)
{
    struct Case
    {
        int n;
        bool upper;
        const char* expected;
    };
    const Case cases[] = {{0, true, "A"},   {25, true, "Z"},   {26, true, "BA"},
                          {27, true, "BB"}, {675, true, "ZZ"}, {676, true, "BAA"},
                          {0, false, "a"},  {26, false, "ba"}};
    for (const Case& c : cases)
        EXPECT_EQ(CDDString::getAlphasFromInt(c.n, c.upper).getData(),
                  QString::fromLatin1(c.expected))
            << c.n;
}

TEST(CDDStringTest, LocalisedLabelsUseTheStringTable)
{
    EXPECT_EQ(CDDString::getNameForMasterPage(2).getData(), QStringLiteral("Master C"));
    EXPECT_EQ(CDDString::createDefTextLabel().getData(), QStringLiteral("TextData"));

    setLocalizedStringLookup([](const QString& table, const QString& key) {
        if (table == QLatin1String("cc") && key == QLatin1String("Master"))
            return QStringLiteral("Gabarit");
        return QString();
    });
    EXPECT_EQ(CDDString::getNameForMasterPage(0).getData(), QStringLiteral("Gabarit A"));
    setLocalizedStringLookup({});
}

TEST(CDDStringTest, CountryCodeFromText)
{
    struct Case
    {
        const char* text;
        const char* code;
    };
    const Case cases[] = {
        {"Germany", "de"},
        {"  DEUTSCHLAND \n", "de"},     // case and white space do not matter
        {"10115 Berlin Germany", "de"}, // a word of the text
        {"Toronto Canada", "ca"},
        {"États-Unis", "us"},
        {"Atlantis", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CDDString::getCountryCodeFromString(CDDString(QString::fromUtf8(c.text))).getData(),
            QString::fromUtf8(c.code))
            << c.text;
    CDDString none;
    none.setData(QString());
    EXPECT_TRUE(CDDString::getCountryCodeFromString(none).isEmpty());
}

// ---- CDDColor --------------------------------------------------------------

TEST(CDDColorTest, Equality)
{
    EXPECT_EQ(CDDColor(), CDDColor());
    EXPECT_EQ(CDDColor().getData(), QColor(Qt::white));
    EXPECT_EQ(CDDColor(0.2f, 0.4f, 0.6f, 0.5f), CDDColor(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_NE(CDDColor(0.2f, 0.4f, 0.6f, 0.5f), CDDColor(0.2f, 0.4f, 0.6f, 1.0f));

    CDDColor none;
    none.setData(QColor());
    CDDColor otherNone(QColor{});
    EXPECT_EQ(none, none);
    EXPECT_EQ(none, otherNone);
    EXPECT_NE(none, CDDColor());
    EXPECT_NE(CDDColor(), none);
}

TEST(CDDColorTest, OpacityAndCopy)
{
    CDDColor c(1.0f, 0.0f, 0.0f, 1.0f);
    c.setOpacity(0.25f);
    EXPECT_NEAR(c.getOpacity(), 0.25f, 1e-4);
    EXPECT_EQ(c.getData().red(), 255);

    CDDColor none(QColor{});
    none.setOpacity(0.5f);
    EXPECT_FALSE(none.getData().isValid());
    EXPECT_EQ(none.getOpacity(), 0.0f);

    CDDColor target;
    target.copy(nullptr);
    EXPECT_EQ(target, CDDColor());
    target.copy(&c);
    EXPECT_EQ(target, c);
}

TEST(CDDColorTest, SetGivesThePainterItsColoursAndColourlessLeavesThem)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setPen(Qt::green);
    p.setBrush(Qt::green);
    CDDColor(QColor{}).set(&p);
    EXPECT_EQ(p.pen().color(), QColor(Qt::green));
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    CDDColor(0, 0, 1, 1).set(&p);
    EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
    EXPECT_EQ(p.brush().color(), QColor(Qt::blue));
    CDDColor().set(nullptr); // no painter, nothing to do
}

// The fill colour and the first gradient colour of a page object are linked:
// each setter passes its colour on to the other and stops when the colour is
// the one already stored. A colour-less colour must end that exchange too.
TEST(CDDColorTest, LinkedSettersStopOnAColourlessColour)
{
    CDDColor fill(0, 0, 0, 0.5f);
    CDDColor gradient(0, 0, 0, 1);
    int calls = 0;
    std::function<void(const CDDColor&)> setFill, setGradient;
    setFill = [&](const CDDColor& c) {
        ASSERT_LT(++calls, 10) << "the linked setters do not stop";
        if (c == fill)
            return;
        fill = c;
        CDDColor linked = c;
        linked.setOpacity(gradient.getData().isValid() ? gradient.getOpacity() : 1.0f);
        setGradient(linked);
    };
    setGradient = [&](const CDDColor& c) {
        ASSERT_LT(++calls, 10) << "the linked setters do not stop";
        if (c == gradient)
            return;
        gradient = c;
        CDDColor linked = c;
        linked.setOpacity(fill.getData().isValid() ? fill.getOpacity() : 0.5f);
        setFill(linked);
    };
    setFill(CDDColor(QColor{}));
    EXPECT_FALSE(fill.getData().isValid());
    EXPECT_FALSE(gradient.getData().isValid());
    EXPECT_LE(calls, 3);
}

// ---- CDDPen ----------------------------------------------------------------

TEST(CDDPenTest, DashTable)
{
    const std::vector<std::vector<int>> table = {
        {},
        {4, 2},
        {1, 4},
        {7, 3, 1, 3},
        {7, 3},
        {1, 2},
        {4, 6, 1, 3},
        {4, 6, 1, 3, 1, 3},
        {7, 3, 7, 3, 1, 3},
        {16, 3, 4, 3},
        {16, 3, 4, 3, 4, 3},
        {4, 2, 1, 2},
        {4, 2, 1, 2, 1, 2},
        {4, 2, 4, 2, 1, 2},
        {11, 2, 1, 2},
        {11, 2, 1, 2, 1, 2},
        {14, 6},
        {1, 8},
        {14, 6, 1, 6},
        {14, 6, 1, 6, 1, 6},
        {14, 6, 14, 6, 1, 6},
        {33, 6, 6, 6},
        {33, 6, 6, 6, 6, 6},
        {2, 1},
    };
    const double width = 2.5;
    for (int style = 0; style < int(table.size()); ++style) {
        const QList<qreal> pattern = CDDPen::dashPattern(style, width);
        ASSERT_EQ(pattern.size(), qsizetype(table[size_t(style)].size())) << "style " << style;
        for (qsizetype i = 0; i < pattern.size(); ++i)
            EXPECT_DOUBLE_EQ(pattern[i], table[size_t(style)][size_t(i)] * width)
                << "style " << style << " entry " << i;
    }
    for (int style : {-1, 24, 1000})
        EXPECT_TRUE(CDDPen::dashPattern(style, width).isEmpty()) << style;
}

TEST(CDDPenTest, SetGivesThePathWidthAndDash)
{
    CDDPen pen;
    EXPECT_EQ(pen.mWidth, 1.0);
    EXPECT_EQ(pen.mStyle, 0);
    pen.mWidth = 2;
    pen.mStyle = 3;
    platform::BezierPath path;
    pen.set(&path);
    EXPECT_EQ(path.lineWidth(), 2.0);
    EXPECT_EQ(path.lineDash(), (QList<qreal>{14, 6, 2, 6}));
    EXPECT_EQ(path.lineDashPhase(), 0.0);

    pen.mStyle = 24;
    pen.set(&path);
    EXPECT_EQ(path.lineWidth(), 2.0);
    EXPECT_TRUE(path.lineDash().isEmpty());
    pen.set(nullptr);
}

// ---- CDDVariant ------------------------------------------------------------

TEST(CDDVariantTest, KindsAndTheirStrings)
{
    const CDDVariant empty;
    EXPECT_EQ(empty.mKind, CDDVariant::kindEmpty);
    EXPECT_EQ(empty.GetStringValue(), QStringLiteral(""));
    EXPECT_EQ(empty.mObject.metaType(), QMetaType::fromType<QDateTime>());
    EXPECT_FALSE(empty.mFlag);
    EXPECT_TRUE(empty.mString1.isNull());

    const CDDVariant seven(7);
    EXPECT_EQ(seven.mKind, CDDVariant::kindIntegers);
    EXPECT_EQ(seven.GetStringValue(), QStringLiteral("7"));
    EXPECT_FALSE(seven.mObject.isValid());

    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5));
    const CDDVariant date{QVariant(when)};
    EXPECT_EQ(date.GetStringValue(), QLocale::system().toString(when, QLocale::LongFormat));

    CDDVariant v(1);
    v.SetIntValues(3, 9, 11);
    EXPECT_EQ(v.mValue1, 3);
    EXPECT_EQ(v.mValue2, 9);
    EXPECT_EQ(v.mValue3, 11);
    v.SetStringValue1(CDDString(QStringLiteral("author")));
    v.mFlag = true;
    v = date; // assignment takes kind, values, object, flag and strings
    EXPECT_EQ(v.mKind, CDDVariant::kindObject);
    EXPECT_FALSE(v.mFlag);
    EXPECT_TRUE(v.mString1.isNull());

    CDDVariant copy(seven);
    copy.SetStringValue2(CDDString(QStringLiteral("doc")));
    const CDDVariant second(copy);
    EXPECT_EQ(second.mString2, QStringLiteral("doc"));
    EXPECT_EQ(second.GetStringValue(), QStringLiteral("7"));
}
