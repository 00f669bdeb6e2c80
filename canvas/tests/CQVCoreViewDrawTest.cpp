// Drawing of the edited page through the controller's drawer: layers and
// master page, translucent foreground, selection handles, snap axes, the
// guideline hint, and the master page's page numbers.

#include "canvas/tests/CoreViewTestSupport.h"
#include "platform/kvc/BindingMarker.h"

#include <QImage>
#include <cmath>

using namespace coreviewtest;

namespace {

const QColor kHandleFill = QColor::fromRgbF(0.75f, 0.75f, 0.83203125f);
const QColor kHintFill = QColor::fromRgbF(1.0f, 1.0f, 0.88f);

bool sameColour(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

std::vector<QRectF> filledWith(const std::vector<Painted>& painted, const QColor& colour)
{
    std::vector<QRectF> rects;
    for (const Painted& p : painted) {
        if (p.filled && sameColour(p.brush, colour))
            rects.push_back(p.path.boundingRect());
    }
    return rects;
}

// Lends the controller's drawer a painter on a device for one pass.
class Pass
{
public:
    Pass(CQVCoreView& view, QPaintDevice* device) : mView(view), mPainter(device)
    {
        view.drawer()->setPainter(&mPainter, CDDDrawer::Target::Screen);
    }
    ~Pass() { mView.drawer()->setPainter(nullptr, CDDDrawer::Target::Screen); }
    QPainter& painter() { return mPainter; }

private:
    CQVCoreView& mView;
    QPainter mPainter;
};

} // namespace

TEST_F(CoreViewTest, SeveralSelectedGetEightHandlesOnTheirBox)
{
    ViewKind* a = place("A", 10, 20, 30, 10);
    ViewKind* b = place("B", 50, 40, 20, 20);
    view->setScale(2.0);
    view->select(a);
    view->select(b);
    RecordingDevice device;
    {
        Pass pass(*view, &device);
        view->DrawSelection();
    }
    EXPECT_TRUE(drawLog().empty()) << "the objects' own marks are not drawn";
    const std::vector<QRectF> dots = filledWith(device.painted(), kHandleFill);
    ASSERT_EQ(dots.size(), 8u);
    // The box runs from (10, 20) to (70, 60); handles are 4.5 pixels wide.
    std::vector<QPointF> centres;
    for (const QRectF& r : dots) {
        EXPECT_NEAR(r.width(), 2.25, 1e-6);
        centres.push_back(r.center());
    }
    for (const double x : {10.0, 40.0, 70.0}) {
        for (const double y : {20.0, 40.0, 60.0}) {
            const bool found = std::any_of(centres.begin(), centres.end(), [&](const QPointF& c) {
                return std::abs(c.x() - x) < 1e-6 && std::abs(c.y() - y) < 1e-6;
            });
            EXPECT_EQ(found, !(x == 40.0 && y == 40.0)) << x << ", " << y;
        }
    }

    view->deselect(b);
    drawLog().clear();
    RecordingDevice single;
    {
        Pass pass(*view, &single);
        view->DrawSelection();
    }
    EXPECT_EQ(names(drawLog()), QStringList({"A:selection"})) << "one object draws its own";
    EXPECT_TRUE(filledWith(single.painted(), kHandleFill).empty());
}

TEST_F(CoreViewTest, ForegroundIsHiddenOrTranslucentWhileTheBackgroundIsEdited)
{
    ViewKind* front = place("front", 0, 0);
    place("back", 0, 0, 10, 10, true);
    view->select(front);
    struct Case
    {
        const char* label;
        bool editBackground;
        QVariant show;
        QStringList drawn;
        double frontOpacity;
    };
    const Case cases[] = {
        {"foreground edited", false, platform::kvc::BindingMarker::notApplicable(),
         {"back", "front"}, 1.0},
        {"shown", true, true, {"back", "front"}, 0.5},
        {"hidden", true, false, {"back"}, 0.0},
        {"not applicable", true, platform::kvc::BindingMarker::notApplicable(), {"back"}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view->setEditBackground(c.editBackground);
        owner.showForeground = c.show;
        drawLog().clear();
        QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
        {
            Pass pass(*view, &image);
            view->Draw();
            EXPECT_EQ(pass.painter().opacity(), 1.0) << "the opacity is restored";
        }
        ASSERT_EQ(names(drawLog()), c.drawn);
        EXPECT_EQ(drawLog()[0].opacity, 1.0);
        if (drawLog().size() > 1) {
            EXPECT_EQ(drawLog()[1].opacity, c.frontOpacity);
            EXPECT_TRUE(drawLog()[1].selected);
        }
    }
}

TEST_F(CoreViewTest, MasterPageObjectsAreDrawnBeneathAndNeverSelected)
{
    const int master = doc.addMasterPageForPage(0);
    ViewKind* onMaster = place("master front", 0, 0, 10, 10, false, master, true);
    place("master back", 0, 0, 10, 10, true, master, true);
    ViewKind* onPage = place("page", 0, 0);
    view->select(onPage);
    view->select(onMaster);
    view->UpdateHighlightedObject(5, 5);

    view->Draw();
    ASSERT_EQ(names(drawLog()), QStringList({"master back", "master front", "page"}));
    EXPECT_FALSE(drawLog()[0].selected || drawLog()[1].selected);
    EXPECT_FALSE(drawLog()[0].highlighted || drawLog()[1].highlighted);
    EXPECT_TRUE(drawLog()[2].selected);

    drawLog().clear();
    view->setMasterPage(unsigned(master));
    view->setEditMasterPage(true);
    view->Draw();
    EXPECT_EQ(names(drawLog()), QStringList({"master back", "master front"}))
        << "an edited master page has nothing beneath it";
    EXPECT_TRUE(drawLog()[1].selected);
}

TEST_F(CoreViewTest, MasterPageNumbersFollowThePageWithoutDrawingChangingThem)
{
    const int master = doc.addMasterPageForPage(0);
    ASSERT_EQ(doc.addPage(2, 0, master), 1);
    ViewKind* number = place("number", 10, 10, 40, 12, false, master, true);
    number->category = textCategory(131);
    ViewKind* plain = place("plain", 5, 5, 10, 10);

    for (const unsigned page : {1u, 0u, 1u}) {
        SCOPED_TRACE(page);
        view->setPage(page);
        const int given = number->valuesGiven;
        const QRectF bounds[] = {number->GetNSBoundRect(), plain->GetNSBoundRect()};
        drawLog().clear();
        view->Draw();
        view->Draw();
        const auto drawn = std::find_if(drawLog().begin(), drawLog().end(),
                                        [](const DrawRecord& r) { return r.name == "number"; });
        ASSERT_NE(drawn, drawLog().end());
        EXPECT_EQ(drawn->pageNumber, int(page) + 1);
        EXPECT_EQ(number->valuesGiven, given) << "drawing gives no values";
        EXPECT_EQ(number->GetNSBoundRect(), bounds[0]);
        EXPECT_EQ(plain->GetNSBoundRect(), bounds[1]);
    }

    // A change of the page's master page is refreshed on request.
    const int other = doc.addMasterPageAt(5);
    ViewKind* otherNumber = place("other", 0, 0, 10, 10, true, other, true);
    otherNumber->category = textCategory(131);
    doc.setMasterPageForPage(1, other);
    view->refreshPageFieldValues();
    EXPECT_EQ(otherNumber->pageNumber, 2);
}

TEST_F(CoreViewTest, SnapAxesAreDashedBluePixelLines)
{
    ViewKind* moving = place("moving", 100, 10, 10, 10);
    ViewKind* target = place("target", 105, 80, 10, 30);
    target->xTo = std::vector<float>{105.f};
    view->select(moving);
    view->setScale(2.0);
    view->updateSnapAxes(view->searchMoveSnap(4, 0));
    ASSERT_TRUE(view->isXAxisShown());
    ASSERT_FLOAT_EQ(view->xAxis().position, 105.f);

    RecordingDevice device;
    {
        Pass pass(*view, &device);
        view->Draw();
    }
    std::vector<Painted> lines;
    for (const Painted& p : device.painted()) {
        if (!p.filled && p.pen.color() == QColor(Qt::blue))
            lines.push_back(p);
    }
    ASSERT_EQ(lines.size(), 1u);
    const QPen& pen = lines[0].pen;
    EXPECT_DOUBLE_EQ(pen.widthF(), 0.5) << "one pixel at scale 2";
    EXPECT_EQ(pen.dashPattern(), QList<qreal>({5.0, 2.0})) << "2.5 by 1 points in pen widths";
    // On the drawer's pixel grid, reaching half a pixel beyond both ends of
    // the union of the two objects across the axis (10 to 110).
    float at = 105.f, first = 10.f, last = 110.f, w = 0.5f, w1 = 0.5f, w2 = 0.5f;
    view->drawer()->adjustPositionAndWidth(at, w);
    view->drawer()->adjustPositionAndWidth(first, w1);
    view->drawer()->adjustPositionAndWidth(last, w2);
    const QRectF r = lines[0].path.boundingRect();
    EXPECT_FLOAT_EQ(float(r.left()), at);
    EXPECT_FLOAT_EQ(float(r.right()), at);
    EXPECT_FLOAT_EQ(float(r.top()), first - 0.25f);
    EXPECT_FLOAT_EQ(float(r.bottom()), last + 0.25f);

    // And on real pixels: the axis column holds blue, dashed.
    view->setScale(1.0);
    view->updateSnapAxes(view->searchMoveSnap(3, 0));
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Pass pass(*view, &image);
        view->Draw();
    }
    // The column of the line holds dashes: blue with white gaps. (The
    // drawer's grid expects the canvas's half-pixel shift, so on a plain
    // image the line covers two columns in part.)
    int bestBlue = 0, gaps = 0;
    for (int x = 104; x <= 107; ++x) {
        int blue = 0, white = 0;
        for (int y = 12; y < 100; ++y) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() == 255 && c.red() < 220 && c.red() == c.green();
            white += c == QColor(Qt::white);
        }
        if (blue > bestBlue) {
            bestBlue = blue;
            gaps = white;
        }
    }
    EXPECT_GT(bestBlue, 50);
    EXPECT_GT(gaps, 15);
}

