// The base record of page objects and the class factory.

#include "model/CQVGroup.h"
#include "model/tests/CQVComponentTestKinds.h"

#include <QRegularExpression>
#include <QtGlobal>

using componenttest::readingArchive;
using componenttest::recordOf;
using componenttest::RegisteredKinds;
using componenttest::TestKind;

namespace {

// Collects the log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        mPrevious = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
    }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler mPrevious = nullptr;
};

std::unique_ptr<CQVComponent> readRecord(const QVariantMap& record,
                                         CQVComponent::ComponentList* list = nullptr,
                                         CQVComponent* style = nullptr)
{
    return std::unique_ptr<CQVComponent>(
        CQVComponent::SerializeFromArchive(readingArchive(record), list, style));
}

QVariantMap classRecord(const char* className)
{
    return QVariantMap{{QStringLiteral("Class ID"), QString::fromLatin1(className)}};
}

} // namespace

TEST(CQVComponentSerializeTest, RecordRoundTripsTheSharedAttributes)
{
    TestKind source(1, 10.5, 20.25, 100, 50);
    source.SetAngle(0.75);
    source.setFlipY(true);
    source.SetHasShadow(true);
    source.SetShadowOffsetDistance(5);
    source.SetShadowBlurRadius(3);
    const CDDColor shadow(0.2f, 0.3f, 0.4f, 0.5f);
    source.SetShadowColor(&shadow);
    const CDDColor outline(0, 0, 1, 1);
    source.SetStrokeColor(&outline);
    source.SetLineWidth(2.5);
    source.SetLineStyle(lineStyle(3));
    source.SetFilled(true);
    source.SetFillingType(fillTypeRadialGradient);
    const CDDColor first(1, 0, 0, 0.25f), second(0, 1, 0, 1);
    source.SetFirstGradientFillColor(&first);
    source.SetSecondGradientFillColor(&second);
    source.SetGradientAngle(0.3);
    source.SetGradientRadius(0.6);
    source.SetWrapType(textWrapTextOnNeither);
    source.SetInset(6);

    const QVariantMap record = recordOf(source);
    EXPECT_EQ(record.value("Class ID").toString(), QStringLiteral("Square Field"));
    EXPECT_EQ(record.value("Gradient Radius").toString(), QStringLiteral("60.000"));
    EXPECT_FALSE(record.contains("Color")) << "a gradient fill writes no plain colour";

    TestKind read;
    ASSERT_TRUE(read.Serialize(readingArchive(record), nullptr));
    EXPECT_EQ(read.GetNSBoundRect(), QRectF(10.5, 20.25, 100, 50));
    EXPECT_NEAR(read.GetAngle(), 0.75, 1e-3);
    EXPECT_TRUE(read.IsFlipY());
    EXPECT_FALSE(read.IsFlipX());
    ASSERT_TRUE(read.HasShadow());
    EXPECT_NEAR(read.GetShadowOffsetDistance(), 5, 1e-3);
    EXPECT_NEAR(read.GetShadowOffsetAngle(), -0.78539816, 1e-3);
    EXPECT_EQ(read.GetShadowBlurRadius(), 3);
    EXPECT_EQ(*read.GetShadowColor(), shadow);
    EXPECT_TRUE(read.IsStroked());
    EXPECT_EQ(*read.GetStrokeColor(), outline);
    EXPECT_EQ(read.GetStrokeWidth(), 2.5f);
    EXPECT_EQ(read.GetLineStyle(), 3);
    EXPECT_TRUE(read.IsFilled());
    EXPECT_EQ(read.GetFillingType(), fillTypeRadialGradient);
    EXPECT_EQ(*read.GetFirstGradientFillColor(), first);
    EXPECT_EQ(*read.GetSecondGradientFillColor(), second);
    EXPECT_NEAR(read.GetGradientRadius(), 0.6, 1e-9);
    EXPECT_EQ(read.GetWrapType(), textWrapTextOnNeither);
    EXPECT_EQ(read.GetInset(), 6);
}

