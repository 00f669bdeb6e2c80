// The text box: how it follows its text, how its side handles drag, what it
// shows in capitals, how it is edited and how it is stored.

#include "objects/CQVText.h"

#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "objects/tests/ObjectsTestSupport.h"

#include <QFont>
#include <QImage>
#include <cmath>
#include <numbers>

using namespace objectstest;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// Reaches the stored geometry, which the getters fit first.
class ProbeText : public CQVText
{
public:
    using CQVText::CQVText;
    double rawWidth() const { return mdSizeX; }
    double rawOriginX() const { return mdOriginX; }
};

TextAttributes sized(double points)
{
    TextAttributes a;
    QFont f(QString::fromLatin1(plenwick::test::kPinnedFontFamily));
    f.setPointSizeF(points);
    a.setFont(f);
    return a;
}

QPointF anchorOf(const CQVText& box, textAlignment alignment)
{
    const double x = box.GetOriginX();
    const double y = box.GetOriginY();
    const double w = box.GetSizeX();
    const double h = box.GetSizeY();
    double ax = x;
    if (alignment & 2)
        ax = x + w;
    else if (alignment & 1)
        ax = x + w / 2;
    double ay = y;
    if (alignment & 0x10)
        ay = y + h / 2;
    else if (alignment & 0x20)
        ay = y + h;
    rotatePoint(&ax, &ay, box.GetAngle(), x + w / 2, y + h / 2);
    return {ax, ay};
}

