// Vector shapes: kinds and their parameters, the look new shapes take,
// outlines, drawing and storage.

#include "objects/CQVBoxField.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/PictureHelpers.h"
#include "foundation/ShapeKinds.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVDefComponentBox.h"
#include "model/IEditingView.h"
#include "model/tests/CQVComponentTestKinds.h"
#include "objects/PageObjectKinds.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using componenttest::readingArchive;
using componenttest::recordOf;

namespace {

std::unique_ptr<CQVComponent> readRecord(const QVariantMap& record)
{
    registerPageObjectKinds();
    return std::unique_ptr<CQVComponent>(
        CQVComponent::SerializeFromArchive(readingArchive(record), nullptr, nullptr));
}

CQVBoxField* asShape(const std::unique_ptr<CQVComponent>& object)
{
    return dynamic_cast<CQVBoxField*>(object.get());
}

// Every kind value a document may hold that matters here: the named ones
// and a few of no name.
std::vector<int> allKinds()
{
    std::vector<int> kinds;
    for (const ShapeKindInfo& k : shapeKinds())
        kinds.push_back(k.type);
    kinds.insert(kinds.end(), {0, 2, 7, 40, 44, -3});
    return kinds;
}

QImage drawn(CQVBoxField& shape, int w = 120, int h = 120)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        shape.Draw(&drawer, false, false, true);
    }
    return image;
}

bool isWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

} // namespace

TEST(CQVBoxFieldKinds, SetTypeTableGivesParametersAndCapabilities)
{
    struct Row
    {
        int kind;
        double r;
        double n; // after starting from a side count of 7
        bool curved, sides, fill;
    };
    const Row rows[] = {
        {1, 0.5, 5, false, false, true},   {8, 0.5, 5, false, false, true},
        {15, 0.5, 5, false, false, true},  {16, 0, 6, false, true, true},
        {17, 0, 7, true, false, true},     {18, 0, 4, false, true, true},
        {19, 0, 5, false, true, true},     {20, 0.5, 5, false, false, true},
        {22, 0.5, 7, true, false, true},   {23, 1.0, 7, true, false, true},
        {27, 0.5, 7, true, false, true},   {28, 0.5, 7, true, false, true},
        {29, 0.5, 7, true, false, true},   {30, 0.5, 5, true, true, true},
        {31, 0.5, 8, true, true, true},    {32, 0.5, 32, true, true, true},
        {35, 0.5, 5, false, false, true},  {36, 0.5, 5, false, false, false},
        {37, 0.5, 5, false, false, false}, {38, 0.5, 5, false, false, false},
        {39, 0.5, 5, false, false, false}, {45, 0.5, 4, true, true, true},
        {0, 0.5, 5, false, false, true},   {2, 0.5, 5, false, false, true},
        {40, 0.5, 5, false, false, true},  {44, 0.5, 5, false, false, true},
    };
    for (const Row& row : rows) {
        CQVBoxField shape(nullptr);
        shape.SetCurveRadius(0.25);
        shape.SetSideCount(7);
        shape.setType(compType(row.kind));
        EXPECT_EQ(shape.getType(), row.kind);
        EXPECT_DOUBLE_EQ(shape.GetCurveRadius(), row.r) << row.kind;
        EXPECT_DOUBLE_EQ(shape.GetSideCount(), row.n) << row.kind;
        EXPECT_EQ(shape.canCurved(), row.curved) << row.kind;
        EXPECT_EQ(shape.canChangeSideCount(), row.sides) << row.kind;
        EXPECT_EQ(shape.canFill(), row.fill) << row.kind;
        EXPECT_EQ(shape.supportedFillingType().size(), row.fill ? 4u : 0u) << row.kind;
    }
}

TEST(CQVBoxFieldKinds, CatalogNamesAndShapeKindsAreOneTable)
{
    for (const ShapeKindInfo& k : shapeKinds()) {
        const QString file = QString::fromLatin1(k.name) + QStringLiteral(".pdf");
        EXPECT_EQ(componentTypeByFileName(file), k.type) << k.name;
    }
    EXPECT_EQ(shapeKinds().size(), 34u);
}