TEST(CQVComponentSerializeTest, ReadingStoresColoursWithoutLinkingThem)
{
    TestKind source;
    source.SetFilled(true);
    source.SetFillingType(fillTypeLinearGradient);
    const CDDColor first(0, 0, 1, 0.75f);
    source.SetFirstGradientFillColor(&first);
    const QVariantMap record = recordOf(source);

    TestKind read;
    ASSERT_EQ(*read.GetFillColor(), CDDColor());
    read.Serialize(readingArchive(record), nullptr);
    EXPECT_EQ(*read.GetFirstGradientFillColor(), first);
    EXPECT_EQ(*read.GetFillColor(), CDDColor()) << "the fill colour is not a gradient key";
}

TEST(CQVComponentSerializeTest, OptionalKeysFollowShadowOutlineAndFill)
{
    TestKind plain;
    QVariantMap record = recordOf(plain);
    for (const char* key :
         {"Shadow Horizontal Offset", "Outline Color", "Pen Width", "Fill Type", "Color"})
        EXPECT_FALSE(record.contains(key)) << key;
    for (const char* key : {"Bounds", "Angle", "FlipX", "FlipY", "Stroke", "Fill Background",
                            "Text wrapping", "Text Wrapping Inset"})
        EXPECT_TRUE(record.contains(key)) << key;

    TestKind picture;
    picture.SetFilled(true);
    picture.SetFillingType(fillTypeImage);
    record = recordOf(picture);
    EXPECT_EQ(record.value("Fill Type").toString(), QStringLiteral("1"));
    EXPECT_FALSE(record.contains("Color"));
    EXPECT_FALSE(record.contains("Gradient First Color"));
}

TEST(CQVComponentSerializeTest, MissingKeysKeepDefaultsExceptSizeAndAngle)
{
    TestKind object(1, 7, 8, 9, 10);
    object.SetAngle(1.0);
    object.SetHasShadow(true);
    QVariantMap record{{QStringLiteral("Shadow Vertical Offset"), QStringLiteral("4.000")}};
    object.Serialize(readingArchive(record), nullptr);
    EXPECT_EQ(object.GetOriginX(), 7);
    EXPECT_EQ(object.GetSizeX(), 0);
    EXPECT_EQ(object.GetSizeY(), 0);
    EXPECT_EQ(object.GetAngle(), 0);
    EXPECT_FALSE(object.HasShadow()) << "no horizontal offset, no shadow";

    record = {{QStringLiteral("Shadow Horizontal Offset"), QStringLiteral("3.000")}};
    object.Serialize(readingArchive(record), nullptr);
    ASSERT_TRUE(object.HasShadow());
    EXPECT_EQ(object.GetShadow()->getShadowOffsetX(), 3);
    EXPECT_NEAR(object.GetShadow()->getShadowOffsetY(), CDDShadow().getShadowOffsetY(), 1e-6);
    EXPECT_EQ(object.GetShadowBlurRadius(), 1);
    EXPECT_EQ(*object.GetShadowColor(), CDDColor()) << "colour starts white";
}

TEST(CQVComponentSerializeTest, TextRecordsAreMadeByTheirCategory)
{
    RegisteredKinds kinds;
    struct Case
    {
        const char* category;
        int classID; // 0: no object
    };
    const Case cases[] = {
        {nullptr, 5}, {"128", 5}, {"1", 5},   {"27", 27}, {"26", 0},  {"25", 0},  {"40", 0},
        {"104", 0},   {"106", 0}, {"129", 0}, {"130", 0}, {"135", 0}, {"136", 5},
    };
    for (const Case& c : cases) {
        QVariantMap record = classRecord("Text");
        if (c.category)
            record.insert(QStringLiteral("Text Category"), QString::fromLatin1(c.category));
        const auto object = readRecord(record);
        EXPECT_EQ(object ? object->getClassID() : 0, c.classID)
            << (c.category ? c.category : "none");
    }
}