// How many pixels a draw of the box leaves that are not white.
int inkedPixels(CQVText& box, bool output)
{
    QImage image(200, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        box.Draw(&drawer, false, false, output);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

struct AnchorCase
{
    textAlignment horizontal;
    textAlignment vertical;
    double degrees;
};

class TextBoxAnchoring : public ::testing::TestWithParam<AnchorCase>
{
protected:
    void SetUp() override { CDDTextArchiveCoder::install(); }
};

TEST_P(TextBoxAnchoring, TheNamedAnchorStaysWhenTheTextGrows)
{
    const AnchorCase c = GetParam();
    const textAlignment alignment = c.horizontal | c.vertical;
    CQVText box(120.0, 80.0, nullptr, false);
    box.SetAlignment(alignment);
    box.SetString(CDDString(QStringLiteral("Hi")));
    box.SetAngle(c.degrees * std::numbers::pi / 180.0);
    const QPointF before = anchorOf(box, alignment);
    const double widthBefore = box.GetSizeX();
    const double heightBefore = box.GetSizeY();

    box.SetString(CDDString(QStringLiteral("Hello, wider world\nand a second line")));
    ASSERT_GT(box.GetSizeX(), widthBefore + 20);
    ASSERT_GT(box.GetSizeY(), heightBefore + 5);
    const QPointF after = anchorOf(box, alignment);
    EXPECT_NEAR(after.x(), before.x(), 1e-6);
    EXPECT_NEAR(after.y(), before.y(), 1e-6);
}

std::vector<AnchorCase> anchorCases()
{
    std::vector<AnchorCase> cases;
    for (const textAlignment h : {0u, 1u, 2u})
        for (const textAlignment v : {0u, 0x10u, 0x20u})
            for (const double a : {0.0, 30.0, 90.0})
                cases.push_back({h, v, a});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextBoxAnchoring, ::testing::ValuesIn(anchorCases()),
                         [](const auto& info) {
                             const AnchorCase& c = info.param;
                             return "h" + std::to_string(c.horizontal) + "_v" +
                                    std::to_string(c.vertical) + "_deg" +
                                    std::to_string(int(c.degrees));
                         });

class TextBoxTest : public ObjectsTest
{
};

TEST_F(TextBoxTest, ABoxMadeAtAPointIsThreePointsWideUntilItsFirstGeometryQuery)
{
    ProbeText box(10.0, 20.0, nullptr, false);
    EXPECT_DOUBLE_EQ(box.rawWidth(), 3.0);
    EXPECT_TRUE(box.needsAutoExpand());
    box.setLabel(CDDString(QStringLiteral("Placeholder")));
    const double fitted = box.GetSizeX();
    EXPECT_FALSE(box.needsAutoExpand());
    EXPECT_NEAR(fitted, box.getLabelRef().getContSizeX(), 1e-4);
    EXPECT_GT(fitted, 30.0);
    EXPECT_DOUBLE_EQ(box.GetOriginX(), 10.0);
}

TEST_F(TextBoxTest, ADraggedWidthHoldsWhileTheTextFitsAndIsForgottenOnceItOutgrowsTheBox)
{
    CQVText box(0.0, 0.0, nullptr, false);
    box.SetString(CDDString(QStringLiteral("Hi")));
    const double fitted = box.GetSizeX();

    int handle = 14;
    box.StartOperation(operModeResizing, nullptr, 0, handle);
    EXPECT_TRUE(box.dontAutoResize());
    box.MoveDot(handle, 100.0, 0.0, nullptr);
    EXPECT_NEAR(box.GetSizeX(), fitted + 100.0, 1e-9);

    box.SetString(CDDString(QStringLiteral("Hi there")));
    EXPECT_NEAR(box.GetSizeX(), fitted + 100.0, 1e-9);
    EXPECT_TRUE(box.dontAutoResize());

    box.SetString(CDDString(QStringLiteral("Hi there, this line is far wider than the box")));
    EXPECT_GT(box.GetSizeX(), fitted + 100.0);
    EXPECT_FALSE(box.dontAutoResize());
    EXPECT_NEAR(box.GetSizeX(), box.getCapTextRef()->getContSizeX(), 1e-4);
}

TEST_F(TextBoxTest, TheLeftEdgeStopsAtTheTextAndFollowsThePointerOnlyBackInsideTheLimit)
{
    ProbeText box(50.0, 50.0, nullptr, false);
    box.SetString(CDDString(QStringLiteral("Hello")));
    const double content = box.GetSizeX();
    int right = 14;
    box.StartOperation(operModeResizing, nullptr, 0, right);
    EXPECT_NEAR(box.TextMoveDotX(right, 50.0), 50.0, 1e-9);

    box.StartOperation(operModeResizing, nullptr, 0, 6);
    // 50 points of slack: a drag of 80 applies only those.
    EXPECT_NEAR(box.TextMoveDotX(6, 80.0), 50.0, 1e-6);
    EXPECT_NEAR(box.rawOriginX(), 100.0, 1e-6);
    EXPECT_NEAR(box.rawWidth(), content, 1e-6);
    // Beyond the limit nothing moves, also on the way back until the
    // pointer passes the stop again.
    EXPECT_DOUBLE_EQ(box.TextMoveDotX(6, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(box.TextMoveDotX(6, -20.0), 0.0);
    EXPECT_NEAR(box.TextMoveDotX(6, -30.0), -10.0, 1e-6);
    EXPECT_NEAR(box.rawOriginX(), 90.0, 1e-6);
    EXPECT_NEAR(box.CorrectVectorX(1000.0), 10.0, 1e-6);
}

TEST_F(TextBoxTest, OnlyTheSideHandlesArePickedAndTheEdgeItselfIsNotInside)
{
    CQVText box(0.0, 0.0, 100.0, 20.0, nullptr, false);
    box.SetString(CDDString(QStringLiteral("Some text")));
    const double w = box.GetSizeX();
    const double h = box.GetSizeY();
    EXPECT_EQ(box.PickMyDot(1.0, h / 2, 3.0), 6);
    EXPECT_EQ(box.PickMyDot(w - 1.0, h / 2, 3.0), 14);
    EXPECT_EQ(box.PickMyDot(1.0, 0.0, 3.0), 0);

    bool selected = false;
    actionType action = actionTypeNone;
    EXPECT_EQ(box.PickMe(w / 2, h / 2, selected, 0.0, action, 0), &box);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(box.PickMe(0.0, h / 2, selected, 0.0, action, 0), nullptr);
    EXPECT_EQ(box.PickMe(w / 2, h, selected, 0.0, action, 0), nullptr);

    // Turned a quarter, the box stands upright about its centre.
    box.SetAngle(std::numbers::pi / 2);
    EXPECT_EQ(box.PickMe(w / 2, h / 2 - w / 2 + 2.0, selected, 0.0, action, 0), &box);
    EXPECT_EQ(box.PickMe(2.0, h / 2, selected, 0.0, action, 0), nullptr);
}

TEST_F(TextBoxTest, CapitalsAreDrawnWithEachRunsAttributesAndTheStoredTextIsKept)
{
    CQVText box(0.0, 0.0, nullptr, false);
    TextStorage text(QStringLiteral("ab"), sized(12));
    text.append(TextStorage(QStringLiteral("C"), sized(20)));
    box.SetAttributedString(text);
    box.setTextCapitalization(textCapitalizationUpper);

    const TextStorage& shown = box.getCapTextRef()->contents();
    EXPECT_EQ(shown.string(), QStringLiteral("ABC"));
    EXPECT_DOUBLE_EQ(shown.attributesAt(0).font().pointSizeF(), 12.0);
    EXPECT_DOUBLE_EQ(shown.attributesAt(1).font().pointSizeF(), 12.0);
    EXPECT_DOUBLE_EQ(shown.attributesAt(2).font().pointSizeF(), 20.0);
    EXPECT_EQ(box.GetTextData(), QStringLiteral("abC"));
    EXPECT_EQ(box.GetAttributedString(), text);
}

TEST_F(TextBoxTest, ACaseMappingThatChangesTheLengthConvertsRunByRun)
{
    struct Case
    {
        enTextCapitalization mode;
        const char* first;
        const char* second;
        const char* shown;
        int secondStart;
    };
    const Case cases[] = {
        {textCapitalizationUpper, "stra",
         "\xc3\x9f"
         "e",
         "STRASSE", 4},
        {textCapitalizationUpper, "\xc3\x9f", "x", "SSX", 2},
        {textCapitalizationLower, "ABC", "DEF", "abcdef", 3},
        {textCapitalizationWords, "hello wO", "RLD\nnew line", "Hello World\nNew Line", 8},
        {textCapitalizationNone, "Ab", "cD", "AbcD", 2},
    };
    for (const Case& c : cases) {
        CQVText box(0.0, 0.0, nullptr, false);
        TextStorage text(QString::fromUtf8(c.first), sized(10));
        text.append(TextStorage(QString::fromUtf8(c.second), sized(18)));
        box.SetAttributedString(text);
        box.setTextCapitalization(c.mode);
        const TextStorage& shown = box.getCapTextRef()->contents();
        EXPECT_EQ(shown.string(), QString::fromUtf8(c.shown)) << c.first << c.second;
        EXPECT_DOUBLE_EQ(shown.attributesAt(c.secondStart - 1).font().pointSizeF(), 10.0)
            << c.shown;
        EXPECT_DOUBLE_EQ(shown.attributesAt(c.secondStart).font().pointSizeF(), 18.0) << c.shown;
        EXPECT_EQ(box.GetTextData(), QString::fromUtf8(c.first) + QString::fromUtf8(c.second));
    }
}

TEST_F(TextBoxTest, TheBoxFitsTheShownCapitalsNotTheStoredText)
{
    CQVText lower(0.0, 0.0, nullptr, false);
    lower.SetString(CDDString(QStringLiteral("straße")));
    CQVText upper(0.0, 0.0, nullptr, false);
    upper.SetString(CDDString(QStringLiteral("straße")));
    upper.setTextCapitalization(textCapitalizationUpper);
    EXPECT_GT(upper.GetSizeX(), lower.GetSizeX() + 5.0);
}

TEST_F(TextBoxTest, EditingGoesThroughTheSharedEditorAndShowsTheTextItself)
{
    FakeFieldEditor editor;
    CQVText box(10.0, 10.0, nullptr, false);
    box.SetString(CDDString(QStringLiteral("abc")));
    box.setTextCapitalization(textCapitalizationUpper);
    EXPECT_EQ(box.getCapTextRef()->contents().string(), QStringLiteral("ABC"));

    box.startEditText(nullptr);
    EXPECT_TRUE(box.isEditing());
    EXPECT_EQ(editor.opens, 1);
    EXPECT_EQ(editor.edited, box.GetText());
    EXPECT_EQ(box.getCapTextRef(), box.GetText());
    box.startEditText(nullptr);
    EXPECT_EQ(editor.opens, 1);
    box.selectAll();
    EXPECT_EQ(editor.selectAlls, 1);

    // What the editor does with the storage is found back to the box.
    ITextComponent* asText = &box;
    EXPECT_EQ(asText->isTextEqual(&box.GetText()->contents()), asText);
    EXPECT_EQ(box.isTextEqual(nullptr), nullptr);
    editor.replaceAllText(TextStorage(QStringLiteral("abcdef and more")));
    asText->setNeedAutoExpand(true);
    EXPECT_TRUE(box.needsAutoExpand());

    EXPECT_EQ(box.endEditText(), &box);
    EXPECT_FALSE(box.isEditing());
    EXPECT_EQ(editor.closes, 1);
    EXPECT_EQ(box.getCapTextRef()->contents().string(), QStringLiteral("ABCDEF AND MORE"));
    EXPECT_NEAR(box.GetSizeX(), box.getCapTextRef()->getContSizeX(), 1e-4);
}

TEST_F(TextBoxTest, TheWindowOfTheBoxComesFromTheObserver)
{
    CQVText box(nullptr, false);
    EXPECT_FALSE(box.windowNotificationObject().isValid());
    RecordingObserver observer;
    observer.window = QVariant(QStringLiteral("window"));
    EXPECT_EQ(box.windowNotificationObject(), observer.window);
    EXPECT_EQ(observer.asked, &box);
    EXPECT_EQ(box.pageObject(), static_cast<const void*>(static_cast<CQVComponent*>(&box)));
}

TEST_F(TextBoxTest, JustifiedSpacingIsAnnouncedAndFillsTheBox)
{
    RecordingObserver observer;
    CQVText box(0.0, 0.0, 200.0, 20.0, nullptr, false);
    box.SetString(CDDString(QStringLiteral("a b c")));
    box.SetAlignment(4);
    int handle = 14;
    box.StartOperation(operModeResizing, nullptr, 0, handle);
    box.MoveDot(handle, 100.0, 0.0, nullptr);
    box.GetSizeX();
    observer.events.clear();
    box.setNeedAutoExpand(true);
    box.GetSizeX();
    EXPECT_TRUE(observer.events.contains(QStringLiteral("will textBetweenCharecter")));
    EXPECT_TRUE(observer.events.contains(QStringLiteral("did textBetweenCharecter")));
    EXPECT_GT(box.GetSpacingCharacter(), 1.0f);
}

TEST_F(TextBoxTest, ChangingTheBaselineRefitsLikeSettingIt)
{
    CQVText set(0.0, 0.0, nullptr, false);
    set.SetString(CDDString(QStringLiteral("Text")));
    set.setBaseline(8.f);
    CQVText changed(0.0, 0.0, nullptr, false);
    changed.SetString(CDDString(QStringLiteral("Text")));
    changed.GetSizeY();
    changed.changeBaseline(8.0);
    EXPECT_FALSE(changed.needsAutoExpand());
    EXPECT_NEAR(changed.GetSizeY(), set.GetSizeY(), 1e-6);
}

TEST_F(TextBoxTest, ARecordWithoutLabelReadsBackWithTheDefaultLabelInGrey)
{
    CQVText box(5.0, 6.0, nullptr, false);
    box.setLabel(CDDString(QStringLiteral("Mine")));
    QVariantMap record = recordOf(box);
    ASSERT_TRUE(record.contains(QStringLiteral("Label")) ||
                record.contains(QStringLiteral("Label::DefValue")));
    record.remove(QStringLiteral("Label"));
    record.remove(QStringLiteral("Label::DefValue"));

    CQVText back(nullptr, false);
    ASSERT_TRUE(back.Serialize(readingArchive(record), nullptr));
    EXPECT_EQ(back.getLabel().getData(), QStringLiteral("TextData"));
    const CDDColor* colour = back.getLabelRef().getTextColor();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getData(), CQVText::labelColor().getData());
}

TEST_F(TextBoxTest, EveryStoredPropertyRoundTrips)
{
    CQVText box(12.0, 34.0, nullptr, false);
    box.SetString(CDDString(QStringLiteral("Stored text")));
    box.setLabel(CDDString(QStringLiteral("Type here")));
    box.SetAlignment(0x20 | 2);
    box.SetFilled(true);
    const CDDColor fill(0.2f, 0.4f, 0.6f, 0.8f);
    box.SetFillColor(&fill);
    box.setTextCapitalization(textCapitalizationWords);
    // Drawn (and so fitted) before the user drags its edge.
    box.GetSizeX();
    int handle = 14;
    box.StartOperation(operModeResizing, nullptr, 0, handle);
    box.MoveDot(handle, 40.0, 0.0, nullptr);
    const QRectF bounds(box.GetOriginX(), box.GetOriginY(), box.GetSizeX(), box.GetSizeY());

    ASSERT_TRUE(box.dontAutoResize());
    const QVariantMap record = recordOf(box);
    EXPECT_EQ(record.value(QStringLiteral("Dont AutoResize")).toString(), QStringLiteral("YES"));
    const QByteArray xml = platform::plist::write(record, platform::plist::Format::Xml);
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    EXPECT_NE(plist_dict_get_item(parsed, "Text Storage 2"), nullptr);
    EXPECT_NE(plist_dict_get_item(parsed, "Dont AutoResize"), nullptr);
    plist_free(parsed);

    CQVText back(nullptr, false);
    ASSERT_TRUE(back.Serialize(readingArchive(platform::plist::read(xml).value.toMap()), nullptr));
    EXPECT_EQ(back.GetTextData(), QStringLiteral("Stored text"));
    EXPECT_EQ(back.getLabel().getData(), QStringLiteral("Type here"));
    EXPECT_EQ(back.GetAlignment(), 0x22u);
    EXPECT_TRUE(back.IsFilled());
    EXPECT_EQ(back.GetFillColor()->getData(), fill.getData());
    EXPECT_EQ(back.textCapitalization(), textCapitalizationWords);
    EXPECT_TRUE(back.dontAutoResize());
    EXPECT_NEAR(back.GetOriginX(), bounds.x(), 1e-3);
    EXPECT_NEAR(back.GetSizeX(), bounds.width(), 1e-3);
    EXPECT_NEAR(back.GetSizeY(), bounds.height(), 1e-3);
}

TEST_F(TextBoxTest, CopyTakesTheLookButNotTheText)
{
    CQVText source(0.0, 0.0, nullptr, false);
    source.SetString(CDDString(QStringLiteral("Source")));
    source.SetAlignment(1);
    source.SetFilled(true);
    source.SetFontSize(30.0);
    CQVText copy(0.0, 0.0, nullptr, false);
    copy.SetString(CDDString(QStringLiteral("Copy")));
    copy.Copy(&source);
    EXPECT_EQ(copy.GetTextData(), QStringLiteral("Copy"));
    EXPECT_EQ(copy.GetAlignment(), 1u);
    EXPECT_TRUE(copy.IsFilled());
    EXPECT_DOUBLE_EQ(copy.GetFont(nullptr).pointSizeF(), 30.0);
}

TEST_F(TextBoxTest, TheLabelIsDrawnOnTheCanvasButNeverPrinted)
{
    CQVText box(10.0, 10.0, nullptr, false);
    box.setLabel(CDDString(QStringLiteral("Type here")));
    EXPECT_GT(inkedPixels(box, false), 20);
    EXPECT_EQ(inkedPixels(box, true), 0);

    box.SetString(CDDString(QStringLiteral("Printed")));
    EXPECT_GT(inkedPixels(box, true), 20);
}

} // namespace
