// The document view in a bare window: what it draws (pixel probes of a
// rendered image and the primitives of a recording device), its repaint
// requests, unit conversion and display factor, the placement of smart
// fields and what it hands to the font panel.

#include "canvas/CardSurface.h"
#include "canvas/tests/DocViewTestSupport.h"
#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

using namespace docviewtest;

namespace {

// Hands back the bits it was built with, so a test dictates the placement that insertTextualObject
// reads through positionFieldOnPage.
class Editor : public ISmartFieldEditor
{
public:
    explicit Editor(int bits) : mBits(bits) {}
    int positionFieldOnPage() const override { return mBits; }

private:
    int mBits;
};

// The fold-line strokes a pass painted: half-transparent black pens.
std::vector<coreviewtest::Painted> foldStrokes(const std::vector<coreviewtest::Painted>& painted)
{
    std::vector<coreviewtest::Painted> out;
    for (const coreviewtest::Painted& p : painted) {
        const QColor c = p.pen.color();
        // Filled shapes are left out, and the alpha is compared with a tolerance because QColor
        // keeps its channels as integers, so 0.5 need not come back exactly.
        if (!p.filled && c.red() == 0 && c.green() == 0 && c.blue() == 0 &&
            std::abs(c.alphaF() - 0.5) < 0.01)
            out.push_back(p);
    }
    return out;
}

} // namespace

// The table gives positions as fractions of the space left beside the field, so the expected
// origin is the fraction times card size minus field size. With a 40 by 20 field on a 200 by 120
// card, the bits 2 | 16 give x = 0.5 * 160 = 80 and y = 0.5 * 100 = 50.
TEST(DocView, SmartFieldsArePlacedByTheEditorsBits)
{
    struct Row
    {
        int bits;
        double x; // in units of the free width W − w
        double y; // in units of the free height H − h
        int alignment;
    };
    // The last two rows set competing bits. With 1 | 2 | 8 | 16 the position is that of 1 | 8, but
    // the alignment is 1, as for 2 | 16. With 4 | 16 | 32 the field lands at x = 80 and y = 100,
    // so 16 decides x although 32 is set as well.
    const Row rows[] = {
        {2 | 16, 0.5, 0.5, 1}, {1 | 8, 0.0, 0.0, -1}, {4 | 32, 1.0, 1.0, 2},
        {0, 0.0, 0.0, -1},     {1 | 2 | 8 | 16, 0.0, 0.0, 1}, {4 | 16 | 32, 0.5, 1.0, 2},
    };
    BareWindow w(200, 120);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        // The field starts at (5, 5), which no row expects, so a field that was not moved fails.
        // It is destroyed at the end of the pass, while the fake window still holds its address.
        auto field = std::make_unique<BoxKind>(5, 5, 40, 20);
        const Editor editor(row.bits);
        EXPECT_TRUE(w.canvas->insertTextualObject(field.get(), &editor));
        EXPECT_DOUBLE_EQ(field->GetOriginX(), row.x * (200 - 40));
        EXPECT_DOUBLE_EQ(field->GetOriginY(), row.y * (120 - 20));
        EXPECT_EQ(field->alignment, row.alignment);
        ASSERT_FALSE(w.fake.inserted.empty());
        EXPECT_EQ(w.fake.inserted.back(), field.get());
    }

    // The recorded addresses belong to fields that are gone by now; the list is emptied so that
    // the checks below count from zero and do not touch them.
    w.fake.inserted.clear();
    BoxKind stray(5, 5, 40, 20);
    EXPECT_FALSE(w.canvas->insertTextualObject(&stray, nullptr)) << "only the editor places fields";
    EXPECT_TRUE(w.fake.inserted.empty());
    const Editor editor(2 | 16);
    EXPECT_TRUE(w.canvas->insertTextualObject(nullptr, &editor));
    ASSERT_EQ(w.fake.inserted.size(), 1u);
    EXPECT_EQ(w.fake.inserted.front(), nullptr) << "a null field is passed on";
}