TEST(CQVComponentSerializeTest, KindsWithoutARowAreLoggedAndNotMade)
{
    RegisteredKinds kinds;
    for (const auto& [name, id] :
         {std::pair{"Layout Guideline", 17}, std::pair{"Abstract Component", 0}}) {
        LogCapture log;
        EXPECT_EQ(readRecord(classRecord(name)), nullptr) << name;
        EXPECT_TRUE(log.lines().contains(QStringLiteral("Unknown nClassID (=%1)").arg(id)))
            << log.lines().join('\n').toStdString();
    }
    {
        // Tables are a registered kind: without their maker the record is
        // reported as such, not as an unknown class.
        LogCapture log;
        EXPECT_EQ(readRecord(classRecord("Table")), nullptr);
        EXPECT_TRUE(log.lines().contains(
            QStringLiteral("No page object kind is registered for nClassID (=20)")))
            << log.lines().join('\n').toStdString();
    }
    {
        // A stored text on a circle is made by its registered maker, so it
        // survives the next save instead of being dropped.
        const auto circle = readRecord(classRecord("Circle Text"));
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->getClassID(), CQVComponentFactory::classCircleText);
    }
    EXPECT_EQ(readRecord(classRecord("Square field")), nullptr) << "names are case-sensitive";
    EXPECT_EQ(readRecord(QVariantMap{}), nullptr);

    CDDArchive writing(true, packageTypeFlat, CDDString());
    EXPECT_EQ(CQVComponent::SerializeFromArchive(writing, nullptr, nullptr), nullptr);
}

TEST(CQVComponentSerializeTest, KindsGetTheStyleAndAreAppendedOnce)
{
    RegisteredKinds kinds;
    TestKind style;
    CQVComponent::ComponentList list;
    const auto shape = readRecord(classRecord("Square Field"), &list, &style);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(static_cast<TestKind*>(shape.get())->style, &style);
    EXPECT_EQ(list, CQVComponent::ComponentList{shape.get()});
    // Pictures, linked frames and barcodes are made without a style.
    for (const char* name : {"Picture", "Extended Text", "BarCode"}) {
        const auto made = readRecord(classRecord(name), nullptr, &style);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(static_cast<TestKind*>(made.get())->style, nullptr) << name;
    }

    kinds.putIntoList = true;
    const auto selfListed = readRecord(classRecord("Counter Field"), &list);
    ASSERT_NE(selfListed, nullptr);
    EXPECT_EQ(std::count(list.begin(), list.end(), selfListed.get()), 1);
}

TEST(CQVComponentSerializeTest, AKindThatCannotReadItsRecordLeavesNothingBehind)
{
    RegisteredKinds kinds;
    kinds.failNext = true;
    kinds.putIntoList = true;
    CQVComponent::ComponentList list;
    EXPECT_EQ(readRecord(classRecord("Smart Field"), &list), nullptr);
    EXPECT_TRUE(list.empty()) << "no pointer to the destroyed object stays in the list";
}

TEST(CQVComponentSerializeTest, SeparatorRecordsBecomeStraightLineShapes)
{
    RegisteredKinds kinds;
    CDDArchive colour(true, packageTypeFlat, CDDString());
    colour.SetData("Color", CDDColor(1, 0, 0, 1));
    QVariantMap record = classRecord("Separator");
    record.insert(QStringLiteral("Color"), colour.dictionary().value(QStringLiteral("Color")));
    record.insert(QStringLiteral("Angle"), QStringLiteral("1.200"));
    record.insert(QStringLiteral("Stroke"), QStringLiteral("YES"));

    const auto object = readRecord(record);
    ASSERT_NE(object, nullptr);
    auto* shape = static_cast<TestKind*>(object.get());
    EXPECT_EQ(shape->getClassID(), 1);
    EXPECT_EQ(shape->getType(), compTypeLegacySeparator);
    EXPECT_EQ(shape->outlineColor(), CDDColor(1, 0, 0, 1));
    EXPECT_EQ(shape->storedAngle(), 0);
}

TEST(CQVComponentSerializeTest, GroupsNeedNoRegisteredMaker)
{
    QVariantMap record = classRecord("Group");
    record.insert(QStringLiteral("Angle"), QStringLiteral("0.000"));
    record.insert(QStringLiteral("FlipX"), QStringLiteral("NO"));
    record.insert(QStringLiteral("FlipY"), QStringLiteral("NO"));
    record.insert(QStringLiteral("Group's Compoments"), QVariantList{});
    const auto group = readRecord(record);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getClassID(), 25);
    EXPECT_TRUE(dynamic_cast<CQVGroup*>(group.get())->getComponents().empty());
}