TEST_F(CoreViewTest, GuidelineHintStaysBesideThePointerInsideTheView)
{
    CQVLayoutGuideline* g = guideline(guidelineVertical, 72);
    const QRectF visible(0, 0, 400, 300);
    const auto hintAt = [&](double x, double y, bool onlyWhileDragging) {
        view->m_curX = x;
        view->m_curY = y;
        RecordingDevice device;
        {
            Pass pass(*view, &device);
            view->DrawLayoutGuidelineTooltip(visible, onlyWhileDragging);
        }
        const std::vector<QRectF> boxes = filledWith(device.painted(), kHintFill);
        return boxes.empty() ? QRectF() : boxes.front();
    };

    EXPECT_TRUE(hintAt(100, 100, false).isNull()) << "no operated guideline";
    view->setOperLayoutGuideline(g);
    const QRectF right = hintAt(100, 100, false);
    ASSERT_FALSE(right.isNull());
    EXPECT_DOUBLE_EQ(right.left(), 109.0);
    EXPECT_DOUBLE_EQ(right.top(), 109.0);

    const QRectF left = hintAt(395, 100, false);
    ASSERT_FALSE(left.isNull());
    EXPECT_LT(left.right(), 395.0) << "near the right edge the hint goes left of the pointer";

    EXPECT_TRUE(hintAt(500, 100, false).isNull()) << "pointer outside the view";
    EXPECT_TRUE(hintAt(100, 100, true).isNull()) << "not being dragged";
    view->setOperMode(operModeType(12));
    EXPECT_FALSE(hintAt(100, 100, true).isNull());
}

TEST_F(CoreViewTest, GuidelinesAreDrawnOnlyWhileShown)
{
    const int master = doc.addMasterPageForPage(0);
    guideline(guidelineVertical, 20, master, true);
    guideline(guidelineHorizontal, 30);
    const auto painted = [&] {
        RecordingDevice device;
        {
            Pass pass(*view, &device);
            view->DrawLayoutGuidelines(QRectF(0, 0, 100, 100));
        }
        return device.painted().size();
    };
    const size_t both = painted();
    EXPECT_GT(both, 0u);
    view->setMasterPage(unsigned(master));
    view->setEditMasterPage(true);
    EXPECT_LT(painted(), both) << "a master page shows only its own";
    owner.showLayoutElements = false;
    EXPECT_EQ(painted(), 0u);
}