TEST(CQVBoxFieldStyle, WithoutStyleARectangleWithBlackOutline)
{
    CQVBoxField shape(nullptr);
    EXPECT_EQ(shape.getType(), 1);
    EXPECT_DOUBLE_EQ(shape.GetCurveRadius(), 0.5);
    EXPECT_DOUBLE_EQ(shape.GetSideCount(), 5);
    EXPECT_TRUE(shape.IsStroked());
    EXPECT_EQ(*shape.GetStrokeColor(), CDDColor(0, 0, 0, 1));
    EXPECT_EQ(*shape.GetFirstGradientFillColor(), CDDColor(0, 0, 0, 1));
    EXPECT_EQ(*shape.GetSecondGradientFillColor(), CDDColor(1, 1, 1, 1));
    EXPECT_FALSE(shape.IsFlipX());
    EXPECT_FALSE(shape.IsFlipY());
    EXPECT_EQ(shape.getClassID(), 1);
    EXPECT_EQ(shape.GetMenuAllowMask(), 64);
}

TEST(CQVBoxFieldStyle, TakesTheLookOfTheDocumentsShapeStyle)
{
    CQVDefComponentBox style;
    style.Init();
    const CDDColor outline(0, 0, 1, 1), fill(1, 0, 0, 0.5f), second(0, 1, 0, 1);
    style.SetStrokeColor(&outline);
    style.SetLineWidth(3);
    style.SetLineStyle(lineStyle(2));
    style.SetStroked(false);
    style.SetFillColor(&fill);
    style.SetSecondGradientFillColor(&second);
    style.SetFillingType(fillTypeLinearGradient);
    style.SetHasShadow(true);
    style.SetShadowBlurRadius(6);

    CQVBoxField shape(1, 2, 30, 40, &style);
    EXPECT_FALSE(shape.IsStroked());
    EXPECT_EQ(*shape.GetStrokeColor(), outline);
    EXPECT_FLOAT_EQ(shape.GetStrokeWidth(), 3);
    EXPECT_EQ(shape.GetLineStyle(), 2);
    EXPECT_TRUE(shape.IsFilled());
    EXPECT_EQ(*shape.GetFillColor(), fill);
    EXPECT_EQ(*shape.GetSecondGradientFillColor(), second);
    EXPECT_EQ(shape.GetFillingType(), fillTypeLinearGradient);
    EXPECT_TRUE(shape.HasShadow());
    EXPECT_DOUBLE_EQ(shape.GetShadowBlurRadius(), 6);
    EXPECT_EQ(shape.getType(), 1);
    EXPECT_EQ(shape.GetOriginX(), 1);
    EXPECT_EQ(shape.GetSizeY(), 40);
}

TEST(CQVBoxFieldPath, EveryKindsOutlineLiesInItsBox)
{
    for (const int kind : allKinds()) {
        CQVBoxField shape(10, 20, 80, 40, nullptr);
        shape.setType(compType(kind));
        const platform::BezierPath path = shape.GetPath();
        ASSERT_FALSE(path.isEmpty()) << kind;
        const QRectF bounds = path.bounds();
        EXPECT_TRUE(QRectF(9.5, 19.5, 81, 41).contains(bounds))
            << kind << " " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
            << bounds.height();
        EXPECT_GT(bounds.width() * bounds.height(), 0.0) << kind;
    }
}

TEST(CQVBoxFieldPath, TheRingsCentreIsAHole)
{
    CQVBoxField donut(0, 0, 100, 100, nullptr);
    donut.setType(compType(27));
    const platform::BezierPath ring = donut.GetPath();
    EXPECT_FALSE(ring.containsPoint(QPointF(50, 50)));
    EXPECT_TRUE(ring.containsPoint(QPointF(50, 10)));

    CQVBoxField circle(0, 0, 100, 100, nullptr);
    circle.setType(compType(17));
    EXPECT_TRUE(circle.GetPath().containsPoint(QPointF(50, 50)));
}

TEST(CQVBoxFieldPath, SideCountPicksThePolygonsCorners)
{
    CQVBoxField shape(0, 0, 100, 100, nullptr);
    shape.setType(compType(16));
    shape.SetSideCount(7.9); // a builder that wants a whole number truncates
    const platform::BezierPath path = shape.GetPath();
    int corners = 0;
    for (const auto& e : path.elements())
        corners += e.type != platform::BezierPath::ElementType::ClosePath;
    EXPECT_EQ(corners, 7);
}

