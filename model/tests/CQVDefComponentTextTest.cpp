// The default text style of a document: its defaults, its fill and text
// colours, and its record under "Default Settings Text", old forms included.

#include "model/CQVDefComponentText.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchive.h"
#include "platform/archiver/Font.h"
#include "text/CDDText.h"
#include "text/CDDTextArchiveCoder.h"

#include <gtest/gtest.h>

namespace {

const CDDColor kBlack(0.f, 0.f, 0.f, 1.f);

class CQVDefComponentTextTest : public ::testing::Test
{
protected:
    void SetUp() override { CDDTextArchiveCoder::install(); }

    static QVariantMap recordOf(CQVDefComponentText& style)
    {
        CDDArchive archive(true, packageTypeFlat, CDDString());
        EXPECT_TRUE(style.Serialize(archive, nullptr));
        return archive.dictionary();
    }
    static void read(CQVDefComponentText& style, const QVariantMap& record)
    {
        CDDArchive archive(false, packageTypeFlat, CDDString());
        archive.setDictionary(record);
        EXPECT_TRUE(style.Serialize(archive, nullptr));
    }
};

} // namespace

TEST_F(CQVDefComponentTextTest, NewStyleIsBlackTextInTheDefaultFontWithoutBackground)
{
    CQVDefComponentText style;
    EXPECT_FALSE(style.IsFilled());
    EXPECT_EQ(*style.GetFillColor(), kBlack);
    EXPECT_EQ(*style.GetTextColor(), kBlack);
    EXPECT_EQ(style.GetAlignment(), 0u);
    EXPECT_FALSE(style.HasShadow());
    EXPECT_EQ(style.GetFillingType(), fillTypeColor);
    EXPECT_EQ(style.GetAddressType(), addressTypeMain);
    ASSERT_NE(style.GetText(), nullptr);
    EXPECT_FALSE(style.GetText()->isCircleText());
    EXPECT_EQ(style.GetFont(nullptr).family(), CCEnvironment::defaultFont().family());
    EXPECT_DOUBLE_EQ(style.GetFont(nullptr).pointSizeF(),
                     CCEnvironment::defaultFont().pointSizeF());
    EXPECT_EQ(*style.GetText()->getTextColor(), kBlack);
}

TEST_F(CQVDefComponentTextTest, TheFillColourIsTheBackgroundAndLeavesTheGradientAlone)
{
    CQVDefComponentText style;
    const CDDColor gradient = *style.GetFirstGradientFillColor();
    const CDDColor blue(0.f, 0.f, 1.f, 0.4f);
    style.SetFillColor(&blue);
    EXPECT_EQ(*style.GetFillColor(), blue);
    EXPECT_NEAR(style.GetOpacity(), 0.4f, 1e-4);
    EXPECT_EQ(*style.GetFirstGradientFillColor(), gradient);
    style.SetOpacity(0.8f);
    EXPECT_EQ(*style.GetFillColor(), CDDColor(0.f, 0.f, 1.f, 0.8f));
    style.SetFillingType(fillTypeLinearGradient);
    EXPECT_EQ(style.GetFillingType(), fillTypeColor);
}

TEST_F(CQVDefComponentTextTest, AnEmptyTextIsStoredAsItsDefaultAttributesOnly)
{
    CQVDefComponentText style;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20.0);
    style.SetFont(font);
    style.SetShadow(true);
    style.SetAlignment(2);
    const CDDColor red(1.f, 0.f, 0.f, 1.f);
    style.SetTextColor(&red);
    const QVariantMap record = recordOf(style);
    EXPECT_EQ(
        QStringList(record.keys()),
        QStringList({QStringLiteral("Background Color"), QStringLiteral("Color"),
                     QStringLiteral("Fill Background"), QStringLiteral("Horizontal Alignment"),
                     QStringLiteral("Shadow"), QStringLiteral("Text Color"),
                     QStringLiteral("Text Storage::DefValue")}));

    CQVDefComponentText back;
    read(back, record);
    EXPECT_DOUBLE_EQ(back.GetFont(nullptr).pointSizeF(), 20.0);
    EXPECT_TRUE(back.GetText()->isEmpty());
    EXPECT_TRUE(back.HasShadow());
    EXPECT_EQ(back.GetAlignment(), 2u);
    EXPECT_EQ(*back.GetTextColor(), red);
}

TEST_F(CQVDefComponentTextTest, OlderRecordsTakeTheTextColourFromColorAndTheFontFromFont)
{
    CDDArchive old(true, packageTypeFlat, CDDString());
    old.SetData("Color", CDDColor(0.f, 0.5f, 0.f, 1.f));
    old.SetData("Font", platform::archiver::Font{QStringLiteral("DejaVuSans-Bold"), 17.0,
                                                 platform::archiver::Font::kPlainFlags});
    CQVDefComponentText style;
    read(style, old.dictionary());
    EXPECT_EQ(*style.GetTextColor(), CDDColor(0.f, 0.5f, 0.f, 1.f));
    EXPECT_EQ(*style.GetText()->getTextColor(), CDDColor(0.f, 0.5f, 0.f, 1.f));
    EXPECT_DOUBLE_EQ(style.GetFont(nullptr).pointSizeF(), 17.0);
    EXPECT_EQ(style.GetFont(nullptr).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(style.GetFont(nullptr).bold());
    // Missing keys keep the defaults.
    EXPECT_FALSE(style.IsFilled());
    EXPECT_EQ(*style.GetFillColor(), kBlack);
}