// Covers the unit conversions and the resolution helper, which returns 0 on success and 1000 for
// input it cannot use.
TEST(DocView, ConversionAndDisplayFactor)
{
    BareWindow w;
    const double factor = w.canvas->displayModeFactor();
    EXPECT_GT(factor, 0.0);
    // This is the scale of a page shown at 200 %. convertToPoint multiplies by it, so 1.0 becomes
    // twice the display factor, while getPointAfterConvertation gives its argument back unchanged.
    w.canvas->setViewScale(factor * 200.0 / 100.0);
    EXPECT_DOUBLE_EQ(w.canvas->convertToPoint(1.0), 2.0 * factor);
    EXPECT_DOUBLE_EQ(w.canvas->getPointAfterConvertation(3.5), 3.5);
    EXPECT_EQ(w.canvas->getComponentSizeByComponentType(7), QSizeF(7, 14));
    EXPECT_EQ(w.canvas->getDefComponent(), &w.doc.getDefBox());

    // A screen of 72 dots per inch: 1000 pixels on 352.7777 mm.
    double h = 0, v = 0;
    // A millimetre size becomes dots per inch as pixels * 25.4 / mm: 1000 * 25.4 / 352.77777 is
    // 72, and so is 500 * 25.4 / 176.388885.
    ASSERT_EQ(CCDocView::GetDisplayDPI(QSize(1000, 500), QSizeF(352.77777, 176.388885), &h, &v), 0);
    // The two resolutions are checked through their sum, 72 + 72 = 144, so this line alone would
    // not notice errors that cancel out.
    EXPECT_NEAR((h + v) / 144.0, 1.0, 1e-4);
    EXPECT_EQ(CCDocView::GetDisplayDPI(QSize(1000, 500), QSizeF(0, 176), &h, &v), 1000)
        << "a size of 0 millimetres";
    // 1e-320 is greater than zero, so a test for zero lets it through, but dividing by it
    // overflows a double to infinity. The result has to be checked as well as the input.
    EXPECT_EQ(CCDocView::GetDisplayDPI(QSize(1000, 500), QSizeF(1e-320, 176), &h, &v), 1000)
        << "a resolution that is not finite";
    EXPECT_EQ(CCDocView::GetDisplayDPI(static_cast<const QScreen*>(nullptr), &h, &v), 1000);
}

// Probes the disc path at its centre, in the ring and just outside, then checks when a media
// outline is shown, where it lies and how fold lines turn for a cover.
TEST(DocView, DiscAndMediaOutlines)
{
    for (const documentType type :
         {docTypeLightScribeFull, docTypeLightScribeContent, docTypeLightScribeTitle}) {
        SCOPED_TRACE(int(type));
        const double width = 340.0;
        const std::optional<QPainterPath> disc = cardsurface::discOutline(type, width, 2.0);
        ASSERT_TRUE(disc);
        const QPointF c(width / 2.0, width / 2.0);
        const QRectF bounds = disc->boundingRect();
        EXPECT_NEAR(bounds.center().x(), c.x(), 0.01);
        EXPECT_NEAR(bounds.center().y(), c.y(), 0.01);
        EXPECT_FALSE(disc->contains(c)) << "the hole stays empty";
        const double hole = type == docTypeLightScribeFull    ? 134.92913818359375
                            : type == docTypeLightScribeTitle ? 178.0157470703125
                                                              : 142.0157470703125;
        // The radius is taken from the path's own bounds, so the probes below follow the outline
        // at whatever diameter it has. The width serves for this because the height is the
        // flat-to-flat measure, which is rounded to pixels.
        const double outer = bounds.width() / 2.0;
        // The probe lies halfway between the hole's radius and the outer radius. For the full disc
        // the hole's radius is 134.93 / 2, about 67.5.
        EXPECT_TRUE(disc->contains(c + QPointF((hole / 2.0 + outer) / 2.0, 0.0))) << "the ring";
        EXPECT_FALSE(disc->contains(c + QPointF(outer + 1.0, 0.0)));
        // The flat-to-flat width is aligned to whole screen pixels.
        EXPECT_NEAR(bounds.height() * 2.0, std::round(bounds.height() * 2.0), 1e-6);
    }
    // A document type without a disc and a scale of zero both give an empty optional, so callers
    // must test the result before using the path.
    EXPECT_FALSE(cardsurface::discOutline(docTypeBusinessCard, 340.0, 1.0));
    EXPECT_FALSE(cardsurface::discOutline(docTypeLightScribeFull, 340.0, 0.0));

    EXPECT_TRUE(cardsurface::showsMediaOutline("Brother", 100, 50, 0, 0));
    EXPECT_TRUE(cardsurface::showsMediaOutline("Seiko", 100, 50, 0, 0));
    // A non-zero value in the fourth argument, a width of zero and a trailing space in the name
    // each suppress the outline; the name has to match exactly.
    EXPECT_FALSE(cardsurface::showsMediaOutline("Brother", 100, 50, 1, 0));
    EXPECT_FALSE(cardsurface::showsMediaOutline("Brother", 0, 50, 0, 0));
    EXPECT_FALSE(cardsurface::showsMediaOutline("Brother ", 100, 50, 0, 0));
    // The card is wider than tall, so 50 by 80 is turned to 80 by 50 and centred: x = (200 - 80) /
    // 2 = 60 and y = (100 - 50) / 2 = 25. The next check passes a size that already lies that way
    // and gets the same rectangle.
    EXPECT_EQ(cardsurface::mediaOutlineRect(200, 100, 50, 80), QRectF(60, 25, 80, 50))
        << "turned to the card's orientation and centred";
    EXPECT_EQ(cardsurface::mediaOutlineRect(200, 100, 80, 50), QRectF(60, 25, 80, 50));

    // Turning swaps x and y within each end point, so (1, 2)-(3, 4) becomes (2, 1)-(4, 3).
    const cardsurface::FoldLines lines = {{1, 2, 3, 4}};
    EXPECT_EQ(cardsurface::rotateFoldLines(docTypeCover, lines),
              (cardsurface::FoldLines{{2, 1, 4, 3}}));
}