TEST(CQVBoxFieldStorage, DamagedShapeParametersAreBroughtIntoRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        int kind;
        double storedSides, storedRadius;
        double sides, radius;
    };
    const Case cases[] = {
        {16, 0, 0.3, 6, 0.3},    {16, -5, 0.3, 6, 0.3},      {18, nan, 0.3, 4, 0.3},
        {30, 2.99, -0.2, 5, 0},  {31, 5000, 1.7, 1000, 1},   {16, inf, nan, 6, 0},
        {22, -inf, inf, 5, 0.5}, {16, 7.5, 0.25, 7.5, 0.25}, {45, 3, 1, 3, 1},
        {32, 1000, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        CQVBoxField source(0, 0, 60, 40, nullptr);
        source.setType(compType(c.kind));
        QVariantMap record = recordOf(source);
        record.insert("Side Count", c.storedSides);
        record.insert("Curve Radius", c.storedRadius);
        const std::unique_ptr<CQVComponent> read = readRecord(record);
        CQVBoxField* shape = asShape(read);
        ASSERT_TRUE(shape) << c.kind;
        EXPECT_DOUBLE_EQ(shape->GetSideCount(), c.sides) << c.kind << " " << c.storedSides;
        EXPECT_DOUBLE_EQ(shape->GetCurveRadius(), c.radius) << c.kind << " " << c.storedRadius;
        const QRectF bounds = shape->GetPath().bounds();
        EXPECT_TRUE(std::isfinite(bounds.width()) && bounds.width() > 0) << c.kind;
    }
}

TEST(CQVBoxFieldStorage, EveryKindRoundTrips)
{
    for (const int kind : allKinds()) {
        CQVBoxField source(5.5, 6.25, 70, 30, nullptr);
        source.setType(compType(kind));
        source.SetSideCount(9);
        source.SetCurveRadius(0.375);
        source.SetAngle(0.5);
        source.setFlipX(true);
        source.SetFilled(true);
        const CDDColor fill(0.25f, 0.5f, 0.75f, 1);
        source.SetFillColor(&fill);

        const QVariantMap record = recordOf(source);
        EXPECT_EQ(record.value("Class ID").toString(), QStringLiteral("Square Field"));
        const std::unique_ptr<CQVComponent> read = readRecord(record);
        CQVBoxField* shape = asShape(read);
        ASSERT_TRUE(shape) << kind;
        EXPECT_EQ(shape->getType(), kind);
        EXPECT_DOUBLE_EQ(shape->GetSideCount(), 9);
        EXPECT_DOUBLE_EQ(shape->GetCurveRadius(), 0.375);
        EXPECT_DOUBLE_EQ(shape->GetAngle(), 0.5);
        EXPECT_TRUE(shape->IsFlipX());
        EXPECT_EQ(*shape->GetFillColor(), fill);
        EXPECT_EQ(shape->GetNSBoundRect(), source.GetNSBoundRect());
        EXPECT_EQ(recordOf(*shape), record) << kind;
    }
}

TEST(CQVBoxFieldStorage, MissingKeysKeepTheConstructedValues)
{
    CQVBoxField source(0, 0, 10, 10, nullptr);
    source.setType(compType(31));
    QVariantMap record = recordOf(source);
    record.remove("Side Count");
    record.remove("Curve Radius");
    record.remove("Component Type");
    const std::unique_ptr<CQVComponent> read = readRecord(record);
    ASSERT_TRUE(asShape(read));
    EXPECT_EQ(read->getType(), 1);
    EXPECT_DOUBLE_EQ(read->GetSideCount(), 5);
    EXPECT_DOUBLE_EQ(read->GetCurveRadius(), 0.5);
}

TEST(CQVBoxFieldStorage, LegacySeparatorBecomesALineInItsOldColour)
{
    CQVBoxField source(0, 0, 50, 10, nullptr);
    source.SetFilled(true);
    const CDDColor red(1, 0, 0, 1);
    source.SetFillColor(&red);
    QVariantMap record = recordOf(source);
    record.insert("Class ID", QStringLiteral("Separator"));
    record.remove("Component Type");
    record.remove("Outline Color");
    record.insert("Angle", QStringLiteral("0.700"));

    const std::unique_ptr<CQVComponent> read = readRecord(record);
    CQVBoxField* line = asShape(read);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getType(), compTypeLegacySeparator);
    EXPECT_EQ(*line->GetStrokeColor(), red);
    EXPECT_DOUBLE_EQ(line->GetAngle(), 0);
    EXPECT_TRUE(line->IsStroked());
    EXPECT_FALSE(line->canFill());
}

