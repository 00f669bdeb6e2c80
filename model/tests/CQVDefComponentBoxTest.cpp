// The default shape style of a document: its defaults, the outline setters
// and its record under "Default Settings".

#include "model/CQVDefComponentBox.h"

#include "drawing/CDDArchive.h"

#include <gtest/gtest.h>

namespace {

const CDDColor kBlack(0.f, 0.f, 0.f, 1.f);

QVariantMap recordOf(CQVDefComponentBox& style)
{
    CDDArchive archive(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(style.Serialize(archive, nullptr));
    return archive.dictionary();
}

} // namespace

TEST(CQVDefComponentBoxTest, NewStyleIsAHalfBlackFillWithoutOutline)
{
    const CQVDefComponentBox style;
    EXPECT_TRUE(style.IsFilled());
    EXPECT_EQ(*style.GetFillColor(), CDDColor(0.f, 0.f, 0.f, 0.5f));
    EXPECT_NEAR(style.GetOpacity(), 0.5f, 1e-4);
    EXPECT_EQ(*style.GetFirstGradientFillColor(), kBlack);
    EXPECT_EQ(*style.GetSecondGradientFillColor(), CDDColor(1.f, 1.f, 1.f, 1.f));
    EXPECT_FALSE(style.IsStroked());
    EXPECT_EQ(*style.GetStrokeColor(), kBlack);
    EXPECT_FLOAT_EQ(style.GetStrokeWidth(), 1.f);
    EXPECT_EQ(style.GetLineStyle(), lineStyleSolid);
    EXPECT_TRUE(style.canFill());
    EXPECT_TRUE(style.canStrok());
    EXPECT_EQ(style.supportedFillingType(), std::set<fillType>{fillTypeColor});
    EXPECT_EQ(style.getClassID(), 0);
    EXPECT_DOUBLE_EQ(style.GetSizeX(), 0.0);
}

TEST(CQVDefComponentBoxTest, EveryOutlineSetterSwitchesTheOutlineOn)
{
    const CDDColor red(1.f, 0.f, 0.f, 1.f);
    const std::function<void(CQVDefComponentBox&)> setters[] = {
        [](CQVDefComponentBox& s) { s.SetLineStyle(lineStyle(3)); },
        [](CQVDefComponentBox& s) { s.SetLineWidth(4.0); },
        [&red](CQVDefComponentBox& s) { s.SetStrokeColor(&red); },
    };
    for (const auto& set : setters) {
        CQVDefComponentBox style;
        set(style);
        EXPECT_TRUE(style.IsStroked());
        style.SetStroked(false);
        EXPECT_FALSE(style.IsStroked());
    }
}

TEST(CQVDefComponentBoxTest, RecordHoldsItsSevenKeysAndReadsBackOverTheDefaults)
{
    CQVDefComponentBox style;
    style.SetLineWidth(2.5);
    style.SetLineStyle(lineStyle(4));
    const CDDColor green(0.f, 1.f, 0.f, 0.25f);
    style.SetFillColor(&green);
    style.SetFilled(false);
    const QVariantMap record = recordOf(style);
    EXPECT_EQ(QStringList(record.keys()),
              QStringList({QStringLiteral("Color"), QStringLiteral("Fill Background"),
                           QStringLiteral("Gradient First Color"),
                           QStringLiteral("Gradient Second Color"), QStringLiteral("Outline Color"),
                           QStringLiteral("Pen Width"), QStringLiteral("Stroke")}));
    EXPECT_EQ(record.value(QStringLiteral("Pen Width")), QVariant(QStringLiteral("2.50,4")));
    EXPECT_EQ(record.value(QStringLiteral("Stroke")), QVariant(QStringLiteral("YES")));

    CQVDefComponentBox back;
    CDDArchive reading(false, packageTypeFlat, CDDString());
    reading.setDictionary(record);
    EXPECT_TRUE(back.Serialize(reading, nullptr));
    EXPECT_FALSE(back.IsFilled());
    EXPECT_TRUE(back.IsStroked());
    EXPECT_FLOAT_EQ(back.GetStrokeWidth(), 2.5f);
    EXPECT_EQ(back.GetLineStyle(), 4);
    EXPECT_EQ(*back.GetFillColor(), green);
    // Read as stored: the gradient colour keeps its own alpha.
    EXPECT_EQ(*back.GetFirstGradientFillColor(), CDDColor(0.f, 1.f, 0.f, 1.f));

    CQVDefComponentBox untouched;
    CDDArchive empty(false, packageTypeFlat, CDDString());
    untouched.Serialize(empty, nullptr);
    EXPECT_TRUE(untouched.IsFilled());
    EXPECT_EQ(*untouched.GetFillColor(), CDDColor(0.f, 0.f, 0.f, 0.5f));
}