TEST(DocView, AWindowWithoutAModelDrawsNothing)
{
    BareWindow w;
    // There is an object on the page, so the blank image below comes from the missing model and
    // not from an empty page.
    w.place(10, 10, 50, 50);
    w.fake.document = nullptr;
    const QImage image = w.render(QColor(255, 0, 255));
    // Samples a grid seven pixels apart for the magenta background. The assertion ends the test at
    // the first painted pixel and names its place.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixelColor(x, y), QColor(255, 0, 255)) << x << "," << y;

    // No controller either: nothing.
    w.fake.document = &w.doc;
    // The document is back in place, so a blank pixel here is due to the missing controller.
    w.fake.view = nullptr;
    EXPECT_EQ(w.render(QColor(255, 0, 255)).pixelColor(100, 100), QColor(255, 0, 255));
}

TEST(DocView, ObjectsBeyondTheCardAreCutOrVeiled)
{
    BareWindow w(200, 120);
    w.place(180, 40, 40, 40); // sticks 20 points out on the right
    // The box covers x from 180 to 220 and the card ends at 200, so 190 and 210 are both on the
    // box but on opposite sides of the edge. The third probe is on the desk, left of the card.
    const QPoint inside = w.pixel(190, 60);
    const QPoint outside = w.pixel(210, 60);
    const QPoint desk = w.pixel(-20, 60);

    QImage hidden = w.render();
    EXPECT_TRUE(near(hidden.pixelColor(inside), QColor(0, 0, 255))) << hidden.pixelColor(inside).name().toStdString();
    EXPECT_TRUE(near(hidden.pixelColor(outside), deskColour()))
        << "cut at the card edge: " << hidden.pixelColor(outside).name().toStdString();
    EXPECT_TRUE(near(hidden.pixelColor(desk), deskColour()));
    EXPECT_TRUE(near(hidden.pixelColor(w.pixel(100, 60)), QColor(Qt::white))) << "the card";

    w.fake.showLayoutElements = true;
    QImage shown = w.render();
    const QColor veiled = shown.pixelColor(outside);
    // The desk grey of 238 is laid at 80 % over the blue box: red and green become 238 * 0.8 =
    // 190, blue becomes 190.4 + 51 = 241. The tolerance of 6 below absorbs the rounding of the
    // blend.
    const QColor expected(int(238 * 0.8 + 0 * 0.2), int(238 * 0.8), int(238 * 0.8 + 255 * 0.2));
    EXPECT_TRUE(near(veiled, expected, 6)) << "under the 80 % veil: " << veiled.name().toStdString();
    EXPECT_TRUE(near(shown.pixelColor(inside), QColor(0, 0, 255)));
}