TEST(CQVBoxFieldDrawing, FillAndOutlineFollowTheFlags)
{
    CQVBoxField shape(20, 20, 80, 80, nullptr);
    const CDDColor red(1, 0, 0, 1);
    shape.SetLineWidth(4);
    shape.SetFilled(true);
    shape.SetFillColor(&red);
    QImage image = drawn(shape);
    EXPECT_EQ(image.pixel(60, 60), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 60), qRgb(0, 0, 0));
    EXPECT_TRUE(isWhite(image, 10, 10));

    shape.SetStroked(false);
    image = drawn(shape);
    EXPECT_EQ(image.pixel(20, 60), qRgb(255, 0, 0)) << "no outline over the fill";
    EXPECT_TRUE(isWhite(image, 19, 60));

    shape.SetFilled(false);
    shape.SetStroked(true);
    image = drawn(shape);
    EXPECT_TRUE(isWhite(image, 60, 60));
}

TEST(CQVBoxFieldDrawing, LinesDrawEvenWithTheStrokeOff)
{
    CQVBoxField line(10, 10, 100, 40, nullptr);
    line.setType(compType(36));
    line.SetLineWidth(4);
    line.SetStroked(false);
    EXPECT_TRUE(line.IsStroked());
    QImage image = drawn(line);
    EXPECT_FALSE(isWhite(image, 60, 30));
    EXPECT_TRUE(isWhite(image, 60, 15));

    // A left diagonal with one mirror runs from top right to bottom left.
    line.setType(compType(38));
    line.setFlipX(true);
    image = drawn(line);
    EXPECT_FALSE(isWhite(image, 105, 12));
    EXPECT_TRUE(isWhite(image, 15, 12));
}

TEST(CQVBoxFieldDrawing, TurnedAndMirroredFiguresDrawAsTheyPick)
{
    // A right triangle whose right angle sits at one corner: mirrored, the
    // corner moves; whatever is drawn must also be what is picked.
    CQVBoxField shape(20, 20, 80, 80, nullptr);
    shape.setType(compType(8));
    shape.SetFilled(true);
    const CDDColor blue(0, 0, 1, 1);
    shape.SetFillColor(&blue);
    shape.SetStroked(false);
    shape.setFlipX(true);
    shape.SetAngle(0.3);
    const QImage image = drawn(shape);
    int agreed = 0, total = 0;
    for (int y = 15; y < 105; y += 6) {
        for (int x = 15; x < 105; x += 6) {
            bool selected = false;
            const bool picked = shape.TestMe(x + 0.5, y + 0.5, selected, 0.01) != nullptr;
            const bool painted = image.pixel(x, y) == qRgb(0, 0, 255);
            const bool edge = !painted && !isWhite(image, x, y);
            if (edge)
                continue;
            ++total;
            agreed += picked == painted;
        }
    }
    EXPECT_EQ(agreed, total);
    EXPECT_GT(total, 150);
}

TEST(CQVBoxFieldDrawing, SelectedLineShowsItsTwoTurnedEnds)
{
    struct View : IEditingView
    {
        double viewScale() const override { return 1.0; }
        bool isCropMode() const override { return false; }
    } view;
    CQVBoxField line(20, 50, 80, 0, nullptr);
    line.setType(compType(36));
    line.SetAngle(std::acos(-1.0) / 2);
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        line.DrawSelection(&drawer, &view);
        line.DrawSelection(&drawer, nullptr); // without a view, nothing
    }
    // Turned a quarter about (60, 50), the ends lie at (60, 10) and (60, 90).
    int marked = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            marked += !isWhite(image, x, y);
    EXPECT_GT(marked, 0);
    const auto markedNear = [&](int cx, int cy) {
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x)
                if (!isWhite(image, x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(markedNear(60, 10));
    EXPECT_TRUE(markedNear(60, 90));
    EXPECT_FALSE(markedNear(20, 50));
    EXPECT_FALSE(markedNear(60, 50)) << "a line shows no middle handles";
}