TEST(DocView, FoldLinesStayOnePixelWideAndTurnWithThePage)
{
    for (const bool turned : {false, true}) {
        // Two scales are needed to tell a fixed screen width from a fixed page width: one screen
        // pixel is a pen of 1.0 at scale 1 and of 0.25 at scale 4.
        for (const double scale : {1.0, 4.0}) {
            SCOPED_TRACE(std::to_string(scale) + (turned ? " turned" : ""));
            BareWindow w(200, 120);
            // The second line has a NaN coordinate and must not reach the painter; the stroke
            // count below shows that it is dropped while its neighbour is still drawn.
            w.doc.setFoldLines({{100, 0, 100, 120}, {0, std::nan(""), 200, 60}});
            if (turned)
                w.doc.SetDocumentRotateOn90RelativeLabel(true, 0, false);
            w.setScale(scale);
            coreviewtest::RecordingDevice device;
            {
                // The painter lives in its own block so that it has finished with the device
                // before the recorded strokes are read.
                QPainter painter(&device);
                w.canvas->drawRect(painter, QRectF(0, 0, w.canvas->width(), w.canvas->height()));
            }
            const auto strokes = foldStrokes(device.painted());
            ASSERT_EQ(strokes.size(), 1u) << "the line that is not finite is skipped";
            const coreviewtest::Painted& line = strokes.front();
            EXPECT_DOUBLE_EQ(line.pen.widthF() * scale, 1.0) << "one screen pixel";
            EXPECT_EQ(line.pen.dashPattern(), (QList<qreal>{6.0, 4.0}))
                << "in pen widths: 6 and 4 screen pixels";
            // Turning the page exchanges x and y, so the line (100, 0)-(100, 120) is expected at
            // (0, 100)-(120, 100), then mapped to the widget.
            const QPointF from = w.canvas->viewTransform().toWidget(turned ? QPointF(0, 100)
                                                                            : QPointF(100, 0));
            const QPointF to = w.canvas->viewTransform().toWidget(turned ? QPointF(120, 100)
                                                                          : QPointF(100, 120));
            const QRectF box = line.path.boundingRect();
            // The ends are sorted with min and max because only the stroke's extent matters here,
            // not the direction in which it was drawn.
            EXPECT_NEAR(box.left(), std::min(from.x(), to.x()), 1e-6);
            EXPECT_NEAR(box.right(), std::max(from.x(), to.x()), 1e-6);
            EXPECT_NEAR(box.top(), std::min(from.y(), to.y()), 1e-6);
            EXPECT_NEAR(box.bottom(), std::max(from.y(), to.y()), 1e-6);
        }
    }
}

// Checks that the panel gets the font of the first text in the selection, that shapes are passed
// over, and that a selection change posts one notice whether or not a text is selected.
TEST(DocView, SelectedTextsHandTheFirstFontToTheFontPanel)
{
    BareWindow w;
    BoxKind* a = w.place(10, 10, 20, 20);
    BoxKind* b = w.place(40, 10, 20, 20);
    BoxKind* shape = w.place(70, 10, 20, 20);
    a->textStyle = b->textStyle = true;
    a->font = QFont("DejaVu Sans", 12);
    b->font = QFont("DejaVu Serif", 20);
    // Declared before the token, so the counter outlives the token of the observer that captures
    // it by reference.
    int notices = 0;
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        kChangeSelectionNotify, platform::Notification::objectRef(static_cast<CCDocView*>(w.canvas)),
        [&](const platform::Notification&) { ++notices; });

    w.fake.selected = {shape};
    w.canvas->selectionChanged();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(w.fake.calls.contains("setSelectedFont")) << "no text selected";

    // The shape comes first in the selection, so the font must come from the first text and not
    // simply from the first object.
    w.fake.selected = {shape, a};
    w.canvas->selectionChanged();
    EXPECT_EQ(w.fake.panelFont, a->font);
    EXPECT_FALSE(w.fake.panelFontMultiple);

    // Two texts with different fonts: the panel still gets the first one's font, but is told that
    // the selection holds several.
    w.fake.selected = {a, shape, b};
    w.canvas->selectionChanged();
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(w.fake.panelFont, a->font);
    EXPECT_TRUE(w.fake.panelFontMultiple);
    EXPECT_TRUE(w.fake.panelAttributesMultiple);
}

// Counts repaint requests against a starting value while the reject flag, undo and redo, and
// picture notices come into play. The expected counts build on one another, so a step added in
// between shifts those after it.
TEST(DocView, RepaintRequestsAndTheUndoOfTextChanges)
{
    BareWindow w;
    const int start = w.canvas->repaintRequests();
    w.canvas->setRejectSetNeedDisplay(true);
    w.canvas->setNeedsDisplay(true);
    // The cast chooses the overload for an object. Together with the call above it shows that both
    // ways of asking for a repaint respect the reject flag.
    w.canvas->invalidateObject(static_cast<const CQVComponent*>(nullptr));
    EXPECT_EQ(w.canvas->repaintRequests(), start) << "dropped while rejected";
    w.canvas->setRejectSetNeedDisplay(false);
    const int zones = w.canvas->cursorZoneUpdates();
    w.canvas->setNeedsDisplay(true);
    EXPECT_EQ(w.canvas->repaintRequests(), start + 1);
    EXPECT_EQ(w.canvas->cursorZoneUpdates(), zones + 1) << "the cursor zones follow";

    // Grouping by event is switched off so that the test can open and close the undo group itself,
    // without an event loop running.
    w.undo.setGroupsByEvent(false);
    w.canvas->setRejectSetNeedDisplay(true);
    w.undo.beginUndoGrouping();
    // Besides repainting at once, this call registers an undo action that repaints again, and
    // undoing it registers the same for redo. The count therefore goes up by one at each of the
    // three steps.
    w.canvas->setNeedsDisplayYESWithUndo();
    w.undo.endUndoGrouping();
    EXPECT_EQ(w.canvas->repaintRequests(), start + 2) << "bypasses the reject flag";
    w.canvas->setRejectSetNeedDisplay(false);
    ASSERT_TRUE(w.undo.canUndo());
    w.undo.undo();
    EXPECT_EQ(w.canvas->repaintRequests(), start + 3);
    ASSERT_TRUE(w.undo.canRedo());
    w.undo.redo();
    EXPECT_EQ(w.canvas->repaintRequests(), start + 4);

    // A picture of the page finished loading.
    BoxKind* picture = w.place(10, 10, 20, 20);
    picture->url = QStringLiteral("https://example.org/a.png");
    int notices = 0;
    // An empty sender means notices from any object are counted, unlike an observer tied to one
    // canvas.
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        kChangeSelectionNotify, QVariant(), [&](const platform::Notification&) { ++notices; });
    // No object on the page uses b.png, so the canvas is not repainted, but the selection notice
    // still goes out. The a.png below matches the box's url and costs one repaint.
    platform::NotificationCenter::defaultCenter().post(kImageHasLoadedFromInternet,
                                                       QStringLiteral("https://example.org/b.png"));
    EXPECT_EQ(w.canvas->repaintRequests(), start + 4);
    EXPECT_EQ(notices, 1) << "the inspector hears of any picture";
    platform::NotificationCenter::defaultCenter().post(kImageHasLoadedFromInternet,
                                                       QStringLiteral("https://example.org/a.png"));
    EXPECT_EQ(w.canvas->repaintRequests(), start + 5);
}

TEST(DocView, TheControllerWorksOnTheShownPage)
{
    // A page shown at 200 %: a press and drag converted from widget pixels
    // moves the object under the pointer.
    BareWindow w(200, 120);
    w.setScale(2.0);
    BoxKind* box = w.place(20, 20, 40, 30);
    const ViewTransform t = w.canvas->viewTransform();
    // Half a pixel is added in widget space, and toController has to take it off again. At scale 2
    // it is worth 0.25 points, so a missing correction would give 40.25 instead of 40.
    const QPointF down = t.toController(t.toWidget(QPointF(40, 35)) + QPointF(0.5, 0.5));
    EXPECT_NEAR(down.x(), 40.0, 1e-9);
    EXPECT_NEAR(down.y(), 35.0, 1e-9);
    w.view->MouseLDown(down.x(), down.y(), 0);
    EXPECT_TRUE(w.view->isSelected(box));
    // With this modifier the box is expected to follow the pointer exactly: 20 + 15 = 35 and 20 +
    // 5 = 25.
    w.view->MouseMove(down.x() + 15, down.y() + 5, CQVCoreView::kCommandModifier);
    w.view->MouseUp(down.x() + 15, down.y() + 5, CQVCoreView::kCommandModifier);
    EXPECT_DOUBLE_EQ(box->GetOriginX(), 35.0);
    EXPECT_DOUBLE_EQ(box->GetOriginY(), 25.0);
    w.render();
    EXPECT_DOUBLE_EQ(w.view->getScale(), 2.0) << "drawing hands the scale to the controller";
}
